#pragma once

#include <juce_core/juce_core.h>

// Giving a file another name, by the disk's own rules. A disk may fold case (a FAT or exFAT
// stick, a case-folding folder, Windows and macOS by default): there "GIG.syx" is the very
// file named "gig.syx", so a rename that first clears the new name, as juce::File::moveFileTo
// does on Linux, removes the file it was to rename. Nothing here removes a file.
namespace tovi::files
{
    // What a rename asks of the disk: the system's for users, a stand-in in tests.
    class FileMoves
    {
    public:
        virtual ~FileMoves() = default;

        // Something (a file, a folder, a link) answers to this name, in whatever case the
        // disk matches it.
        virtual bool isTaken (const juce::File& name) const = 0;

        // Gives `from` the name `to`, which nothing may hold: false when something does or
        // the system refuses, and then nothing changed.
        virtual bool move (const juce::File& from, const juce::File& to) = 0;

        // The system's own.
        static FileMoves& system();
    };
}
