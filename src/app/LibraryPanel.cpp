/*
 * Shows a LibraryListing of three folders in a table, with a folders line, a hidden rename box and
 * six buttons that act on the selected row. The constructor wires all of it, lists once and starts
 * the timer. Each tick runs refreshNow, which updates the folders and the keyboard comparison,
 * reads the listing again, finds the selection again by file and sets the buttons. The selection
 * lives in selectedFile, not in a row number, and every action looks up its item from that file.
 */
#include "app/LibraryPanel.h"
#include "model/ModelTexts.h"
#include "app/AppTexts.h"
#include "app/OfflineSetup.h"
#include "device/PageLink.h"
#include "model/BackupStore.h"
#include "pages/PageStyle.h"
#include "platform/MessageBoxes.h"

#include <iterator>
#include <utility>

namespace tovi
{
    namespace
    {
        namespace layout
        {
            constexpr int width = 860, height = 480, margin = 10;
            constexpr int foldersHeight = 36, buttonHeight = 24, buttonGap = 6, rowHeight = 22;
            struct ColumnWidth { juce::String (*title)(); int width; };
            // The order here is the order of the Column ids: the constructor numbers the entries
            // from nameColumn up, so moving one gives its header another column's id and another
            // column's text in cellText.
            constexpr ColumnWidth columns[] = { { appTexts::nameColumn, 300 }, { appTexts::dateColumn, 130 }, { appTexts::firmwareColumn, 70 },
                                           { appTexts::whyColumn, 190 }, { appTexts::differsColumn, 90 } };
            // One width per button, in the order resized walks them (open, compare, load, rename,
            // show, delete): 536 pixels, or 572 with the six 6-pixel gaps, which fits in the 840
            // left inside the margins at the first size.
            constexpr int buttonWidths[] = { 70, 80, 130, 76, 110, 70 };
        }
    }

    LibraryPanel::LibraryPanel (std::function<KeyboardLink*()> link, const juce::File& setups, const juce::File& root)
        : getLink (std::move (link)), setupsFolder (setups), backupRoot (root)
    {
        setName ("libraryPanel");
        std::vector<float> versions;
        for (auto& version : OfflineSetup::firmwareVersions())
            versions.push_back (version.getFloatValue());
        listing.setFirmwares (std::move (versions));

        foldersLabel.setFont (juce::Font (13.0f));
        foldersLabel.setJustificationType (juce::Justification::topLeft);
        addAndMakeVisible (foldersLabel);

        table.setComponentID ("libraryTable");
        table.setModel (this);
        table.setRowHeight (layout::rowHeight);
        table.setMultipleSelectionEnabled (false);
        auto& header = table.getHeader();
        // Ids run from 1 to 5 starting at nameColumn, one per entry of layout::columns; each
        // column can shrink to 40 pixels, has no maximum and doesn't sort.
        int id = nameColumn;
        for (auto& column : layout::columns)
            header.addColumn (column.title(), id++, column.width, 40, -1, juce::TableHeaderComponent::notSortable);
        addAndMakeVisible (table);

        const std::pair<juce::TextButton*, const char*> buttons[] = {
            { &openButton, "openButton" }, { &compareButton, "compareButton" }, { &loadButton, "loadButton" },
            { &renameButton, "renameButton" }, { &showButton, "showButton" }, { &deleteButton, "deleteButton" } };
        for (auto& [button, name] : buttons)
        {
            button->setComponentID (name);
            button->setColour (juce::TextButton::buttonColourId, style::buttonColour);
            addAndMakeVisible (*button);
        }
        openButton.setTooltip (appTexts::openTooltip());
        compareButton.setTooltip (appTexts::compareTooltip());
        loadButton.setTooltip (appTexts::loadTooltip());
        deleteButton.setTooltip (appTexts::deleteTooltip());

        // Open, Compare, Load and Show pass their callback to runOnSelected, which does nothing
        // while the callback is empty or no file is selected.
        openButton.onClick = [this] { runOnSelected (onOpen); };
        compareButton.onClick = [this] { runOnSelected (onCompare); };
        loadButton.onClick = [this] { runOnSelected (onLoad); };
        showButton.onClick = [this] { runOnSelected (reveal); };
        renameButton.onClick = [this] { startRename(); };
        deleteButton.onClick = [this] { askToDelete(); };

        nameEditor.setComponentID ("nameEditor");
        nameEditor.onReturnKey = [this] { commitRename(); };
        nameEditor.onEscapeKey = [this] { renaming = juce::File(); nameEditor.setVisible (false); };
        // Leaving the box cancels as Escape does, emptying renaming before the box hides so no
        // later commit renames anything; after Return, commitRename has already emptied renaming,
        // so a focus loss then only hides the box again.
        nameEditor.onFocusLost = nameEditor.onEscapeKey;
        addChildComponent (nameEditor);

        setSize (layout::width, layout::height);
        refreshNow();
        startTimer (pollIntervalMs);
    }

    LibraryPanel::~LibraryPanel()
    {
        // The table is a member and outlives this body; once it has no model it no longer calls
        // back into the panel while the members are destroyed.
        table.setModel (nullptr);
    }

    void LibraryPanel::updateFolders()
    {
        auto* link = getLink ? getLink() : nullptr;
        const bool connected = link != nullptr && link->getConnection() == KeyboardLink::Connection::normal;
        // The serial is kept when the keyboard goes or reports an empty one, so its backups stay
        // listed.
        if (connected && link->getIdentity().serial.isNotEmpty())
            lastSerial = link->getIdentity().serial;

        // While no serial is known yet, the backups folder is an empty File, which the folders
        // text below takes as having no backups.
        LibraryListing::Folders folders { setupsFolder, lastSerial.isNotEmpty() ? backups::folderFor (backupRoot, lastSerial) : juce::File(),
                                          backups::unsavedFolder (backupRoot) };
        if (folders.setups != listing.getFolders().setups || folders.backups != listing.getFolders().backups
             || folders.unsaved != listing.getFolders().unsaved)
            listing.setFolders (folders);

        // Only a Tovi's own words count; a file's stand-in is not the keyboard. While the link
        // reads or writes, the words are on their way: the counts wait until it is idle.
        if (! connected || link != comparedLink)
            listing.compareWith (0.0f, nullptr);
        // A link kept across polls keeps its counts while it is busy; a new link, or none, clears
        // them first. E.g. link A idle, then busy: the counts from A's last idle poll stay.
        comparedLink = connected ? link : nullptr;
        if (connected && link->isIdle())
            listing.compareWith (link->getFirmwareVersion(), &link->getDeviceState().getConfirmedTable());

        const auto keyboard = keyboardName != nullptr && lastSerial.isNotEmpty() ? keyboardName (lastSerial) : juce::String();
        // Three texts: the setups folder alone when there is no backups folder, both folders when
        // the keyboard has no name, and both with the keyboard's name otherwise.
        const auto text = folders.backups == juce::File() ? appTexts::foldersWithoutBackups (setupsFolder.getFullPathName())
                        : keyboard.isEmpty() ? appTexts::folders (setupsFolder.getFullPathName(), folders.backups.getFullPathName())
                                             : appTexts::foldersOf (setupsFolder.getFullPathName(), keyboard, folders.backups.getFullPathName());
        foldersLabel.setText (text, juce::dontSendNotification);
    }

    void LibraryPanel::refreshNow()
    {
        updateFolders();
        if (listing.refresh())
        {
            table.updateContent();
            // The selection follows its file; a file gone leaves none.
            const auto& items = listing.getItems();
            int row = -1;
            for (size_t i = 0; i < items.size(); ++i)
                if (items[i].file == selectedFile)
                    row = (int) i;
            // selectRow with true, true neither scrolls nor keeps other rows; both it and
            // deselectAllRows report to selectedRowsChanged, which sets selectedFile from the row
            // or clears it.
            if (row >= 0)
                table.selectRow (row, true, true);
            else
                table.deselectAllRows();
            table.repaint();
        }
        // The buttons are set on every call, not only after a change: Load depends on the link's
        // idle and release state, which changes without any file changing.
        updateButtons();
    }

    void LibraryPanel::timerCallback()
    {
        // A hidden library lists nothing; the name box stays on its row while the user types.
        if (isShowing() && ! nameEditor.isVisible())
            refreshNow();
    }

    void LibraryPanel::selectFile (const juce::File& file)
    {
        selectedFile = file;
        const auto& items = listing.getItems();
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i].file == file)
                return table.selectRow ((int) i);
        table.deselectAllRows();
    }

    const LibraryListing::Item* LibraryPanel::getSelected() const
    {
        // Looked up by file each time; the pointer points into the listing's items, which
        // startRename relies on to find the row, so it is not kept across a refresh.
        return selectedFile != juce::File() ? listing.find (selectedFile) : nullptr;
    }

    void LibraryPanel::updateButtons()
    {
        const auto* item = getSelected();
        auto* link = getLink ? getLink() : nullptr;
        const bool idleTovi = link != nullptr && link->getConnection() == KeyboardLink::Connection::normal
                              && link->isIdle() && ! link->isReleased();
        // A damaged file can still be renamed, shown or deleted; Open and Compare accept any other
        // problem, Load only a file without one.
        const bool usable = item != nullptr && item->problemKind != LibraryListing::Problem::damaged;

        openButton.setEnabled (usable && onOpen != nullptr);
        compareButton.setEnabled (usable && onCompare != nullptr);
        loadButton.setEnabled (usable && item->problemKind == LibraryListing::Problem::none && idleTovi && onLoad != nullptr);
        renameButton.setEnabled (item != nullptr);
        showButton.setEnabled (item != nullptr);
        deleteButton.setEnabled (item != nullptr);
    }

    void LibraryPanel::runOnSelected (const FileAction& action)
    {
        // The row may show a file that went a moment ago: the next poll removes it.
        if (const auto* item = getSelected(); item != nullptr && action != nullptr)
        {
            const auto file = item->file;
            if (! file.existsAsFile())
                return boxes::show ({ boxes::Icon::warning, appTexts::libraryBoxTitle(), modelTexts::fileGone (file.getFileName()) });
            action (file);
        }
    }

    //==============================================================================
    void LibraryPanel::startRename()
    {
        const auto* item = getSelected();
        if (item == nullptr)
            return;

        // The row is the item's place in the listing's vector: an item at data() + 3 is row 3.
        const auto row = (int) (item - listing.getItems().data());
        table.scrollToEnsureRowIsOnscreen (row);
        renaming = item->file;
        nameEditor.setText (item->name, false);
        // The name cell in the table's coordinates, converted to the panel's, since the box is the
        // panel's child, not the table's.
        nameEditor.setBounds (getLocalArea (&table, table.getCellPosition (nameColumn, row, true)));
        nameEditor.setVisible (true);
        nameEditor.grabKeyboardFocus();
        nameEditor.selectAll();
    }

    void LibraryPanel::commitRename()
    {
        // renaming is taken and emptied at once, so a second Return, or the focus loss when the
        // box hides, finds nothing to rename.
        const auto file = std::exchange (renaming, juce::File());
        const auto newName = nameEditor.getText();
        nameEditor.setVisible (false);
        if (file == juce::File())
            return;

        // The typed text goes to the listing unchanged; a refusal shows its error message and
        // keeps the old selection.
        const auto renamed = listing.rename (file, newName);
        if (renamed.failed())
            return boxes::show ({ boxes::Icon::warning, appTexts::libraryBoxTitle(), appTexts::notRenamed (file.getFileName(), renamed.getErrorMessage()) });

        // The new name is worked out here only to keep the selection: trimmed, a typed .syx ending
        // dropped, .syx added. E.g. " Live.SYX " gives "Live.syx" beside the old file; if the
        // listing names the file otherwise, no row matches and nothing stays selected.
        auto name = newName.trim();
        if (name.endsWithIgnoreCase (".syx"))
            name = name.dropLastCharacters (4).trimEnd();
        selectedFile = file.getSiblingFile (name + ".syx");
        refreshNow();
    }

    void LibraryPanel::askToDelete()
    {
        const auto* item = getSelected();
        if (item == nullptr)
            return;

        const auto file = item->file;
        juce::Component::SafePointer<LibraryPanel> safeThis (this);
        boxes::show ({ boxes::Icon::question, appTexts::libraryBoxTitle(), appTexts::trashQuestion (file.getFileName()), true },
                     [safeThis, file] (bool ok)
                     {
                         // The panel may be deleted while the question is open. The answer's work
                         // runs from the message loop after the box's callback has returned and
                         // checks the SafePointer there; a deleted panel or a No does nothing.
                         juce::MessageManager::callAsync ([safeThis, file, ok]
                         {
                             if (safeThis == nullptr || ! ok)
                                 return;
                             // A failed move shows its error; the refresh runs either way, so the
                             // table matches the folders.
                             if (const auto moved = safeThis->listing.moveToTrash (file); moved.failed())
                                 boxes::show ({ boxes::Icon::warning, appTexts::libraryBoxTitle(), moved.getErrorMessage() });
                             safeThis->refreshNow();
                         });
                     });
    }

    //==============================================================================
    int LibraryPanel::getNumRows()
    {
        return (int) listing.getItems().size();
    }

    juce::String LibraryPanel::cellText (int row, int columnId) const
    {
        const auto& items = listing.getItems();
        if (! juce::isPositiveAndBelow (row, (int) items.size()))
            return {};

        const auto& item = items[(size_t) row];
        switch (columnId)
        {
            case nameColumn:        return item.name;
            case dateColumn:        return item.when.formatted ("%Y-%m-%d %H:%M");
            case firmwareColumn:    return item.firmware;
            case reasonColumn:      return item.reason;
            case differColumn:
                // A file with a problem shows its problem text in place of the count; a negative
                // count shows blank, and 0 shows as 0.
                if (item.problemKind != LibraryListing::Problem::none)
                    return item.problem;
                return item.differing < 0 ? juce::String() : juce::String (item.differing);
            default:                return {};
        }
    }

    void LibraryPanel::paintRowBackground (juce::Graphics& g, int row, int, int, bool selected)
    {
        if (selected)
            g.fillAll (style::buttonOnColour);
        else if (row % 2 == 1)
            g.fillAll (juce::Colour (0xfff2f2f2));
    }

    void LibraryPanel::paintCell (juce::Graphics& g, int row, int columnId, int width, int height, bool)
    {
        const auto& items = listing.getItems();
        const bool troubled = juce::isPositiveAndBelow (row, (int) items.size()) && columnId == differColumn
                              && items[(size_t) row].problemKind != LibraryListing::Problem::none;
        g.setColour (troubled ? style::errorRed : style::labelText);
        g.setFont (14.0f);
        g.drawText (cellText (row, columnId), 4, 0, width - 8, height,
                    columnId == differColumn ? juce::Justification::centredRight : juce::Justification::centredLeft, true);
    }

    juce::String LibraryPanel::getCellTooltip (int row, int)
    {
        const auto& items = listing.getItems();
        if (! juce::isPositiveAndBelow (row, (int) items.size()))
            return {};
        const auto& item = items[(size_t) row];
        return item.problemDetail.isNotEmpty() ? item.file.getFullPathName() + "\n" + item.problemDetail
                                               : item.file.getFullPathName();
    }

    void LibraryPanel::selectedRowsChanged (int lastRowSelected)
    {
        const auto& items = listing.getItems();
        selectedFile = juce::isPositiveAndBelow (lastRowSelected, (int) items.size()) ? items[(size_t) lastRowSelected].file : juce::File();
        updateButtons();
    }

    void LibraryPanel::cellDoubleClicked (int row, int, const juce::MouseEvent&)
    {
        if (! juce::isPositiveAndBelow (row, getNumRows()))
            return;
        selectFile (listing.getItems()[(size_t) row].file);
        // A double click opens only when the enabled Open button would: not for a damaged file and
        // not while onOpen is unset.
        if (openButton.isEnabled())
            openButton.triggerClick();
    }

    //==============================================================================
    void LibraryPanel::paint (juce::Graphics& g)
    {
        g.fillAll (juce::Colour (0xfff8f8f8));
    }

    void LibraryPanel::resized()
    {
        // At the first size: 840 × 460 inside the margin, the label 36 high at the top, the
        // buttons 24 high at the bottom, and the table 394 high between them after the 6-pixel
        // gap.
        auto area = getLocalBounds().reduced (layout::margin);
        foldersLabel.setBounds (area.removeFromTop (layout::foldersHeight));

        auto row = area.removeFromBottom (layout::buttonHeight);
        area.removeFromBottom (layout::buttonGap);
        table.setBounds (area);

        juce::TextButton* buttons[] = { &openButton, &compareButton, &loadButton, &renameButton, &showButton, &deleteButton };
        for (size_t i = 0; i < std::size (buttons); ++i)
        {
            buttons[i]->setBounds (row.removeFromLeft (layout::buttonWidths[i]));
            row.removeFromLeft (layout::buttonGap);
        }
    }
}
