#pragma once

#include <juce_core/juce_core.h>

// The automatic setup backups: <root>/<serial>/<date-time>.syx, the newest keepPerKeyboard
// files kept for each keyboard. Plain file work on the message thread; no link, no page.
namespace tovi::backups
{
    inline constexpr int keepPerKeyboard = 20;

    // <user application data>/Tovi Rivi/backups
    juce::File defaultRoot();

    // The keyboard's folder; a serial that is not a plain name (path characters, empty)
    // cannot leave the root.
    juce::File folderFor (const juce::File& root, const juce::String& serial);

    struct Saved
    {
        juce::File file;        // the backup written, or none
        juce::String error;     // why nothing was written
        bool ok() const noexcept    { return error.isEmpty(); }
    };

    // Writes the setup as a new file named after `when` (never replacing an older backup),
    // then removes the oldest backups of that keyboard beyond keepPerKeyboard.
    Saved save (const juce::File& root, const juce::String& serial, const juce::MemoryBlock& setup, juce::Time when);

    // That keyboard's backups, oldest first.
    juce::Array<juce::File> list (const juce::File& root, const juce::String& serial);
}
