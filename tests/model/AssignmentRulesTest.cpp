/*
 * Checks the assignment rules against a table of cases: each case builds a record from a Rec and
 * wraps it in a FieldState the way a freshly loaded page shows it. It runs forLoadedControl for
 * one control and compares the resulting record, enabled fields, range, caption and on/off flag
 * with the expected values. A second test checks which message-rule results set the curve and
 * range-text flags, and a third steps a RangeField through floor and thumb changes. The helpers
 * loaded and enabledFields turn records and states into values that can be compared.
 */
#include "model/AssignmentRules.h"

#include <gtest/gtest.h>

using namespace tovi;
using namespace tovi::assignmentRules;

namespace
{
    // Curve values handed to the record's setCurve; unknownKind is a kind the cases treat as
    // unrecognised.
    constexpr int linear = 4, onOff = 5, user1 = 0;
    constexpr int unknownKind = 7;

    struct Rec
    {
        // Brace initialisation fills these in order: kind, mode, curve, minimum, maximum, initial,
        // number. Trailing fields a case leaves out take these defaults, so { kindNote, 1, linear,
        // 0, 100 } has initial 0 and number 0.
        int kind, mode = 0, curve = linear, minimum = 0, maximum = 127, initial = 0, number = 0;

        // Built through the setters so given and expected records are compared by the record's own
        // equality.
        AssignmentRecord make() const
        {
            AssignmentRecord r;
            r.setKind (kind);
            r.setMode (mode);
            r.setCurve (curve);
            r.setMinimum (minimum);
            r.setMaximum (maximum);
            r.setInitialValue (initial);
            r.setNumber (number);
            return r;
        }
    };

    // The fields as the page shows a freshly loaded record: every field enabled, the range
    // limits from 0.
    FieldState loaded (const Rec& r)
    {
        FieldState s;
        s.record = r.make();
        s.mode = r.mode;
        // A kind above kindPitchDown shows as -1 in the selector, while the record still keeps the
        // kind.
        s.kind = r.kind <= kindPitchDown ? r.kind : -1;
        s.number = r.number;
        s.initialValue = r.initial;
        s.curve = r.curve;
        s.modeEnabled = s.channelEnabled = s.numberEnabled = s.initialValueEnabled = s.curveEnabled = s.rangeEnabled = true;
        // RangeField is brace-initialised as floor, low, high, so the loaded range has floor 0 and
        // the record's own minimum and maximum as thumbs.
        s.range = { 0, r.minimum, r.maximum };
        return s;
    }

    // Enabled fields as letters: Mode, Channel, Number, Initial value, Velocity curve, Range.
    std::string enabledFields (const FieldState& s)
    {
        // Letters are appended in a fixed order, so the expected strings must list them the same
        // way; all six enabled reads MCNIVR.
        std::string e;
        if (s.modeEnabled)          e += 'M';
        if (s.channelEnabled)       e += 'C';
        if (s.numberEnabled)        e += 'N';
        if (s.initialValueEnabled)  e += 'I';
        if (s.curveEnabled)         e += 'V';
        if (s.rangeEnabled)         e += 'R';
        return e;
    }

    // control is the index given to forLoadedControl, enabled the letters from enabledFields, and
    // range the expected floor, low and high. Every case that sets onOffAllowed to false is a
    // control change in mode 1.
    struct RuleCase
    {
        const char* name;
        int control;
        Rec given;
        Rec expected;                   // the record after the rules
        std::string enabled;
        RangeField range;
        const char* caption;
        bool onOffAllowed = true;
    };

    // Worked case NoteOnSustain: control 30 with a note on user1, range 20..90 and initial 1 comes
    // out in mode 0 on the linear curve with minimum 0 and initial 0. Only Mode, Channel, Number
    // and Range stay enabled, and the caption reads Note velocity.
    const RuleCase loadCases[] {
        { "NoneOnAKeyClearsTheNumberAndOpensTheRange", 0,
          { kindNone, 0, linear, 10, 20, 1, 5 }, { kindNone, 0, linear, 0, 127, 0, 0 }, "", { 0, 0, 127 }, "Min & Max Values" },
        { "NoteOnAKeyIsSingleAndStartsAtVelocityOne", 0,
          { kindNote, 1, linear, 0, 100 }, { kindNote, 0, linear, 1, 100 }, "CNIVR", { 1, 1, 100 }, "Velocity range" },
        { "NoteOnAKeyWithAUserCurveTakesItsRangeFromTheCurve", 1,
          { kindNote, 0, user1, 5, 100 }, { kindNote, 0, user1, 5, 100 }, "CNIV", { 1, 5, 100 }, "Velocity range" },
        { "NoteOnAKeyWithTheOnOffCurveHasNoInitialValue", 2,
          { kindNote, 0, onOff, 1, 127 }, { kindNote, 0, onOff, 1, 127 }, "CNV", { 1, 1, 127 }, "Velocity range" },
        { "NoteOnSustainSendsOneLinearVelocityFromMinimum", 30,
          { kindNote, 0, user1, 20, 90, 1 }, { kindNote, 0, linear, 0, 90, 0 }, "MCNR", { 0, 0, 90 }, "Note velocity" },
        { "ContinuousControlChangeOnAKeyLeavesTheOnOffCurve", 3,
          { kindControlChange, 1, onOff, 0, 127 }, { kindControlChange, 1, linear, 0, 127 }, "MCNIVR", { 0, 0, 127 }, "Min & Max Values", false },
        { "SingleControlChangeOnAKeyKeepsTheOnOffCurve", 3,
          { kindControlChange, 0, onOff, 0, 127 }, { kindControlChange, 0, onOff, 0, 127 }, "MCNV", { 0, 0, 127 }, "Min & Max Values" },
        { "ControlChangeOnAButtonIsLinear", 28,
          { kindControlChange, 0, user1, 3, 50 }, { kindControlChange, 0, linear, 3, 50 }, "MCNIR", { 0, 3, 50 }, "Min & Max Values" },
        { "ProgramChangeIsSingleLinearAndStartsAtMinimum", 2,
          { kindProgramChange, 1, user1, 0, 127, 1, 9 }, { kindProgramChange, 0, linear, 0, 127, 0, 9 }, "CNR", { 0, 0, 127 }, "Min & Max Values" },
        { "PitchOnAButtonIsContinuousWithTheFullRange", 26,
          { kindPitchUp, 0, user1, 5, 6, 0, 9 }, { kindPitchUp, 1, linear, 0, 127, 0, 0 }, "C", { 0, 0, 127 }, "Min & Max Values" },
        { "ContinuousControlNeverKeepsAnEmptyRangeAboveZero", 1,
          { kindControlChange, 1, linear, 40, 40 }, { kindControlChange, 1, linear, 0, 40 }, "MCNIVR", { 0, 0, 40 }, "Min & Max Values", false },
        { "ContinuousControlNeverKeepsAnEmptyRangeAtZero", 1,
          { kindControlChange, 1, linear, 0, 0 }, { kindControlChange, 1, linear, 0, 127 }, "MCNIVR", { 0, 0, 127 }, "Min & Max Values", false },
        { "AnUnknownKindOnlyLosesItsInitialValue", 4,
          { unknownKind, 1, linear, 7, 9, 1, 3 }, { unknownKind, 1, linear, 7, 9, 0, 3 }, "MCNVR", { 0, 7, 9 }, "" },
    };

    // Lets gtest print a failing case by its name instead of its raw bytes.
    void PrintTo (const RuleCase& c, std::ostream* os)     { *os << c.name; }

    class AssignmentRulesTable : public ::testing::TestWithParam<RuleCase> {};
}

// A control loaded on the page: message, initial value and mode rules in that order.
TEST_P (AssignmentRulesTable, LoadedControl)
{
    const auto& c = GetParam();
    // The input is the given record as loaded; the state after the rules comes back as the result.
    const auto s = forLoadedControl (loaded (c.given), c.control);

    // The record is checked here and what the selectors show is checked below, so a rule that
    // updates one without the other fails.
    EXPECT_EQ (s.record, c.expected.make());
    EXPECT_EQ (enabledFields (s), c.enabled);
    EXPECT_EQ (s.range.floor, c.range.floor);
    EXPECT_EQ (s.range.low, c.range.low);
    EXPECT_EQ (s.range.high, c.range.high);
    EXPECT_EQ (s.rangeCaption, juce::String (c.caption));
    EXPECT_EQ (s.onOffCurveAllowed, c.onOffAllowed);

    // What the selectors show follows the record.
    EXPECT_EQ (s.mode, c.expected.mode);
    EXPECT_EQ (s.curve, c.expected.curve);
    EXPECT_EQ (s.initialValue, c.expected.initial);
    EXPECT_EQ (s.number, c.expected.number);
}

// Names each instantiated test after its case name, which therefore has to be a valid test
// identifier.
INSTANTIATE_TEST_SUITE_P (Rules, AssignmentRulesTable, ::testing::ValuesIn (loadCases),
                          [] (const auto& testCase) { return std::string (testCase.param.name); });

// The record's curve forced off "On/Off" is the one rule whose result the markers must show at once.
TEST (AssignmentRulesTest, OnlyACurveForcedOffOnOffAsksForTheMarkers)
{
    // Defaults give range 0..127. A continuous control change on control 0 loses the on/off curve
    // under the message rules, and both the curve and the range text are flagged.
    auto forced = loaded ({ kindControlChange, 1, onOff });
    applyMessageRules (forced, 0);
    EXPECT_TRUE (forced.curveForcedOffOnOff);
    EXPECT_TRUE (forced.rangeTextStale);

    auto kept = loaded ({ kindControlChange, 1, linear });
    applyMessageRules (kept, 0);
    EXPECT_FALSE (kept.curveForcedOffOnOff);

    // No control selected, or an unknown kind: the message rules leave everything as it was.
    for (auto [control, kind] : { std::pair { -1, (int) kindNote }, std::pair { numControls, (int) kindNote }, std::pair { 0, unknownKind } })
    {
        SCOPED_TRACE (control);
        const auto before = loaded ({ kind, 1, onOff, 0, 0 });
        // Keeping the loaded state lets the record and enabled fields be compared whole after the
        // call.
        auto after = before;
        applyMessageRules (after, control);
        EXPECT_EQ (after.record, before.record);
        EXPECT_EQ (enabledFields (after), enabledFields (before));
        EXPECT_FALSE (after.rangeTextStale);
    }
}

// The range keeps its thumbs inside its limits and in order, as the slider does.
TEST (AssignmentRulesTest, RangeKeepsItsThumbsInsideItsLimitsAndInOrder)
{
    // nudge decides whether a thumb moved past the other one drags it along (true) or stops at it
    // (false).
    struct Step { const char* name; RangeField start; int op; int value; bool nudge; RangeField expected; };
    enum { floorOp, lowOp, highOp };
    // In the second step the floor rises to 1 over thumbs at 0 and 0; only the high thumb moves,
    // and low stays at 0 below the floor.
    const Step steps[] {
        { "raised floor lifts the low thumb",        { 0, 0, 50 },   floorOp, 1,   false, { 1, 1, 50 } },
        { "raised floor over two thumbs at zero lifts the high one only, as the slider does",
                                                     { 0, 0, 0 },    floorOp, 1,   false, { 1, 0, 1 } },
        { "low thumb below the floor stops there",   { 1, 5, 50 },   lowOp,   0,   true,  { 1, 1, 50 } },
        { "low thumb nudges the high one",           { 0, 5, 10 },   lowOp,   20,  true,  { 0, 20, 20 } },
        { "low thumb without nudge stops at high",   { 0, 5, 10 },   lowOp,   20,  false, { 0, 10, 10 } },
        { "high thumb nudges the low one",           { 0, 40, 50 },  highOp,  10,  true,  { 0, 10, 10 } },
        { "high thumb above 127 stops there",        { 0, 0, 50 },   highOp,  200, true,  { 0, 0, 127 } },
    };

    for (auto& step : steps)
    {
        SCOPED_TRACE (step.name);
        // Each step starts from its own copy of start, so no step depends on the one before.
        auto r = step.start;
        if (step.op == floorOp)     r.setFloor (step.value);
        else if (step.op == lowOp)  r.setLow (step.value, step.nudge);
        else                        r.setHigh (step.value, step.nudge);
        EXPECT_EQ (r.floor, step.expected.floor);
        EXPECT_EQ (r.low, step.expected.low);
        EXPECT_EQ (r.high, step.expected.high);
    }
}
