#include "model/MidiCatalogue.h"

namespace tovi::catalogue
{
    namespace
    {
        struct NamedController
        {
            int number;
            const char* name;
        };

        constexpr NamedController namedControllers[] {
            { 0, "Bank Select coarse" }, { 1, "Modulation wheel coarse" }, { 2, "Breath controller coarse" },
            { 4, "Foot pedal coarse" }, { 5, "Portamento time coarse" }, { 6, "Data entry coarse" },
            { 7, "Volume coarse" }, { 8, "Balance coarse" }, { 10, "Pan position coarse" },
            { 11, "Expression coarse" }, { 12, "Effect control 1 coarse" }, { 13, "Effect control 2 coarse" },
            { 16, "Slider 1" }, { 17, "Slider 2" }, { 18, "Slider 3" }, { 19, "Slider 4" },
            { 32, "Bank Select fine" }, { 33, "Modulation wheel fine" }, { 34, "Breath controller fine" },
            { 36, "Foot pedal fine" }, { 37, "Portamento time fine" }, { 38, "Data entry fine" },
            { 39, "Volume fine" }, { 40, "Balance fine" }, { 42, "Pan position fine" },
            { 43, "Expression fine" }, { 44, "Effect control 1 fine" }, { 45, "Effect control 2 fine" },
            { 64, "Hold Pedal On/Off" }, { 65, "Portamento On/Off" }, { 66, "Sustenuto Pedal On/Off" },
            { 67, "Soft Pedal On/Off" }, { 68, "Legato Pedal On/Off" }, { 69, "Hold 2 Pedal On/Off" },
            { 70, "Sound Variation" }, { 71, "Sound Timbre" }, { 72, "Sound Release Time" },
            { 73, "Sound Attack Time" }, { 74, "Sound Brightness" }, { 75, "Sound Control 6" },
            { 76, "Sound Control 7" }, { 77, "Sound Control 8" }, { 78, "Sound Control 9" },
            { 79, "Sound Control 10" }, { 80, "Button 1 On/Off" }, { 81, "Button 2 On/Off" },
            { 82, "Button 3 On/Off" }, { 83, "Button 4 On/Off" }, { 91, "Effects Level" },
            { 92, "Tremulo Level" }, { 93, "Chorus Level" }, { 94, "Celeste Level" },
            { 95, "Phaser Level" }, { 96, "Data Button increment" }, { 97, "Data Button decrement" },
            { 98, "NRPN (fine)" }, { 99, "NRPN (coarse)" }, { 100, "RPN (fine)" },
            { 101, "RPN (coarse)" }, { 120, "All Sound Off" }, { 121, "All Controllers Off" },
            { 122, "Local Keyboard On/Off" }, { 123, "All Notes Off" }, { 124, "Omni Mode Off" },
            { 125, "Omni Mode On" }, { 126, "Mono Operation" }, { 127, "Poly Operation" }
        };

        constexpr const char* pitchClasses[12] { " C", "C#", " D", "D#", " E", " F", "F#", " G", "G#", " A", "A#", " B" };

        // Upper-case hexadecimal, always `digits` wide (the value is masked to fit).
        juce::String hex (int value, int digits)
        {
            return juce::String::toHexString (value & ((1 << (4 * digits)) - 1)).toUpperCase().paddedLeft ('0', digits);
        }

        bool isNumber (int n) noexcept     { return n >= 0 && n < numNumbers; }
    }

    juce::String controllerName (int number)
    {
        for (auto& named : namedControllers)
            if (named.number == number)
                return named.name;

        return "Undefined";
    }

    juce::String noteName (int note)
    {
        if (! isNumber (note))
            return {};

        const auto octave = note / 12;
        return juce::String (pitchClasses[note % 12]) + (octave < 10 ? juce::String (octave) + " " : juce::String (octave));
    }

    juce::StringArray numberItems (int kind)
    {
        juce::StringArray items;

        switch (kind)
        {
            case 0: case 4: case 5:
                items.add ("None");
                break;

            case 1:
                for (int i = 0; i < numNumbers; ++i)
                    items.add ("Note " + juce::String (i) + " [" + noteName (i) + "]");
                break;

            case 2:
                for (int i = 0; i < numNumbers; ++i)
                    items.add ("CC" + juce::String (i) + ": " + controllerName (i));
                break;

            case 3:
                for (int i = 0; i < numNumbers; ++i)
                    items.add ("Program " + juce::String (i));
                break;

            default:
                break;
        }

        return items;
    }

    juce::String messagePatternText (int k, int c, int m)
    {
        switch (k)
        {
            case 0:         return "No message";
            case 1:         return "9" + hex (c, 1) + " " + hex (m, 2) + " vv (vv=value)";
            case 2:         return "B" + hex (c, 1) + " " + hex (m, 2) + " vv (vv=value)";
            case 3:         return "C" + hex (c, 1) + " " + hex (m, 2);
            case 4: case 5: return "E" + hex (c, 1) + " lv hv (lv/hv= low/high value)";
            default:        return {};
        }
    }

    juce::String afterTouchPatternText (int k, int t, int c, int m)
    {
        if (k == 0)
            return "No message";

        switch (t)
        {
            case 0:     return "No message";
            case 1:     return "A" + hex (c, 1) + " " + hex (m, 2) + " vv (vv=value)";
            case 2:     return "D" + hex (c, 1) + " vv (vv=value)";
            default:    return {};
        }
    }

    const juce::StringArray& messageKindNames()
    {
        static const juce::StringArray names { "None", "Note", "Control Change", "Program Change", "Pitch +", "Pitch -" };
        return names;
    }

    const juce::StringArray& recordCurveNames()
    {
        static const juce::StringArray names { "User 1", "User 2", "User 3", "User 4", "Linear", "On/Off" };
        return names;
    }

    const juce::StringArray& modeNames (bool sensing)
    {
        static const juce::StringArray sensingNames { "Single", "Continuous" }, switchNames { "Switch", "Push" };
        return sensing ? sensingNames : switchNames;
    }
}
