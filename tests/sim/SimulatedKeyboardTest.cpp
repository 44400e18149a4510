/*
 * Exercises one simulated keyboard at the byte level, with no thread or port backend. A fixture
 * attaches a reader to the keyboard's current connection and feeds framed requests through
 * receive. It then drains, with a zero wait, every reply that is already due. The tests cover
 * identity replies, factory memory for each firmware version, reads and writes with their
 * refusals, factory resets, and the boot loader's programming sequence and image checks. They also
 * cover the hooks that inject faults, force statuses, delay, hold or drop replies, and write a
 * log.
 */
#include "sim/SimulatedKeyboard.h"
#include "SimRequests.h"

#include <gtest/gtest.h>

using namespace tovi;
using namespace tovi::sim;
using namespace tovi::sim::testing;
using juce::uint8;
using juce::uint32;

namespace
{
    // Talks to a keyboard as the editor does through freshly opened ports, and takes the
    // replies that are due at once; no thread is involved.
    class SimKeyboard : public ::testing::Test
    {
    protected:
        // The firmware text goes straight to the keyboard; it is "1.6" unless a derived fixture
        // asks for another.
        explicit SimKeyboard (const char* firmware = "1.6") : keyboard (firmware) {}

        void SetUp() override
        {
            reopenInput();
        }

        void reopenInput()
        {
            // The previous reader is detached first; before the first attach, reader is still -1.
            // The connection recorded here is what exchange compares against to notice a restart.
            keyboard.detachInput (reader);
            reader = keyboard.attachInput();
            readerConnection = keyboard.getConnection();
            // A negative reader means the attach was refused, which is what happens while the
            // keyboard is unplugged.
            ASSERT_GE (reader, 0);
        }

        // Sends on the current connection (reopening the input after a restart, as the
        // editor's scan would) and returns every reply that is due.
        std::vector<Bytes> exchange (const Bytes& message)
        {
            // A restart, such as entering the boot loader, gives the keyboard a new connection, so
            // the reader is reopened on it. While the keyboard is unplugged the old reader is
            // kept, because attaching would fail.
            if (keyboard.getConnection() != readerConnection && keyboard.isPluggedIn())
                reopenInput();

            keyboard.receive (keyboard.getConnection(), message.data(), message.size());
            return takeReplies();
        }

        std::vector<Bytes> takeReplies()
        {
            std::vector<Bytes> replies;
            juce::MemoryBlock reply;
            // A zero timeout takes only replies that are already due. Delayed or held replies stay
            // queued and end the loop.
            while (keyboard.waitForReply (reader, reply, 0))
                replies.push_back (bytesOf (reply));
            return replies;
        }

        Bytes ask (const Bytes& message)
        {
            auto replies = exchange (message);
            // Exactly one reply is expected. If there is none, an empty list is returned so that
            // callers parse nothing instead of calling front on an empty vector.
            EXPECT_EQ (replies.size(), 1u);
            return replies.empty() ? Bytes() : replies.front();
        }

        std::vector<uint32> read (int index)
        {
            const auto reply = ask (readRequest (index));
            // The vector is sized from the parameter table, so parseReadReply is told the exact
            // word count it must find.
            std::vector<uint32> words ((size_t) params::getWordCount (index));
            EXPECT_EQ (sysex::parseReadReply (reply.data(), (int) reply.size(), (int) words.size(), words.data()), 0);
            return words;
        }

        int write (int index, const std::vector<uint32>& words)
        {
            const auto reply = ask (writeRequest (index, words));
            return sysex::parseWriteAck (reply.data(), (int) reply.size());
        }

        int bootLoaderStatus (const Bytes& message)
        {
            const auto reply = ask (message);
            // Byte 6 is the first byte after the six-byte header and must be 0x62 for a
            // boot-loader status reply. A reply of six bytes or fewer compares as 0 and fails.
            EXPECT_EQ (reply.size() > 6 ? reply[6] : 0, 0x62);
            return sysex::parseBootLoaderStatus (reply.data(), (int) reply.size());
        }

        void programImage (const Bytes& image)
        {
            // The order is init, then erase, then one block per 128 bytes. ASSERT inside a void
            // helper returns only from the helper, so the test records the failure and carries on.
            ASSERT_EQ (bootLoaderStatus (commandRequest (sysex::cmdBootLoaderInit)), 0);
            ASSERT_EQ (bootLoaderStatus (commandRequest (sysex::cmdEraseFlash)), 0);
            // An image of 0xBF80 bytes takes 383 blocks, at offsets 0, 128 and so on up to 0xBF00.
            for (size_t offset = 0; offset < image.size(); offset += 128)
                ASSERT_EQ (bootLoaderStatus (blockRequest (blockWords (image, offset))), 0) << "block at " << offset;
        }

        DeviceIdentity identity()
        {
            const auto reply = ask (identityRequest());
            DeviceIdentity result;
            EXPECT_EQ (sysex::parseIdentity (reply.data(), (int) reply.size(), result), 0);
            return result;
        }

        void restartInBootLoader()
        {
            // Unplugging and then calling plugIn(true) brings the keyboard back in its boot loader
            // on a new connection.
            keyboard.unplug();
            keyboard.plugIn (true);
        }

        SimulatedKeyboard keyboard;
        // This stays -1 until SetUp attaches; exchange always reads through the reader that was
        // attached last.
        int reader = -1;
        SimulatedKeyboard::Connection readerConnection = 0;
    };

    // The six bytes that every request and reply begins with; callers of withHeader supply the
    // body and its closing F7 themselves.
    const Bytes header { 0xF0, 0x00, 0x20, 0x63, 0x0F, 0x00 };

    Bytes withHeader (std::initializer_list<uint8> rest)
    {
        Bytes bytes = header;
        bytes.insert (bytes.end(), rest);
        return bytes;
    }
}

//==============================================================================
TEST_F (SimKeyboard, IdentityReplyCarriesSerialVersionsAndMode)
{
    // The three serial words come back as 24 hex digits, eight for each word, as the boot-loader
    // identity below shows.
    keyboard.setSerial (0x12, 0xABCDEF01, 0);

    // The whole normal-mode reply is spelled out byte for byte, so any change to its layout fails
    // here.
    EXPECT_EQ (ask (identityRequest()),
               withHeader ({ 0x40,
                             0x02, 0x01, 0x00, 0x00, 0x00,  0x01, 0x70, 0x3D, 0x73, 0x55,  0x00, 0x00, 0x00, 0x00, 0x00,
                             '1', '.', '2',  '1', '.', '6',  0x00, 0xF7 }));

    // After a restart into the boot loader the same serial is reported, now with bootLoaderMode
    // set and the firmware version still 1.6.
    restartInBootLoader();
    const auto fromBootLoader = identity();
    EXPECT_TRUE (fromBootLoader.bootLoaderMode);
    EXPECT_EQ (fromBootLoader.serial, "00000012ABCDEF0100000000");
    EXPECT_FLOAT_EQ (fromBootLoader.firmwareVersion, 1.6f);
}

TEST_F (SimKeyboard, EveryRequestIsRecordedAsReceived)
{
    const auto message = identityRequest();
    exchange (message);
    exchange ({ 0x90, 0x3C, 0x40 });    // a note from the editor: received, not answered

    // Both messages are recorded in arrival order, the note included. Only the identity request
    // drew a reply, and exchange has already taken it, so nothing is left.
    const auto received = keyboard.getReceivedMessages();
    ASSERT_EQ (received.size(), 2u);
    EXPECT_EQ (bytesOf (received[0]), message);
    EXPECT_TRUE (takeReplies().empty());
}

//==============================================================================
struct FactoryCase
{
    const char* firmware;
    int index;
    std::vector<uint32> words;
};

// Gives gtest a readable name for a case in its failure messages.
void PrintTo (const FactoryCase& c, std::ostream* os)
{
    *os << params::getName (c.index) << " of firmware " << c.firmware;
}

class SimFactoryMemory : public SimKeyboard, public ::testing::WithParamInterface<FactoryCase>
{
protected:
    // GetParam already works in the constructor, so each case builds its keyboard with that case's
    // firmware.
    SimFactoryMemory() : SimKeyboard (GetParam().firmware) {}
};

TEST_P (SimFactoryMemory, ReadsBackAsShipped)
{
    EXPECT_EQ (read (GetParam().index), GetParam().words);
}

// Factory words depend on the firmware version. For example, globalOptions is 1552 (16 + 512 +
// 1024) on 1.6 and 1.3, 16 on 1.2 and 0 on 1.1, while adcFilter is 22 on 1.6 and 2 on 1.5.
INSTANTIATE_TEST_SUITE_P (Parameters, SimFactoryMemory, ::testing::Values (
    FactoryCase { "1.6", params::keyGain0,                 { 1023 } },
    FactoryCase { "1.6", params::keyGain0 + 24,            { 1023 } },
    FactoryCase { "1.6", params::keyGain0 + 25,            { 818 } },
    FactoryCase { "1.6", params::keyGain27,                { 818 } },
    FactoryCase { "1.6", params::globalOptions,            { 16 + 512 + 1024 } },
    FactoryCase { "1.3", params::globalOptions,            { 16 + 512 + 1024 } },
    FactoryCase { "1.2", params::globalOptions,            { 16 } },
    FactoryCase { "1.1", params::globalOptions,            { 0 } },
    FactoryCase { "1.6", params::velocityCurveIndex,       { 4 } },
    FactoryCase { "1.6", params::noteToNoteLockTime,       { 60 } },
    FactoryCase { "1.6", params::noteToAfterTouchLockTime, { 35 } },
    FactoryCase { "1.6", params::afterTouchPeriod,         { 10 } },
    FactoryCase { "1.6", params::modPitchPeriod,           { 10 } },
    FactoryCase { "1.6", params::smoothNoteTriggerTime,    { 15 } },
    FactoryCase { "1.6", params::noteOnToOffLockTime,      { 30 } },
    FactoryCase { "1.6", params::noiseFloor,               { 4 } },
    FactoryCase { "1.6", params::adcFilter,                { 22 } },
    FactoryCase { "1.5", params::adcFilter,                { 2 } },
    FactoryCase { "1.6", params::onOffCurveValue,          { 127 } },
    FactoryCase { "1.6", params::assignment0,              { 0x7F010130, 4 } },
    FactoryCase { "1.6", params::assignment0 + 12,         { 0x7F01013C, 4 } },
    FactoryCase { "1.6", params::assignment0 + 24,         { 0x7F010148, 4 } },
    FactoryCase { "1.6", params::assignment0 + 25,         { 0x7F050080, 4 } },
    FactoryCase { "1.6", params::assignment0 + 26,         { 0x7F040080, 4 } },
    FactoryCase { "1.6", params::assignment0 + 27,         { 0x7F020081, 4 } },
    FactoryCase { "1.6", params::assignment0 + 28,         { 0x7F000080, 4 } },
    FactoryCase { "1.6", params::assignment0 + 29,         { 0x7F000080, 4 } },
    FactoryCase { "1.6", params::assignment30,             { 0x7F0200C0, 4 } }),
    [] (const auto& testCase)
    {
        // "keyGain24_firmware1_6"
        return (params::getName (testCase.param.index) + "_firmware" + juce::String (testCase.param.firmware).replaceCharacter ('.', '_'))
            .toStdString();
    });

TEST_F (SimKeyboard, FactoryCurvesReadBackPointForPoint)
{
    struct Point { int curve, input, output; };
    const Point points[] {
        { 0, 1, 2 },   { 0, 127, 127 },  { 1, 120, 111 }, { 1, 127, 127 },
        { 2, 1, 12 },  { 2, 116, 126 },  { 2, 117, 127 }, { 3, 96, 51 }, { 3, 126, 122 }
    };

    // Holds the four user curves, each with curvePoints bytes, unpacked from the words that were
    // read.
    std::array<std::array<uint8, params::curvePoints>, 4> curves;
    for (int c = 0; c < 4; ++c)
    {
        // userCurve1 to userCurve4 are read through consecutive indices, starting from userCurve1.
        params::unpackCurveWords (read (params::userCurve1 + c).data(), curves[(size_t) c].data());

        const auto& curve = curves[(size_t) c];
        EXPECT_EQ (curve.front(), 0);
        EXPECT_EQ (curve.back(), 127);
        // Each curve starts at 0, ends at 127 and never falls along the way.
        EXPECT_TRUE (std::is_sorted (curve.begin(), curve.end())) << "user curve " << c + 1;
    }

    for (const auto& p : points)
        EXPECT_EQ (curves[(size_t) p.curve][(size_t) p.input], p.output) << "curve " << p.curve + 1 << " input " << p.input;

    EXPECT_EQ (read (params::userCurve1).front(), 0x00020406u);
}

//==============================================================================
TEST_F (SimKeyboard, WrittenValuesAreReadBack)
{
    // The ack carries 34, the index of noteToNoteLockTime, followed by status 0.
    EXPECT_EQ (ask (writeRequest (params::noteToNoteLockTime, { 200 })), withHeader ({ 0x4A, 34, 0x00, 0xF7 }));
    EXPECT_EQ (read (params::noteToNoteLockTime), std::vector<uint32> { 200 });

    std::vector<uint32> curve (32);
    // The words count down from 0x7F7F7F7F. Even the last one, 0x7F7F7F60, keeps every byte below
    // 0x80.
    for (uint32 i = 0; i < 32; ++i)
        curve[i] = 0x7F7F7F7Fu - i;
    EXPECT_EQ (write (params::userCurve4, curve), 0);
    EXPECT_EQ (read (params::userCurve4), curve);
    // getParam reads the stored words directly, which shows that the write reached memory and not
    // only the reply.
    EXPECT_EQ (keyboard.getParam (params::userCurve4), curve);

    // The keyboard stores words: it leaves range checks to the editor.
    EXPECT_EQ (write (params::assignment30, { 0xFFFFFFFF, 0xFFFFFFFF }), 0);
    EXPECT_EQ (read (params::assignment30), (std::vector<uint32> { 0xFFFFFFFF, 0xFFFFFFFF }));
}

TEST_F (SimKeyboard, EveryParameterKeepsItsOwnWords)
{
    // Written by index, read by the editor's address: a layout that differs on either side
    // shows up as words read from a neighbour.
    std::vector<std::vector<uint32>> written;

    // Each parameter gets words built from its index and word position, masked to seven bits per
    // byte. Index 2, word 1 gives 0x02020203, and index 0, word 0 gives 0.
    for (int index = 0; index < params::numParams; ++index)
    {
        std::vector<uint32> words ((size_t) params::getWordCount (index));
        for (size_t w = 0; w < words.size(); ++w)
            words[w] = ((uint32) index * 0x01010101u + (uint32) w) & 0x7F7F7F7Fu;

        // Writing stops at the first refusal, and the failure names the parameter.
        ASSERT_EQ (write (index, words), 0) << params::getName (index);
        written.push_back (words);
    }

    for (int index = 0; index < params::numParams; ++index)
        EXPECT_EQ (read (index), written[(size_t) index]) << params::getName (index);
}

TEST_F (SimKeyboard, MalformedWritesAreRefusedWithTheirStatus)
{
    const auto valid = writeRequest (params::noiseFloor, { 10 });      // ... 09 28 01 0A 00 00 00 00 0A F7

    // withByte replaces one byte and without removes one, so each case differs from a valid write
    // in a single place. Offsets count from F0, so 7 holds the index, 8 the count and 14 the last
    // byte before F7.
    auto withByte = [&valid] (size_t at, uint8 value) { auto m = valid; m[at] = value; return m; };
    auto without = [&valid] (size_t at) { auto m = valid; m.erase (m.begin() + (long) at); return m; };

    struct Case { const char* what; Bytes message; int status; };
    const Case cases[] {
        { "index beyond the table",  withByte (7, 74),                      13 },
        { "count differs",           withByte (8, 2),                       14 },
        { "checksum off",            withByte (14, 0x0B),                   2 },
        { "a group byte missing",    without (13),                          3 },
        { "no index or count",       rawRequest ({ 0x09 }),                 9 },
    };

    // Each malformed write must come back with its own status, and every time noiseFloor must keep
    // its factory 4.
    for (const auto& c : cases)
    {
        const auto reply = ask (c.message);
        EXPECT_EQ (sysex::parseWriteAck (reply.data(), (int) reply.size()), c.status) << c.what;
        EXPECT_EQ (keyboard.getParam (params::noiseFloor), std::vector<uint32> { 4 }) << c.what;
    }
}

TEST_F (SimKeyboard, ReadsServeAnyAlignedSpanOfTheMemory)
{
    // Builds a raw read with code 0x07 and a word count. The zero bytes after the count are then
    // filled by encodeValue, starting at offset 8 (six bytes of header, then the code, then the
    // count).
    auto readAt = [this] (uint32 address, int count)
    {
        Bytes message = withHeader ({ 0x07, (uint8) count, 0, 0, 0, 0, 0, 0xF7 });
        sysex::encodeValue (address, message.data() + 8);
        return ask (message);
    };

    // Parameters 34 and 35 are neighbours in memory.
    const auto pair = readAt (params::getAddress (params::noteToNoteLockTime), 2);
    uint32 words[2] {};
    ASSERT_EQ (sysex::parseReadReply (pair.data(), (int) pair.size(), 2, words), 0);
    EXPECT_EQ (words[0], 60u);
    EXPECT_EQ (words[1], 35u);

    // 0x08080390 is the last readable word. One word 4 bytes further is refused, and so are two
    // words starting here.
    const auto last = readAt (0x08080390, 1);
    ASSERT_EQ (sysex::parseReadReply (last.data(), (int) last.size(), 1, words), 0);
    EXPECT_EQ (words[0], 4u);

    struct Case { const char* what; uint32 address; int count; };
    const Case refused[] {
        { "unaligned",              0x08080002, 1 },
        { "below the memory",       0x0807FFFC, 1 },
        { "past the last word",     0x08080394, 1 },
        { "running past the end",   0x08080390, 2 },
        { "no words",               0x08080000, 0 },
        { "more than a block",      0x08080000, 33 },
    };

    // Every refusal gets the same reply, code 0x47 with a zero byte, and parseReadReply reports it
    // as corruptedSysex. A read of 33 words is refused, so 32 is the largest span tried.
    for (const auto& c : refused)
    {
        const auto reply = readAt (c.address, c.count);
        EXPECT_EQ (reply, withHeader ({ 0x47, 0x00, 0xF7 })) << c.what;
        EXPECT_EQ (sysex::parseReadReply (reply.data(), (int) reply.size(), 1, words), sysex::corruptedSysex) << c.what;
    }
}

//==============================================================================
TEST_F (SimKeyboard, FactoryResetEverythingRestoresTheWholeMemory)
{
    // The memory is captured before any write, as the shipped image to compare against afterwards.
    const auto shipped = keyboard.getMemory();
    write (params::noteToNoteLockTime, { 100 });
    write (params::assignment0, { 0, 0 });

    // On 1.6 the ack carries 0x11 ahead of status 0; on 1.1 the ack has no such byte.
    const auto reply = ask (factoryResetRequest (1.6f));
    EXPECT_EQ (reply, withHeader ({ 0x4C, 0x11, 0x00, 0xF7 }));
    EXPECT_EQ (keyboard.getMemory(), shipped);
}

TEST_F (SimKeyboard, FactoryResetOfAssignmentsLeavesTheOtherParameters)
{
    write (params::noteToNoteLockTime, { 100 });
    write (params::globalOptions, { 3 });
    write (params::assignment0 + 5, { 0, 0 });

    // Scope 0x22 keeps the lock time at 100. globalOptions, written as 3, and assignment 5 both
    // return to their factory words.
    const auto reply = ask (rawRequest ({ 0x0B, 0x22 }));
    uint8 scope = 0;
    EXPECT_EQ (sysex::parseFactoryResetAck (reply.data(), (int) reply.size(), 1.6f, scope), 0);
    EXPECT_EQ (scope, 0x22);

    EXPECT_EQ (keyboard.getParam (params::noteToNoteLockTime), std::vector<uint32> { 100 });
    EXPECT_EQ (keyboard.getParam (params::globalOptions), std::vector<uint32> { 1552 });
    EXPECT_EQ (keyboard.getParam (params::assignment0 + 5), (std::vector<uint32> { 0x7F010135, 4 }));
}

TEST_F (SimKeyboard, MalformedFactoryResetsChangeNothing)
{
    write (params::noiseFloor, { 9 });

    // A reset with no scope byte, with scope 0x33, or with one byte too many is each answered in
    // ten bytes, with corruptedSysex at byte 8.
    for (const auto& message : { rawRequest ({ 0x0B }), rawRequest ({ 0x0B, 0x33 }), rawRequest ({ 0x0B, 0x11, 0x11 }) })
    {
        const auto reply = ask (message);
        ASSERT_EQ (reply.size(), 10u);
        EXPECT_EQ (reply[8], sysex::corruptedSysex);
    }

    EXPECT_EQ (keyboard.getParam (params::noiseFloor), std::vector<uint32> { 9 });
}

class SimOldKeyboard : public SimKeyboard
{
protected:
    SimOldKeyboard() : SimKeyboard ("1.1") {}
};

TEST_F (SimOldKeyboard, FactoryResetHasNoScope)
{
    write (params::velocityCurveIndex, { 2 });

    // Firmware 1.1 answers with the status alone and resets velocityCurveIndex from 2 back to its
    // factory 4.
    const auto reply = ask (factoryResetRequest (1.1f));
    EXPECT_EQ (reply, withHeader ({ 0x4C, 0x00, 0xF7 }));
    EXPECT_EQ (keyboard.getParam (params::velocityCurveIndex), std::vector<uint32> { 4 });

    // A scope byte sent to firmware 1.1 is refused with status 9.
    const auto withScope = ask (rawRequest ({ 0x0B, 0x11 }));
    EXPECT_EQ (withScope, withHeader ({ 0x4C, 0x09, 0xF7 }));
}

//==============================================================================
TEST_F (SimKeyboard, RestartIntoTheBootLoaderChangesThePortAndSaysNothing)
{
    const auto before = keyboard.getConnection();
    EXPECT_EQ (keyboard.getPortName(), "Tovi  ");

    // Entering the boot loader sends no reply at all.
    EXPECT_TRUE (exchange (commandRequest (sysex::cmdEnterBootLoader)).empty());

    EXPECT_EQ (keyboard.getMode(), SimulatedKeyboard::Mode::bootLoader);
    EXPECT_EQ (keyboard.getPortName(), "MOX BL");
    EXPECT_NE (keyboard.getConnection(), before);

    const auto message = identityRequest();
    // The connection from before the restart no longer accepts messages: receive returns false.
    EXPECT_FALSE (keyboard.receive (before, message.data(), message.size()));
}

TEST_F (SimKeyboard, NormalFirmwareRefusesWhatItDoesNotKnow)
{
    struct Case { const char* what; Bytes message; int status; };
    const Case cases[] {
        { "boot-loader init",              commandRequest (sysex::cmdBootLoaderInit),   11 },
        { "firmware block",                blockRequest ({ 1, 2 }),                     11 },
        { "unknown code",                  rawRequest ({ 0x03 }),                       8 },
        { "restart without its code",      rawRequest ({ 0x08, 0x42, 0x4F, 0x4E }),     8 },
        { "identity with extra bytes",     rawRequest ({ 0x00, 0x00 }),                 9 },
    };

    for (const auto& c : cases)
    {
        const auto reply = ask (c.message);
        // A refusal is nine bytes: the header, 0x42, the status and F7.
        ASSERT_EQ (reply.size(), 9u) << c.what;
        EXPECT_EQ (reply[6], 0x42) << c.what;
        EXPECT_EQ (reply[7], c.status) << c.what;
    }

    // None of the refused messages moved the keyboard into its boot loader.
    EXPECT_EQ (keyboard.getMode(), SimulatedKeyboard::Mode::normal);
}

TEST_F (SimKeyboard, RepliesAndForeignTrafficAreIgnored)
{
    for (const auto& message : { withHeader ({ 0x40, 0xF7 }),                            // an echoed reply
                                 Bytes { 0xF0, 0x00, 0x20, 0x64, 0x0F, 0x00, 0x00, 0xF7 },  // another maker
                                 withHeader ({ 0x00 }),                                   // no end
                                 Bytes { 0xB0, 0x01, 0x40 } })
        EXPECT_TRUE (exchange (message).empty());
}

//==============================================================================
TEST_F (SimKeyboard, BootLoaderProgramsAVerifiedImageThatStartsAfterReplugging)
{
    // The noiseFloor written before programming survives the new firmware and is read back after
    // replugging.
    write (params::noiseFloor, { 12 });
    exchange (commandRequest (sysex::cmdEnterBootLoader));

    const auto image = firmwareImage ('1', '7');
    programImage (image);
    // Program end returns 0 because the image verifies. The flash then holds exactly the image,
    // and the version text matches the digits placed at 0xBF00.
    EXPECT_EQ (bootLoaderStatus (commandRequest (sysex::cmdProgramEnd)), 0);

    EXPECT_EQ (bytesOf (keyboard.getFlash()), image);
    EXPECT_EQ (keyboard.getFirmwareVersionText(), "1.7");

    keyboard.unplug();
    // plugIn with no argument starts the programmed firmware under the normal port name.
    keyboard.plugIn();
    EXPECT_EQ (keyboard.getPortName(), "Tovi  ");
    EXPECT_FLOAT_EQ (identity().firmwareVersion, 1.7f);
    EXPECT_EQ (read (params::noiseFloor), std::vector<uint32> { 12 });
}

TEST_F (SimKeyboard, BootLoaderKeepsItsSequence)
{
    restartInBootLoader();

    struct Step { const char* what; Bytes message; int status; };
    // The steps run in order on one keyboard, so each status depends on the steps before it.
    // Blocks and erase before init, program end before erase, and a block after the end are all
    // refused. The bad-checksum block flips the byte just before F7.
    const Step steps[] {
        { "block before init",          blockRequest ({ 1 }),                              10 },
        { "erase before init",          commandRequest (sysex::cmdEraseFlash),             10 },
        { "init without its code",      rawRequest ({ 0x01, 0x4D, 0x4F, 0x59 }),           8 },
        { "a read",                     readRequest (params::noiseFloor),                  8 },
        { "init",                       commandRequest (sysex::cmdBootLoaderInit),         0 },
        { "end before erase",           commandRequest (sysex::cmdProgramEnd),             10 },
        { "erase",                      commandRequest (sysex::cmdEraseFlash),             0 },
        { "block with a bad checksum",  [] { auto m = blockRequest ({ 1, 2 }); m[m.size() - 2] ^= 1; return m; }(), 2 },
        { "block of no words",          rawRequest ({ 0x05, 0x00, 0x00 }),                 3 },
        { "block shorter than it says", [] { auto m = blockRequest ({ 1, 2 }); m[7] = 3; return m; }(), 3 },
        { "block",                      blockRequest ({ 0x20005000 }),                     0 },
        { "end of a short image",       commandRequest (sysex::cmdProgramEnd),             12 },
        { "block after the end",        blockRequest ({ 1 }),                              10 },
    };

    for (const auto& step : steps)
        EXPECT_EQ (bootLoaderStatus (step.message), step.status) << step.what;

    // Only the one accepted block, a single word of 4 bytes, is in the flash.
    EXPECT_EQ (keyboard.getFlash().getSize(), 4u);
}

TEST_F (SimKeyboard, ImagesThatFailVerificationLeaveTheKeyboardInItsBootLoader)
{
    auto badFirstWord = firmwareImage ('1', '7');
    badFirstWord[3] = 0x08;                                 // 0x08005000

    auto swappedVersion = firmwareImage ('1', '7');
    std::swap (swappedVersion[0xBF01], swappedVersion[0xBF02]);

    // Three images that fail: a changed first word, one with the minor digit and the dot swapped,
    // and one of 0xBF00 bytes that stops before the version bytes.
    for (const auto& image : { badFirstWord, swappedVersion, firmwareImage ('1', '7', 0xBF00) })
    {
        restartInBootLoader();
        programImage (image);
        // Every block is accepted. Only program end reports 12, and the firmware stays unverified.
        EXPECT_EQ (bootLoaderStatus (commandRequest (sysex::cmdProgramEnd)), 12);

        EXPECT_FALSE (keyboard.hasVerifiedFirmware());
        keyboard.unplug();
        keyboard.plugIn();
        // After replugging, the keyboard still comes up in its boot loader and reports firmware
        // version 0.
        EXPECT_EQ (keyboard.getPortName(), "MOX BL");
        EXPECT_EQ (identity().firmwareVersion, 0.0f);
    }
}

TEST_F (SimKeyboard, FlashEndsAfter48Kilobytes)
{
    restartInBootLoader();
    // An image of exactly flashSize bytes is accepted block by block, and one block more is
    // refused with status 5.
    programImage (Bytes ((size_t) SimulatedKeyboard::flashSize, 0x11));
    EXPECT_EQ (bootLoaderStatus (blockRequest ({ 1 })), 5);
}

//==============================================================================
TEST_F (SimKeyboard, InjectedFaultsSpoilTheNextMatchingReplyOnly)
{
    uint32 word = 0;
    DeviceIdentity id;

    keyboard.injectFault (SimulatedKeyboard::ReplyFault::wrongChecksum);       // skips replies without a checksum
    keyboard.injectFault (SimulatedKeyboard::ReplyFault::missingEnd, sysex::cmdIdentity);
    // Each fault spoils only the next reply to the command named, or, with no command named, the
    // next reply that has a checksum. Later replies come out whole.
    keyboard.injectFault (SimulatedKeyboard::ReplyFault::oversized, sysex::cmdWriteParam);

    const auto truncated = ask (identityRequest());
    // The full identity reply is 30 bytes: six of header, the code, 15 bytes before the version
    // characters, six characters, a zero and F7. With the end missing it is 29.
    EXPECT_EQ (truncated.size(), 29u);
    EXPECT_NE (truncated.back(), 0xF7);
    EXPECT_EQ (sysex::parseIdentity (truncated.data(), (int) truncated.size(), id), sysex::corruptedSysex);

    const auto misSummed = ask (readRequest (params::noiseFloor));
    EXPECT_EQ (sysex::parseReadReply (misSummed.data(), (int) misSummed.size(), 1, &word), sysex::checksumMismatch);

    const auto oversized = ask (writeRequest (params::noiseFloor, { 5 }));
    // The oversized ack is 300 bytes, with a single F7 at the very end.
    EXPECT_EQ (oversized.size(), 300u);
    EXPECT_EQ (std::count (oversized.begin(), oversized.end(), 0xF7), 1);
    EXPECT_EQ (oversized.back(), 0xF7);

    for (const auto& reply : { ask (identityRequest()), ask (readRequest (params::noiseFloor)) })
        EXPECT_EQ (reply.back(), 0xF7);
    EXPECT_FLOAT_EQ (identity().firmwareVersion, 1.6f);
    // The write whose ack was oversized was still carried out, so noiseFloor reads 5.
    EXPECT_EQ (read (params::noiseFloor), std::vector<uint32> { 5 });

    keyboard.injectFault (SimulatedKeyboard::ReplyFault::noReply, sysex::cmdReadParam);
    // noReply drops only the next read's reply; the read after it is answered.
    EXPECT_TRUE (exchange (readRequest (params::noiseFloor)).empty());
    EXPECT_EQ (exchange (readRequest (params::noiseFloor)).size(), 1u);
}

TEST_F (SimKeyboard, AForcedStatusIsAnsweredAndTheCommandNotCarriedOut)
{
    // The next write is answered with 5 and not carried out, so noiseFloor stays 4. The write
    // after it goes through as normal.
    keyboard.forceStatus (5, sysex::cmdWriteParam);
    EXPECT_EQ (write (params::noiseFloor, { 30 }), 5);
    EXPECT_EQ (keyboard.getParam (params::noiseFloor), std::vector<uint32> { 4 });
    EXPECT_EQ (write (params::noiseFloor, { 30 }), 0);

    // With no command named, the forced status 1 answers the factory reset that follows, and
    // noiseFloor keeps 30.
    keyboard.forceStatus (1);
    const auto reset = ask (factoryResetRequest (1.6f));
    EXPECT_EQ (reset[8], 1);
    EXPECT_EQ (keyboard.getParam (params::noiseFloor), std::vector<uint32> { 30 });

    restartInBootLoader();
    EXPECT_EQ (bootLoaderStatus (commandRequest (sysex::cmdBootLoaderInit)), 0);
    keyboard.forceStatus (6, sysex::cmdEraseFlash);
    EXPECT_EQ (bootLoaderStatus (commandRequest (sysex::cmdEraseFlash)), 6);
    // The forced erase status leaves the verified firmware in place; the real erase that follows
    // returns 0.
    EXPECT_TRUE (keyboard.hasVerifiedFirmware());
    EXPECT_EQ (bootLoaderStatus (commandRequest (sysex::cmdEraseFlash)), 0);
    keyboard.forceStatus (7, sysex::cmdFirmwareBlock);
    EXPECT_EQ (bootLoaderStatus (blockRequest ({ 1 })), 7);
    // The forced status on the block keeps it out of the flash, which was erased just before, so
    // the flash is empty.
    EXPECT_EQ (keyboard.getFlash().getSize(), 0u);
}

TEST_F (SimKeyboard, SilentLateAndHeldReplies)
{
    // With answering off, no reply is even queued.
    keyboard.setAnswering (false);
    EXPECT_TRUE (exchange (identityRequest()).empty());
    EXPECT_EQ (keyboard.getNumQueuedReplies(), 0);
    keyboard.setAnswering (true);

    // A one-minute delay leaves the reply queued but not yet due, so a zero wait finds nothing.
    keyboard.setReplyDelay (60 * 1000);
    EXPECT_TRUE (exchange (identityRequest()).empty());
    EXPECT_EQ (keyboard.getNumQueuedReplies(), 1);
    keyboard.setReplyDelay (0);

    reopenInput();                          // in-flight replies are lost with the port
    EXPECT_EQ (keyboard.getNumQueuedReplies(), 0);

    // Held replies wait for releaseHeldReplies and then come out in request order: identity (0x40)
    // before read (0x47).
    keyboard.setHoldingReplies (true);
    EXPECT_TRUE (exchange (identityRequest()).empty());
    EXPECT_TRUE (exchange (readRequest (params::noiseFloor)).empty());
    keyboard.releaseHeldReplies();
    const auto released = takeReplies();
    ASSERT_EQ (released.size(), 2u);
    EXPECT_EQ (released[0][6], 0x40);
    EXPECT_EQ (released[1][6], 0x47);
}

TEST_F (SimKeyboard, UnpluggingDropsTheConnectionAndItsReplies)
{
    // The held identity reply is still queued when the keyboard is unplugged, and unplugging drops
    // it.
    keyboard.setHoldingReplies (true);
    exchange (identityRequest());
    const auto old = keyboard.getConnection();

    keyboard.unplug();
    EXPECT_EQ (keyboard.getPortName(), "");
    EXPECT_EQ (keyboard.getNumQueuedReplies(), 0);
    // While unplugged, the port name is empty and attaching an input fails.
    EXPECT_LT (keyboard.attachInput(), 0);

    keyboard.plugIn();
    const auto message = identityRequest();
    // Replugging gives a new connection, so a message sent on the old one is refused.
    EXPECT_FALSE (keyboard.receive (old, message.data(), message.size()));
    EXPECT_EQ (keyboard.getPortName(), "Tovi  ");

    keyboard.unplug();
    keyboard.plugIn (true);
    EXPECT_EQ (keyboard.getPortName(), "MOX BL");
}

TEST_F (SimKeyboard, LogHasOneLinePerMessageInBothDirections)
{
    const auto file = juce::File::createTempFile (".log");
    keyboard.setLogFile (file);

    exchange (identityRequest());
    exchange (writeRequest (params::noteToNoteLockTime, { 200 }));

    juce::StringArray lines;
    lines.addLines (file.loadFileAsString());
    lines.removeEmptyStrings();
    file.deleteFile();

    // The log has one line per message: ">" for what the keyboard received and "<" for what it
    // sent, with the bytes in upper-case hex.
    ASSERT_EQ (lines.size(), 4);
    EXPECT_EQ (lines[0], "> F0 00 20 63 0F 00 00 F7");
    EXPECT_TRUE (lines[1].startsWith ("< F0 00 20 63 0F 00 40 01 04 20 0D 00 ")) << lines[1];
    EXPECT_TRUE (lines[1].endsWith (" 31 2E 32 31 2E 36 00 F7")) << lines[1];
    EXPECT_EQ (lines[2], "> F0 00 20 63 0F 00 09 22 01 08 0C 00 00 00 14 F7");
    EXPECT_EQ (lines[3], "< F0 00 20 63 0F 00 4A 22 00 F7");
}
