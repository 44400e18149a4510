#pragma once

#include <juce_core/juce_core.h>

namespace tovi
{
    inline constexpr int numControls = 31;

    // What one key or button sends: five packed bytes, as the keyboard stores them.
    struct AssignmentRecord
    {
        juce::uint8 bytes[5] {};
    };

    // The records being edited, one per control; the link writes parameter 43 + n from
    // record n and a read of it stores the record back.
    extern AssignmentRecord assignmentTable[numControls];
}
