#pragma once

#include <juce_core/juce_core.h>

// The names the assignments page gives MIDI messages: controller and note names, the
// items of its Number selector per message kind, and the two pattern texts. Pure text
// functions, safe on any thread.
namespace tovi::catalogue
{
    inline constexpr int numNumbers = 128;

    // One of the 67 named controllers, or "Undefined" (also for numbers outside 0..127).
    juce::String controllerName (int number);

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

    // The Message selector's items, item index = message kind: "None", "Note", "Control
    // Change", "Program Change", "Pitch +", "Pitch -".
    const juce::StringArray& messageKindNames();

    // The Velocity curve selector's items, item index = a record's curve index.
    const juce::StringArray& recordCurveNames();

    // The Mode selector's items for a sensing control ("Single", "Continuous") or a switch
    // ("Switch", "Push"), item index = a record's mode.
    const juce::StringArray& modeNames (bool sensing);
}
