#pragma once

#include <juce_core/juce_core.h>

// What the device link says to the user, each through TRANS, with named placeholders filled
// after the translation. The link's log-only lines stay in English where they are written.
// Pure functions, any thread.
namespace tovi::linkTexts
{
    juce::String infoTitle();                                       // "Tovi Info"
    juce::String paramReadErrorTitle();
    juce::String paramUpdateErrorTitle();

    // Another program holds the keyboard's ports.
    juce::String portsHeldText();

    // The system's MIDI service cannot be used, and why ("the ALSA sequencer cannot be opened (...)").
    juce::String midiUnavailable (const juce::String& why);
    juce::String alsaSequencerNotOpened (const juce::String& systemError);

    // "Of the 5 parameters written together, the Tovi took the first 3; ..."
    juce::String partlyWritten (int written, int listed);
}
