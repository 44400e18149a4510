/*
 * Turns one stroke into MIDI bytes from a read-only parameter memory, and keeps no state of its
 * own. play unpacks the control's assignment record. For a sensing control it gets the input
 * velocity from the control's gain word through inputVelocity, maps it through the chosen curve
 * and holds it to the record's range; a switch starts from the record's maximum instead. The
 * record's kind field then picks the press and release messages. spreadFactors makes the
 * per-sensor sensitivity factors.
 */
#include "sim/KeyPlayer.h"

#include <cmath>

namespace tovi::sim::player
{
    namespace
    {
        // Controls below this index sense strength; controls 28 to 30 are switches.
        constexpr int numKeysAndSensingButtons = numSensors;
        constexpr int curveLinear = 4, curveOnOff = 5;
        constexpr int kindNote = 1, kindControlChange = 2, kindProgramChange = 3, kindPitchUp = 4, kindPitchDown = 5;
        // Middle of the 14-bit bend range 0..16383, meaning no bend.
        constexpr int bendCentre = 8192;

        const uint32* paramWords (const factory::Memory& memory, int index)
        {
            return memory.data() + protocol::wordOffset (index);
        }

        // Word 0 holds record bytes 0..3, low byte first; word 1 byte 4.
        factory::Record recordOf (const factory::Memory& memory, int control)
        {
            const auto* words = paramWords (memory, protocol::firstAssignment + control);
            return { (uint8) words[0], (uint8) (words[0] >> 8), (uint8) (words[0] >> 16), (uint8) (words[0] >> 24), (uint8) words[1] };
        }

        // Four points a word, the first of each four in the top byte.
        int userCurvePoint (const factory::Memory& memory, int curve, int input)
        {
            // Example: input 5 reads word 1 and shifts by 16, which takes the second point of that
            // word.
            const auto word = paramWords (memory, curve)[input / 4];
            return (int) ((word >> (8 * (3 - input % 4))) & 0xFFu);
        }

        std::vector<uint8> bend (uint8 status, int value)
        {
            value = juce::jlimit (0, 16383, value);
            // Low seven bits first, then the high seven: 8192 gives 0x00, 0x40.
            return { status, (uint8) (value & 0x7F), (uint8) (value >> 7) };
        }
    }

    int inputVelocity (uint32 gain, float strength, float sensitivity) noexcept
    {
        if (gain == 0)
            return 0;

        const auto level = (double) juce::jlimit (0.0f, 1.0f, strength) * (double) sensitivity * 1023.0 / (double) gain;
        // Example: strength 0.5, sensitivity 1 and gain 1023 give level 0.5 and velocity 64; gain
        // 341 gives level 1.5 and 191, held to 127. Only the strength is clamped, and a strength
        // of 0 still gives 1 whenever the gain is nonzero.
        return juce::jlimit (1, 127, (int) std::lround (level * 127.0));
    }

    Stroke play (const factory::Memory& memory, int control, float strength, float sensitivity)
    {
        if (control < 0 || control >= protocol::numControls)
            return {};

        const auto record = recordOf (memory, control);
        const int number = record[0] & 0x7F;
        const int minimum = record[1] & 0x7F;
        const int kind = record[2] & 0x0F;
        const auto channel = (uint8) (record[2] >> 4);
        const int maximum = record[3] & 0x7F;
        const int curve = record[4] & 0x0F;

        int value = maximum;
        if (control < numKeysAndSensingButtons)
        {
            const auto input = inputVelocity (paramWords (memory, protocol::firstKeyGain + control)[0], strength, sensitivity);
            if (input == 0)
                return {};

            value = input;
            if (curve < curveLinear)
                value = userCurvePoint (memory, curve, input);
            else if (curve == curveOnOff)
                value = (int) paramWords (memory, protocol::onOffCurveValue)[0];
            // Works with the bounds in either order: minimum 100 and maximum 20 hold the value to
            // 20..100.
            value = juce::jlimit (juce::jmin (minimum, maximum), juce::jmax (minimum, maximum), value);
        }

        value = juce::jlimit (0, 127, value);

        switch (kind)
        {
            case kindNote:
                // Velocity is at least 1, since a note on with velocity 0 counts as a note off in
                // MIDI.
                return { { (uint8) (0x90 | channel), (uint8) number, (uint8) juce::jmax (1, value) },
                         { (uint8) (0x80 | channel), (uint8) number, 0 } };
            case kindControlChange:
                return { { (uint8) (0xB0 | channel), (uint8) number, (uint8) value },
                         { (uint8) (0xB0 | channel), (uint8) number, (uint8) minimum } };
            case kindProgramChange:
                return { { (uint8) (0xC0 | channel), (uint8) number }, {} };
            case kindPitchUp:
                // Example: value 127 bends up to 16383, and value 64 to 8192 + 4127 = 12319. Pitch
                // down at value 127 reaches 0.
                return { bend ((uint8) (0xE0 | channel), bendCentre + (value * 8191) / 127), bend ((uint8) (0xE0 | channel), bendCentre) };
            case kindPitchDown:
                return { bend ((uint8) (0xE0 | channel), bendCentre - (value * 8192) / 127), bend ((uint8) (0xE0 | channel), bendCentre) };
            // Any other kind, None included, sends nothing.
            default:
                return {};
        }
    }

    std::vector<float> spreadFactors (float low, float high)
    {
        // 11 and 28 share no factor: k * 11 mod 28 visits every rank once.
        std::vector<float> factors ((size_t) numSensors);
        for (int k = 0; k < numSensors; ++k)
            factors[(size_t) k] = low + (high - low) * (float) ((k * 11) % numSensors) / (float) (numSensors - 1);
        return factors;
    }
}
