/*
 * Checks the key player of the simulated keyboard: play turns a control, a stroke strength and a
 * sensor sensitivity into the MIDI bytes of its press and release, read from a factory memory with
 * chosen words overwritten. Cases cover gain, clamping, curves, controllers, pitch, sustain and
 * program change. Further tests check the per-sensor spread factors and that a played key reaches
 * an attached input only while plugged in.
 */
#include "sim/KeyPlayer.h"
#include "sim/SimulatedKeyboard.h"

#include <gtest/gtest.h>

using namespace tovi::sim;
using Bytes = std::vector<juce::uint8>;

namespace
{
    // The factory memory of a 1.6 keyboard with some words changed.
    struct PlayCase
    {
        const char* name;
        int control;
        float strength, sensitivity;
        std::vector<std::pair<int, std::vector<juce::uint32>>> changes;     // parameter, words
        // Expected bytes; an empty vector means nothing is sent.
        Bytes press, release;
    };

    // gtest prints a failing parameter with this, showing the case name.
    void PrintTo (const PlayCase& c, std::ostream* os)     { *os << c.name; }

    factory::Memory memoryWith (const PlayCase& c)
    {
        auto memory = factory::makeMemory (1.6f);
        // Each change overwrites its words at the parameter's offset in the memory.
        for (auto& [index, words] : c.changes)
            std::copy (words.begin(), words.end(), memory.begin() + protocol::wordOffset (index));
        return memory;
    }

    // Key 0 assigned to note 48 on channel 1, minimum 1, maximum 127, with this curve.
    std::pair<int, std::vector<juce::uint32>> key0WithCurve (juce::uint32 curve)
    {
        // The first assignment's two words, the second being the curve index.
        return { protocol::firstAssignment, { 0x7F010130u, curve } };
    }
}

class KeyPlayerStroke : public ::testing::TestWithParam<PlayCase> {};

TEST_P (KeyPlayerStroke, SendsTheControlsMessages)
{
    const auto& c = GetParam();
    const auto stroke = player::play (memoryWith (c), c.control, c.strength, c.sensitivity);
    EXPECT_EQ (stroke.press, c.press);
    EXPECT_EQ (stroke.release, c.release);
}

// In userCurveMapsTheInput every byte of curve 0's 32 words is 0x28, that is 40, so the press
// carries 40; strength 0.7 gives 89 at full sensitivity and 53 at 0.6. The lambda names each case
// after its name field.
INSTANTIATE_TEST_SUITE_P (KeyPlayer, KeyPlayerStroke, ::testing::Values (
    PlayCase { "keyAtFactoryGain", 0, 0.7f, 1.0f, {}, { 0x90, 48, 89 }, { 0x80, 48, 0 } },
    PlayCase { "weakSensor", 0, 0.7f, 0.6f, {}, { 0x90, 48, 53 }, { 0x80, 48, 0 } },
    PlayCase { "gainOf300Percent", 12, 0.2f, 1.0f, { { 16, { 341 } } }, { 0x90, 60, 76 }, { 0x80, 60, 0 } },
    PlayCase { "heldTo127", 12, 1.0f, 1.0f, { { 16, { 341 } } }, { 0x90, 60, 127 }, { 0x80, 60, 0 } },
    PlayCase { "gainOfZeroIsSilent", 12, 1.0f, 1.0f, { { 16, { 0 } } }, {}, {} },
    PlayCase { "softStrokeStillSends1", 0, 0.001f, 1.0f, {}, { 0x90, 48, 1 }, { 0x80, 48, 0 } },
    PlayCase { "onOffCurveSendsItsValue", 0, 0.3f, 1.0f, { key0WithCurve (5), { protocol::onOffCurveValue, { 100 } } },
               { 0x90, 48, 100 }, { 0x80, 48, 0 } },
    PlayCase { "userCurveMapsTheInput", 0, 0.7f, 1.0f, { key0WithCurve (0), { 0, std::vector<juce::uint32> (32, 0x28282828u) } },
               { 0x90, 48, 40 }, { 0x80, 48, 0 } },
    PlayCase { "modulationAtButtonGain", 27, 0.5f, 1.0f, {}, { 0xB0, 1, 79 }, { 0xB0, 1, 0 } },
    PlayCase { "pitchUpBendsUp", 26, 1.0f, 1.0f, {}, { 0xE0, 0x7F, 0x7F }, { 0xE0, 0x00, 0x40 } },
    PlayCase { "pitchDownBendsDown", 25, 1.0f, 1.0f, {}, { 0xE0, 0x00, 0x00 }, { 0xE0, 0x00, 0x40 } },
    PlayCase { "sustainSwitch", 30, 0.1f, 1.0f, {}, { 0xB0, 64, 127 }, { 0xB0, 64, 0 } },
    PlayCase { "octaveUpSendsNothing", 28, 1.0f, 1.0f, {}, {}, {} },
    PlayCase { "programChangeOnPressOnly", 3, 0.5f, 1.0f, { { protocol::firstAssignment + 3, { 0x7F030005u, 4 } } },
               { 0xC0, 5 }, {} },
    PlayCase { "noSuchControl", 31, 1.0f, 1.0f, {}, {}, {} }),
    [] (const auto& testCase) { return std::string (testCase.param.name); });

TEST (KeyPlayer, ASpreadGivesEverySensorAnotherFactorFromLowToHigh)
{
    auto factors = player::spreadFactors (0.6f, 1.0f);
    ASSERT_EQ (factors.size(), 28u);
    EXPECT_NE (factors[0], factors[1]);
    // After sorting, the ends are the bounds, and adjacent_find finding no equal neighbours means
    // all 28 differ.
    std::sort (factors.begin(), factors.end());
    EXPECT_FLOAT_EQ (factors.front(), 0.6f);
    EXPECT_FLOAT_EQ (factors.back(), 1.0f);
    EXPECT_EQ (std::adjacent_find (factors.begin(), factors.end()), factors.end());
}

TEST (KeyPlayer, APlayedKeyReachesAnOpenInputAndNothingWhileUnplugged)
{
    SimulatedKeyboard keyboard ("1.6");
    const auto reader = keyboard.attachInput();
    // Sensor 0 at 0.6 and strength 0.7 give velocity 53, as in the weakSensor case.
    keyboard.setSensitivity (0, 0.6f);
    keyboard.play (0, 0.7f);

    juce::MemoryBlock message;
    ASSERT_TRUE (keyboard.waitForReply (reader, message, 1000));
    EXPECT_EQ (message, juce::MemoryBlock (Bytes { 0x90, 48, 53 }.data(), 3));
    ASSERT_TRUE (keyboard.waitForReply (reader, message, 1000));
    EXPECT_EQ (message, juce::MemoryBlock (Bytes { 0x80, 48, 0 }.data(), 3));

    // Unplugged, a played key must leave nothing within 50 ms.
    keyboard.unplug();
    keyboard.play (0, 0.7f);
    EXPECT_FALSE (keyboard.waitForReply (reader, message, 50));
}
