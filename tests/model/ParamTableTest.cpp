/*
 * Pins the parameter table. It covers how many 32-bit words each of the 74 parameters spans, the
 * addresses those counts lay out from 0x08080000, names and owning pages, the per-firmware
 * validation of a write, the timing rows' display facts, and the byte packing of curves and
 * assignment records. validateParam returns a code with a message: 13 goes with a value out of
 * range, 14 with a wrong length, and 15 with a missing value or a bad index. The cases fix which
 * of these wins when several apply.
 */
#include "model/ParamTable.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

using namespace tovi::params;
using juce::uint8;
using juce::uint32;

TEST (ParamTable, WordCountsCoverTheParameterMemory)
{
    for (int i = 0; i < numParams; ++i)
    {
        // Indexes 0-3 span 32 words, 4-42 one word, and 43 onward two words.
        const int expected = i <= 3 ? 32 : (i <= 42 ? 1 : 2);
        EXPECT_EQ (getWordCount (i), expected) << i;
        // getWordCount and the raw paramLengthTable must agree row for row.
        EXPECT_EQ ((int) paramLengthTable[(size_t) i], expected) << i;

        // Every parameter can be read with its own count.
        EXPECT_EQ (checkReadRequest (i, expected), 0) << i;
    }

    // The total is 4 × 32 + 39 × 1 + 31 × 2 = 229 words. Indexes outside the table report a count
    // of 0 rather than failing.
    EXPECT_EQ (std::accumulate (std::begin (paramLengthTable), std::end (paramLengthTable), 0), 229);
    EXPECT_EQ (getWordCount (numParams), 0);
    EXPECT_EQ (getWordCount (-1), 0);

    // A count other than the row's own gives 14, even when it is shorter. An index outside 0-73
    // gives 15 whatever the count.
    EXPECT_EQ (checkReadRequest (0, 31), 14);
    EXPECT_EQ (checkReadRequest (42, 2), 14);
    EXPECT_EQ (checkReadRequest (74, 2), 15);
    EXPECT_EQ (checkReadRequest (-1, 32), 15);
}

TEST (ParamTable, AddressesFollowTheWordCounts)
{
    // Each word takes 4 bytes, so a 32-word curve advances 0x80. Index 4 starts at 0x08080000 + 4
    // × 0x80 = 0x08080200, index 31 at 0x200 + 27 × 4 = 0x26C, and index 43 at 0x298 + 4 = 0x29C.
    const std::pair<int, uint32> cases[] {
        { 0,  0x08080000 }, { 1,  0x08080080 }, { 3,  0x08080180 }, { 4,  0x08080200 },
        { 31, 0x0808026C }, { 32, 0x08080270 }, { 42, 0x08080298 }, { 43, 0x0808029C },
        { 73, 0x0808038C },
    };
    for (const auto& [index, address] : cases)
        EXPECT_EQ (getAddress (index), address) << index;

    // Consecutive rows must leave neither a gap nor an overlap.
    for (int i = 0; i + 1 < numParams; ++i)
        EXPECT_EQ (getAddress (i + 1), getAddress (i) + 4u * (uint32) getWordCount (i)) << i;

    // The last row, index 73, ends at 0x0808038C + 2 × 4 = 0x08080394, which must not pass
    // paramAddressLimit.
    EXPECT_EQ (getAddress (73) + 4u * (uint32) getWordCount (73), 0x08080394u);
    EXPECT_LE (0x08080394u, paramAddressLimit);
}

TEST (ParamTable, NamesAndOwners)
{
    struct Case { int index; const char* name; Page owner; };
    // Owners do not follow index blocks. globalOptions (32) belongs to assignments,
    // velocityCurveIndex (33) and onOffCurveValue (42) to velocity curves, and noiseFloor and
    // adcFilter (40, 41) to sensitivity, even though they sit among the timing rows.
    const Case cases[] {
        { 0,  "userCurve1",               Page::velocityCurves },
        { 3,  "userCurve4",               Page::velocityCurves },
        { 4,  "keyGain0",                 Page::sensitivity },
        { 17, "keyGain13",                Page::sensitivity },
        { 31, "keyGain27",                Page::sensitivity },
        { 32, "globalOptions",            Page::assignments },
        { 33, "velocityCurveIndex",       Page::velocityCurves },
        { 34, "noteToNoteLockTime",       Page::timings },
        { 35, "noteToAfterTouchLockTime", Page::timings },
        { 36, "afterTouchPeriod",         Page::timings },
        { 37, "modPitchPeriod",           Page::timings },
        { 38, "smoothNoteTriggerTime",    Page::timings },
        { 39, "noteOnToOffLockTime",      Page::timings },
        { 40, "noiseFloor",               Page::sensitivity },
        { 41, "adcFilter",                Page::sensitivity },
        { 42, "onOffCurveValue",          Page::velocityCurves },
        { 43, "assignment0",              Page::assignments },
        { 73, "assignment30",             Page::assignments },
    };

    for (const auto& c : cases)
    {
        // Numbered families carry their offset within the family, so keyGain13 is index 17, while
        // the curve family counts from 1.
        EXPECT_EQ (getName (c.index), c.name) << c.index;
        EXPECT_EQ (getOwner (c.index), c.owner) << c.index;
    }

    // Indexes outside 0-73 give an empty name rather than failing.
    EXPECT_EQ (getName (74), "");
    EXPECT_EQ (getName (-1), "");
}

//==============================================================================
namespace
{
    // Builds a full curve of curveWords copies of fill, with the word at position at replaced by
    // odd when at is not negative.
    std::vector<uint32> curve (uint32 fill, int at = -1, uint32 odd = 0)
    {
        std::vector<uint32> words ((size_t) tovi::params::curveWords, fill);
        if (at >= 0)
            words[(size_t) at] = odd;
        return words;
    }

    // Firmware versions as the float values validateParam compares against. 1.15 and 1.55 are the
    // exact boundaries, and the checks that depend on them apply only above them.
    constexpr float fw11 = 1.1f, fw115 = 1.15f, fw12 = 1.2f, fw15 = 1.5f, fw155 = 1.55f, fw16 = 1.6f;
    // All bits set: a signed check reads this as -1, and an unsigned one as far above any range.
    constexpr uint32 minusOne = 0xFFFFFFFF;

    // Every curve failure reports this one message, whichever byte is at fault.
    const char* const curveMessage = "User curve value is out of range (must be 0-127)";
}

TEST (ParamTable, ValidationBoundaries)
{
    struct Case
    {
        const char* name;
        int index;
        std::vector<uint32> values;     // the table's count of them unless `count` says otherwise
        float firmware;
        int code;
        const char* message;
        // noValues passes a null pointer in place of the vector's data. A count other than -1
        // replaces the vector's size as the count passed, so the index and missing-value cases can
        // claim more words than they supply.
        bool noValues = false;
        int count = -1;
    };

    // Curve words are checked byte by byte against 127, so 0x7F807F7F fails on its second byte.
    // Signed rows reject minusOne as -1. The globalOptions after-touch message is checked only
    // above 1.15, and its high bits never fail. The converter speed in bits 2-5 must be 4-7 only
    // above 1.55: 0x13 holds 4 and passes, while 0x23 holds 8 and fails on 1.6 but passes on 1.55.
    // Assignment words are not range checked.
    const Case cases[] {
        // Curves: every byte of every word.
        { "curve at 127",          0,  curve (0x7F7F7F7F),                fw16, 0,  "" },
        { "curve byte 128, last",  0,  curve (0x7F7F7F7F, 31, 0x7F807F7F), fw16, 13, curveMessage },
        { "curve top byte",        3,  curve (0, 0, 0x80000000),           fw16, 13, curveMessage },
        { "curve low byte",        2,  curve (0, 17, 0x000000FF),          fw16, 13, curveMessage },

        // Gains, unsigned.
        { "gain 1023",             4,  { 1023 },       fw16, 0,  "" },
        { "gain 1024",             31, { 1024 },       fw16, 13, "Keys gain is out of range" },
        { "gain negative",         17, { minusOne },   fw16, 13, "Keys gain is out of range" },

        // Global options: the after-touch message only from firmware above 1.15.
        { "options, message 3",    32, { 0x73F },      fw12,  0,  "" },
        { "options, message 4",    32, { 0x04F },      fw12,  13, "Selected After touch message is unknown" },
        { "options 4, fw 1.1",     32, { 0x04F },      fw11,  0,  "" },
        { "options 4, fw 1.15",    32, { 0x04F },      fw115, 0,  "" },
        { "options, top bits",     32, { 0xFFFFF03F }, fw16,  0,  "" },

        // Signed ranges.
        { "curve index 0",         33, { 0 },          fw11, 0,  "" },
        { "curve index 5",         33, { 5 },          fw11, 0,  "" },
        { "curve index 6",         33, { 6 },          fw11, 13, "Velocity curve index is out of range" },
        { "curve index 255",       33, { 255 },        fw16, 13, "Velocity curve index is out of range" },
        { "curve index -1",        33, { minusOne },   fw11, 13, "Velocity curve index is out of range" },
        { "note lock 10",          34, { 10 },         fw16, 0,  "" },
        { "note lock 200",         34, { 200 },        fw16, 0,  "" },
        { "note lock 9",           34, { 9 },          fw16, 13, "Note to Note lock time is out of range" },
        { "note lock 201",         34, { 201 },        fw16, 13, "Note to Note lock time is out of range" },
        { "note lock -10",         34, { (uint32) -10 }, fw16, 13, "Note to Note lock time is out of range" },
        { "after-touch lock 400",  35, { 400 },        fw16, 0,  "" },
        { "after-touch lock 401",  35, { 401 },        fw16, 13, "Note to After touch lock time is out of range" },
        { "after-touch lock 9",    35, { 9 },          fw16, 13, "Note to After touch lock time is out of range" },
        { "after-touch period 10", 36, { 10 },         fw16, 0,  "" },
        { "after-touch period 9",  36, { 9 },          fw16, 13, "After touch period time is out of range" },
        { "after-touch period 201",36, { 201 },        fw16, 13, "After touch period time is out of range" },
        { "mod/pitch 200",         37, { 200 },        fw16, 0,  "" },
        { "mod/pitch 9",           37, { 9 },          fw16, 13, "Modulation/Pitch period time is out of range" },
        { "mod/pitch 201",         37, { 201 },        fw16, 13, "Modulation/Pitch period time is out of range" },
        { "smooth trigger 10",     38, { 10 },         fw16, 0,  "" },
        { "smooth trigger 9",      38, { 9 },          fw16, 13, "Smooth note trigger time is out of range" },
        { "smooth trigger 201",    38, { 201 },        fw16, 13, "Smooth note trigger time is out of range" },
        { "on-to-off lock 300",    39, { 300 },        fw16, 0,  "" },
        { "on-to-off lock 301",    39, { 301 },        fw16, 13, "Note On to Note Off lock time is out of range" },
        { "on-to-off lock 9",      39, { 9 },          fw16, 13, "Note On to Note Off lock time is out of range" },
        { "noise floor 0",         40, { 0 },          fw16, 0,  "" },
        { "noise floor 64",        40, { 64 },         fw16, 0,  "" },
        { "noise floor 65",        40, { 65 },         fw16, 13, "Noise floor value is out of range" },
        { "noise floor -1",        40, { minusOne },   fw16, 13, "Noise floor value is out of range" },

        // Converter speed code (bits 2-5) only from firmware above 1.55.
        { "adc speed 4, fw 1.6",   41, { 0x13 },       fw16,  0,  "" },
        { "adc speed 7, fw 1.6",   41, { 0x1F },       fw16,  0,  "" },
        { "adc speed 8, fw 1.6",   41, { 0x23 },       fw16,  13, "AD speed is out of range" },
        { "adc speed 3, fw 1.6",   41, { 0x0F },       fw16,  13, "AD speed is out of range" },
        { "adc speed 8, fw 1.5",   41, { 0x23 },       fw15,  0,  "" },
        { "adc speed 4, fw 1.5",   41, { 0x13 },       fw15,  0,  "" },
        { "adc speed 8, fw 1.55",  41, { 0x23 },       fw155, 0,  "" },

        { "on/off 127",            42, { 127 },        fw16, 0,  "" },
        { "on/off 128",            42, { 128 },        fw16, 13, "On/Off curve value is out of range" },
        { "on/off negative",       42, { minusOne },   fw16, 13, "On/Off curve value is out of range" },

        { "assignment, any words", 43, { minusOne, minusOne }, fw16, 0, "" },
        { "last assignment",       73, { 0x80000000, 0xFFFF }, fw11, 0, "" },

        // Missing values, index and count, checked before any value.
        { "no values",             36, {},             fw16, 15, "Missing parameter value !", true, 1 },
        { "no values, bad index",  74, {},             fw16, 15, "Missing parameter value !", true, 1 },
        { "index 74",              74, { 0, 0 },       fw16, 15, "Wrong parameter address (out of range)", false, 2 },
        { "index -1",              -1, { 0 },          fw16, 15, "Wrong parameter address (out of range)", false, 1 },
        { "curve with 31 words",   0,  std::vector<uint32> (31), fw16, 14, "Wrong parameter length (should be 32)" },
        { "assignment, one word",  43, { 0 },          fw16, 14, "Wrong parameter length (should be 2)" },
        { "time, two words, 500",  36, { 500, 0 },     fw16, 14, "Wrong parameter length (should be 1)" },
    };

    // The checks run in a fixed order: missing values first, then the index, then the length, then
    // the value. So index 74 with no values reports missing values, and 500 sent in two words
    // reports the length.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const int count = c.count >= 0 ? c.count : (int) c.values.size();
        // For a count of -1 the vector's own size is used, which is how the length cases pass 31
        // words to a curve or two words to a timing.
        const auto result = validateParam (c.noValues ? nullptr : c.values.data(), c.index, count, c.firmware);
        EXPECT_EQ (result.code, c.code);
        EXPECT_EQ (result.message, c.message);
    }
}

//==============================================================================
// The timings page, the checks, the edit history, the command line and the simulated
// keyboard's factory memory all take these facts from the rows, so the table pins them.
TEST (ParamTable, TimingRowsCarryWhatTheirPageShows)
{
    struct Case
    {
        int index;
        const char* caption;
        // Maximum and factory default are in milliseconds, and every timing shares a minimum of
        // 10.
        int maximum, factoryDefault;
        const char* tooltip;
        const char* outOfRange;
    };

    // In their order on the page.
    const Case cases[] {
        { noteToNoteLockTime, "Note interval time", 200, 60,
          "The minimal time (in milliseconds) between 2 notes triggered from the same key.\n\nIncrease this time if double notes "
          "occur, reduce this time to increase key reactivity).\nDefault value is 60ms",
          "Note to Note lock time is out of range" },
        { noteToAfterTouchLockTime, "After touch delay time", 400, 35,
          "The time to wait (in milliseconds) between the note and the fisrt After touch value generated by the same key.\n\n"
          "If you want Aftertouch sent just after the note is sent, reduce this time. \nDefault value is 35ms",
          "Note to After touch lock time is out of range" },
        { noteOnToOffLockTime, "Note On to Off min delay", 300, 30,
          "The minimum time (in milliseconds) between the Note ON and Note OFF for the same Key. \n\nThis timing is mainly used "
          "to avoid spurious Notes OFF sent just after the Note ON. \nDefault value is 30ms",
          "Note On to Note Off lock time is out of range" },
        { smoothNoteTriggerTime, "Smooth note trig time", 200, 15,
          "Tovi detects when a key is pressed, and send the note once the key is released. \n\nIf the key is pressed smoothly "
          "without release, the note ON will be forced after this time. \nDefault value is 15ms",
          "Smooth note trigger time is out of range" },
        { afterTouchPeriod, "Aftertouch period", 200, 10,
          "After the note was generated, if the key is not released, Tovi will send After Touch messages, this timing defines "
          "the period at which Aftertouch messages are sent. \nDefault value is 10ms",
          "After touch period time is out of range" },
        { modPitchPeriod, "Modulation/Pitch period", 200, 10,
          "Modulation and Pitch messages are sent continuously while the button is pressed, this timing defines the period at "
          "which Modulation and Pitch messages are sent. Default value is 10ms",
          "Modulation/Pitch period time is out of range" },
    };

    // The page order is 34, 35, 39, 38, 36, 37, which is not index order, so displayedOn must
    // return rows as the page lays them out. Its length must equal numTimings.
    std::vector<int> order;
    for (const auto& c : cases)
        order.push_back (c.index);
    EXPECT_EQ (displayedOn (Page::timings), order);
    EXPECT_EQ ((int) order.size(), numTimings);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.caption);
        // Null means the row has no display facts; the ASSERT stops this case before it is
        // dereferenced.
        const auto* display = getDisplay (c.index);
        ASSERT_NE (display, nullptr);
        EXPECT_TRUE (isOnPage (c.index, Page::timings));
        EXPECT_STREQ (display->caption, c.caption);
        EXPECT_STREQ (display->unit, "ms");
        EXPECT_EQ (display->minimum, 10);
        EXPECT_EQ (display->maximum, c.maximum);
        EXPECT_EQ (stepOf (*display), 1.0);
        // Timings step by 1 and show as a bare integer, with the unit kept apart in the unit
        // field.
        EXPECT_EQ (showValue (*display, 135), "135");

        // No timing's default or tooltip differs between firmware versions.
        for (auto firmware : { 0.0f, fw11, fw115, fw12, fw15, fw155, fw16 })
        {
            // 0.0 stands for an unknown firmware, and a timing's default and tooltip must match
            // those of every known version.
            EXPECT_EQ (factoryDefault (*display, firmware), c.factoryDefault) << firmware;
            EXPECT_EQ (tooltipOf (*display, firmware), c.tooltip) << firmware;
        }

        // The span the page offers is the span the check lets through.
        struct Edge { int value; bool accepted; };
        // The edges are 9 and 10 at the bottom, maximum and maximum + 1 at the top, and -10 cast
        // to a word. The slider's span and validateParam's bounds therefore have to move together.
        for (auto [value, accepted] : { Edge { 9, false }, Edge { 10, true }, Edge { c.maximum, true },
                                        Edge { c.maximum + 1, false }, Edge { -10, false } })
        {
            const auto word = (uint32) value;
            // The word goes in as a one-word array at 1.6, where every timing's range check
            // applies.
            const auto result = validateParam (&word, c.index, 1, fw16);
            EXPECT_EQ (result.code, accepted ? 0 : 13) << value;
            EXPECT_EQ (result.message, accepted ? "" : c.outOfRange) << value;
        }
    }

    // Parameters their pages show in ways of their own have no display facts.
    for (int index : { -1, (int) userCurve1, (int) keyGain0, (int) velocityCurveIndex, (int) noiseFloor, (int) assignment30, numParams })
    {
        // Curves, gains, the curve index, the noise floor, assignments and both out-of-range
        // indexes have no display row, so none of them counts as a timing.
        EXPECT_EQ (getDisplay (index), nullptr) << index;
        EXPECT_FALSE (isOnPage (index, Page::timings)) << index;
    }
    // No assignment row carries display facts, so the assignments page lists none.
    EXPECT_TRUE (displayedOn (Page::assignments).empty());
}

//==============================================================================
TEST (ParamTable, CurveRowPacksFirstPointIntoTheTopByte)
{
    // The points run from 127 down to 0, one per byte, so every byte differs and a misplaced one
    // shows.
    uint8 points[curvePoints];
    for (int i = 0; i < curvePoints; ++i)
        points[i] = (uint8) (127 - i);

    uint32 words[curveWords] {};
    packCurveRow (points, words);
    // Point 0 goes to the top byte of word 0, so points 127, 126, 125, 124 pack as 0x7F7E7D7C, and
    // the last four points, 3, 2, 1, 0, fill word 31.
    EXPECT_EQ (words[0], 0x7F7E7D7Cu);
    EXPECT_EQ (words[1], 0x7B7A7978u);
    EXPECT_EQ (words[31], 0x03020100u);
    // The packed words pass the curve check, since no byte exceeds 127.
    EXPECT_EQ (validateParam (words, userCurve1, curveWords, 1.6f).code, 0);

    uint8 back[curvePoints] {};
    // Unpacking must restore all 128 points in their order.
    unpackCurveWords (words, back);
    EXPECT_TRUE (std::equal (std::begin (points), std::end (points), back));
}

TEST (ParamTable, AssignmentRecordPacksLowByteFirst)
{
    // Bytes 0-3 fill word 0 from its low byte up, and byte 4 becomes word 1 on its own, so the
    // last case packs as 0xFCFDFEFF and 0xFB.
    struct Case { std::array<uint8, recordBytes> record; uint32 word0, word1; };
    const Case cases[] {
        { { 0x3C, 0x01, 0x01, 0x7F, 0x04 }, 0x7F01013C, 4 },       // key 12 at its default
        { { 0x80, 0x00, 0x00, 0x7F, 0x04 }, 0x7F000080, 4 },       // OCT+ at its default
        { { 0xFF, 0xFE, 0xFD, 0xFC, 0xFB }, 0xFCFDFEFF, 0xFB },
    };

    for (const auto& c : cases)
    {
        uint32 words[recordWords] {};
        packAssignmentRecord (c.record.data(), words);
        EXPECT_EQ (words[0], c.word0);
        EXPECT_EQ (words[1], c.word1);

        std::array<uint8, recordBytes> back {};
        unpackAssignmentRecord (words, back.data());
        // The round trip must hold for bytes with the top bit set too.
        EXPECT_EQ (back, c.record);
    }
}
