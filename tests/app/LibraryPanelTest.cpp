/*
 * Drives the library panel of the editor through its visible controls, against the fixture's
 * simulated keyboard. startWithSetupsFolder must run first: it creates the setups folder,
 * connects, and stores the folder in the settings the panel reads. writeSetup then fills that
 * folder with files built from the keyboard's current values, and openLibrary clicks the
 * information page's button and waits for the panel. rowOf and cell find a listed file by its name
 * without extension, so each check can read one column of one file. The tests cover listing,
 * damaged files, compare, load, rename, reveal, delete, offline opening, backup reasons and the
 * choice of folder.
 */
#include "support/LinkFixture.h"
#include "app/SetupFlow.h"
#include "app/AppTexts.h"
#include "model/ModelTexts.h"
#include "app/CompareView.h"
#include "app/LibraryPanel.h"
#include "model/BackupStore.h"
#include "model/ReadOrder.h"
#include "model/SetupFile.h"
#include "pages/info/ToviClass.h"

using namespace tovi;
using tovi::test::LinkFixture;

// The library as the user meets it: the information page's "Library..." button, the table and
// the actions on its selected row, against the simulated keyboard.
class LibraryPanelTest : public LinkFixture
{
protected:
    ToviClass& info() const         { return *content->getInfoPage(); }
    // The setups folder lives under the fixture's home; only startWithSetupsFolder or an explicit
    // createDirectory makes it exist.
    juce::File setups() const       { return home.getChildFile ("My setups"); }

    // Waits until the read-all is over and the pages are enabled, so keyboard values and the
    // panel's counts are settled before a test uses them.
    void startWithSetupsFolder()
    {
        ASSERT_TRUE (setups().createDirectory().wasOk());
        startConnected();
        // Set after startConnected because the content's settings exist only once the content has
        // started.
        content->getSettings()->setValue (ToviClass::setupFolderKey, setups().getFullPathName());
        ASSERT_TRUE (pumpUntil ([this] { return listIdle() && pagesEnabled(); }));
    }

    // The panel appears only after the click is handled, so the event loop is pumped until the
    // content holds one.
    LibraryPanel& openLibrary()
    {
        info().libraryButton.triggerClick();
        pumpUntil ([this] { return content->getLibraryPanel() != nullptr; });
        auto* panel = content->getLibraryPanel();
        EXPECT_NE (panel, nullptr);
        return *panel;
    }

    // The keyboard's setup with `change` applied, as a file in the setups folder.
    juce::File writeSetup (const juce::String& name, const std::function<void (setupfile::Entry&)>& change = {})
    {
        // Entries follow the firmware's read order, each with the keyboard's current value, so an
        // unchanged file differs from the keyboard in nothing and its differ column reads "0".
        std::vector<setupfile::Entry> entries;
        for (int index : readorder::wholeKeyboard (keyboard().getFirmwareVersion()))
        {
            entries.push_back ({ index, keyboard().getParam (index) });
            // The callback sees every entry once, right after it is added, and edits only the
            // indexes it tests for.
            if (change)
                change (entries.back());
        }
        // The panel lists the name without ".syx", which is why tests look files up by the bare
        // name.
        const auto file = setups().getChildFile (name + ".syx");
        const auto bytes = setupfile::build (entries);
        EXPECT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
        return file;
    }

    // Linear search over the listing by name; -1 means absent, which tests use to see a deleted
    // file leave the list.
    static int rowOf (LibraryPanel& panel, const juce::String& name)
    {
        const auto& items = panel.listing.getItems();
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i].name == name)
                return (int) i;
        return -1;
    }

    static juce::String cell (LibraryPanel& panel, const juce::String& name, int column)
    {
        return panel.cellText (rowOf (panel, name), column);
    }

    // Substring match over every recorded box, so tests clear the recorder first to keep an
    // earlier box from satisfying the check.
    bool hasBoxContaining (const juce::String& text) const
    {
        for (auto& box : recorder->getBoxes())
            if (box.text.contains (text))
                return true;
        return false;
    }
};

TEST_F (LibraryPanelTest, ListsSetupsAndBackupsWithWhatDiffersAndLoadWritesTheSelectedFile)
{
    startWithSetupsFolder();
    // One entry is raised by one and another lowered by one, so the file differs from the keyboard
    // in exactly two parameters.
    const auto twoChanges = writeSetup ("Two changes", [] (setupfile::Entry& e)
    {
        if (e.index == params::afterTouchPeriod) e.words[0] += 1;
        if (e.index == params::keyGain0 + 3)     e.words[0] -= 1;
    });
    // Text with no setup in it must be listed as damaged rather than left out.
    ASSERT_TRUE (setups().getChildFile ("Broken.syx").replaceWithText ("no setup in here"));
    const auto& identity = link().getIdentity();
    // An empty entry list is enough for a backup: the reason and firmware strings stored with it
    // are what the reason and firmware columns show.
    const auto backup = backups::save (backups::defaultRoot(), identity.serial, setupfile::build ({}),
                                       juce::Time (2026, 11, 14, 3, 30, 0), { "reset", "1.6" });
    ASSERT_TRUE (backup.ok()) << backup.error;

    auto& panel = openLibrary();
    EXPECT_TRUE (panel.isShowing());
    EXPECT_TRUE (panel.foldersLabel.getText().contains (setups().getFullPathName()));
    EXPECT_EQ (cell (panel, "Two changes", LibraryPanel::differColumn), "2");
    EXPECT_EQ (cell (panel, "Two changes", LibraryPanel::reasonColumn), "saved by you");
    EXPECT_EQ (cell (panel, "Broken", LibraryPanel::differColumn), modelTexts::damagedWord());
    const auto backupName = backup.file.getFileNameWithoutExtension();
    EXPECT_EQ (cell (panel, backupName, LibraryPanel::reasonColumn), "before a reset");
    EXPECT_EQ (cell (panel, backupName, LibraryPanel::firmwareColumn), "1.6");
    // juce::Time counts months from zero, so month argument 11 appears as the twelfth month in the
    // date column.
    EXPECT_EQ (cell (panel, backupName, LibraryPanel::dateColumn), "2026-12-14 03:30");

    // A damaged file can be shown, renamed or deleted, not opened or loaded.
    panel.selectFile (setups().getChildFile ("Broken.syx"));
    // A damaged file allows delete, but neither open nor load.
    EXPECT_FALSE (panel.openButton.isEnabled());
    EXPECT_FALSE (panel.loadButton.isEnabled());
    EXPECT_TRUE (panel.deleteButton.isEnabled());

    // Compare shows the file against the keyboard in the main window.
    panel.selectFile (twoChanges);
    ASSERT_TRUE (panel.compareButton.isEnabled());
    panel.compareButton.triggerClick();
    ASSERT_TRUE (pumpUntil ([this] { return content->getCompareView() != nullptr && content->getCompareView()->isVisible(); }));
    // The compare view counts the same two differences as the differ column.
    EXPECT_EQ (compare::countDiffering (content->getCompareView()->getSideA(), content->getCompareView()->getSideB()), 2);

    // Load writes the file into the Tovi; once read back, nothing differs.
    ASSERT_TRUE (panel.loadButton.isEnabled());
    // Read before loading so the wait can check that the value rose by exactly the one the file
    // added.
    const auto period = keyboard().getParam (params::afterTouchPeriod)[0];
    panel.loadButton.triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return keyboard().getParam (params::afterTouchPeriod)[0] == period + 1 && listIdle(); }, 15000));
    // The differ column refreshes only after the keyboard is read back, so this is polled rather
    // than checked once.
    EXPECT_TRUE (pumpUntil ([&] { return cell (panel, "Two changes", LibraryPanel::differColumn) == "0"; }));
}

TEST_F (LibraryPanelTest, RenameShowAndDeleteActOnTheSelectedFileAndTheListFollowsTheFolder)
{
    startWithSetupsFolder();
    const auto file = writeSetup ("First");
    auto& panel = openLibrary();
    // The only file in the folder, so it is row 0.
    ASSERT_EQ (rowOf (panel, "First"), 0);

    // A file that appears, from anywhere, shows on the next poll.
    writeSetup ("Appeared");
    ASSERT_TRUE (pumpUntil ([&] { return rowOf (panel, "Appeared") >= 0; }));

    panel.selectFile (file);
    juce::File revealed;
    // Show passes its file to reveal, and this lambda records it so the test can check which file
    // was revealed.
    panel.reveal = [&revealed] (const juce::File& f) { revealed = f; };
    panel.showButton.triggerClick();
    pumpUntil ([&revealed] { return revealed != juce::File(); });
    EXPECT_EQ (revealed, file);

    // Rename in place: a name with a path character or another file's name is refused.
    const struct { const char* name; const char* says; } refused[] = {
        { "../First", "cannot hold" }, { "Appeared", "already a file named Appeared.syx" } };
    for (auto& c : refused)
    {
        SCOPED_TRACE (c.name);
        recorder->clear();
        panel.renameButton.triggerClick();
        pumpUntil ([&] { return panel.nameEditor.isVisible(); });
        ASSERT_TRUE (panel.nameEditor.isVisible());
        EXPECT_EQ (panel.nameEditor.getText(), "First");
        panel.nameEditor.setText (c.name);
        panel.commitRename();
        EXPECT_TRUE (hasBoxContaining ("First.syx was not renamed")) ;
        EXPECT_TRUE (hasBoxContaining (c.says));
        EXPECT_TRUE (file.existsAsFile());
    }

    // Calls startRename directly instead of the button; it puts the editor in the same state.
    panel.startRename();
    panel.nameEditor.setText ("Gig night");
    panel.commitRename();
    const auto renamed = setups().getChildFile ("Gig night.syx");
    EXPECT_TRUE (renamed.existsAsFile());
    EXPECT_FALSE (file.exists());
    ASSERT_NE (panel.getSelected(), nullptr);
    EXPECT_EQ (panel.getSelected()->file, renamed) << "the selection follows the file";

    // Delete asks first; Cancel keeps the file, a trash that fails says so, OK moves it.
    recorder->clear();
    // With Cancel as the answer, the confirmation appears but the file stays.
    recorder->answerCancel (true);
    panel.deleteButton.triggerClick();
    // Nothing should change, so there is no condition to pump for; a short fixed pump lets the
    // click be handled.
    pumpFor (50);
    EXPECT_TRUE (hasBox (appTexts::libraryBoxTitle(), "Move Gig night.syx to the trash?"));
    EXPECT_TRUE (renamed.existsAsFile());

    recorder->answerCancel (false);
    // A trash that reports failure must produce a box and leave the file.
    panel.listing.trash = [] (const juce::File&) { return false; };
    panel.deleteButton.triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return hasBoxContaining ("could not be moved to the trash"); }));
    EXPECT_TRUE (renamed.existsAsFile());

    panel.listing.trash = [] (const juce::File& f) { return f.deleteFile(); };
    panel.deleteButton.triggerClick();
    // Deleting removes the row and the selection, which in turn disables delete.
    ASSERT_TRUE (pumpUntil ([&] { return ! renamed.exists() && rowOf (panel, "Gig night") < 0; }));
    EXPECT_EQ (panel.getSelected(), nullptr);
    EXPECT_FALSE (panel.deleteButton.isEnabled());
}

TEST_F (LibraryPanelTest, OpenWithoutAKeyboardOpensTheFileForEditing)
{
    startWithSetupsFolder();
    const auto file = writeSetup ("Offline");
    keyboard().unplug();
    // Seen gone at a scan tick, then the file's stand-in found, identified and read at the
    // next ones: seconds under a sanitizer on a busy machine.
    ASSERT_TRUE (pumpUntil ([this] { return link().getConnection() == MidiController::Connection::none; }, 15000));

    auto& panel = openLibrary();
    panel.selectFile (file);
    // With no keyboard to compare against, the differ column is left empty instead of counting.
    EXPECT_EQ (cell (panel, "Offline", LibraryPanel::differColumn), "") << "nothing to count against";
    EXPECT_FALSE (panel.loadButton.isEnabled());
    ASSERT_TRUE (panel.openButton.isEnabled());
    panel.openButton.triggerClick();
    ASSERT_TRUE (pumpUntil ([this] { return content->isEditingWithoutKeyboard(); }, 20000));
    EXPECT_EQ (content->getSetupFlow().getOfflineSetup().getFile(), file);
}

// The editor's own backups say why they were made and which firmware they came from, and the
// library shows it.
TEST_F (LibraryPanelTest, ABackupBeforeAnActionIsListedWithItsReasonAndFirmware)
{
    startWithSetupsFolder();
    bool ran = false;
    // The callback runs only after the backup is written, so ran is set once the file exists.
    info().setups.backupThen (backups::Reason::calibration, [&ran] { ran = true; });
    ASSERT_TRUE (pumpUntil ([&] { return ran && listIdle(); }, 10000));

    const auto saved = backups::list (backups::defaultRoot(), link().getIdentity().serial);
    ASSERT_EQ (saved.size(), 1);
    // The backup's file name ends with its reason, and the panel turns that reason into "before a
    // calibration".
    EXPECT_TRUE (saved[0].getFileName().endsWith (" before calibration.syx")) << saved[0].getFileName();

    auto& panel = openLibrary();
    const auto name = saved[0].getFileNameWithoutExtension();
    EXPECT_EQ (cell (panel, name, LibraryPanel::reasonColumn), "before a calibration");
    EXPECT_EQ (cell (panel, name, LibraryPanel::firmwareColumn), "1.6");
    // The backup was taken from the keyboard just read, so nothing differs.
    EXPECT_EQ (cell (panel, name, LibraryPanel::differColumn), "0");
}

// The setups folder is the one a setup was last saved to or loaded from; until there is one,
// the editor's own folder under the documents, where "Save setup..." then starts too.
TEST_F (LibraryPanelTest, TheSetupsFolderIsTheLastUsedOrTheEditorsOwn)
{
    startConnected();
    auto* settings = content->getSettings();
    // With the key removed, the folder falls back to the editor's own folder under the documents.
    settings->removeValue (ToviClass::setupFolderKey);
    const auto own = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getChildFile ("Tovi Rivi").getChildFile ("Setups");
    // false asks for the path without creating it; true creates it.
    EXPECT_EQ (info().setups.setupsFolder (false), own);
    EXPECT_FALSE (own.exists()) << "nothing is created unasked";
    EXPECT_EQ (info().setups.setupsFolder (true), own);
    EXPECT_TRUE (own.isDirectory());

    ASSERT_TRUE (setups().createDirectory().wasOk());
    // Saving to a new folder makes that folder the setups folder, and the saved file is listed as
    // saved by you.
    info().saveSetupTo (setups().getChildFile ("Saved.syx"));
    ASSERT_TRUE (pumpUntil ([this] { return setups().getChildFile ("Saved.syx").existsAsFile() && listIdle(); }));
    EXPECT_EQ (info().setups.setupsFolder (false), setups());
    EXPECT_EQ (cell (openLibrary(), "Saved", LibraryPanel::reasonColumn), "saved by you");
}
