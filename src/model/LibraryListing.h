#pragma once

#include "model/DeviceState.h"
#include "model/FileMoves.h"
#include "model/SetupCompare.h"
#include "model/SetupFile.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <map>
#include <vector>

namespace tovi
{
    // What the library shows: the setups in the user's setups folder, the automatic backups of
    // one keyboard and the kept unsaved edits, each with its date, the firmware it came from,
    // why it was made and how many parameters differ from the keyboard now. A plain class over
    // the folders: refresh() lists them again and tells whether anything changed (names, sizes,
    // times), and a file is read again only when it changed. Message thread.
    class LibraryListing final
    {
    public:
        enum class Kind { setup, backup, unsaved };

        // What keeps a file from being loaded: it holds no setup, or one for another firmware.
        enum class Problem { none, damaged, otherFirmware };

        struct Item
        {
            juce::File file;
            Kind kind = Kind::setup;
            juce::String name;          // the file's name without ".syx"
            juce::Time when;            // from a backup's name, else the file's time
            juce::String firmware;      // "1.6", or "unknown"
            juce::String reason;        // "before a reset", "saved by you", ...
            int differing = -1;         // parameters that differ from the keyboard's, as compared; -1 not counted
            Problem problemKind = Problem::none;
            juce::String problem;       // the problem in words ("damaged", "other firmware"), or empty
            juce::String problemDetail; // what the file's check said
        };

        struct Folders
        {
            juce::File setups;          // the user's setups folder
            juce::File backups;         // one keyboard's backups, or none
            juce::File unsaved;         // kept unsaved edits, or none
        };

        LibraryListing() = default;

        void setFolders (const Folders& folders);
        const Folders& getFolders() const noexcept         { return folders; }

        // Lists the folders again; true when what they hold changed since the last call (or
        // the comparison changed). The items are rebuilt then.
        bool refresh();

        // The keyboard to count differences against: its firmware and its confirmed words; none
        // (nullptr) while no keyboard is connected, when the count stays blank. A file is also
        // checked against `firmwares` (newest first) to tell a damaged file from one made for
        // another firmware. Takes effect on the next refresh().
        void compareWith (float firmware, const DeviceState::Table* confirmed);
        void setFirmwares (std::vector<float> versions)     { firmwares = std::move (versions); }

        // Setups by name, then backups and kept edits, newest first.
        const std::vector<Item>& getItems() const noexcept  { return items; }
        const Item* find (const juce::File& file) const;

        // Why a new name cannot be given to the file (path characters, empty, another file of
        // that name); empty when it can.
        static juce::String checkNewName (const juce::File& file, const juce::String& newName,
                                          const files::FileMoves& disk = files::FileMoves::system());

        // Renames the file (and a backup's sidecar with it) through `disk`; never replaces
        // another file.
        juce::Result rename (const juce::File& file, const juce::String& newName,
                             files::FileMoves& disk = files::FileMoves::system());

        // Moves the file (and a backup's sidecar) to the trash through `trash`; an error that
        // names the file when it could not, and the file stays where it was.
        juce::Result moveToTrash (const juce::File& file);
        std::function<bool (const juce::File&)> trash = [] (const juce::File& f) { return f.moveToTrash(); };

        // How the reason of a backup (its stored word) reads in the list.
        static juce::String describeReason (const juce::String& storedWord);

    private:
        // A listed file with the size and time its folder's listing gave, and its sidecar's.
        struct Found
        {
            juce::File file;
            juce::int64 size = 0, factsSize = -1;
            juce::Time modified, factsModified;
        };

        // What was read from a file, kept until its size or time changes.
        struct Cached
        {
            juce::int64 size = -1;
            juce::Time modified;
            float checkedFor = -1.0f;   // the firmware the check was for
            compare::Side side;         // what the file holds, as a comparison reads it
            Problem problem = Problem::none;
            juce::String problemDetail;

            juce::int64 factsSize = -2; // the sidecar as last read (-1: none)
            juce::Time factsModified;
            juce::String reason, firmware;
        };

        float checkTarget() const noexcept;
        void addFolder (const juce::File& folder, Kind kind, juce::uint64& signature, std::vector<Found>& found) const;
        Item describe (const Found& found, Kind kind);
        Cached& check (const Found& found);
        void recount();
        int countDiffering (const Cached& cached) const;

        Folders folders;
        std::vector<float> firmwares { 1.6f };
        float keyboardFirmware = 0.0f;
        const DeviceState::Table* keyboardWords = nullptr;
        compare::Side keyboardSide;     // keyboardWords as compareWith saw them
        juce::uint64 wordsHash = 0, listedWordsHash = 1;
        juce::uint64 listedSignature = 0;
        float listedTarget = -1.0f;
        bool listedOnce = false;
        std::vector<Item> items;
        std::map<juce::String, Cached> cache;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LibraryListing)
    };
}
