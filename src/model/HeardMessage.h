#pragma once

#include "model/AssignmentRecord.h"

#include <juce_core/juce_core.h>

// What the keyboard sends while it is played, read back to the control that sent it. Plain
// functions over a channel message's bytes and the 31 assignment records; the pages use them
// for the live key display and the gain calibration.
namespace tovi::heard
{
    struct Heard
    {
        int control = -1;       // -1: no control sends this message
        int value = 0;          // velocity, controller value, or the bend's size as 0..127
        bool press = false;     // false for the release (note off, the minimum, the bend's centre)
    };

    // The first control whose record sends this message: its kind, channel and number. Two
    // controls that send the same message cannot be told apart; the lower number wins. A
    // note, controller or bend needs its three bytes and a program change its two; a shorter
    // message, or one that is no channel message, names no control.
    Heard identify (const juce::uint8* bytes, int numBytes, const AssignmentRecord* records, int numRecords);

    // The message's bytes as upper-case hexadecimal pairs, "90 30 59".
    juce::String bytesText (const juce::uint8* bytes, int numBytes);
}
