#pragma once

#include "model/AssignmentRecord.h"

#include <juce_core/juce_core.h>

// What the individual fields of the assignments page allow for the selected control: which
// are enabled, which values the message kind forces on the record, the range slider's
// limits and thumbs, and the range caption. Plain values in, plain values out: the page
// reads its fields into a FieldState, runs the rules its edit calls for, and shows the result.
namespace tovi::assignmentRules
{
    inline constexpr int maxValue = 127;
    inline constexpr int noteMinimum = 1;       // a note key never sends velocity 0

    // The range slider as the rules see it: a lower limit (the upper one is always 127) and
    // two thumbs that stay inside the limits and in order, as the slider keeps them.
    struct RangeField
    {
        int floor = 0;
        int low = 0;
        int high = maxValue;

        // New limits keep the thumbs inside them.
        void setFloor (int newFloor);
        // One thumb moves; with `nudge`, it pushes the other one ahead of it.
        void setLow (int value, bool nudge);
        void setHigh (int value, bool nudge);

        bool operator== (const RangeField& o) const noexcept   { return floor == o.floor && low == o.low && high == o.high; }
    };

    struct FieldState
    {
        AssignmentRecord record;

        // Selector item indexes as shown (-1: nothing shown).
        int mode = 0, kind = 0, number = 0, initialValue = 0, curve = 0;

        bool modeEnabled = false, channelEnabled = false, numberEnabled = false, initialValueEnabled = false,
             curveEnabled = false, rangeEnabled = false;
        bool onOffCurveAllowed = true;          // the "On/Off" item of the curve selector

        RangeField range;
        juce::String rangeCaption;              // "Min & Max Values", "Velocity range" or "Note velocity"

        // Set by a rule: the range text must be shown again; the curve was forced off
        // "On/Off" (the control's markers change at once).
        bool rangeTextStale = false;
        bool curveForcedOffOnOff = false;
    };

    // The message kind decides which fields may be edited and forces mode, number, curve and
    // range where the kind leaves no choice. Does nothing while the shown kind is unknown.
    void applyMessageRules (FieldState&, int control);

    // Whether the initial value may be chosen, and the range limits it goes with.
    void applyInitialValueRules (FieldState&, int control);

    // The range limits of the mode: a note key starts at velocity 1, a continuous sensing
    // control never has an empty range.
    void applyModeRange (FieldState&, int control);

    // The whole set, in the order the page runs it when a control is loaded.
    inline FieldState forLoadedControl (FieldState state, int control)
    {
        applyMessageRules (state, control);
        applyInitialValueRules (state, control);
        applyModeRange (state, control);
        return state;
    }
}
