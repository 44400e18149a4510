#pragma once

#include <juce_core/juce_core.h>

// The names the assignments page gives MIDI messages: note names, the items of its Number
// selector per message kind, and the two pattern texts, with their words from modelTexts
// (which also names the controllers and gives the other selectors' items). Pure text
// functions, safe on any thread.
namespace tovi::catalogue
{
    inline constexpr int numNumbers = 128;

    // Four characters: pitch class (" C", "C#", ...) then octave ("0 " .. "9 ", "10");
    // empty outside 0..127.
    juce::String noteName (int note);

    // The Number selector's items for a message kind, item index = number: 128 note,
    // controller or program items for kinds 1 to 3, the single "None" for kinds 0, 4
    // and 5, none for any other kind.
    juce::StringArray numberItems (int kind);

    // The bytes the selected message sends: k the message kind, c the channel index
    // (0..15) and m the number.
    juce::String messagePatternText (int k, int c, int m);

    // The aftertouch message for aftertouch type t; "No message" whenever k is 0.
    juce::String afterTouchPatternText (int k, int t, int c, int m);
}
