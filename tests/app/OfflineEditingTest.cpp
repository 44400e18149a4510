/*
 * Tests opening, editing and saving setup files while no keyboard is connected, and what becomes
 * of unsaved edits when a keyboard is plugged in later. Each test drives LinkFixture's simulated
 * keyboard: savedFromKeyboard writes a file from a connected keyboard, unplugAndOpen disconnects
 * and opens it, and moveTiming edits through the timings page. settle pumps the message loop
 * between steps so writes and backups finish first. Outcomes are checked through parsed setup
 * words per parameter index, the window title and the dialog texts the recorder captured, whose
 * scripted answers pick the branches. Parameterised suites vary how a setup is sent, what follows
 * a keyboard's arrival, and which parameters a saved file holds.
 */
#include "support/LinkFixture.h"
#include "app/SetupFlow.h"
#include "model/ModelTexts.h"
#include "app/OfflineSetup.h"
#include "model/SetupFile.h"
#include "pages/info/ToviClass.h"
#include "pages/timings/TimingClass.h"
#include "model/ReadOrder.h"
#include "model/BackupStore.h"

using namespace tovi;
using tovi::test::LinkFixture;

namespace
{
    // Parses the bytes for the given firmware and maps each entry's parameter index to its words,
    // so two files compare parameter by parameter; a repeated index keeps the last entry's words.
    std::map<int, std::vector<juce::uint32>> wordsOf (const juce::MemoryBlock& data, float firmware = 1.6f)
    {
        const auto parsed = setupfile::parse (data.getData(), data.getSize(), firmware);
        std::map<int, std::vector<juce::uint32>> words;
        for (auto& entry : parsed.entries)
            words[entry.index] = entry.words;
        return words;
    }

    // Loads the whole file and defers to the MemoryBlock overload with the same firmware.
    std::map<int, std::vector<juce::uint32>> wordsOf (const juce::File& file, float firmware = 1.6f)
    {
        juce::MemoryBlock data;
        file.loadFileAsData (data);
        return wordsOf (data, firmware);
    }
}

// A setup file edited with no keyboard on the desk, saved, and sent to a keyboard that
// comes later: the pages work on a stand-in keyboard of the file's firmware.
class OfflineEditingTest : public LinkFixture
{
protected:
    // These accessors dereference the fixture's content without a null check, so they are only
    // usable after the app has been started.
    ToviClass& info() const                 { return *content->getInfoPage(); }
    TimingClass& timings() const            { return *content->getTimingPage(); }
    OfflineSetup& offline() const           { return content->getSetupFlow().getOfflineSetup(); }

    // Every wait in these tests ends on this, so later checks never see a queued timing write, a
    // running backup or disabled pages.
    bool idle() const       { return listIdle() && pagesEnabled() && ! timings().isWritePending() && ! info().isBackupRunning(); }

    // Inside a void helper, ASSERT_TRUE returns from the helper only; the calling test keeps
    // running but is already marked failed.
    void settle()
    {
        // The leading pump lets freshly posted work begin, so idle() is not read as true before it
        // has started; the trailing pump lets callbacks that follow going idle run.
        pumpFor (100);
        ASSERT_TRUE (pumpUntil ([this] { return idle(); }, 10000));
        pumpFor (100);
    }

    // A setup saved from the keyboard, whose note interval time is 90 ms.
    juce::File savedFromKeyboard (const juce::String& name)
    {
        // Set before connecting, so the first read picks up 90 and the saved file holds it.
        keyboard().setParam (34, { 90 });
        startConnected();
        settle();
        auto file = home.getChildFile (name);
        info().saveSetupTo (file);
        // The save completes asynchronously; this wait's result is not asserted, so a missing file
        // shows up in the caller's checks instead.
        pumpUntil ([&] { return file.existsAsFile() && idle(); });
        settle();
        return file;
    }

    void unplugAndOpen (const juce::File& file)
    {
        keyboard().unplug();
        // Only with the connection fully gone does the load button switch to its offline text
        // checked next.
        ASSERT_TRUE (pumpUntil ([this] { return link().getConnection() == MidiController::Connection::none; }));
        ASSERT_TRUE (info().loadSetupButton.isEnabled());
        EXPECT_EQ (info().loadSetupButton.getButtonText(), "Open setup...");

        info().loadSetupFrom (file);
        // Ten seconds covers parsing the file and filling the pages from it.
        ASSERT_TRUE (pumpUntil ([this] { return content->isEditingWithoutKeyboard() && idle(); }, 10000));
        settle();
    }

    void moveTiming (int param, double value)
    {
        // sendNotificationSync runs the slider listeners before setValue returns, so the page
        // registers the edit at once; settle then waits out any write it queued.
        timings().getSliderFor (param)->setValue (value, juce::sendNotificationSync);
        settle();
    }

    bool hasBoxStartingWith (const juce::String& text) const
    {
        // Looks at every box recorded since the last recorder->clear(), so tests clear first when
        // only new boxes must count.
        for (auto& box : recorder->getBoxes())
            if (box.text.startsWith (text))
                return true;
        return false;
    }

    // The scan probes the boot loader's port every other tick and reads "not connected" for
    // that tick while the keyboard stays connected normally.
    void waitForABootLoaderProbe()
    {
        // Normal connection with isConnected false marks the probe tick; five seconds spans
        // several ticks since a probe comes every other one.
        ASSERT_TRUE (pumpUntil ([this] { return link().isConnectedNormal() && ! link().isConnected() && ! link().isScanBusy(); }, 5000));
    }

    juce::StringArray keptFiles() const
    {
        juce::StringArray names;
        // Non-recursive, and full paths so they can be matched against the path quoted in the
        // dialog text.
        for (auto& file : info().setups.backupRoot.getChildFile ("unsaved").findChildFiles (juce::File::findFiles, false, "*.syx"))
            names.add (file.getFullPathName());
        return names;
    }

    // Counts how often confirmQuit runs its quit callback within a short pump. With answerOk false
    // the unsaved-changes question is answered Cancel, so pending edits give 0 and nothing pending
    // gives 1; the answer text is reset afterwards so it does not affect later steps.
    int quitsAfterAsking (bool answerOk)
    {
        int quits = 0;
        recorder->answerCancelTo (answerOk ? "" : "are not saved");
        content->getSetupFlow().confirmQuit ([&quits] { ++quits; });
        pumpFor (20);
        recorder->answerCancelTo ("");
        return quits;
    }
};

// An untouched file must save back byte for byte, and an edited one may differ only in the edited
// parameter.
TEST_F (OfflineEditingTest, AFileOpenedEditedAndSavedWithoutTheKeyboardKeepsEveryOtherByte)
{
    const auto original = savedFromKeyboard ("original.syx");
    unplugAndOpen (original);

    // The title names the open file followed by its firmware in parentheses.
    EXPECT_TRUE (content->getSetupFlow().getTitle().endsWith (" - original.syx (firmware 1.6)")) << content->getSetupFlow().getTitle();
    EXPECT_EQ (timings().getSliderFor (34)->getValue(), 90.0) << "the pages show the file";
    EXPECT_FALSE (info().resetButton.isEnabled()) << "no factory reset of a file";

    // Saved untouched: the same bytes.
    const auto copy = home.getChildFile ("copy.syx");
    info().saveSetupTo (copy);
    settle();
    juce::MemoryBlock a, b;
    original.loadFileAsData (a);
    copy.loadFileAsData (b);
    // Raw byte comparison, stricter than wordsOf: entry order and framing must match as well.
    EXPECT_EQ (a, b);

    // An edit marks the title; saving clears the mark and the file has the edit only.
    moveTiming (34, 120);
    EXPECT_TRUE (offline().isModified());
    EXPECT_TRUE (content->getSetupFlow().getTitle().endsWith (" *"));

    const auto edited = home.getChildFile ("edited.syx");
    info().saveSetupTo (edited);
    settle();
    EXPECT_FALSE (offline().isModified());
    EXPECT_TRUE (content->getSetupFlow().getTitle().endsWith (" - edited.syx (firmware 1.6)")) << content->getSetupFlow().getTitle();

    // Expected is the original with index 34 replaced, e.g. {34: {90}} becomes {34: {120}} and
    // every other index unchanged.
    auto expected = wordsOf (original);
    expected[34] = { 120 };
    EXPECT_EQ (wordsOf (edited), expected);
    EXPECT_EQ (keyboard().getParam (34)[0], 90u) << "the real keyboard was never written";
}

TEST_F (OfflineEditingTest, AKeyboardThatComesTakesTheFilesSetupAfterABackupWhenTheUserSaysSo)
{
    const auto file = savedFromKeyboard ("gig.syx");
    unplugAndOpen (file);
    moveTiming (34, 130);
    // Drops traffic from earlier steps so only what follows the plug-in is recorded.
    keyboard().clearReceivedMessages();

    // The recorder is left answering OK, so the arrival question is accepted and the file's setup
    // is written after a backup.
    keyboard().plugIn();
    ASSERT_TRUE (pumpUntil ([this] { return hasBoxStartingWith ("A Tovi was connected while gig.syx was open."); }, 10000));
    ASSERT_TRUE (pumpUntil ([this] { return keyboard().getParam (34)[0] == 130u && idle(); }, 10000));
    settle();

    // Recursive search, so exactly one .syx anywhere under backupRoot means one backup and nothing
    // kept under unsaved.
    EXPECT_EQ (info().setups.backupRoot.findChildFiles (juce::File::findFiles, true, "*.syx").size(), 1) << "backed up first";
    EXPECT_FALSE (offline().isOpen());
    EXPECT_FALSE (content->getSetupFlow().getTitle().contains ("gig.syx"));
    EXPECT_EQ (timings().getSliderFor (34)->getValue(), 130.0);
}

TEST_F (OfflineEditingTest, AKeyboardThatComesIsLeftAsItIsWhenTheUserSaysSoAndTheUnsavedEditsAreKept)
{
    const auto file = savedFromKeyboard ("gig.syx");
    unplugAndOpen (file);
    moveTiming (34, 130);
    // The keyboard's own value differs from both the file's 90 and the edit's 130, so the page
    // shows which side won.
    keyboard().setParam (34, { 77 });
    keyboard().clearReceivedMessages();
    // Cancel to the arrival question leaves the keyboard untouched and moves the edits into
    // backups/unsaved.
    recorder->answerCancel (true);

    keyboard().plugIn();
    ASSERT_TRUE (pumpUntil ([this] { return hasBoxStartingWith ("The unsaved changes to gig.syx were kept in "); }, 10000));
    settle();

    EXPECT_TRUE (receivedWriteValues().empty()) << "nothing written unasked";
    EXPECT_EQ (timings().getSliderFor (34)->getValue(), 77.0) << "the page shows what the keyboard holds";

    const auto kept = info().setups.backupRoot.getChildFile ("unsaved").findChildFiles (juce::File::findFiles, false, "gig_*.syx");
    ASSERT_EQ (kept.size(), 1);
    // The kept copy carries the edit, not the keyboard's 77.
    EXPECT_EQ (wordsOf (kept[0])[34], (std::vector<juce::uint32> { 130 }));
    // The library tells them by the facts beside them.
    EXPECT_EQ (backups::readFacts (kept[0]).reason, backups::storedWord (backups::Reason::unsavedEdits));
    EXPECT_EQ (backups::readFacts (kept[0]).firmware, "1.6");
}

TEST_F (OfflineEditingTest, ClosingWithUnsavedChangesAsksFirst)
{
    const auto file = savedFromKeyboard ("gig.syx");
    unplugAndOpen (file);

    int quits = 0;
    // Nothing is modified yet, so the callback must run without any question.
    content->getSetupFlow().confirmQuit ([&] { ++quits; });
    pumpFor (20);
    EXPECT_EQ (quits, 1) << "nothing unsaved: no question";

    moveTiming (34, 130);
    // Cleared so the following box check sees only this quit's question.
    recorder->clear();
    // Cancel stops the quit, so the count stays at 1; OK further down lets it through and the
    // count reaches 2.
    recorder->answerCancel (true);
    content->getSetupFlow().confirmQuit ([&] { ++quits; });
    pumpFor (20);
    EXPECT_EQ (quits, 1);
    EXPECT_TRUE (hasBoxStartingWith ("The changes to gig.syx are not saved."));

    recorder->answerCancel (false);
    content->getSetupFlow().confirmQuit ([&] { ++quits; });
    pumpFor (20);
    EXPECT_EQ (quits, 2);
}

TEST_F (OfflineEditingTest, AFileThatFailsTheChecksDoesNotOpen)
{
    start();
    keyboard().unplug();
    ASSERT_TRUE (pumpUntil ([this] { return link().getConnection() == MidiController::Connection::none; }));

    const auto bad = home.getChildFile ("bad.syx");
    // Plain text, which fails the setup-file checks on open.
    bad.replaceWithText ("not a setup");
    info().loadSetupFrom (bad);
    pumpFor (50);

    EXPECT_FALSE (offline().isOpen());
    EXPECT_TRUE (hasBoxStartingWith ("The setup file bad.syx could not be opened:"));
}

//==============================================================================
// Where a setup goes: at the moment the scan probes the boot loader's port, a keyboard
// connected normally still takes it, whichever way it was sent.
namespace
{
    // One route by which a setup file reaches the app; name labels the test instance through
    // PrintTo and the name generator.
    struct Destination
    {
        const char* name;
        std::function<void (MainContent&, const juce::File&)> send;
    };
    // Found by gtest through argument-dependent lookup, so failure output shows the route's name
    // instead of raw bytes.
    void PrintTo (const Destination& d, std::ostream* os)     { *os << d.name; }
}

class SetupAtABootLoaderProbe : public OfflineEditingTest, public ::testing::WithParamInterface<Destination> {};

TEST_P (SetupAtABootLoaderProbe, GoesToTheKeyboardConnectedNormally)
{
    const auto file = savedFromKeyboard ("gig.syx");
    // The keyboard holds 20 while the file holds 90, so reaching 90 proves the file was written to
    // it.
    keyboard().setParam (34, { 20 });
    // Reads only parameter 34, so the connected pages show 20 before the send.
    startReadList ({ 34 });
    settle();
    keyboard().clearReceivedMessages();
    recorder->clear();

    waitForABootLoaderProbe();
    // Refreshed at the probe tick; "Load setup..." shows the app still treats the keyboard as
    // connected there.
    info().updateActionButtons();
    EXPECT_EQ (info().loadSetupButton.getButtonText(), "Load setup...");
    GetParam().send (*content, file);

    // On timeout, the title shows whether the file was opened offline instead of being written.
    ASSERT_TRUE (pumpUntil ([this] { return keyboard().getParam (34)[0] == 90u && idle(); }, 10000))
        << "nothing written to the keyboard; the title says: " << content->getSetupFlow().getTitle();
    EXPECT_FALSE (offline().isOpen());
    EXPECT_FALSE (content->getSetupFlow().getTitle().contains ("gig.syx"));
}

// Routes: the info page's load, a file dropped on the window at (10, 10), and the restore offer
// pointed at the file; instance names come from each Destination's name.
INSTANTIATE_TEST_SUITE_P (OfflineEditingTest, SetupAtABootLoaderProbe, ::testing::Values (
    Destination { "loadSetup", [] (MainContent& c, const juce::File& f) { c.getInfoPage()->loadSetupFrom (f); } },
    Destination { "droppedFile", [] (MainContent& c, const juce::File& f) { c.filesDropped ({ f.getFullPathName() }, 10, 10); } },
    Destination { "restoreAfterReset", [] (MainContent& c, const juce::File& f)
    {
        // offerRestore offers whatever lastBackup points to, here the saved file.
        c.getInfoPage()->setups.lastBackup = f;
        c.getInfoPage()->setups.offerRestore();
    } }),
    [] (const ::testing::TestParamInfo<Destination>& c) { return std::string (c.param.name); });

TEST_F (OfflineEditingTest, OkToATovisArrivalSendsTheFileAtABootLoaderProbeAndTheFileStaysOpenUntilThen)
{
    const auto file = savedFromKeyboard ("gig.syx");
    unplugAndOpen (file);
    moveTiming (34, 130);
    // Questions are held unanswered, so the arrival question stays open while the rest of the test
    // runs.
    recorder->holdAnswers (true);

    keyboard().plugIn();
    ASSERT_TRUE (pumpUntil ([this] { return hasBoxStartingWith ("A Tovi was connected while gig.syx was open."); }, 10000));

    // Unanswered, the edits are still the open file's: quitting asks.
    EXPECT_TRUE (offline().isModified());
    EXPECT_TRUE (content->getSetupFlow().getTitle().endsWith (" *")) << content->getSetupFlow().getTitle();
    int quits = 0;
    content->getSetupFlow().confirmQuit ([&quits] { ++quits; });
    pumpFor (20);
    EXPECT_TRUE (hasBoxStartingWith ("The changes to gig.syx are not saved."));

    waitForABootLoaderProbe();
    recorder->holdAnswers (false);
    // Held answers go to the questions in the order they were asked: first the arrival question,
    // then the quit question asked above.
    ASSERT_TRUE (recorder->answerHeld (true));      // the Tovi takes the file
    ASSERT_TRUE (recorder->answerHeld (false));     // the editor stays

    ASSERT_TRUE (pumpUntil ([this] { return keyboard().getParam (34)[0] == 130u && idle(); }, 10000))
        << "the title says: " << content->getSetupFlow().getTitle();
    settle();
    // Cancel to the quit question means the quit callback never ran.
    EXPECT_EQ (quits, 0);
    EXPECT_FALSE (offline().isOpen());
    EXPECT_FALSE (content->getSetupFlow().getTitle().contains ("gig.syx"));
}

TEST_F (OfflineEditingTest, OpeningAnotherFileOverUnsavedEditsAsksFirst)
{
    const auto first = savedFromKeyboard ("first.syx");
    // The second file differs from the first only in parameter 34, 110 against 90.
    keyboard().setParam (34, { 110 });
    startReadList ({ 34 });
    settle();
    const auto second = home.getChildFile ("second.syx");
    info().saveSetupTo (second);
    settle();
    unplugAndOpen (first);
    moveTiming (34, 130);
    info().updateActionButtons();
    EXPECT_EQ (info().loadSetupButton.getButtonText(), "Open setup...") << "a file's stand-in takes no setup";

    recorder->clear();
    // Cancel to the unsaved-changes question keeps the first file open with its edit of 130.
    recorder->answerCancel (true);
    info().loadSetupFrom (second);
    settle();
    EXPECT_TRUE (hasBoxStartingWith ("The changes to first.syx are not saved.\n\nOK opens second.syx without saving them"));
    EXPECT_EQ (offline().getFile(), first);
    EXPECT_TRUE (offline().isModified());
    EXPECT_EQ (timings().getSliderFor (34)->getValue(), 130.0);

    recorder->answerCancel (false);
    info().loadSetupFrom (second);
    // OK opens the second file, which shows its own 110 and is not marked modified.
    ASSERT_TRUE (pumpUntil ([&] { return offline().getFile() == second && timings().getSliderFor (34)->getValue() == 110.0; }, 10000));
    EXPECT_FALSE (offline().isModified());
}

//==============================================================================
// Whatever follows "A Tovi was connected...", the unsaved edits end up either in the open,
// still marked file or in a file under backups/unsaved that the user is told about.
class EditsAfterATovisArrival;

namespace
{
    // kept: the edits went to a file under backups/unsaved and the open file closed; stayOpen: the
    // file remains open and marked.
    enum class EditsEnd { kept, stayOpen };

    // One case of what follows the arrival question, with the box text that shows the case has
    // finished.
    struct Arrival
    {
        const char* name;
        const char* cancelTo;                                           // questions answered Cancel
        std::function<void (EditsAfterATovisArrival&)> before, during;  // before the plug-in, after the question
        EditsEnd end;
        const char* box;                                                // what the user is told
    };
    void PrintTo (const Arrival& a, std::ostream* os)     { *os << a.name; }
}

// Re-exports the keyboard and info page publicly because the case lambdas live outside the class.
class EditsAfterATovisArrival : public OfflineEditingTest, public ::testing::WithParamInterface<Arrival>
{
public:
    using OfflineEditingTest::keyboard;
    ToviClass& infoPage() const         { return info(); }
    // The connected keyboard's serial, recorded so a case can block that keyboard's backup folder.
    juce::String serial;

    void waitForAWrite()
    {
        // Ten seconds for at least one write to reach the keyboard after the question is answered.
        ASSERT_TRUE (pumpUntil ([this] { return ! receivedWrites().empty(); }, 10000));
    }
};

TEST_P (EditsAfterATovisArrival, AreNeverLost)
{
    const auto& arrival = GetParam();
    const auto file = savedFromKeyboard ("gig.syx");
    // Taken while still connected, before the unplug.
    serial = link().getIdentity().serial;
    unplugAndOpen (file);
    moveTiming (34, 130);
    // The keyboard's own value differs from the edit, so a write of 130 or its absence can be told
    // apart.
    keyboard().setParam (34, { 77 });
    if (arrival.before)
        arrival.before (*this);
    recorder->clear();
    // The question whose text matches cancelTo gets Cancel; the others get OK.
    recorder->answerCancelTo (arrival.cancelTo);

    keyboard().plugIn();
    ASSERT_TRUE (pumpUntil ([this] { return hasBoxStartingWith ("A Tovi was connected while gig.syx was open."); }, 10000));
    if (arrival.during)
        arrival.during (*this);
    // A longer limit than elsewhere, as the final box comes only after backups, writes or a
    // departure.
    ASSERT_TRUE (pumpUntil ([&] { return hasBoxStartingWith (arrival.box); }, 15000)) << content->getSetupFlow().getTitle();
    settle();
    // Reset so quitsAfterAsking sets its own answers.
    recorder->answerCancelTo ("");

    const auto kept = keptFiles();
    // Both branches check that the edits exist exactly once: either in a single kept file whose
    // path the user was told, or in the still-open, still-marked file that quitting asks about.
    if (arrival.end == EditsEnd::kept)
    {
        EXPECT_FALSE (offline().isOpen());
        ASSERT_EQ (kept.size(), 1);
        EXPECT_TRUE (hasBoxStartingWith ("The unsaved changes to gig.syx were kept in " + kept[0]));
        EXPECT_EQ (wordsOf (juce::File (kept[0]))[34], (std::vector<juce::uint32> { 130 }));
        EXPECT_EQ (quitsAfterAsking (false), 1) << "nothing unsaved is left to ask about";
    }
    else
    {
        EXPECT_TRUE (kept.isEmpty());
        EXPECT_TRUE (offline().isOpen());
        EXPECT_TRUE (offline().isModified());
        EXPECT_TRUE (content->getSetupFlow().getTitle().endsWith (" - gig.syx (firmware 1.6) *")) << content->getSetupFlow().getTitle();
        EXPECT_EQ (wordsOf (offline().currentSetup())[34], (std::vector<juce::uint32> { 130 }));
        EXPECT_EQ (quitsAfterAsking (false), 0) << "quitting asks while the edits are unsaved";
        EXPECT_TRUE (hasBoxStartingWith ("The changes to gig.syx are not saved."));
    }
}

INSTANTIATE_TEST_SUITE_P (OfflineEditingTest, EditsAfterATovisArrival, ::testing::Values (
    Arrival { "cancelWithTheKeptFileUnwritable", "A Tovi was connected",
              [] (EditsAfterATovisArrival& fixture)
              {
                  // Turning unsaved into a plain file makes keeping fail, so after Cancel the
                  // edits must stay in the open file.
                  const auto root = fixture.infoPage().setups.backupRoot;
                  root.createDirectory();
                  root.getChildFile ("unsaved").replaceWithText ("not a folder");
              },
              {}, EditsEnd::stayOpen, "The unsaved changes to gig.syx could not be kept:" },
    Arrival { "backupDeclined", "Go on with",
              [] (EditsAfterATovisArrival& fixture)
              {
                  // The keyboard's backup folder is a file: its backup fails.
                  const auto root = fixture.infoPage().setups.backupRoot;
                  root.createDirectory();
                  // The backup folder named by the serial is a plain file, so the backup fails;
                  // Cancel to going on without it leaves the edits kept.
                  root.getChildFile (fixture.serial).replaceWithText ("not a folder");
              },
              {}, EditsEnd::kept, "The unsaved changes to gig.syx were kept" },
    Arrival { "loadRefused", "",
              [] (EditsAfterATovisArrival& fixture) { fixture.keyboard().forceStatus (7, sysex::cmdWriteParam); },
              {}, EditsEnd::kept, "The unsaved changes to gig.syx were kept" },
    Arrival { "keyboardLeavesDuringTheWrite", "",
              [] (EditsAfterATovisArrival& fixture)
              { fixture.keyboard().injectFault (sim::SimulatedKeyboard::ReplyFault::noReply, sysex::cmdWriteParam); },
              [] (EditsAfterATovisArrival& fixture)
              {
                  fixture.waitForAWrite();
                  fixture.keyboard().unplug();
              },
              EditsEnd::stayOpen, "The Tovi went away before the setup of gig.syx was written to it." }),
    [] (const ::testing::TestParamInfo<Arrival>& c) { return std::string (c.param.name); });

//==============================================================================
// A file opened without the keyboard and saved holds what it held and what was edited:
// the stand-in's factory values of the other parameters are not the file's.
namespace
{
    // A setup file built to hold only some parameters, from a simulated keyboard of the given
    // firmware.
    struct HeldFile
    {
        const char* name;
        const char* firmware;               // of the keyboard the file came from
        std::function<bool (int)> holds;    // which of its parameters the file holds
    };
    void PrintTo (const HeldFile& h, std::ostream* os)     { *os << h.name; }
}

class SavingAnOpenFile : public OfflineEditingTest, public ::testing::WithParamInterface<HeldFile>
{
protected:
    // Saves under home, waits for the success box and returns the last box's text, or an empty
    // string if no box was recorded.
    juce::String saveAs (const juce::String& name)
    {
        recorder->clear();
        info().saveSetupTo (home.getChildFile (name));
        EXPECT_TRUE (pumpUntil ([this] { return hasBoxStartingWith ("The setup was saved to "); }, 10000));
        settle();
        return recorder->getBoxes().empty() ? juce::String() : recorder->getBoxes().back().text;
    }
};

TEST_P (SavingAnOpenFile, WritesWhatTheFileHeldAndTheEditsAndSaysWhyItGrew)
{
    // The file is built from this separate simulated keyboard with only the parameters holds
    // selects, then opened with the fixture's keyboard unplugged.
    sim::SimulatedKeyboard source (GetParam().firmware);
    source.setParam (34, { 90 });
    std::vector<setupfile::Entry> entries;
    // Every parameter index of the source's firmware, filtered through holds.
    for (auto index : readorder::wholeKeyboard (source.getFirmwareVersion()))
        if (GetParam().holds (index))
            entries.push_back ({ index, source.getParam (index) });
    const auto file = home.getChildFile ("held.syx");
    const auto bytes = setupfile::build (entries);
    ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));

    keyboard().unplug();
    start();
    ASSERT_TRUE (pumpUntil ([this] { return link().getConnection() == MidiController::Connection::none; }));
    info().loadSetupFrom (file);
    ASSERT_TRUE (pumpUntil ([this] { return content->isEditingWithoutKeyboard() && idle(); }, 10000));
    settle();

    // The pages edit it as a keyboard of the newest firmware that takes all of it.
    const auto firmware = offline().getFirmware().getFloatValue();
    const auto words = [firmware] (const juce::File& f) { return wordsOf (f, firmware); };
    // Every entry must parse, so none of the file's parameters is lost to the firmware choice.
    ASSERT_EQ (words (file).size(), entries.size()) << "firmware " << offline().getFirmware();

    // Untouched: the file's own parameters, nothing more.
    const auto untouchedBox = saveAs ("untouched.syx");
    EXPECT_EQ (words (home.getChildFile ("untouched.syx")), words (file));
    EXPECT_FALSE (untouchedBox.contains ("because you changed them")) << untouchedBox;

    // Edited: the edit joins them, and a parameter the file did not hold is named.
    moveTiming (34, 120);
    const auto editedBox = saveAs ("edited.syx");
    auto expected = words (file);
    // True for timingsOnly and olderFirmware; false for timingsButTheEditedOne, where the edit
    // adds index 34 to the file.
    const auto held34 = expected.count (34) != 0;
    expected[34] = { 120 };
    EXPECT_EQ (words (home.getChildFile ("edited.syx")), expected);
    EXPECT_EQ (wordsOf (offline().currentSetup(), firmware), expected) << "what a Tovi that comes is sent, or what is kept";
    // The saved box names parameter 34 only when the file did not hold it before, as in
    // timingsButTheEditedOne.
    EXPECT_EQ (editedBox.contains ("because you changed them: " + params::getName (34) + "."), ! held34) << editedBox;

    // Saved as the edited file, it holds the edit from now on.
    const auto againBox = saveAs ("again.syx");
    EXPECT_EQ (words (home.getChildFile ("again.syx")), expected);
    EXPECT_FALSE (againBox.contains ("because you changed them")) << againBox;
}

// Files with only the timings page, with it minus index 34, and with every parameter of firmware
// 1.1.
INSTANTIATE_TEST_SUITE_P (OfflineEditingTest, SavingAnOpenFile, ::testing::Values (
    HeldFile { "timingsOnly", "1.6", [] (int index)
    {
        const auto timings = readorder::timingsPage();
        return std::find (timings.begin(), timings.end(), index) != timings.end();
    } },
    HeldFile { "timingsButTheEditedOne", "1.6", [] (int index)
    {
        const auto timings = readorder::timingsPage();
        return index != 34 && std::find (timings.begin(), timings.end(), index) != timings.end();
    } },
    HeldFile { "olderFirmware", "1.1", [] (int) { return true; } }),
    [] (const ::testing::TestParamInfo<HeldFile>& c) { return std::string (c.param.name); });
