/*
 * Turns MIDI message settings into the texts of the assignments page: note names, the Number
 * selector's items for each message kind, and the byte patterns a message sends, with their words
 * taken from modelTexts. The functions share no state and only read their arguments and constant
 * tables.
 */
#include "model/MidiCatalogue.h"
#include "model/ModelTexts.h"

namespace tovi::catalogue
{
    namespace
    {
        // Natural notes get a leading space, so every pitch class is two characters wide.
        constexpr const char* pitchClasses[12] { " C", "C#", " D", "D#", " E", " F", "F#", " G", "G#", " A", "A#", " B" };

        // Upper-case hexadecimal, always `digits` wide (the value is masked to fit).
        juce::String hex (int value, int digits)
        {
            // Example: hex (0x1A, 1) masks the value to "A", and hex (5, 2) pads it to "05".
            return juce::String::toHexString (value & ((1 << (4 * digits)) - 1)).toUpperCase().paddedLeft ('0', digits);
        }

        bool isNumber (int n) noexcept     { return n >= 0 && n < numNumbers; }
    }

    juce::String noteName (int note)
    {
        if (! isNumber (note))
            return {};

        const auto octave = note / 12;
        // The octave is note / 12 with no offset, so 0 gives " C0 " and 127 gives " G10". The
        // trailing space keeps one-digit octaves four characters wide.
        return juce::String (pitchClasses[note % 12]) + (octave < 10 ? juce::String (octave) + " " : juce::String (octave));
    }

    juce::StringArray numberItems (int kind)
    {
        juce::StringArray items;

        switch (kind)
        {
            // These kinds take no number, so the selector still holds one item and index 0 stays
            // selectable.
            case 0: case 4: case 5:
                items.add (modelTexts::noneItem());
                break;

            case 1:
                for (int i = 0; i < numNumbers; ++i)
                    items.add (modelTexts::noteItem (i, noteName (i)));
                break;

            case 2:
                for (int i = 0; i < numNumbers; ++i)
                    items.add (modelTexts::controllerItem (i, modelTexts::controllerName (i)));
                break;

            case 3:
                for (int i = 0; i < numNumbers; ++i)
                    items.add (modelTexts::programItem (i));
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
            case 0:         return modelTexts::noMessage();
            // The letter is the MIDI status nibble for the kind and the hex digit is the channel.
            // Example: k 2, c 0, m 7 gives "B0 07 vv (vv=value)". Kind 3 sends no value byte, so
            // its text has no placeholder. Kinds 4 and 5 show the status byte alone, with low and
            // high value bytes after it.
            case 1:         return modelTexts::valuePattern ("9" + hex (c, 1) + " " + hex (m, 2));
            case 2:         return modelTexts::valuePattern ("B" + hex (c, 1) + " " + hex (m, 2));
            case 3:         return "C" + hex (c, 1) + " " + hex (m, 2);
            case 4: case 5: return modelTexts::lowHighPattern ("E" + hex (c, 1));
            default:        return {};
        }
    }

    juce::String afterTouchPatternText (int k, int t, int c, int m)
    {
        if (k == 0)
            return modelTexts::noMessage();

        switch (t)
        {
            case 0:     return modelTexts::noMessage();
            case 1:     return modelTexts::valuePattern ("A" + hex (c, 1) + " " + hex (m, 2));
            // Channel pressure has no number byte, so m is left out.
            case 2:     return modelTexts::valuePattern ("D" + hex (c, 1));
            default:    return {};
        }
    }
}
