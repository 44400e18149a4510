#pragma once

#include "model/LibraryListing.h"
#include "app/AppTexts.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tovi
{
    class KeyboardLink;

    // The library: the user's setups, the connected keyboard's automatic backups and the kept
    // unsaved edits, as one table (name, date, firmware, why it was made, parameters that
    // differ from the keyboard now), with the actions on the selected row. The window above
    // decides what Open, Compare and Load do; renaming, showing and deleting are the panel's.
    // The listing is polled a few times a second, so files that appear or vanish show without
    // a thread. Message thread.
    class LibraryPanel final : public juce::Component,
                               private juce::TableListBoxModel,
                               private juce::Timer
    {
    public:
        using FileAction = std::function<void (const juce::File&)>;

        // `link` gives the device link now (or none); backups are found under `backupRoot`.
        LibraryPanel (std::function<KeyboardLink*()> link, const juce::File& setupsFolder, const juce::File& backupRoot);
        ~LibraryPanel() override;

        // Open: the file opens without the keyboard, or loads as "Open setup..." does while one
        // is connected. Load: into the connected Tovi. Compare: against the keyboard or the
        // setup open; the button is off while nothing is set.
        FileAction onOpen, onLoad, onCompare;
        FileAction reveal = [] (const juce::File& file) { file.revealToUser(); };
        // The keyboard of a serial as the folders line names it ("Tovi "Stage" (serial …234567)");
        // unset, its backups' folder goes unnamed.
        std::function<juce::String (const juce::String& serial)> keyboardName;

        // Lists the folders and the keyboard's words again; what the timer does.
        void refreshNow();
        void selectFile (const juce::File& file);
        const LibraryListing::Item* getSelected() const;

        // The text of a cell as shown (column ids below), for the table and for tests.
        juce::String cellText (int row, int columnId) const;

        // Rename: the name box takes the selected file's name; Return renames, Escape or
        // leaving the box keeps the old name.
        void startRename();
        void commitRename();

        void resized() override;
        void paint (juce::Graphics&) override;

        enum Column { nameColumn = 1, dateColumn, firmwareColumn, reasonColumn, differColumn };
        static constexpr int pollIntervalMs = 300;

        LibraryListing listing;
        juce::Label foldersLabel;
        juce::TableListBox table;
        juce::TextButton openButton { appTexts::openButton() }, compareButton { appTexts::compareButton() },
                         loadButton { appTexts::loadButton() }, renameButton { appTexts::renameButton() },
                         showButton { appTexts::showButton() }, deleteButton { appTexts::deleteButton() };
        juce::TextEditor nameEditor;

    private:
        int getNumRows() override;
        void paintRowBackground (juce::Graphics&, int row, int width, int height, bool selected) override;
        void paintCell (juce::Graphics&, int row, int columnId, int width, int height, bool selected) override;
        void selectedRowsChanged (int lastRowSelected) override;
        void cellDoubleClicked (int row, int columnId, const juce::MouseEvent&) override;
        juce::String getCellTooltip (int row, int columnId) override;

        void timerCallback() override;
        void updateFolders();
        void updateButtons();
        void runOnSelected (const FileAction& action);
        void askToDelete();

        std::function<KeyboardLink*()> getLink;
        juce::File setupsFolder, backupRoot;
        KeyboardLink* comparedLink = nullptr;   // whose words the counts are of
        juce::String lastSerial;    // the keyboard whose backups are listed, also once it has gone
        juce::File selectedFile;    // kept across refreshes by file, not by row
        juce::File renaming;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LibraryPanel)
    };
}
