#pragma once

#include "model/ParamTable.h"

// The six timing parameters (34 to 39) in milliseconds: the span the keyboard accepts and
// the value it leaves the factory with. The timings page takes its sliders from here.
namespace tovi::timing
{
    struct Limits
    {
        int param;
        int minimumMs, maximumMs, defaultMs;
    };

    inline constexpr Limits limits[] {
        { params::noteToNoteLockTime,       10, 200, 60 },
        { params::noteToAfterTouchLockTime, 10, 400, 35 },
        { params::afterTouchPeriod,         10, 200, 10 },
        { params::modPitchPeriod,           10, 200, 10 },
        { params::smoothNoteTriggerTime,    10, 200, 15 },
        { params::noteOnToOffLockTime,      10, 300, 30 },
    };

    // The limits of a timing parameter; null for any other index.
    constexpr const Limits* findLimits (int param) noexcept
    {
        for (const auto& entry : limits)
            if (entry.param == param)
                return &entry;
        return nullptr;
    }
}
