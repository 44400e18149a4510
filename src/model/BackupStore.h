#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// The automatic setup backups: <root>/<serial>/<date-time>[ before <reason>].syx, the newest
// keepPerKeyboard files kept for each keyboard. The .syx stays a pure file of write requests;
// what is known about it (the firmware it came from, why it was made) sits beside it in a small
// sidecar, <name>.facts. Plain file work on the message thread; no link, no page.
namespace tovi::backups
{
    inline constexpr int keepPerKeyboard = 20;

    // <user application data>/Tovi Rivi/backups
    juce::File defaultRoot();

    // Where the unsaved edits of a file opened without the keyboard are kept: <root>/unsaved.
    juce::File unsavedFolder (const juce::File& root);

    // The keyboard's folder; a serial that is not a plain name (path characters, empty)
    // cannot leave the root.
    juce::File folderFor (const juce::File& root, const juce::String& serial);

    // Why a backup was made: the action it was made before, or the unsaved edits of a file
    // opened without the keyboard, kept.
    enum class Reason { reset, upgrade, calibration, fileTransfer, comparisonChange, unsavedEdits };

    // The word a backup's name and facts hold for the reason ("reset", "file transfer",
    // "unsaved edits", ...). Backups on disk are read back by these words: they never change
    // and are never translated.
    juce::String storedWord (Reason reason);

    // The reason a stored word names; none for an empty word or one this editor does not know.
    std::optional<Reason> reasonFromStoredWord (const juce::String& word);

    // What is known about a backup besides its bytes. `reason` is the stored word of why it
    // was made (see storedWord; a newer editor may have written one this one does not know);
    // `firmware` the keyboard's as shown to the user ("1.6"). Empty when not known.
    struct Facts
    {
        juce::String reason, firmware;
    };

    struct Saved
    {
        juce::File file;        // the backup written, or none
        juce::String error;     // why nothing was written
        bool ok() const noexcept    { return error.isEmpty(); }
    };

    // Writes the setup as a new file named after `when` and the reason (never replacing an
    // older backup), with its facts beside it, then removes the oldest backups of that keyboard
    // beyond keepPerKeyboard. A sidecar that cannot be written leaves the backup without its
    // facts; the backup itself counts.
    Saved save (const juce::File& root, const juce::String& serial, const juce::MemoryBlock& setup, juce::Time when,
                const Facts& facts = {});

    // That keyboard's backups, oldest first: the ones the store named, by their dates, then
    // any the user renamed, by name. Only the store's own names are pruned, so a backup the
    // user renamed is kept beyond the last keepPerKeyboard.
    juce::Array<juce::File> list (const juce::File& root, const juce::String& serial);

    // Whether the name is one the store gives ("2026-12-14_03-30-00[_2][ before reset].syx").
    bool isStoreName (const juce::String& fileName);

    // The date in a store name; none (a zero time) for any other name.
    juce::Time dateOf (const juce::String& fileName);

    // The sidecar of a backup and the facts in it; what is missing or unreadable stays empty,
    // with the reason then taken from a store name when it has one.
    juce::File sidecarFor (const juce::File& backup);
    Facts readFacts (const juce::File& backup);
    juce::Result writeFacts (const juce::File& backup, const Facts& facts);
}
