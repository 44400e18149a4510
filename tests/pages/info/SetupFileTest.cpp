/*
 * Checks setupfile::build and setupfile::parse against the SysEx codec and the simulated keyboard.
 * Build turns entries, each a parameter index with its words, into one write request per entry
 * framed by F0 and F7, exactly as sysex::buildBody makes it, and parsing that file must give the
 * same entries back. A table of damaged files pins the wording of each refusal and the message
 * number it names. Two more tests show that parsing follows the firmware version passed in, both
 * for which parameters are kept and for which values are allowed.
 */
#include "model/SysExCodec.h"
#include "model/SetupFile.h"
#include "pages/info/ToviClass.h"
#include "sim/SimulatedKeyboard.h"
#include "model/ReadOrder.h"

#include <gtest/gtest.h>

using namespace tovi;
using juce::uint32;
using juce::uint8;

namespace
{
    // The simulated keyboard's factory setup, every parameter of the read-all list.
    std::vector<setupfile::Entry> sampleSetup (float version)
    {
        // A fresh SimulatedKeyboard on each call gives its factory values, taken in the order
        // readorder::wholeKeyboard gives for that version.
        sim::SimulatedKeyboard keyboard;
        std::vector<setupfile::Entry> entries;
        for (int index : readorder::wholeKeyboard (version))
            entries.push_back ({ index, keyboard.getParam (index) });
        return entries;
    }

    // Copies the block's bytes into a vector so whole files can be compared with EXPECT_EQ.
    std::vector<uint8> bytesOf (const juce::MemoryBlock& block)
    {
        auto* p = static_cast<const uint8*> (block.getData());
        return { p, p + block.getSize() };
    }

    // A file holding a single write request, the unit most refusal cases below are built from.
    std::vector<uint8> writeRequest (int index, std::vector<uint32> words)
    {
        return bytesOf (setupfile::build ({ { index, std::move (words) } }));
    }
}

TEST (SetupFile, BuildIsTheEditorsOwnWriteRequestsInOrder)
{
    // Both versions are tried because the read-all list, and with it the entries and their order,
    // differs between them.
    for (float version : { 1.6f, 1.1f })
    {
        SCOPED_TRACE (version);
        const auto entries = sampleSetup (version);
        const auto file = bytesOf (setupfile::build (entries));

        std::vector<uint8> expected;
        for (const auto& e : entries)
        {
            sysex::Request request;
            request.code = sysex::cmdWriteParam;
            request.index = e.index;
            request.values = e.words.data();
            request.count = (int) e.words.size();
            // A fixed buffer of sysex::bufferSize bytes; buildBody returns 0 on success and sets
            // length to the bytes it filled.
            uint8 body[sysex::bufferSize];
            int length = 0;
            ASSERT_EQ (sysex::buildBody (request, body, length), 0);
            // buildBody gives the message without its framing, so F0 and F7 are added here around
            // each body, as the file must have them.
            expected.push_back (0xF0);
            expected.insert (expected.end(), body, body + length);
            expected.push_back (0xF7);
        }
        EXPECT_EQ (file, expected);

        // Parsing with the same version must keep every entry: nothing skipped, and the same
        // indices and words in the same order.
        const auto parsed = setupfile::parse (file.data(), file.size(), version);
        ASSERT_TRUE (parsed.ok()) << parsed.error;
        EXPECT_TRUE (parsed.skipped.empty());
        ASSERT_EQ (parsed.entries.size(), entries.size());
        for (size_t i = 0; i < entries.size(); ++i)
        {
            EXPECT_EQ (parsed.entries[i].index, entries[i].index);
            EXPECT_EQ (parsed.entries[i].words, entries[i].words);
        }
    }
}

//==============================================================================
struct BadFile
{
    const char* name;
    // Called only when the case runs, to produce the bytes to parse.
    std::function<std::vector<uint8>()> bytes;
    // The exact text parse must put in its error.
    const char* error;
};

// Lets gtest print a case by its name rather than by its bytes and function.
void PrintTo (const BadFile& c, std::ostream* os) { *os << c.name; }

class SetupFileRefuses : public ::testing::TestWithParam<BadFile> {};

TEST_P (SetupFileRefuses, NamesTheFirstBadMessage)
{
    // Every refusal is checked at version 1.6, and a refused file yields no entries at all, even
    // when good messages come before the bad one.
    const auto bytes = GetParam().bytes();
    const auto parsed = setupfile::parse (bytes.data(), bytes.size(), 1.6f);
    EXPECT_EQ (parsed.error, juce::String (GetParam().error));
    EXPECT_TRUE (parsed.entries.empty());
}

namespace
{
    // One valid noiseFloor write with one word; the cases change single bytes of it. As their
    // errors show, byte 3 belongs to the header, byte 6 is the command, byte 7 the parameter index
    // and byte 8 the word count.
    std::vector<uint8> good()       { return writeRequest (params::noiseFloor, { 3 }); }
    // Puts two valid messages ahead of the damaged one, so the error must name message 3: parse
    // counts messages and stops at the first bad one.
    std::vector<uint8> twoThen (std::vector<uint8> bad)
    {
        auto bytes = good();
        auto second = writeRequest (params::keyGain0, { 512 });
        bytes.insert (bytes.end(), second.begin(), second.end());
        bytes.insert (bytes.end(), bad.begin(), bad.end());
        return bytes;
    }
}

// Worked numbers: good() is 16 bytes, so one inserted byte gives 17; the checksum is the byte
// before F7, so flipping its low bit breaks it; a byte after message 3's F7 is counted as message
// 4; TooLarge is maxFileSize + 1 bytes, 65537 in the error, so maxFileSize is 65536.
INSTANTIATE_TEST_SUITE_P (SetupFile, SetupFileRefuses, ::testing::Values (
    BadFile { "Empty", [] { return std::vector<uint8> {}; }, "The file is empty." },
    BadFile { "NotSysEx", [] { return std::vector<uint8> { 'M', 'T', 'h', 'd', 0, 0 }; },
              "Message 1: the file is not a SysEx file (it does not start with F0)." },
    BadFile { "BadChecksum", [] { auto b = good(); b[b.size() - 2] ^= 1; return twoThen (b); }, "Message 3: checksum mismatch." },
    BadFile { "TruncatedLastMessage", [] { auto b = good(); b.resize (b.size() - 3); return twoThen (b); },
              "Message 3: truncated (no end byte F7)." },
    BadFile { "WrongHeader", [] { auto b = good(); b[3] = 0x64; return b; }, "Message 1: wrong header (not a message for the Tovi)." },
    BadFile { "ReadRequestNotWrite", [] { auto b = good(); b[6] = sysex::cmdReadParam; return twoThen (b); },
              "Message 3: not a parameter write (command 7)." },
    BadFile { "IndexAbove73", [] { auto b = good(); b[7] = 74; return b; }, "Message 1: parameter index 74 is above 73." },
    BadFile { "WrongWordCount", [] { auto b = good(); b[8] = 2; return b; }, "Message 1: wrong word count 2 for noiseFloor (should be 1)." },
    BadFile { "ExtraByteInMessage", [] { auto b = good(); b.insert (b.end() - 1, 0x00); return b; },
              "Message 1: wrong length (17 bytes, should be 16)." },
    BadFile { "ValueOutOfRange", [] { return twoThen (writeRequest (params::keyGain0 + 5, { 1024 })); },
              "Message 3: keyGain5: Keys gain is out of range." },
    BadFile { "CurveValueOutOfRange", [] { return writeRequest (params::userCurve2, std::vector<uint32> (32, 0x80u)); },
              "Message 1: userCurve2: User curve value is out of range (must be 0-127)." },
    BadFile { "StrayBytesBetweenMessages", [] { auto b = good(); b.push_back (0x00); return twoThen (b); },
              "Message 4: stray bytes between messages." },
    BadFile { "NextMessageBeforeEnd", [] { auto b = good(); b.pop_back(); auto bytes = twoThen (b); auto more = good(); bytes.insert (bytes.end(), more.begin(), more.end()); return bytes; },
              "Message 3: truncated (no end byte F7 before the next message)." },
    BadFile { "TooLarge", [] { return std::vector<uint8> (setupfile::maxFileSize + 1, 0xF0); },
              "The file is too large for a setup (65537 bytes)." }
), [] (const ::testing::TestParamInfo<BadFile>& c) { return std::string (c.param.name); });

// Builds a 1.6 file and parses it as 1.1: the 31 entries from assignment0 to assignment0 + 30 and
// then onOffCurveValue are dropped and listed in skipped in that order, and every kept entry has
// an index below assignment0.
TEST (SetupFile, ParametersTheFirmwareLacksAreSkippedAndListed)
{
    // The assignments and the on/off curve value exist only above 1.15; the velocity curve
    // index only below it.
    const auto file = bytesOf (setupfile::build (sampleSetup (1.6f)));
    const auto parsed = setupfile::parse (file.data(), file.size(), 1.1f);
    ASSERT_TRUE (parsed.ok()) << parsed.error;

    std::vector<int> expectedSkipped;
    for (int i = params::assignment0; i <= params::assignment0 + 30; ++i)
        expectedSkipped.push_back (i);
    expectedSkipped.push_back (params::onOffCurveValue);
    EXPECT_EQ (parsed.skipped, expectedSkipped);
    for (const auto& e : parsed.entries)
        EXPECT_LT (e.index, params::assignment0);
    // describe turns the skipped indices into their names joined by commas.
    EXPECT_TRUE (setupfile::describe (parsed.skipped).startsWith ("assignment0, assignment1, "));

    // A file holding nothing the firmware has: nothing to write, and it says why.
    const auto only = writeRequest (params::assignment0 + 3, { 0, 0 });
    // Parsed as 1.1, the lone entry is skipped, so entries is empty and skipped holds just its
    // index.
    const auto none = setupfile::parse (only.data(), only.size(), 1.1f);
    EXPECT_TRUE (none.entries.empty());
    EXPECT_EQ (none.skipped, std::vector<int> { params::assignment0 + 3 });
}

TEST (SetupFile, ValueChecksFollowTheConnectedFirmware)
{
    // An AD speed of 2 is refused above 1.55 and allowed below it.
    const auto file = writeRequest (params::adcFilter, { 2u << 2 });
    EXPECT_FALSE (setupfile::parse (file.data(), file.size(), 1.6f).ok());
    EXPECT_TRUE (setupfile::parse (file.data(), file.size(), 1.5f).ok());
}
