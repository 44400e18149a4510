/*
 * Checks the SysEx codec byte by byte: how 32-bit values split into 7-bit groups and sum into
 * checksums, how each request is built and framed or refused, and how keyboard replies are
 * recognised and parsed. The helpers assemble messages by hand from the codec's own header, group
 * encoding and group sums. A test can then compare the codec's bytes with an independently built
 * message. Parsers are also fed copies of good replies with the end byte moved, missing or
 * doubled, to pin what counts as corrupted. The error texts for each status code close the file.
 */
#include "model/ConfirmationCodes.h"
#include "model/ModelTexts.h"
#include "model/ParamTable.h"
#include "model/SysExCodec.h"
#include "support/HexText.h"
#include "support/ScopedLocale.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

using namespace tovi;
using namespace tovi::sysex;

namespace
{
    using Bytes = std::vector<uint8>;

    // The frame every message starts with, followed by `rest`.
    Bytes withHeader (std::initializer_list<uint8> rest)
    {
        // Starts from the codec's own header array. The message sizes checked below, 30 for an
        // identity reply and 19 for a two-word read reply, imply a six-byte header.
        Bytes bytes (std::begin (header), std::end (header));
        bytes.insert (bytes.end(), rest);
        return bytes;
    }

    Bytes group (uint32 value)
    {
        // A group is groupSize bytes, five in the case table. The first byte carries the value's
        // low four bits and each later byte seven more, so 4 + 4 x 7 = 32 bits fit. For example,
        // 200 = 0xC8 gives 0x08, then 0x0C.
        Bytes g (groupSize);
        encodeValue (value, g.data());
        return g;
    }

    // Holds buildBody's result and the framed bytes. result and bodyLength start at -1, so a test
    // can see that they were set.
    struct Built
    {
        int result = -1;
        Bytes bytes;        // the framed message, empty when building failed
        int bodyLength = -1;
    };

    Built build (const Request& request)
    {
        uint8 body[bufferSize];
        Built built;
        // buildBody fills a bufferSize stack buffer and reports its length. Only an ok body is
        // framed, so a refused request leaves bytes empty.
        built.result = buildBody (request, body, built.bodyLength);
        if (built.result == ok)
        {
            const auto block = frame (body, built.bodyLength);
            const auto* data = static_cast<const uint8*> (block.getData());
            built.bytes.assign (data, data + block.getSize());
        }
        return built;
    }

    // Request fields are command, index, values, count and, for a factory reset, the firmware
    // version that decides the message form.
    Request read (int index, int count)                          { return { cmdReadParam, index, nullptr, count }; }
    Request write (int index, const uint32* values, int count)    { return { cmdWriteParam, index, values, count }; }
    Request factoryReset (float firmware)                         { return { cmdFactoryReset, 0, nullptr, 0, firmware }; }

    // A read reply carrying `values`, with the checksum over their groups.
    Bytes readReply (const std::vector<uint32>& values)
    {
        // 0x47 is the read command 0x07 with the 0x40 reply bit set. The checksum byte is the sum
        // of all group bytes masked to seven bits, followed by F7, so two words give 6 + 1 + 10 +
        // 1 + 1 = 19 bytes.
        auto bytes = withHeader ({ 0x47 });
        int sum = 0;
        for (auto v : values)
        {
            const auto g = group (v);
            bytes.insert (bytes.end(), g.begin(), g.end());
            sum += groupSum (g.data());
        }
        bytes.push_back ((uint8) (sum & 0x7F));
        bytes.push_back (0xF7);
        return bytes;
    }

    // Fields of a normal-mode identity reply: command 0x40, three serial words, three-byte
    // boot-loader and firmware version texts, and a status byte.
    struct IdentityFields
    {
        uint8 command = 0x40;
        uint32 serial[3] { 0x00000012, 0xABCDEF01, 0 };
        uint8 bootLoader[3] { '1', '.', '2' };
        uint8 firmware[3] { '1', '.', '6' };
        uint8 status = '5';     // an ASCII digit, so that a version read past its three bytes shows
    };

    Bytes identityReply (const IdentityFields& f)
    {
        // Lays out the command, three serial groups, both version texts, the status and F7: 6 + 1
        // + 15 + 3 + 3 + 1 + 1 = 30 bytes.
        auto bytes = withHeader ({ f.command });
        for (auto s : f.serial)
        {
            const auto g = group (s);
            bytes.insert (bytes.end(), g.begin(), g.end());
        }
        bytes.insert (bytes.end(), f.bootLoader, f.bootLoader + 3);
        bytes.insert (bytes.end(), f.firmware, f.firmware + 3);
        bytes.push_back (f.status);
        bytes.push_back (0xF7);
        return bytes;
    }

    using tovi::test::hex;
}

//==============================================================================
TEST (SysExCodec, ValueGroupsEncodeLowBitsFirstAndDecodeBack)
{
    // Each value's expected group and the plain sum of its bytes. For 0xFFFFFFFF that sum is 15 +
    // 4 x 127 = 523 = 0x20B, more than seven bits, which the checksum masks later.
    struct Case { uint32 value; Bytes group; int sum; };
    const Case cases[] {
        { 0,          { 0x00, 0x00, 0x00, 0x00, 0x00 }, 0x00 },
        { 0xFFFFFFFF, { 0x0F, 0x7F, 0x7F, 0x7F, 0x7F }, 0x20B },
        { 1023,       { 0x0F, 0x3F, 0x00, 0x00, 0x00 }, 0x4E },
        { 200,        { 0x08, 0x0C, 0x00, 0x00, 0x00 }, 0x14 },
        { 0x08080000, { 0x00, 0x00, 0x00, 0x02, 0x04 }, 0x06 },
        { 0x0808038C, { 0x0C, 0x38, 0x00, 0x02, 0x04 }, 0x4A },
        { 0xDEADBEEF, { 0x0F, 0x6E, 0x37, 0x2B, 0x6F }, 0x14E },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String::toHexString ((juce::int64) c.value).toStdString());
        EXPECT_EQ (group (c.value), c.group);
        EXPECT_EQ (decodeValue (c.group.data()), c.value);
        EXPECT_EQ (groupSum (c.group.data()), c.sum);
    }

    // Every bit crosses its group boundary intact.
    for (int bit = 0; bit < 32; ++bit)
    {
        // For each bit the test uses a lone set bit, every bit but that one, and all bits below
        // it. This crosses each boundary between the four-bit and seven-bit fields both set and
        // clear. Every byte must stay under 0x80 to be a MIDI data byte.
        for (const auto value : { (uint32) 1 << bit, ~((uint32) 1 << bit), ((uint32) 1 << bit) - 1 })
        {
            const auto g = group (value);
            for (auto b : g)
                EXPECT_LT (b, 0x80) << "bit " << bit;
            EXPECT_EQ (decodeValue (g.data()), value) << "bit " << bit;
        }
    }
}

TEST (SysExCodec, ChecksumIsTheSumOfAllGroupBytesModulo128)
{
    // checksum adds the group sums of all values and keeps the low seven bits, so the 0x416 below
    // leaves 0x16. An empty value list gives 0.
    const uint32 one[] { 200 };
    EXPECT_EQ (checksum (one, 1), 0x14);

    const uint32 two[] { 0xFFFFFFFF, 0xFFFFFFFF };     // 2 x 0x20B = 0x416
    EXPECT_EQ (checksum (two, 2), 0x16);

    EXPECT_EQ (checksum (nullptr, 0), 0);
}

//==============================================================================
TEST (SysExCodec, RequestsAreBuiltByteExact)
{
    const uint32 time200[] { 200 };
    // record12 checks a two-word write. Its groups sum to 190 + 4 = 194, and 194 & 0x7F = 0x42 is
    // the byte before F7.
    const uint32 record12[] { 0x7F01013C, 4 };

    struct Case { const char* name; Request request; Bytes expected; };
    // A read carries the count, then a five-byte group the codec computes from the index, as the
    // cases for indexes 0, 4 and 73 pin. A write carries the index and the count as single bytes,
    // then the value groups and a checksum. A factory reset for 1.2 and 1.6 adds the 0x11 scope
    // byte, while 1.1 and 1.15 send the command alone.
    const Case cases[] {
        { "identity",                  { cmdIdentity },         withHeader ({ 0x00, 0xF7 }) },
        { "read parameter 0",          read (0, 32),            withHeader ({ 0x07, 0x20, 0x00, 0x00, 0x00, 0x02, 0x04, 0xF7 }) },
        { "read parameter 4",          read (4, 1),             withHeader ({ 0x07, 0x01, 0x00, 0x20, 0x00, 0x02, 0x04, 0xF7 }) },
        { "read parameter 73",         read (73, 2),            withHeader ({ 0x07, 0x02, 0x0C, 0x38, 0x00, 0x02, 0x04, 0xF7 }) },
        { "write one word",            write (36, time200, 1),  withHeader ({ 0x09, 36, 0x01, 0x08, 0x0C, 0x00, 0x00, 0x00, 0x14, 0xF7 }) },
        { "write assignment record",   write (55, record12, 2), withHeader ({ 0x09, 55, 0x02,
                                                                              0x0C, 0x13, 0x20, 0x40, 0x3F,
                                                                              0x04, 0x00, 0x00, 0x00, 0x00,
                                                                              0x42, 0xF7 }) },
        { "factory reset, fw 1.6",     factoryReset (1.6f),     withHeader ({ 0x0B, 0x11, 0xF7 }) },
        { "factory reset, fw 1.2",     factoryReset (1.2f),     withHeader ({ 0x0B, 0x11, 0xF7 }) },
        { "factory reset, fw 1.15",    factoryReset (1.15f),    withHeader ({ 0x0B, 0xF7 }) },
        { "factory reset, fw 1.1",     factoryReset (1.1f),     withHeader ({ 0x0B, 0xF7 }) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto built = build (c.request);
        ASSERT_EQ (built.result, ok);
        EXPECT_EQ (hex (built.bytes), hex (c.expected));
        // Framing adds exactly two bytes to the body, so bodyLength is the framed size minus two.
        EXPECT_EQ (built.bodyLength, (int) c.expected.size() - 2);
    }
}

TEST (SysExCodec, ConfirmedCommandsCarryTheirOwnCodes)
{
    // Each command that needs confirmation is followed by its own three-byte code from the
    // confirmation table.
    const std::pair<uint8, confirmation::Code> cases[] {
        { cmdBootLoaderInit,  confirmation::bootLoaderInit },
        { cmdEraseFlash,      confirmation::eraseFlash },
        { cmdProgramEnd,      confirmation::programEnd },
        { cmdEnterBootLoader, confirmation::enterBootLoader },
    };

    // The set must end with four entries, so no two commands share a code, and every code byte is
    // checked below 0x80 so it can travel as data.
    std::set<confirmation::Code> distinct;
    for (const auto& [code, confirm] : cases)
    {
        SCOPED_TRACE ((int) code);
        const auto built = build ({ code });
        ASSERT_EQ (built.result, ok);
        EXPECT_EQ (built.bytes, withHeader ({ code, confirm[0], confirm[1], confirm[2], 0xF7 }));
        for (auto b : confirm)
            EXPECT_LT (b, 0x80);
        distinct.insert (confirm);
    }
    EXPECT_EQ (distinct.size(), 4u);
}

TEST (SysExCodec, FirmwareBlockCarriesItsWordsAndChecksum)
{
    // One word more than a block allows, filled with varied values so that the groups differ. The
    // extra word feeds the refused case at the end.
    std::vector<uint32> words (maxBlockWords + 1);
    for (size_t i = 0; i < words.size(); ++i)
        words[i] = 0xDEADBEEF ^ (uint32) (i * 0x01030507);

    for (const int n : { 1, 2, maxBlockWords })
    {
        SCOPED_TRACE (n);
        const auto built = build ({ cmdFirmwareBlock, 0, words.data(), n });
        ASSERT_EQ (built.result, ok);
        // A block is six header bytes, command, count, five bytes per word, checksum and F7, that
        // is 10 + 5n in all.
        ASSERT_EQ ((int) built.bytes.size(), 10 + 5 * n);

        auto expected = withHeader ({ cmdFirmwareBlock, (uint8) n });
        int sum = 0;
        for (int i = 0; i < n; ++i)
        {
            const auto g = group (words[(size_t) i]);
            expected.insert (expected.end(), g.begin(), g.end());
            sum += groupSum (g.data());
        }
        expected.push_back ((uint8) (sum & 0x7F));
        expected.push_back (0xF7);
        EXPECT_EQ (hex (built.bytes), hex (expected));
    }

    // maxBlockWords + 1 words must be refused rather than built.
    EXPECT_NE (build ({ cmdFirmwareBlock, 0, words.data(), maxBlockWords + 1 }).result, ok);
}

TEST (SysExCodec, RequestsThatMustNotBeSentAreRefused)
{
    // values is zero-filled and 32 long, enough for any count used below, so only the checks in
    // buildBody decide each outcome.
    const uint32 values[32] {};

    struct Case { const char* name; Request request; int expected; };
    // The read cases show that the count must equal the table's word count (32 at index 0, two at
    // index 43) and that indexes run from 0 to 73. A write without values is refused as an address
    // error.
    const Case cases[] {
        { "code 2",                        { 2 },                 unknownCommand },
        { "code 3",                        { 3 },                 unknownCommand },
        { "code 10",                       { 10 },                unknownCommand },
        { "code 12",                       { 12 },                unknownCommand },
        { "code 13",                       { 13 },                unknownCommand },
        { "code 31",                       { 31 },                unknownCommand },
        { "reply bit set",                 { 0x47 },              unknownCommand },
        { "read, count short of table",    read (0, 31),          wrongParamLength },
        { "read, one word for a pair",     read (43, 1),          wrongParamLength },
        { "read, index past the table",    read (74, 1),          wrongParamAddress },
        { "read, negative index",          read (-1, 1),          wrongParamAddress },
        { "write, no values",              write (36, nullptr, 1), wrongParamAddress },
        { "write, index past the table",   write (74, values, 1), wrongParamAddress },
        { "write, wrong count",            write (36, values, 2), wrongParamLength },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        uint8 body[bufferSize];
        int length = -1;
        EXPECT_EQ (buildBody (c.request, body, length), c.expected);
        // Every refusal also sets the length to 0, which the test can see because the length
        // starts at -1.
        EXPECT_EQ (length, 0);
    }
}

//==============================================================================
TEST (SysExCodec, OnlyMessagesWithTheHeaderAndReplyBitAreReplies)
{
    // On good read replies, header byte 3 is replaced in one copy and byte 0, the F0, becomes F1
    // in another.
    auto wrongHeader = readReply ({ 5 });
    wrongHeader[3] = 0x64;
    auto wrongStart = readReply ({ 5 });
    wrongStart[0] = 0xF1;

    struct Case { const char* name; Bytes message; bool expected; };
    // A reply needs the full header and a command byte with 0x40 set: 0x62 passes, while 0x00 and
    // 0x22 do not. Nothing after the command byte is checked, so a bare 0x40 passes. A header
    // alone or an empty message fails.
    const Case cases[] {
        { "read reply",                  readReply ({ 5 }),                        true },
        { "boot-loader status",          withHeader ({ 0x62, 0x00, 0xF7 }),        true },
        { "bare command byte",           withHeader ({ 0x40 }),                    true },
        { "own request echoed back",     withHeader ({ 0x00, 0xF7 }),              false },
        { "boot-loader bit only",        withHeader ({ 0x22, 0x00, 0xF7 }),        false },
        { "wrong header byte",           wrongHeader,                              false },
        { "no F0",                       wrongStart,                               false },
        { "header without command byte", withHeader ({}),                          false },
        { "empty",                       {},                                       false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (isReply (c.message.data(), (int) c.message.size()), c.expected);
    }
}

TEST (SysExCodec, IdentityReplyGivesSerialVersionsAndMode)
{
    DeviceIdentity identity;
    // The default fields give a normal-mode reply. The serial shows as three words of eight
    // upper-case hex digits, and each version is parsed from its text.
    const auto normal = identityReply ({});
    ASSERT_EQ (normal.size(), 30u);
    ASSERT_EQ (parseIdentity (normal.data(), (int) normal.size(), identity), ok);
    EXPECT_EQ (identity.serial, "00000012ABCDEF0100000000");
    EXPECT_FLOAT_EQ (identity.bootLoaderVersion, 1.2f);
    EXPECT_FLOAT_EQ (identity.firmwareVersion, 1.6f);
    EXPECT_EQ (DeviceIdentity::formatVersion (identity.firmwareVersion), "1.6");
    EXPECT_EQ (identity.status, '5');
    EXPECT_FALSE (identity.bootLoaderMode);

    IdentityFields fromBootLoader;
    // Command 0x60 marks boot-loader mode. The changed serial words show that each of the three
    // lands in its place in the 24-digit text.
    fromBootLoader.command = 0x60;
    fromBootLoader.serial[0] = 0xFFFFFFFF;
    fromBootLoader.serial[2] = 0x0000ABCD;
    fromBootLoader.bootLoader[1] = 0;                   // "1", ended early; the '2' after the NUL is not read
    fromBootLoader.firmware[0] = '2';
    fromBootLoader.firmware[2] = '0';                   // "2.0"
    const auto bootLoader = identityReply (fromBootLoader);
    ASSERT_EQ (parseIdentity (bootLoader.data(), (int) bootLoader.size(), identity), ok);
    EXPECT_EQ (identity.serial, "FFFFFFFFABCDEF010000ABCD");
    EXPECT_FLOAT_EQ (identity.bootLoaderVersion, 1.0f);
    EXPECT_FLOAT_EQ (identity.firmwareVersion, 2.0f);
    EXPECT_EQ (DeviceIdentity::formatVersion (identity.firmwareVersion), "2.0");
    EXPECT_TRUE (identity.bootLoaderMode);
}

TEST (SysExCodec, VersionTextEndsAtThreeCharactersOrNul)
{
    // Four bytes are given, but the parser reads at most three and stops earlier at a NUL; a
    // leading NUL gives 0.
    struct Case { std::array<uint8, 4> text; float expected; };
    const Case cases[] {
        { { '1', '.', '6', '9' }, 1.6f },       // the fourth byte belongs to the next field
        { { '2', '.', '0', '1' }, 2.0f },
        { { '1', 0, '5', '5' },   1.0f },
        { { '3', '.', 0, '7' },   3.0f },
        { { 0, '1', '.', '2' },   0.0f },
    };

    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (parseVersion (c.text.data()), c.expected) << hex ({ c.text.begin(), c.text.end() });
}

// A user whose locale writes 1,6 must get exactly the versions, gates and texts of the C
// locale: the keyboard sends "1.6" with a point whatever the user's settings.
TEST (SysExCodec, VersionsReadAndShowTheSameInACommaDecimalLocale)
{
    // Only a point acts as decimal mark: "1,6" stops at the comma and gives 1.0. A leading point
    // gives 0.5, a leading letter gives 0, and a minus sign is read.
    struct Case { std::array<uint8, 3> text; float expected; const char* shown; };
    const Case cases[] {
        { { '1', '.', '6' }, 1.6f, "1.6" },
        { { '1', '.', '1' }, 1.1f, "1.1" },
        { { '2', '.', '0' }, 2.0f, "2.0" },
        { { '1', 0, '5' },   1.0f, "1.0" },
        { { '1', ',', '6' }, 1.0f, "1.0" },     // a comma is not a decimal mark on the wire
        { { '.', '5', 0 },   0.5f, "0.5" },
        { { 'x', '1', 0 },   0.0f, "0.0" },
        { { '-', '1', 0 },  -1.0f, "-1.0" },
    };

    // Switches the locale for this test's scope. The assertion stops the test when that locale is
    // not installed, instead of letting it pass in the C locale.
    const test::ScopedLocale comma (test::ScopedLocale::commaDecimal);
    ASSERT_TRUE (comma.isActive()) << test::ScopedLocale::commaDecimal << " is not installed (scripts/setup.sh generates it)";

    for (const auto& c : cases)
    {
        SCOPED_TRACE (hex ({ c.text.begin(), c.text.end() }));
        const auto version = parseVersion (c.text.data());
        EXPECT_FLOAT_EQ (version, c.expected);
        EXPECT_EQ (DeviceIdentity::formatVersion (version), c.shown);
    }

    DeviceIdentity identity;
    const auto reply = identityReply ({});
    ASSERT_EQ (parseIdentity (reply.data(), (int) reply.size(), identity), ok);
    EXPECT_FLOAT_EQ (identity.firmwareVersion, 1.6f);
    // The parsed 1.6 must compare above 1.15, as firmware gates such as the factory reset form
    // depend on these comparisons.
    EXPECT_GT (identity.firmwareVersion, 1.15f);
    EXPECT_EQ (DeviceIdentity::formatVersion (identity.bootLoaderVersion), "1.2");

    // Rounding to one decimal as "%.1f" does, from the float's exact value.
    EXPECT_EQ (DeviceIdentity::formatVersion (1.15f), "1.1");
    EXPECT_EQ (DeviceIdentity::formatVersion (1.25f), "1.2");
    EXPECT_EQ (DeviceIdentity::formatVersion (1.55f), "1.5");
    EXPECT_EQ (DeviceIdentity::formatVersion (0.0f), "0.0");
}

TEST (SysExCodec, MalformedIdentityReplyIsCorruptedAndLeavesIdentityAlone)
{
    const auto good = identityReply ({});

    // Each copy breaks the good 30-byte reply at its end: the F7 zeroed, the F7 one byte early
    // with the message cut to 29, an extra F7, or the message cut to 20.
    auto noEnd = good;
    noEnd[29] = 0x00;
    auto endEarly = good;
    endEarly[28] = 0xF7;
    endEarly.resize (29);
    auto longer = good;
    longer.push_back (0xF7);
    auto shorter = good;
    shorter.resize (20);

    for (const auto* message : { &noEnd, &endEarly, &longer, &shorter })
    {
        DeviceIdentity identity;
        // The identity starts with a known firmware version, so the test can see that a failed
        // parse writes nothing; the serial also keeps noSerial.
        identity.firmwareVersion = 1.1f;
        EXPECT_EQ (parseIdentity (message->data(), (int) message->size(), identity), corruptedSysex)
            << hex (*message);
        EXPECT_EQ (identity.serial, DeviceIdentity::noSerial);
        EXPECT_FLOAT_EQ (identity.firmwareVersion, 1.1f);
    }
}

//==============================================================================
TEST (SysExCodec, ReadReplyIsCheckedAndDecoded)
{
    // Two words whose group sums together exceed 128, so the seven-bit masking of the checksum is
    // exercised.
    const std::vector<uint32> pair { 0xFFFFFFFF, 0x12345678 };   // group sums pass 128
    uint32 values[params::maxWords] {};

    const auto good = readReply (pair);
    ASSERT_EQ (good.size(), 19u);
    EXPECT_EQ (parseReadReply (good.data(), (int) good.size(), 2, values), ok);
    EXPECT_EQ (values[0], pair[0]);
    EXPECT_EQ (values[1], pair[1]);

    // A wrong checksum is reported, yet the values are there.
    auto badSum = good;
    // Byte 17 is the checksum of the 19-byte two-word reply. Flipping its low bit yields
    // checksumMismatch, yet the values are still decoded, as the values zeroed beforehand show.
    badSum[17] ^= 0x01;
    values[0] = values[1] = 0;
    EXPECT_EQ (parseReadReply (badSum.data(), (int) badSum.size(), 2, values), checksumMismatch);
    EXPECT_EQ (values[0], pair[0]);
    EXPECT_EQ (values[1], pair[1]);

    // Thirty-two words: the curve replies.
    std::vector<uint32> curve (32);
    for (size_t i = 0; i < curve.size(); ++i)
        curve[i] = 0x7F7F7F7F - (uint32) i * 0x01020304;
    // 32 words, the most a read takes, give 6 + 1 + 160 + 1 + 1 = 169 bytes.
    const auto big = readReply (curve);
    ASSERT_EQ (big.size(), 169u);
    uint32 curveValues[params::maxWords] {};
    EXPECT_EQ (parseReadReply (big.data(), (int) big.size(), 32, curveValues), ok);
    EXPECT_TRUE (std::equal (curve.begin(), curve.end(), curveValues));
}

TEST (SysExCodec, ReadReplyWithItsEndOutOfPlaceIsCorrupted)
{
    const auto good = readReply ({ 1023, 7 });
    ASSERT_EQ (good.size(), 19u);

    // Each copy must be rejected for its length or its end byte alone. The word count passed in
    // must match the reply exactly. A count above maxWords is refused even though values has room
    // for it.
    auto noEnd = good;
    noEnd[18] = 0x00;
    auto truncated = good;                  // checksum lost, F7 one byte early
    truncated.erase (truncated.end() - 2);
    auto longer = good;
    longer.push_back (0xF7);
    auto oneWord = readReply ({ 1023 });    // the reply to another parameter's request

    struct Case { const char* name; Bytes message; int words; };
    const Case cases[] {
        { "F7 missing",        noEnd,     2 },
        { "truncated",         truncated, 2 },
        { "one byte longer",   longer,    2 },
        { "one word short",    oneWord,   2 },
        { "one word too many", good,      1 },
        { "words beyond 32",   good,      params::maxWords + 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        uint32 values[params::maxWords + 1] {};
        EXPECT_EQ (parseReadReply (c.message.data(), (int) c.message.size(), c.words, values), corruptedSysex);
    }
}

TEST (SysExCodec, WriteAckAndBootLoaderStatusPassTheKeyboardsStatus)
{
    struct Case { const char* name; Bytes message; int expected; };

    // A write ack is 0x4A, one byte, the status and F7. The status comes back as is, 0 meaning
    // written, and any other length or a missing F7 is corrupted. The byte before the status is
    // not checked, since both 0x55 and 0x00 pass.
    const Case acks[] {
        { "written",          withHeader ({ 0x4A, 0x55, 0x00, 0xF7 }),       0 },
        { "keyboard refused", withHeader ({ 0x4A, 0x00, 13, 0xF7 }),         13 },
        { "F7 missing",       withHeader ({ 0x4A, 0x00, 0x00, 0x00 }),       corruptedSysex },
        { "too short",        withHeader ({ 0x4A, 0x00, 0xF7 }),             corruptedSysex },
        { "too long",         withHeader ({ 0x4A, 0x00, 0x00, 0xF7, 0xF7 }), corruptedSysex },
    };
    for (const auto& c : acks)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (parseWriteAck (c.message.data(), (int) c.message.size()), c.expected);
    }

    // A boot-loader status is 0x62, the status and F7, under the same exact-length rule.
    const Case statuses[] {
        { "done",        withHeader ({ 0x62, 0x00, 0xF7 }),       0 },
        { "erase error", withHeader ({ 0x62, 6, 0xF7 }),          6 },
        { "F7 missing",  withHeader ({ 0x62, 0x00, 0x00 }),       corruptedSysex },
        { "too long",    withHeader ({ 0x62, 0x00, 0x00, 0xF7 }), corruptedSysex },
    };
    for (const auto& c : statuses)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (parseBootLoaderStatus (c.message.data(), (int) c.message.size()), c.expected);
    }
}

TEST (SysExCodec, FactoryResetAckDependsOnTheFirmware)
{
    struct Case { const char* name; float firmware; Bytes message; int expected; int scope; };
    // From firmware 1.2 on, the ack is scope, status and F7, and only scopes 0x11 and 0x22 pass.
    // Firmware 1.1 and 1.15 send the short status-and-F7 form and report scope 0x11. Each firmware
    // rejects the other's form.
    const Case cases[] {
        { "1.6, everything",           1.6f,  withHeader ({ 0x4C, 0x11, 0x00, 0xF7 }), 0,              0x11 },
        { "1.2, assignments",          1.2f,  withHeader ({ 0x4C, 0x22, 0x05, 0xF7 }), 5,              0x22 },
        { "1.6, other scope",          1.6f,  withHeader ({ 0x4C, 0x33, 0x00, 0xF7 }), corruptedSysex, -1 },
        { "1.6, everything, no F7",    1.6f,  withHeader ({ 0x4C, 0x11, 0x00, 0x00 }), corruptedSysex, 0x11 },
        { "1.6, old short form",       1.6f,  withHeader ({ 0x4C, 0x00, 0xF7 }),       corruptedSysex, -1 },
        { "1.1, short form",           1.1f,  withHeader ({ 0x4C, 0x00, 0xF7 }),       0,              0x11 },
        { "1.15, short form",          1.15f, withHeader ({ 0x4C, 0x04, 0xF7 }),       4,              0x11 },
        { "1.1, no F7",                1.1f,  withHeader ({ 0x4C, 0x00, 0x00 }),       corruptedSysex, -1 },
        { "1.15, long form",           1.15f, withHeader ({ 0x4C, 0x11, 0x00, 0xF7 }), corruptedSysex, -1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // scope starts at 0xEE, so a parse that sets it shows; a case scope of -1 leaves it
        // unchecked. A long form without F7 still sets the scope before it is rejected.
        uint8 scope = 0xEE;
        EXPECT_EQ (parseFactoryResetAck (c.message.data(), (int) c.message.size(), c.firmware, scope), c.expected);
        if (c.scope >= 0)
        {
            EXPECT_EQ (scope, c.scope);
        }
    }
}

//==============================================================================
TEST (SysExCodec, ErrorTextsFollowThePrefix)
{
    // Codes 1 to 17 and 999 each have their own text. 0, 18, negatives and other numbers fall back
    // to the unknown-error text, and every text follows the same prefix.
    const std::pair<int, const char*> cases[] {
        { 1,   "Missing MIDI Status" },
        { 2,   "Checksum mismatch" },
        { 3,   "Unexpected data number" },
        { 4,   "Unaligned address" },
        { 5,   "Address is out of range" },
        { 6,   "Cannot erase chipset" },
        { 7,   "Error while programming chipset" },
        { 8,   "Unknown command" },
        { 9,   "Corrupted SYSEX" },
        { 10,  "Wrong command sequence" },
        { 11,  "Your keyboard is not in Boot Loader mode !\n\nDisconnect Tovi from USB\n"
               "Press and hold OCT+, OCT- and SUSTAIN buttons\nReconnect USB cable" },
        { 12,  "Verification failed" },
        { 13,  "Wrong parameter index" },
        { 14,  "Wrong parameter length" },
        { 15,  "Wrong parameter address" },
        { 16,  "Unknown error" },
        { 17,  "Keyboard not found !" },
        { 999, "No Sysex answer received from Tovi !" },
        { 0,   "Unknown error" },
        { 18,  "Unknown error" },
        { -1,  "Unknown error" },
        { 1000, "Unknown error" },
    };

    for (const auto& [code, text] : cases)
        EXPECT_EQ (modelTexts::errorText (code), juce::String ("Error While communicating with keyboard:\n\n") + text) << code;
}
