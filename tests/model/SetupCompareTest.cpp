/*
 * Drives the setup comparison through whole 1.6 keyboards built in memory. Each test copies a
 * factory-like Side, changes a few parameter words on one or both copies, and checks what
 * compare::compare reports. The lists, the lines from toLines and notComparedLines,
 * countDiffering's count and toTake's write list are all checked against the same pair of sides.
 * This pins together the text, page, word index, bit mask and one-side flag of each Difference.
 * The last test builds sides from a DeviceState and from a saved setup file instead.
 */
#include "model/SetupCompare.h"
#include "model/DeviceState.h"
#include "model/GlobalOptionsWord.h"
#include "model/ReadOrder.h"
#include "model/SensitivityParams.h"

#include <gtest/gtest.h>

#include <functional>

using namespace tovi;
using compare::Side;
using juce::uint32;

namespace
{
    // Wraps fromUTF8 so that the expected texts, which hold a multi-byte separator written as
    // escapes, compare equal to the strings the compare code builds.
    juce::String utf8 (const char* text)    { return juce::String::fromUTF8 (text); }

    // Every parameter of a 1.6 keyboard, with factory-like words where the text depends on them.
    Side wholeSetup (const juce::String& name)
    {
        Side side;
        side.name = name;
        side.firmwareVersion = 1.6f;
        // Each index in the 1.6 read order gets as many zero words as getWordCount gives, so both
        // sides of a comparison hold every parameter. A case that wants a parameter missing on one
        // side must clear its vector afterwards.
        for (const auto index : readorder::wholeKeyboard (1.6f))
            side.words[(size_t) index].assign ((size_t) params::getWordCount (index), 0u);
        // These words give the texts in the cases their known starting values: a 60 ms note
        // interval, a Medium ADC filter and the factory options word, whose channel nibble shows
        // as channel 1.
        side.words[params::noteToNoteLockTime] = { 60 };
        side.words[params::noteOnToOffLockTime] = { 30 };
        side.words[params::adcFilter] = { sensitivity::encodeAdcFilter (2, 1, 1.6f) };
        side.words[params::globalOptions] = { factoryGlobalOptionsWord (1.6f) };
        // All 28 key gains, keyGain0 through keyGain27, start at 1023, which the cases expect to
        // read as 100 %. Setting one to 682 reads as 150 %.
        for (int gain = params::keyGain0; gain <= params::keyGain27; ++gain)
            side.words[(size_t) gain] = { 1023 };
        return side;
    }

    // Overwrites the control's assignment parameter with one packed AssignmentRecord, so a case
    // can set kind, number, channel and range without knowing the bit layout.
    void setRecord (Side& side, int control, int kind, int number, int channel, int minimum, int maximum)
    {
        AssignmentRecord record;
        record.setKind (kind);
        record.setNumber (number);
        record.setChannel (channel);
        record.setMinimum (minimum);
        record.setMaximum (maximum);
        auto& words = side.words[(size_t) getAssignmentParam (control)];
        // Resizing to two zero words first gives packAssignment a two-word buffer whatever the
        // side held before, including a parameter a case has cleared.
        words.assign (2, 0u);
        packAssignment (record, words.data());
    }
}

TEST (SetupCompare, EachPageKindReadsInThePagesWords)
{
    // One comparison scenario: change edits the fresh sides, and the remaining fields are what the
    // first listed Difference must carry. mask is 0 for cases that compare a whole word and the
    // bits of one field otherwise; oneSide picks the onlyInA list instead of differences.
    struct Case
    {
        const char* name;
        std::function<void (Side& a, Side& b)> change;
        params::Page page;
        std::vector<int> indexes;
        const char* text;           // UTF-8
        uint32 mask;
        bool oneSide;
    };

    // In the user curve case, nine words of four non-zero bytes plus one word with a single
    // non-zero byte make 36 + 1 = 37 differing points against the all-zero curve. In the channel
    // case, or-ing 9 into the zero low nibble shows as 1 then 10, because channels are shown
    // counting from 1. A button's gain of 0 shows dashes instead of a percentage.
    const Case cases[] {
        { "timing, with its caption and unit",
          [] (Side&, Side& b) { b.words[params::noteToNoteLockTime] = { 80 }; },
          params::Page::timings, { params::noteToNoteLockTime }, "Note interval time: 60 ms \xe2\x86\x92 80 ms", 0, false },
        { "gain, as the sensitivity page's percentage",
          [] (Side&, Side& b) { b.words[params::keyGain0 + 4] = { 682 }; },
          params::Page::sensitivity, { params::keyGain0 + 4 }, "Key E1 gain: 100 % \xe2\x86\x92 150 %", 0, false },
        { "a button's gain of 0 has no percentage",
          [] (Side&, Side& b) { b.words[params::keyGain0 + pitchDownButton] = { 0 }; },
          params::Page::sensitivity, { params::keyGain0 + pitchDownButton }, "Pitch - gain: 100 % \xe2\x86\x92 --- %", 0, false },
        { "noise floor",
          [] (Side&, Side& b) { b.words[params::noiseFloor] = { 9 }; },
          params::Page::sensitivity, { params::noiseFloor }, "Noise floor level: 0 \xe2\x86\x92 9", 0, false },
        { "converter filter, as its selector names it",
          [] (Side&, Side& b) { b.words[params::adcFilter] = { sensitivity::encodeAdcFilter (3, 1, 1.6f) }; },
          params::Page::sensitivity, { params::adcFilter }, "ADC Filter type: Medium \xe2\x86\x92 Hard", 0x03, false },
        { "assignment, kind, number, channel and range",
          [] (Side& a, Side& b) { setRecord (a, 24, kindNote, 48, 0, 0, 127); setRecord (b, 24, kindControlChange, 7, 1, 0, 127); },
          params::Page::assignments, { params::assignment0 + 24 },
          "Key C3: Note 48, channel 1, 0-127 \xe2\x86\x92 Control Change 7, channel 2, 0-127", 0, false },
        { "a switch's pitch message has no number",
          [] (Side& a, Side& b) { setRecord (a, sustainButton, kindNone, 0, 0, 0, 127); setRecord (b, sustainButton, kindPitchUp, 5, 15, 10, 100); },
          params::Page::assignments, { params::assignment0 + sustainButton },
          "SUSTAIN: None \xe2\x86\x92 Pitch +, channel 16, 10-100", 0, false },
        { "global option by its name",
          [] (Side&, Side& b) { b.words[params::globalOptions][0] ^= optionsWord::mask (optionsWord::row (optionsWord::transpose)); },
          params::Page::assignments, { params::globalOptions }, "Enable transpose: off \xe2\x86\x92 on",
          optionsWord::mask (optionsWord::row (optionsWord::transpose)), false },
        { "global channel counts from 1",
          [] (Side&, Side& b) { b.words[params::globalOptions][0] |= 9; },
          params::Page::assignments, { params::globalOptions }, "Global MIDI channel: 1 \xe2\x86\x92 10", 0x0f, false },
        { "user curve, by the points that differ",
          [] (Side&, Side& b) { for (int w = 0; w < 9; ++w) b.words[params::userCurve2][(size_t) w] = 0x01010101u; b.words[params::userCurve2][9] = 0x01000000u; },
          params::Page::velocityCurves, { params::userCurve2 }, "User curve 2: 37 of 128 points differ", 0, false },
        { "on/off value",
          [] (Side&, Side& b) { b.words[params::onOffCurveValue] = { 100 }; },
          params::Page::velocityCurves, { params::onOffCurveValue }, "On/off curve value: 0 \xe2\x86\x92 100", 0, false },
        { "a parameter only one side holds",
          [] (Side&, Side& b) { b.words[params::noteOnToOffLockTime].clear(); },
          params::Page::timings, { params::noteOnToOffLockTime }, "Note On to Off min delay: only in A", 0, true },
        { "an option only one side's firmware has",
          [] (Side&, Side& b) { b.firmwareVersion = 1.25f; b.words[params::globalOptions] = { factoryGlobalOptionsWord (1.25f) }; },
          params::Page::assignments, { params::globalOptions }, "First Aftertouch value: only in A",
          optionsWord::mask (optionsWord::row (optionsWord::firstAfterTouchValue)), true },
    };

    // Every case starts from two untouched sides, so edits made by one case never leak into the
    // next.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto a = wholeSetup ("A"), b = wholeSetup ("B");
        c.change (a, b);
        const auto result = compare::compare (a, b);
        // What one side alone holds is named apart, and is no difference.
        const auto& listed = c.oneSide ? result.onlyInA : result.differences;
        // ASSERT ends this case before front() would be called on an empty list.
        ASSERT_FALSE (listed.empty());
        const auto& d = listed.front();
        EXPECT_EQ (d.text, utf8 (c.text));
        EXPECT_EQ (d.page, c.page);
        EXPECT_EQ (d.indexes, c.indexes);
        EXPECT_EQ (d.mask, c.mask);
        EXPECT_EQ (d.onlyInOneSide, c.oneSide);
        // Only a user curve difference carries side A's curve points; every other kind of
        // difference leaves curveA empty.
        EXPECT_EQ (d.curveA.empty(), c.page != params::Page::velocityCurves || c.indexes[0] != params::userCurve2);
        // countDiffering counts real differences only, so a parameter held by one side counts 0.
        // With nothing else changed, same() is then true.
        EXPECT_EQ (compare::countDiffering (a, b), c.oneSide ? 0 : 1);
        EXPECT_EQ (result.same(), c.oneSide);
    }
}

// Checks the single summary line for equal setups, and how parameters held by one side only are
// counted apart from differences.
TEST (SetupCompare, IdenticalSetupsSayOneLine)
{
    const auto a = wholeSetup ("A"), b = wholeSetup ("B");
    const auto result = compare::compare (a, b);
    EXPECT_TRUE (result.same());
    EXPECT_EQ (compare::countDiffering (a, b), 0);
    EXPECT_EQ (compare::toLines (result), juce::StringArray { "The setups are the same." });

    // Two empty sides (two files that hold nothing alike) are the same too.
    EXPECT_TRUE (compare::compare (Side {}, Side {}).same());

    // What one side alone holds is no difference: one line per side counts it.
    auto fewer = wholeSetup ("A"), partial = wholeSetup ("B");
    // A lacks one parameter and B lacks two. So B's noise floor and aftertouch period count as
    // only in A, and A's note interval as only in B. The counts 2 and 1 also pin the plural and
    // singular wording.
    fewer.words[params::noteToNoteLockTime].clear();
    partial.words[params::noiseFloor].clear();
    partial.words[params::afterTouchPeriod].clear();
    const auto apart = compare::compare (fewer, partial);
    EXPECT_TRUE (apart.same());
    EXPECT_EQ (compare::countDiffering (fewer, partial), 0);
    EXPECT_EQ (compare::toLines (apart), (juce::StringArray { "The setups are the same.", "Only in A, not compared: 2 parameters",
                                                              "Only in B, not compared: 1 parameter" }));
}

// Changes five parameters and expects six lines, because the one ADC filter word yields a line for
// its type and one for its speed. countDiffering still says 5, counting parameters rather than
// lines. Page names head their lines unindented in tab order, Velocity Curves first and Timings
// last, and each difference is indented two spaces below its page.
TEST (SetupCompare, DifferencesComeInTheTabsOrderUnderThePagesNames)
{
    auto a = wholeSetup ("A"), b = wholeSetup ("B");
    b.words[params::afterTouchPeriod] = { 20 };
    b.words[params::keyGain0] = { 682 };
    b.words[params::adcFilter] = { sensitivity::encodeAdcFilter (0, 2, 1.6f) };   // two lines for one word
    setRecord (b, 0, kindNote, 1, 0, 0, 127);
    b.words[params::userCurve4][0] = 1;

    EXPECT_EQ (compare::countDiffering (a, b), 5);
    const auto lines = compare::toLines (compare::compare (a, b));
    const juce::StringArray expected {
        "Velocity Curves",
        "  User curve 4: 1 of 128 points differ",
        "Assignments",
        utf8 ("  Key C1: None \xe2\x86\x92 Note 1, channel 1, 0-127"),
        "Sensitivity",
        utf8 ("  ADC Filter type: Medium \xe2\x86\x92 No Filter"),
        utf8 ("  ADC Speed: Normal \xe2\x86\x92 Slow"),
        utf8 ("  Key C1 gain: 100 % \xe2\x86\x92 150 %"),
        "Timings",
        utf8 ("  Aftertouch period: 0 ms \xe2\x86\x92 20 ms"),
    };
    // On failure the whole listing is printed joined, so every line can be read at once.
    EXPECT_EQ (lines, expected) << lines.joinIntoString ("\n");
}

TEST (SetupCompare, TakingWritesTheSidesWordsOrOnlyTheDifferingBits)
{
    auto file = wholeSetup ("file"), keyboard = wholeSetup ("Tovi");
    const auto transpose = optionsWord::mask (optionsWord::row (optionsWord::transpose));
    file.words[params::globalOptions][0] ^= transpose | 0x3;        // transpose on, channel 4
    file.words[params::noteToNoteLockTime] = { 90 };
    keyboard.words[params::noteOnToOffLockTime].clear();             // the keyboard lacks it
    file.words[params::noteOnToOffLockTime] = { 50 };

    // The file's options word now differs in two fields, transpose and channel, so it yields two
    // differences with different masks. The loop keeps a pointer to every difference and picks the
    // transpose one by its mask.
    const auto result = compare::compare (file, keyboard);
    const compare::Difference* transposeLine = nullptr;
    std::vector<const compare::Difference*> all;
    for (auto& d : result.differences)
    {
        all.push_back (&d);
        if (d.mask == transpose)
            transposeLine = &d;
    }
    ASSERT_NE (transposeLine, nullptr);

    // One option: the keyboard's word with that option's bits only.
    const auto one = compare::toTake ({ transposeLine }, file, keyboard);
    ASSERT_EQ (one.size(), 1u);
    EXPECT_EQ (one[0].index, (int) params::globalOptions);
    // Only the transpose bit is flipped in the keyboard's word, so the file's channel change is
    // not carried along.
    EXPECT_EQ (one[0].words, std::vector<uint32> { keyboard.words[params::globalOptions][0] ^ transpose });

    // Everything: in read order (timings before assignments), once per word, nothing the
    // keyboard lacks; from the keyboard's own side, nothing.
    const auto every = compare::toTake (all, file, keyboard);
    // Two entries, not three. Both option differences share one word, which is taken whole from
    // the file. The note on-to-off time the keyboard lacks is only in A, and not among the
    // differences.
    ASSERT_EQ (every.size(), 2u);
    EXPECT_EQ (every[0].index, (int) params::noteToNoteLockTime);
    EXPECT_EQ (every[0].words, std::vector<uint32> { 90 });
    EXPECT_EQ (every[1].words, file.words[params::globalOptions]);
    // With the keyboard as both source and target nothing differs, so nothing is written.
    EXPECT_TRUE (compare::toTake (all, keyboard, keyboard).empty());

    // An option the keyboard's firmware lacks is no difference, and never written into its
    // word.
    auto older = wholeSetup ("Tovi 1.25");
    older.firmwareVersion = 1.25f;
    older.words[params::globalOptions] = { factoryGlobalOptionsWord (1.25f) };
    const auto withOlder = compare::compare (wholeSetup ("file"), older);
    EXPECT_TRUE (withOlder.same());
    EXPECT_EQ (compare::notComparedLines (withOlder), juce::StringArray ("Only in A, not compared: 2 options"));
    std::vector<const compare::Difference*> options;
    for (auto& d : withOlder.onlyInA)
        options.push_back (&d);
    ASSERT_EQ (options.size(), 2u);
    EXPECT_TRUE (options[0]->onlyInOneSide);
    EXPECT_TRUE (compare::toTake (options, wholeSetup ("file"), older).empty());
}

// Builds sides from both sources a comparison can take: the keyboard's state, either as confirmed
// by reads or as edited, and a saved setup file.
TEST (SetupCompare, SidesFromTheKeyboardAndFromFiles)
{
    DeviceState state;
    const uint32 confirmed = 60, edited = 70;
    // The same parameter is confirmed at 60 and then edited to 70, so the confirmed and edited
    // views of one DeviceState must give different words.
    state.confirmRead (params::noteToNoteLockTime, &confirmed, 1);
    state.edit (params::noteToNoteLockTime, &edited, 1);

    // A 1.1 keyboard has the single curve choice and no assignment records.
    const auto before = compare::fromDevice (state, 1.1f, compare::Which::confirmed, "Tovi");
    const auto after = compare::fromDevice (state, 1.1f, compare::Which::edited, "Tovi");
    EXPECT_TRUE (before.has (params::velocityCurveIndex));
    EXPECT_FALSE (before.has (params::assignment0));
    EXPECT_EQ (before.words[params::noteToNoteLockTime], std::vector<uint32> { 60 });
    EXPECT_EQ (after.words[params::noteToNoteLockTime], std::vector<uint32> { 70 });

    // A file holds what it was saved with, and is read for the firmware it fits.
    juce::TemporaryFile temp (".syx");
    // The file holds two entries only. fromFile names the side after the file and is expected to
    // read it as firmware 1.6. Comparing it with the same entries built by fromEntries then finds
    // nothing differing.
    const auto saved = setupfile::build ({ { params::noteToNoteLockTime, { 80 } }, { params::noiseFloor, { 7 } } });
    ASSERT_TRUE (temp.getFile().replaceWithData (saved.getData(), saved.getSize()));
    const auto loaded = compare::fromFile (temp.getFile());
    EXPECT_TRUE (loaded.error.isEmpty()) << loaded.error;
    EXPECT_EQ (loaded.side.name, temp.getFile().getFileName());
    EXPECT_EQ (loaded.side.firmwareVersion, 1.6f);
    EXPECT_EQ (compare::countDiffering (loaded.side, compare::fromEntries ({ { params::noteToNoteLockTime, { 80 } },
                                                                             { params::noiseFloor, { 7 } } }, 0.0f, "x")), 0);

    // Refused files say why; garbage is named by its first bad message.
    EXPECT_EQ (compare::fromFile (temp.getFile().getSiblingFile ("missing.syx")).error, "The file does not exist.");
    ASSERT_TRUE (temp.getFile().replaceWithText ("not sysex"));
    EXPECT_TRUE (compare::fromFile (temp.getFile()).error.isNotEmpty());
}
