#include "support/LinkFixture.h"
#include "app/OfflineSetup.h"
#include "model/SetupFile.h"
#include "pages/info/ToviClass.h"
#include "pages/timings/TimingClass.h"
#include "model/ReadOrder.h"

using namespace tovi;
using tovi::test::LinkFixture;

namespace
{
    std::map<int, std::vector<juce::uint32>> wordsOf (const juce::File& file)
    {
        juce::MemoryBlock data;
        file.loadFileAsData (data);
        const auto parsed = setupfile::parse (data.getData(), data.getSize(), 1.6f);
        std::map<int, std::vector<juce::uint32>> words;
        for (auto& entry : parsed.entries)
            words[entry.index] = entry.words;
        return words;
    }
}

// A setup file edited with no keyboard on the desk, saved, and sent to a keyboard that
// comes later: the pages work on a stand-in keyboard of the file's firmware.
class OfflineEditingTest : public LinkFixture
{
protected:
    ToviClass& info() const                 { return *content->getInfoPage(); }
    TimingClass& timings() const            { return *content->getTimingPage(); }
    OfflineSetup& offline() const           { return content->getOfflineSetup(); }

    bool idle() const       { return listIdle() && pagesEnabled() && ! timings().isWritePending() && ! info().isBackupRunning(); }

    void settle()
    {
        pumpFor (100);
        ASSERT_TRUE (pumpUntil ([this] { return idle(); }, 10000));
        pumpFor (100);
    }

    // A setup saved from the keyboard, whose note interval time is 90 ms.
    juce::File savedFromKeyboard (const juce::String& name)
    {
        keyboard().setParam (34, { 90 });
        startConnected();
        settle();
        auto file = home.getChildFile (name);
        info().saveSetupTo (file);
        pumpUntil ([&] { return file.existsAsFile() && idle(); });
        settle();
        return file;
    }

    void unplugAndOpen (const juce::File& file)
    {
        keyboard().unplug();
        ASSERT_TRUE (pumpUntil ([this] { return ! link().isConnected(); }));
        ASSERT_TRUE (info().loadSetupButton.isEnabled());
        EXPECT_EQ (info().loadSetupButton.getButtonText(), "Open setup...");

        info().loadSetupFrom (file);
        ASSERT_TRUE (pumpUntil ([this] { return content->isEditingWithoutKeyboard() && idle(); }, 10000));
        settle();
    }

    void moveTiming (int param, double value)
    {
        timings().getSliderFor (param)->setValue (value, juce::sendNotificationSync);
        settle();
    }

    bool hasBoxStartingWith (const juce::String& text) const
    {
        for (auto& box : recorder->getBoxes())
            if (box.text.startsWith (text))
                return true;
        return false;
    }
};

TEST_F (OfflineEditingTest, AFileOpenedEditedAndSavedWithoutTheKeyboardKeepsEveryOtherByte)
{
    const auto original = savedFromKeyboard ("original.syx");
    unplugAndOpen (original);

    EXPECT_TRUE (content->getTitle().endsWith (" - original.syx (firmware 1.6)")) << content->getTitle();
    EXPECT_EQ (timings().getSliderFor (34)->getValue(), 90.0) << "the pages show the file";
    EXPECT_FALSE (info().resetButton.isEnabled()) << "no factory reset of a file";

    // Saved untouched: the same bytes.
    const auto copy = home.getChildFile ("copy.syx");
    info().saveSetupTo (copy);
    settle();
    juce::MemoryBlock a, b;
    original.loadFileAsData (a);
    copy.loadFileAsData (b);
    EXPECT_EQ (a, b);

    // An edit marks the title; saving clears the mark and the file has the edit only.
    moveTiming (34, 120);
    EXPECT_TRUE (offline().isModified());
    EXPECT_TRUE (content->getTitle().endsWith (" *"));

    const auto edited = home.getChildFile ("edited.syx");
    info().saveSetupTo (edited);
    settle();
    EXPECT_FALSE (offline().isModified());
    EXPECT_TRUE (content->getTitle().endsWith (" - edited.syx (firmware 1.6)")) << content->getTitle();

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
    keyboard().clearReceivedMessages();

    keyboard().plugIn();
    ASSERT_TRUE (pumpUntil ([this] { return hasBoxStartingWith ("A Tovi was connected while gig.syx was open."); }, 10000));
    ASSERT_TRUE (pumpUntil ([this] { return keyboard().getParam (34)[0] == 130u && idle(); }, 10000));
    settle();

    EXPECT_EQ (info().setups.backupRoot.findChildFiles (juce::File::findFiles, true, "*.syx").size(), 1) << "backed up first";
    EXPECT_FALSE (offline().isOpen());
    EXPECT_FALSE (content->getTitle().contains ("gig.syx"));
    EXPECT_EQ (timings().getSliderFor (34)->getValue(), 130.0);
}

TEST_F (OfflineEditingTest, AKeyboardThatComesIsLeftAsItIsWhenTheUserSaysSoAndTheUnsavedEditsAreKept)
{
    const auto file = savedFromKeyboard ("gig.syx");
    unplugAndOpen (file);
    moveTiming (34, 130);
    keyboard().setParam (34, { 77 });
    keyboard().clearReceivedMessages();
    recorder->answerCancel (true);

    keyboard().plugIn();
    ASSERT_TRUE (pumpUntil ([this] { return hasBoxStartingWith ("The unsaved changes to gig.syx were kept in "); }, 10000));
    settle();

    EXPECT_TRUE (receivedWriteValues().empty()) << "nothing written unasked";
    EXPECT_EQ (timings().getSliderFor (34)->getValue(), 77.0) << "the page shows what the keyboard holds";

    const auto kept = info().setups.backupRoot.getChildFile ("unsaved").findChildFiles (juce::File::findFiles, false, "gig_*.syx");
    ASSERT_EQ (kept.size(), 1);
    EXPECT_EQ (wordsOf (kept[0])[34], (std::vector<juce::uint32> { 130 }));
}

TEST_F (OfflineEditingTest, ClosingWithUnsavedChangesAsksFirst)
{
    const auto file = savedFromKeyboard ("gig.syx");
    unplugAndOpen (file);

    int quits = 0;
    content->confirmQuit ([&] { ++quits; });
    pumpFor (20);
    EXPECT_EQ (quits, 1) << "nothing unsaved: no question";

    moveTiming (34, 130);
    recorder->clear();
    recorder->answerCancel (true);
    content->confirmQuit ([&] { ++quits; });
    pumpFor (20);
    EXPECT_EQ (quits, 1);
    EXPECT_TRUE (hasBoxStartingWith ("The changes to gig.syx are not saved."));

    recorder->answerCancel (false);
    content->confirmQuit ([&] { ++quits; });
    pumpFor (20);
    EXPECT_EQ (quits, 2);
}

TEST_F (OfflineEditingTest, AFileThatFailsTheChecksDoesNotOpen)
{
    start();
    keyboard().unplug();
    ASSERT_TRUE (pumpUntil ([this] { return link().isScanBusy() == false && ! link().isConnected(); }));

    const auto bad = home.getChildFile ("bad.syx");
    bad.replaceWithText ("not a setup");
    info().loadSetupFrom (bad);
    pumpFor (50);

    EXPECT_FALSE (offline().isOpen());
    EXPECT_TRUE (hasBoxStartingWith ("The setup file bad.syx could not be opened:"));
}
