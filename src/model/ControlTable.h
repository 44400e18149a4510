#pragma once

#include "model/AssignmentRecord.h"

#include <array>

// The keyboard's 31 controls, one row each, in control-number order: the 25 keys from the
// lowest C, the three sensing buttons (pitch down, pitch up, modulation), then the three
// switches (OCT+, OCT-, SUSTAIN). A row gives the control's name, its kind, the parameter of
// its gain (sensing controls only) and of its assignment record, and what it holds when it
// leaves the factory. The pictures, the calibration, the simulator's factory memory and the
// pages' lookups read their facts about a control from here.
namespace tovi::controls
{
    enum class Kind { whiteKey, blackKey, sensingButton, switchButton };

    inline constexpr int noGain = -1;

    struct Control
    {
        const char* name;               // "C1", "C#1" .. "C3", "Pitch -", "Pitch +", "Mod", "OCT+", "OCT-", "SUSTAIN"
        Kind kind;
        int gainParam;                  // keyGain0 + n for the 28 sensing controls; noGain for a switch
        int recordParam;                // assignment0 + n
        uint32 factoryGain;             // 0 for a switch
        AssignmentRecord factoryRecord;

        constexpr bool isKey() const noexcept       { return kind == Kind::whiteKey || kind == Kind::blackKey; }
        constexpr bool isSensing() const noexcept   { return gainParam != noGain; }
        constexpr bool isSwitch() const noexcept    { return kind == Kind::switchButton; }
    };

    using Table = std::array<Control, numControls>;

    const Table& table() noexcept;

    // Row n; a number outside 0..30 is held to that span (and asserted in a debug build).
    const Control& control (int n) noexcept;

    // The control whose gain or assignment record a parameter is, or -1 for any other parameter.
    int controlOfGain (int paramIndex) noexcept;
    int controlOfRecord (int paramIndex) noexcept;
}
