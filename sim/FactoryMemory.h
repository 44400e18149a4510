#pragma once

#include "sim/KeyboardProtocol.h"

#include <array>

// What a Tovi holds in its parameter memory when it leaves the factory, and again after a
// factory reset: the words of all 74 parameters in device-address order. Fields that a
// firmware version does not know stay zero, as an older keyboard keeps them.
namespace tovi::sim::factory
{
    using Memory = std::array<juce::uint32, protocol::totalWords>;
    using Record = std::array<juce::uint8, 5>;

    Memory makeMemory (float firmwareVersion);

    // The 128 output velocities of user curve 0..3 as shipped.
    const juce::uint8* getUserCurve (int curve) noexcept;

    // The five-byte assignment record of control 0..30 as shipped.
    Record getAssignment (int control) noexcept;
}
