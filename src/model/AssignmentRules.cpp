/*
 * Works out what the assignments page's fields allow, on a FieldState: which selectors are
 * enabled, which values a message kind forces, and where the range slider's floor and thumbs sit.
 * The forcing helpers write the shown index and the packed record together, so the two agree after
 * each rule. RangeField keeps floor <= low <= high <= 127 as the slider does. applyMessageRules
 * branches on the shown kind, while applyInitialValueRules reads the record's kind. Running them
 * in forLoadedControl's order lets the later rules see what applyMessageRules forced.
 */
#include "model/AssignmentRules.h"
#include "model/CurveModel.h"
#include "model/ModelTexts.h"

namespace tovi::assignmentRules
{
    namespace
    {
        constexpr int curveLinear = curves::linearCurve;
        constexpr int curveOnOff = curves::onOffCurve;

        void forceMode (FieldState& s, int mode)
        {
            s.mode = mode;
            s.record.setMode (mode);
        }

        void forceCurve (FieldState& s, int curve)
        {
            s.curve = curve;
            s.record.setCurve (curve);
        }

        void forceNoNumber (FieldState& s)
        {
            s.numberEnabled = false;
            s.number = 0;
            s.record.setNumber (0);
        }

        // Thumbs are written directly rather than through setLow/setHigh: once the floor is 0, the
        // values 0 and 127 already keep the order.
        void forceFullRange (FieldState& s)
        {
            s.range.setFloor (0);
            s.range.low = 0;
            s.range.high = maxValue;
            s.record.setMinimum (0);
            s.record.setMaximum (maxValue);
            s.rangeEnabled = false;
        }

        // The floor drops first so that setLow can reach 0; the nudge never acts here, because 0
        // is never above high.
        void forceMinimumZero (FieldState& s)
        {
            s.range.setFloor (0);
            s.record.setMinimum (0);
            s.range.setLow (0, true);
        }

        // Only raises: a minimum already at or above the value leaves the record and the thumb as
        // they are. With the nudge, low 0 and high 0 raised to 1 end as thumbs 1 and 1.
        void raiseMinimumTo (FieldState& s, int minimum)
        {
            if (s.record.getMinimum() < minimum)
            {
                s.record.setMinimum (minimum);
                s.range.setLow (minimum, true);
            }
        }

        void forceInitialMinimum (FieldState& s)
        {
            s.initialValueEnabled = false;
            s.initialValue = 0;
            s.record.setInitialValue (0);
        }
    }

    //==============================================================================
    void RangeField::setFloor (int newFloor)
    {
        // Re-clamps both thumbs without nudging; e.g. floor 1 with thumbs 0 and 50 leaves them at
        // 1 and 50.
        floor = newFloor;
        setLow (low, false);
        setHigh (high, false);
    }

    void RangeField::setLow (int value, bool nudge)
    {
        // Clamped to floor..127. Without the nudge the thumb stops at high: high 40 and value 60
        // give low 40. With it, high moves to 60 first and low follows to 60.
        value = juce::jlimit (floor, maxValue, value);
        if (nudge && value > high)
            setHigh (value, false);
        low = juce::jmin (high, value);
    }

    void RangeField::setHigh (int value, bool nudge)
    {
        // Mirror of setLow: with low 30 and value 10, high stays 30 without the nudge; with it,
        // both thumbs go to 10.
        value = juce::jlimit (floor, maxValue, value);
        if (nudge && value < low)
            setLow (value, false);
        high = juce::jmax (low, value);
    }

    //==============================================================================
    // The fields each message kind opens, forces and limits. A switch (the buttons and the
    // sustain) plays its message at the press, so it has no curve of its own.
    namespace
    {
        // With no message, number goes to 0 and the range to 0..127 with the slider locked; mode
        // and curve keep what they held.
        void noMessageRules (FieldState& s)
        {
            s.modeEnabled = false;
            s.channelEnabled = false;
            forceNoNumber (s);
            s.curveEnabled = false;
            forceFullRange (s);
            s.rangeCaption = modelTexts::minMaxValuesCaption();
            s.initialValueEnabled = false;
        }

        void noteRules (FieldState& s, bool sw, bool linear, bool initialAllowed)
        {
            s.channelEnabled = true;
            s.numberEnabled = true;

            if (! sw)
            {
                s.modeEnabled = false;
                forceMode (s, 0);
                s.curveEnabled = true;
                s.range.setFloor (noteMinimum);
                raiseMinimumTo (s, noteMinimum);
                // Only the linear curve lets the velocity range be edited; `linear` was read from
                // the shown curve before any rule forced one.
                s.rangeEnabled = linear;
                s.rangeCaption = modelTexts::velocityRangeCaption();
                s.initialValueEnabled = initialAllowed;
            }
            else
            {
                // A switch sending a note may pick its mode, has no curve of its own, and its
                // range starts at 0.
                s.modeEnabled = true;
                s.curveEnabled = false;
                forceCurve (s, curveLinear);
                s.rangeEnabled = true;
                forceMinimumZero (s);
                s.rangeCaption = modelTexts::noteVelocityCaption();
                s.initialValueEnabled = false;
            }
        }

        void controlChangeRules (FieldState& s, bool sw, bool linear, bool initialAllowed)
        {
            s.modeEnabled = true;
            s.channelEnabled = true;
            s.numberEnabled = true;
            s.rangeCaption = modelTexts::minMaxValuesCaption();
            s.initialValueEnabled = initialAllowed;

            // Switches return before the mode check below, so the on/off curve stays allowed for
            // them.
            if (sw)
            {
                s.curveEnabled = false;
                forceCurve (s, curveLinear);
                s.rangeEnabled = true;
                return;
            }

            s.curveEnabled = true;
            s.rangeEnabled = linear;

            // A continuous controller needs a range: the on/off curve has none.
            if (s.record.getMode() == 1)
            {
                // Mode is read from the record, which this rule never forces. Mode 1 bars the
                // on/off curve. One already chosen is replaced by linear and flagged, and the
                // range and initial value are opened because linear allows them.
                s.onOffCurveAllowed = false;
                if (s.curve == curveOnOff)
                {
                    forceCurve (s, curveLinear);
                    s.curveForcedOffOnOff = true;
                    s.rangeEnabled = true;
                    s.initialValueEnabled = true;
                }
            }
        }

        // Range and rangeEnabled keep their previous values here; only mode and curve are forced.
        void programChangeRules (FieldState& s)
        {
            s.modeEnabled = false;
            forceMode (s, 0);
            s.channelEnabled = true;
            s.numberEnabled = true;
            s.curveEnabled = false;
            forceCurve (s, curveLinear);
            s.rangeCaption = modelTexts::minMaxValuesCaption();
            s.initialValueEnabled = false;
        }

        // Both pitch kinds leave only the channel to choose: mode 1, no number, linear curve, full
        // range.
        void pitchRules (FieldState& s)
        {
            s.modeEnabled = false;
            forceMode (s, 1);
            s.channelEnabled = true;
            forceNoNumber (s);
            s.curveEnabled = false;
            forceCurve (s, curveLinear);
            forceFullRange (s);
            s.rangeCaption = modelTexts::minMaxValuesCaption();
            s.initialValueEnabled = false;
        }
    }

    void applyMessageRules (FieldState& s, int n)
    {
        // An out-of-range control or an unknown kind index, including -1 (nothing shown), leaves
        // the state untouched, rangeTextStale included.
        if (n < 0 || n >= numControls)
            return;

        const auto k = s.kind;
        if (k < 0 || k > kindPitchDown)
            return;

        const bool sw = isSwitch (n);
        const bool linear = s.curve == curveLinear;
        // Taken from the record rather than the shown index; both flags are fixed before any rule
        // forces the curve.
        const bool initialAllowed = s.record.getCurve() != curveOnOff;

        // Reset on each pass, so that only controlChangeRules can turn it off again.
        s.onOffCurveAllowed = true;

        switch (k)
        {
            case kindNone:              noMessageRules (s); break;
            case kindNote:              noteRules (s, sw, linear, initialAllowed); break;
            case kindControlChange:     controlChangeRules (s, sw, linear, initialAllowed); break;
            case kindProgramChange:     programChangeRules (s); break;
            case kindPitchUp:
            case kindPitchDown:         pitchRules (s); break;
            default:                    break;
        }

        // Set for every known kind, even when no value changed.
        s.rangeTextStale = true;
    }

    void applyInitialValueRules (FieldState& s, int n)
    {
        if (n < 0 || n >= numControls)
            return;

        const auto kind = s.record.getKind();
        const bool initialAllowed = s.record.getCurve() != curveOnOff;

        // Switches are numbers 28..30. For them: no message disables the initial value; a note
        // forces minimum 0 and "Min"; a program change forces "Min"; any other kind enables it.
        if (isSwitch (n))
        {
            if (kind == kindNone)
            {
                s.initialValueEnabled = false;
            }
            else if (kind == kindNote)
            {
                forceMinimumZero (s);
                s.rangeTextStale = true;
                forceInitialMinimum (s);
            }
            else if (kind == kindProgramChange)
            {
                forceInitialMinimum (s);
            }
            else
            {
                s.initialValueEnabled = true;
            }
            return;
        }

        // Non-switch controls (keys, pitch and modulation buttons): a note starts its range at
        // velocity 1, a control change at 0. Any other kind forces the initial value to "Min".
        if (kind == kindNote)
        {
            s.initialValueEnabled = initialAllowed;
            s.range.setFloor (noteMinimum);
            raiseMinimumTo (s, noteMinimum);
        }
        else if (kind == kindControlChange)
        {
            s.initialValueEnabled = initialAllowed;
            s.range.setFloor (0);
        }
        else
        {
            forceInitialMinimum (s);
            s.range.setFloor (0);
        }
    }

    void applyModeRange (FieldState& s, int n)
    {
        if (n < 0 || n >= numControls)
            return;

        // Sensing controls are numbers 0..27; the three switches always just get floor 0.
        const bool sensing = n < numSensingControls;

        if (s.kind == kindNote && sensing)
        {
            s.range.setFloor (noteMinimum);
            raiseMinimumTo (s, noteMinimum);
        }
        else if (s.mode == 1 && sensing)
        {
            // A continuous control never has an empty range.
            s.range.setFloor (0);
            // An empty range is widened away from its end: 64..64 becomes 0..64, while 0..0
            // becomes 0..127.
            if (s.record.getMinimum() == s.record.getMaximum())
            {
                if (s.record.getMinimum() > 0)
                {
                    s.record.setMinimum (0);
                    s.range.setLow (0, true);
                }
                else
                {
                    s.record.setMaximum (maxValue);
                    s.range.setHigh (maxValue, true);
                }
            }
        }
        else
        {
            s.range.setFloor (0);
        }
    }
}
