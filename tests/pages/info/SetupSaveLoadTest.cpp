/*
 * Drives the info page's Save setup, Load setup, file drop and reset through a LinkFixture whose
 * simulated keyboard answers the link's requests and whose recorder captures and answers the
 * message boxes. The fixture's keyboardAsFile turns what the keyboard holds into the setup file
 * that would restore it, so saved files, backups and restored keyboards are all compared as the
 * same hex text. Each test clears the keyboard's received messages after connecting, so the reads
 * and writes it counts belong only to the action under test. FileSizeLimit scopes make writes fail
 * as on a full disk, and held replies keep the link busy.
 */
#include "support/LinkFixture.h"
#include "pages/info/InfoTexts.h"
#include "support/MidiControllerTestAccess.h"
#include "model/SetupFile.h"
#include "pages/info/ToviClass.h"
#include "model/ReadOrder.h"
#include "model/BackupStore.h"
#include "support/FileSizeLimit.h"

using namespace tovi;
using tovi::test::LinkFixture;

namespace
{
    // A gtest name and the firmware version string the simulated keyboard reports for that run.
    struct FirmwareCase { const char* name; const char* firmware; };
    void PrintTo (const FirmwareCase& c, std::ostream* os)     { *os << c.name; }
}

class SetupSaveLoad : public LinkFixture, public ::testing::WithParamInterface<FirmwareCase>
{
protected:
    ToviClass& info() const     { return *content->getInfoPage(); }
    juce::File setupFile() const { return home.getChildFile ("setup.syx"); }

    // Follows the simulated keyboard's version, so it changes when a test switches firmware.
    std::vector<int> readAll() const { return readorder::wholeKeyboard (keyboard().getFirmwareVersion()); }

    // What the keyboard holds, as the write requests that would restore it (hex, to show a difference).
    juce::String keyboardAsFile() const
    {
        // Entries are taken in read-all order, the order a saved file has, so equal keyboards give
        // equal text.
        std::vector<setupfile::Entry> entries;
        for (int index : readAll())
            entries.push_back ({ index, keyboard().getParam (index) });
        return hex (setupfile::build (entries));
    }

    static juce::String hex (const juce::MemoryBlock& block)  { return juce::String::toHexString (block.getData(), (int) block.getSize()); }

    // Saves to setup.syx and asserts the success box; the recorder is cleared so only this save's
    // box counts, and the longer timeout leaves room for reading the whole keyboard first.
    void save()
    {
        recorder->clear();
        info().saveSetupTo (setupFile());
        ASSERT_TRUE (pumpUntil ([this] { return recorder->size() > 0 && listIdle(); }, 15000));
        ASSERT_TRUE (hasBox (infoTexts::setupTitle(), "The setup was saved to " + setupFile().getFullPathName()));
    }

    void changeSomeParameters()
    {
        // Older firmware has no AD speed and no after-touch message choice: the editor writes
        // those bits as zero, so the keyboard starts with them zero to compare byte for byte.
        if (keyboard().getFirmwareVersion() < 1.155f)
        {
            // Keeps only the two low bits of adcFilter and the low four bits of globalOptions,
            // clearing the bits older firmware lacks.
            keyboard().setParam (params::adcFilter, { keyboard().getParam (params::adcFilter)[0] & 3u });
            keyboard().setParam (params::globalOptions, { keyboard().getParam (params::globalOptions)[0] & 0x0Fu });
        }

        // Three values moved off the factory setup, one of them a 32-word curve, so a file that
        // did not come from the keyboard would differ.
        keyboard().setParam (params::afterTouchPeriod, { 150 });
        keyboard().setParam (params::keyGain0 + 3, { 700 });
        keyboard().setParam (params::userCurve2, std::vector<juce::uint32> (32, 0x01020304u));
    }
};

// A save reads every parameter again in read-all order rather than using what the link already
// holds, writes nothing, and stores the chosen folder under setupFolderKey.
TEST_P (SetupSaveLoad, SaveWritesTheKeyboardsOwnWriteRequestsInReadAllOrder)
{
    keyboard().setFirmwareVersion (GetParam().firmware);
    changeSomeParameters();
    startConnected();
    // Drops the reads made while connecting, so receivedReads holds only the save's.
    keyboard().clearReceivedMessages();
    EXPECT_TRUE (info().saveSetupButton.isEnabled());

    save();

    EXPECT_EQ (receivedReads(), readAll());
    juce::MemoryBlock written;
    ASSERT_TRUE (setupFile().loadFileAsData (written));
    EXPECT_EQ (hex (written), keyboardAsFile());
    EXPECT_TRUE (receivedWrites().empty());
    EXPECT_EQ (content->settings->getValue (ToviClass::setupFolderKey), home.getFullPathName());
}

// A load writes the saved values back over later changes, then reads the keyboard again, for each
// firmware case.
TEST_P (SetupSaveLoad, LoadRestoresAKeyboardChangedMeanwhileAndReadsItBack)
{
    keyboard().setFirmwareVersion (GetParam().firmware);
    changeSomeParameters();
    startConnected();
    save();
    const auto saved = keyboardAsFile();

    // The same three parameters move again, so the load has something to undo.
    keyboard().setParam (params::afterTouchPeriod, { 20 });
    keyboard().setParam (params::keyGain0 + 3, { 100 });
    keyboard().setParam (params::userCurve2, std::vector<juce::uint32> (32, 0x7F7F7F7Fu));
    keyboard().clearReceivedMessages();
    recorder->clear();

    info().loadSetupFrom (setupFile());
    // After writing, the load reads every parameter, so the read count reaches readAll's size only
    // once all writes have gone out.
    ASSERT_TRUE (pumpUntil ([this] { return receivedReads().size() == readAll().size() && listIdle() && pagesEnabled(); }, 20000));

    // Every parameter is written once in read-all order, the link's confirmed state shows the
    // restored 150, and a successful load shows no box.
    EXPECT_EQ (receivedWrites(), readAll());
    EXPECT_EQ (keyboardAsFile(), saved);
    EXPECT_EQ (link().getDeviceState().getConfirmed (params::afterTouchPeriod)[0], 150u);
    EXPECT_EQ (recorder->size(), 0);
}

INSTANTIATE_TEST_SUITE_P (SetupSaveLoad, SetupSaveLoad, ::testing::Values (
    FirmwareCase { "firmware16", "1.6" },
    FirmwareCase { "firmware11", "1.1" }),
    [] (const ::testing::TestParamInfo<FirmwareCase>& c) { return std::string (c.param.name); });

// Runs with the fixture's default firmware, outside the version cases.
TEST_F (SetupSaveLoad, BadFileIsRefusedWithItsReasonAndNothingIsWritten)
{
    startConnected();
    save();

    juce::MemoryBlock data;
    ASSERT_TRUE (setupFile().loadFileAsData (data));
    data.setSize (data.getSize() - 2);      // last message cut short
    ASSERT_TRUE (setupFile().replaceWithData (data.getData(), data.getSize()));
    keyboard().clearReceivedMessages();
    recorder->clear();

    info().loadSetupFrom (setupFile());
    pumpFor (200);

    // Cutting two bytes removes the last message's F7, so the error names message
    // readAll().size(), the last one, and the load stops before sending anything.
    ASSERT_EQ (recorder->size(), 1);
    const auto text = recorder->getBoxes()[0].text;
    EXPECT_TRUE (text.contains ("Message " + juce::String ((int) readAll().size()) + ": truncated")) << text;
    EXPECT_TRUE (text.endsWith ("Nothing was written to the Tovi.")) << text;
    EXPECT_TRUE (keyboard().getReceivedMessages().empty());
    // The button is enabled again so another file can be tried.
    EXPECT_TRUE (info().loadSetupButton.isEnabled());
}

// A file saved from 1.6 firmware loaded into 1.1 firmware.
TEST_F (SetupSaveLoad, ParametersTheFirmwareLacksAreSkippedAndNamed)
{
    startConnected();       // 1.6: assignments and the on/off curve value
    save();
    keyboard().setFirmwareVersion ("1.1");
    // The link keeps the version it read when connecting, so it is set too, making both the
    // keyboard and the link report 1.1.
    test::MidiControllerTestAccess::setFirmwareVersion (link(), 1.1f);
    keyboard().clearReceivedMessages();
    recorder->clear();

    info().loadSetupFrom (setupFile());
    ASSERT_TRUE (pumpUntil ([this] { return receivedReads().size() == readAll().size() && listIdle() && pagesEnabled(); }, 20000));

    for (int index : receivedWrites())
        EXPECT_LT (index, params::assignment0);
    // One box names every skipped parameter, from assignment0 through assignment30 and then
    // onOffCurveValue.
    ASSERT_EQ (recorder->size(), 1);
    EXPECT_TRUE (recorder->getBoxes()[0].text.contains ("skipped: assignment0, assignment1,"));
    EXPECT_TRUE (recorder->getBoxes()[0].text.endsWith ("assignment30, onOffCurveValue."));
}

// A .syx file dropped on the window, over any page, loads as "Load setup..." does.
TEST_F (SetupSaveLoad, DroppedSetupFileLoadsLikeLoadSetup)
{
    startConnected();
    keyboard().setParam (params::afterTouchPeriod, { 150 });
    save();
    keyboard().setParam (params::afterTouchPeriod, { 20 });
    keyboard().clearReceivedMessages();
    // Another tab is shown, so the drop is handled by the window's content whichever page is in
    // front.
    content->tabs.setCurrentTabIndex (4);

    const auto path = setupFile().getFullPathName();
    // Only a single file is accepted: a .txt file or the same path given twice is refused.
    EXPECT_FALSE (content->isInterestedInFileDrag ({ home.getChildFile ("notes.txt").getFullPathName() }));
    EXPECT_FALSE (content->isInterestedInFileDrag ({ path, path }));
    ASSERT_TRUE (content->isInterestedInFileDrag ({ path }));

    // The drop point plays no part; loading then runs as in the load tests.
    content->filesDropped ({ path }, 100, 100);
    ASSERT_TRUE (pumpUntil ([this] { return receivedReads().size() == readAll().size() && listIdle() && pagesEnabled(); }, 20000));
    EXPECT_EQ (receivedWrites(), readAll());
    EXPECT_EQ (keyboard().getParam (params::afterTouchPeriod), std::vector<juce::uint32> { 150u });
}

//==============================================================================
TEST_F (SetupSaveLoad, ResetIsBackedUpFirstAndTheBackupRestoredAfterIt)
{
    // With a working backup folder and the recorder answering OK, the reset is preceded by a whole
    // backup and followed by a restore.
    startConnected();
    keyboard().setParam (params::afterTouchPeriod, { 150 });
    keyboard().setParam (params::keyGain0 + 3, { 700 });
    startReadList ({ params::afterTouchPeriod, params::keyGain0 + 3 });
    ASSERT_TRUE (pumpUntil ([this] { return listIdle() && pagesEnabled(); }));
    const auto before = keyboardAsFile();
    info().setups.backupRoot = home.getChildFile ("backups");
    keyboard().clearReceivedMessages();

    info().resetButton.triggerClick();      // the recorder answers OK: restore
    // Three whole reads: one for the backup, one after the factory reset, one after the restore's
    // writes; the unwritable-folder test below, which has no restore, sees two.
    ASSERT_TRUE (pumpUntil ([this] { return countReceived (sysex::cmdFactoryReset) == 1 && receivedReads().size() == 3 * readAll().size()
                                                  && listIdle() && pagesEnabled(); }, 30000));

    // Backups go in a folder named after the keyboard's serial; exactly one file shows the backup
    // was written once.
    const auto files = info().setups.backupRoot.getChildFile (link().getIdentity().serial).findChildFiles (juce::File::findFiles, false, "*.syx");
    ASSERT_EQ (files.size(), 1);
    juce::MemoryBlock backup;
    ASSERT_TRUE (files[0].loadFileAsData (backup));
    EXPECT_EQ (hex (backup), before);

    EXPECT_EQ (receivedWrites(), readAll());
    EXPECT_EQ (keyboardAsFile(), before);
    EXPECT_EQ (keyboard().getParam (params::afterTouchPeriod), std::vector<juce::uint32> { 150u });
    ASSERT_EQ (recorder->size(), 1);
    EXPECT_TRUE (recorder->getBoxes()[0].text.contains ("Restore the setup saved before?"));
}

TEST_F (SetupSaveLoad, UnwritableBackupFolderDoesNotStopTheReset)
{
    startConnected();
    // A plain file where the folder should be makes the backup fail before the reset.
    info().setups.backupRoot = home.getChildFile ("not-a-folder");
    ASSERT_TRUE (info().setups.backupRoot.replaceWithText ("a file where the backups would go"));
    keyboard().setParam (params::afterTouchPeriod, { 150 });
    keyboard().clearReceivedMessages();

    info().resetButton.triggerClick();      // the recorder answers OK: reset anyway
    // Two whole reads and no writes: the keyboard is reset and nothing restores it, so
    // afterTouchPeriod is no longer 150.
    ASSERT_TRUE (pumpUntil ([this] { return countReceived (sysex::cmdFactoryReset) == 1 && receivedReads().size() == 2 * readAll().size()
                                                  && listIdle() && pagesEnabled(); }, 30000));

    ASSERT_EQ (recorder->size(), 1);
    EXPECT_TRUE (recorder->getBoxes()[0].text.startsWith ("The setup could not be backed up before the reset:"));
    EXPECT_TRUE (recorder->getBoxes()[0].text.endsWith ("Go on without a backup?"));
    EXPECT_NE (keyboard().getParam (params::afterTouchPeriod)[0], 150u);
    EXPECT_TRUE (receivedWrites().empty());
}

// A disk that is full when "Save setup..." writes: the box says the setup was not saved, and
// the file that was there before is left as it was.
TEST_F (SetupSaveLoad, OnAFullDiskSaveSaysItFailedAndLeavesTheOldFile)
{
    startConnected();
    // An older file at the same path, to show that a failed save keeps it.
    ASSERT_TRUE (setupFile().replaceWithText ("the setup saved last week"));

    {
        // The limit holds only inside this block, so the checks below read files normally.
        const tovi::testing::FileSizeLimit full (512);
        recorder->clear();
        info().saveSetupTo (setupFile());
        ASSERT_TRUE (pumpUntil ([this] { return recorder->size() > 0 && listIdle(); }, 15000));
    }

    ASSERT_EQ (recorder->size(), 1);
    const auto box = recorder->getBoxes()[0];
    EXPECT_EQ (box.icon, boxes::Icon::warning);
    EXPECT_TRUE (box.text.startsWith ("The setup was not saved: " + setupFile().getFullPathName() + " could not be written")) << box.text;
    EXPECT_FALSE (box.text.contains ("was saved")) << box.text;
    // The old text is intact and no ".setup*" file remains in the folder, so a failed write leaves
    // nothing behind.
    EXPECT_EQ (setupFile().loadFileAsString(), "the setup saved last week");
    EXPECT_EQ (home.findChildFiles (juce::File::findFiles, false, ".setup*").size(), 0) << "no temporary file is left";
}

// The backup before a reset fails on a full disk: the user is asked, and Cancel leaves the
// keyboard as it was and the last twenty backups with it.
TEST_F (SetupSaveLoad, ABackupTheDiskCannotHoldStopsTheResetUnlessTheUserGoesOn)
{
    startConnected();
    info().setups.backupRoot = home.getChildFile ("backups");
    const auto serial = link().getIdentity().serial;
    // Fills the keyboard's backup folder to keepPerKeyboard files, each a second apart.
    for (int i = 0; i < backups::keepPerKeyboard; ++i)
        ASSERT_TRUE (backups::save (info().setups.backupRoot, serial, juce::MemoryBlock ("old", 3),
                                    juce::Time (2026, 0, 1, 0, 0, i)).ok());
    // Compared at the end: a backup that fails must leave these files as they were.
    const auto before = backups::list (info().setups.backupRoot, serial);
    keyboard().setParam (params::afterTouchPeriod, { 150 });
    keyboard().clearReceivedMessages();
    // Cancel answers the question whether to go on without a backup.
    recorder->answerCancel (true);

    {
        const tovi::testing::FileSizeLimit full (512);
        info().resetButton.triggerClick();
        ASSERT_TRUE (pumpUntil ([this] { return recorder->size() > 0; }, 15000));
        // Pumps on after the box, so a reset sent anyway would show in the counts.
        pumpFor (300);
    }

    ASSERT_EQ (recorder->size(), 1);
    const auto box = recorder->getBoxes()[0];
    EXPECT_TRUE (box.text.startsWith ("The setup could not be backed up before the reset:")) << box.text;
    EXPECT_TRUE (box.text.contains ("could not be written")) << box.text;
    EXPECT_TRUE (box.text.endsWith ("Go on without a backup?")) << box.text;
    // No factory reset went out, the keyboard keeps its changed value, and reset is enabled again.
    EXPECT_EQ (countReceived (sysex::cmdFactoryReset), 0);
    EXPECT_EQ (keyboard().getParam (params::afterTouchPeriod), std::vector<juce::uint32> { 150u });
    EXPECT_EQ (backups::list (info().setups.backupRoot, serial), before);
    EXPECT_TRUE (info().resetButton.isEnabled());
}

// An action asked for while the link is busy (Accept in the calibration panel during an
// undo's writes) is backed up once the link is idle, with what the keyboard then holds, and
// runs after the backup.
TEST_F (SetupSaveLoad, TheBackupBeforeAnActionWaitsForABusyLink)
{
    startConnected();
    info().setups.backupRoot = home.getChildFile ("backups");
    // Holding replies keeps the link busy: the list's first read waits, with the write queued
    // behind it.
    keyboard().setHoldingReplies (true);
    keyboard().clearReceivedMessages();
    link().startReadList ({ params::noiseFloor, params::adcFilter });
    link().writeSingle (params::afterTouchPeriod);
    ASSERT_TRUE (pumpUntil ([this] { return keyboard().getNumQueuedReplies() == 1; }));

    int ran = 0;
    // Asks for a backup with the calibration reason; the action must wait until the held
    // transactions end.
    content->backUpSetupThen (backups::Reason::calibration, [&ran] { ++ran; }, {});
    pumpFor (200);
    EXPECT_EQ (ran, 0) << "the action runs only after its backup";

    keyboard().setHoldingReplies (false);
    // Released replies let the list and the write finish; the backup then reads the whole keyboard
    // and the action runs once.
    keyboard().releaseHeldReplies();
    ASSERT_TRUE (pumpUntil ([&ran] { return ran > 0; }, 15000));
    pumpFor (100);
    EXPECT_EQ (ran, 1);

    const auto saved = backups::list (info().setups.backupRoot, link().getIdentity().serial);
    ASSERT_EQ (saved.size(), 1);
    juce::MemoryBlock backup;
    ASSERT_TRUE (saved[0].loadFileAsData (backup));
    // The backup matches the keyboard as it is after the write, not before it.
    EXPECT_EQ (hex (backup), keyboardAsFile());

    // The whole keyboard was read for the backup after the write had gone out.
    const auto commands = receivedCommands();
    // From the first write on, the reads number exactly one read-all list, the backup's.
    const auto write = std::find (commands.begin(), commands.end(), (int) sysex::cmdWriteParam);
    ASSERT_NE (write, commands.end());
    EXPECT_EQ (std::count (write, commands.end(), (int) sysex::cmdReadParam), (std::ptrdiff_t) readAll().size());
    // No box: the backup succeeded.
    EXPECT_EQ (recorder->size(), 0);
}
