#pragma once

#include "sim/FactoryMemory.h"

#include <vector>

// What the keyboard sends when a key or button is played, worked out from its parameter
// memory the way its firmware does. The model, in order:
//
// 1. A stroke has a strength from 0.0 to 1.0 (how hard the player hits). Each sensing
//    control (keys 0-24, pitch down 25, pitch up 26, modulation 27) has a sensitivity factor
//    of its own (1.0 unless a test sets another), standing for the spread of real sensors.
// 2. The sensor's level is strength x sensitivity x 1023 / gain, where gain is the control's
//    gain word (parameters 4-31): 1023 (the editor's 100 %) leaves the level as it is, 341
//    (300 %) triples it. A gain of 0 leaves the sensor silent.
// 3. The input velocity is the level x 127, rounded and held to 1-127.
// 4. The control's assignment record (parameter 43 + control) picks the velocity curve:
//    user curves 1-4 (parameters 0-3) map the input velocity through their 128 points,
//    "Linear" keeps it, "On/Off" sends the on/off value (parameter 42); then the result is
//    held to the record's minimum and maximum (and to 1-127 for a note on).
// 5. The record's message kind and channel decide what goes out on press and on release:
//    Note: note on with the velocity, then note off; Control Change: the value, then the
//    record's minimum; Program Change: the program on press only; Pitch + / Pitch -: a bend
//    up or down by value / 127 of the range, then the centre; None: nothing.
//    Switches (OCT+ 28, OCT- 29, SUSTAIN 30) sense no strength: press sends the maximum,
//    release the minimum.
namespace tovi::sim::player
{
    using juce::uint8;
    using juce::uint32;

    inline constexpr int numSensors = 28;

    struct Stroke
    {
        std::vector<uint8> press;       // one MIDI message; empty when nothing is sent
        std::vector<uint8> release;
    };

    // The input velocity (1-127) of a sensing control for a stroke, or 0 when it is silent.
    int inputVelocity (uint32 gain, float strength, float sensitivity) noexcept;

    // The messages of one stroke of control 0..30 with a keyboard holding `memory`;
    // sensitivity is ignored for switches.
    Stroke play (const factory::Memory& memory, int control, float strength, float sensitivity);

    // The factors that `sensitivity spread` gives: from low to high over the 28 sensors, in
    // an order where neighbouring keys differ.
    std::vector<float> spreadFactors (float low, float high);
}
