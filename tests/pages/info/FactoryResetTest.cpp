/*
 * Exercises the info page's factory reset against a simulated keyboard, and the factory
 * global-options word per firmware version. The FactoryReset fixture adds info-page access and a
 * filter that picks the reset commands out of the keyboard's received messages. Its parameterised
 * case varies the firmware, the expected length of the reset command and the reads in one
 * read-all. The plain tests cover a refused reset, a timeout, no keyboard, a stored serial, a
 * write queued during the reset and an unplug during it. FactoryGlobalOptions checks that the
 * model, the simulated memory and the pages agree on the factory word.
 */
#include "support/LinkFixture.h"
#include "pages/info/InfoTexts.h"
#include "model/ModelTexts.h"
#include "pages/info/ToviClass.h"
#include "pages/sensitivity/SensitivityClass.h"
#include "pages/velocity/VelocityCurvesClass.h"
#include "model/ReadOrder.h"
#include "pages/assignments/AssignmentsClass.h"
#include "sim/FactoryMemory.h"

using namespace tovi;
using tovi::test::LinkFixture;

namespace
{
    // The firmware string is handed to the simulated keyboard, commandLength is the expected byte
    // size of the reset message, and reads is how many reads one read-all sends for that firmware.
    struct ResetCase { const char* name; const char* firmware; int commandLength; size_t reads; };
    // Lets GoogleTest label a failing case by its name instead of dumping the struct's bytes.
    void PrintTo (const ResetCase& c, std::ostream* os)     { *os << c.name; }
}

class FactoryReset : public LinkFixture, public ::testing::WithParamInterface<ResetCase>
{
protected:
    ToviClass& info() const     { return *content->getInfoPage(); }

    std::vector<juce::MemoryBlock> resetCommands() const
    {
        // A message counts as a reset only if byte 6 holds the reset command id; the size check
        // keeps that index inside shorter messages.
        std::vector<juce::MemoryBlock> found;
        for (auto& m : keyboard().getReceivedMessages())
            if (m.getSize() > 6 && static_cast<const juce::uint8*> (m.getData())[6] == sysex::cmdFactoryReset)
                found.push_back (m);
        return found;
    }
};

TEST_P (FactoryReset, OneClickResetsTheKeyboardAndReadsEverythingBack)
{
    const auto& c = GetParam();
    keyboard().setFirmwareVersion (c.firmware);
    startConnected();

    keyboard().setParam (params::afterTouchPeriod, { 150 });
    content->getVelocityPage()->selectCurveSilently (1);
    auto& gainsPage = *content->getSensitivityPage();
    gainsPage.selectAllKeys();
    keyboard().clearReceivedMessages();
    recorder->answerCancel (true);      // the restore offered afterwards is declined

    // The backup's read-all runs first; a second click meanwhile starts nothing more.
    info().resetButton.triggerClick();
    info().resetButton.triggerClick();

    // Two read-alls are expected, the backup before the reset and the read-back after it, so
    // firmware 1.6 waits for 2 * 73 = 146 reads; one recorded box means only the setup dialog
    // appeared.
    ASSERT_TRUE (pumpUntil ([this, &c] { return receivedReads().size() == 2 * c.reads && listIdle() && pagesEnabled()
                                                  && recorder->size() == 1; }, 15000));

    const auto commands = resetCommands();
    ASSERT_EQ (commands.size(), 1u);
    EXPECT_EQ ((int) commands[0].getSize(), c.commandLength);
    // Only the 9-byte form carries a scope byte at index 7; the 8-byte command for firmware 1.1
    // ends before it.
    if (c.commandLength == 9)
    {
        EXPECT_EQ (static_cast<const juce::uint8*> (commands[0].getData())[7], sysex::scopeEverything);
    }

    EXPECT_FALSE (link().isFactoryResetInProgress());
    EXPECT_TRUE (info().resetButton.isEnabled());
    // Curve 1 was selected before the click, so index 4 shows the page was refreshed by the reset.
    EXPECT_EQ (content->getVelocityPage()->curveIndexSegment.getSelectedItemIndex(), 4);
    // The confirmed value must equal what the keyboard now holds, and that must differ from the
    // 150 set earlier, proving the reset changed it and the link read it back.
    EXPECT_EQ (link().getDeviceState().getConfirmed (params::afterTouchPeriod)[0], keyboard().getParam (params::afterTouchPeriod)[0]);
    EXPECT_NE (keyboard().getParam (params::afterTouchPeriod)[0], 150u);
    EXPECT_EQ (recorder->getBoxes()[0].title, infoTexts::setupTitle());
    // The reset and the read-back send only reads; with the restore declined, no write goes out.
    EXPECT_TRUE (receivedWrites().empty());

    // Every sensor deselected, and the gain slider gives way to "No key selected".
    for (int sensor = 0; sensor < sensitivity::numSensors; ++sensor)
        EXPECT_FALSE (gainsPage.isSelected (sensor)) << sensor;
    EXPECT_TRUE (gainsPage.noKeyLabel.isVisible());
    EXPECT_EQ (gainsPage.noKeyLabel.getText(), "No key selected");
    EXPECT_FALSE (gainsPage.gainSlider.isVisible());
}

// Each instance is named after its case, so test names end in firmware16WithScope or
// firmware11WithoutScope.
INSTANTIATE_TEST_SUITE_P (FactoryReset, FactoryReset, ::testing::Values (
    ResetCase { "firmware16WithScope", "1.6", 9, 73 },
    ResetCase { "firmware11WithoutScope", "1.1", 8, 42 }),
    [] (const auto& testCase) { return std::string (testCase.param.name); });

TEST_F (FactoryReset, RefusedResetShowsTheErrorAndReadsNothing)
{
    startConnected();
    // The keyboard answers the reset command with status 6, which must surface as errorText (6).
    keyboard().forceStatus (6, sysex::cmdFactoryReset);
    keyboard().clearReceivedMessages();

    info().resetButton.triggerClick();
    ASSERT_TRUE (pumpUntil ([this] { return hasBox ("Tovi Error", modelTexts::errorText (6)) && info().resetButton.isEnabled(); }));
    // Extra pumping gives any late read a chance to arrive before the read list is compared.
    pumpFor (200);
    // Only the backup's read-all, from before the reset.
    EXPECT_EQ (receivedReads(), readorder::wholeKeyboard (1.6f));
}

TEST_F (FactoryReset, SilentKeyboardTimesOutAndGivesTheActionsBack)
{
    useManualClock();
    startConnected();
    keyboard().injectFault (sim::SimulatedKeyboard::ReplyFault::noReply, sysex::cmdFactoryReset);

    info().resetButton.triggerClick();
    ASSERT_TRUE (pumpUntil ([this] { return countReceived (sysex::cmdFactoryReset) == 1; }));
    // Stopping 100 ms short of the timeout shows the reset is still pending; the next 100 ms reach
    // the timeout exactly and end it with noAnswer.
    skipTime (MidiController::factoryResetTimeoutMs - 100);
    EXPECT_TRUE (link().isFactoryResetInProgress());
    skipTime (100);
    ASSERT_TRUE (pumpUntil ([this] { return hasBox ("Tovi Error", modelTexts::errorText (sysex::noAnswer)); }));
    EXPECT_TRUE (info().resetButton.isEnabled());
    EXPECT_FALSE (link().isFactoryResetInProgress());
}

TEST_F (FactoryReset, WithoutKeyboardNothingHappens)
{
    keyboard().unplug();
    useManualClock();
    start();
    // Lets the link's scans run on the manual clock so the missing keyboard is established before
    // the reset is asked for.
    skipTime (1200);
    // startFactoryReset returns a status code, 0 when the reset started, and here keyboardNotFound
    // without sending anything.
    EXPECT_EQ (info().startFactoryReset(), sysex::keyboardNotFound);
    EXPECT_EQ (keyboard().getNumReceivedMessages(), 0);
    EXPECT_EQ (recorder->size(), 0);
}

TEST_F (FactoryReset, StoredSerialOfAnotherKeyboardIsKeptAndEverythingIsRead)
{
    start();
    // A stored serial that does not match the connected keyboard must trigger no reset and be left
    // unchanged, while the normal read-all of 73 reads still runs.
    content->settings->setValue (MainContent::resetKey, "00000000000000000000ABCD");
    ASSERT_TRUE (pumpUntil ([this] { return link().isConnectedNormal() && listIdle() && receivedReads().size() == 73; }, 10000));
    EXPECT_EQ (countReceived (sysex::cmdFactoryReset), 0);
    EXPECT_EQ (content->settings->getValue (MainContent::resetKey), "00000000000000000000ABCD");
}

// While the reset waits for its acknowledge the pages are disabled, and a write asked for
// meanwhile waits instead of taking the acknowledge's place: the reset ends on its reply,
// then the write goes out and everything is read back.
TEST_F (FactoryReset, AWriteAskedForDuringTheResetWaitsForItsAcknowledge)
{
    startConnected();
    recorder->answerCancel (true);
    // Holding replies keeps the reset's acknowledge back, so the write below is asked for while
    // the reset is still open.
    keyboard().setHoldingReplies (true);
    keyboard().clearReceivedMessages();

    ASSERT_EQ (info().startFactoryReset(), 0);
    EXPECT_FALSE (pagesEnabled());
    link().writeSingle (params::afterTouchPeriod);
    pumpFor (100);
    EXPECT_TRUE (receivedWrites().empty());
    // The write sits in the queue instead of being sent.
    EXPECT_EQ (link().getNumWaitingRequests(), 1);

    keyboard().setHoldingReplies (false);
    keyboard().releaseHeldReplies();
    ASSERT_TRUE (pumpUntil ([this] { return receivedReads().size() == 73 && receivedWrites().size() == 1 && listIdle()
                                            && pagesEnabled(); }, 15000));
    EXPECT_FALSE (link().isFactoryResetInProgress());
    const auto commands = receivedCommands();
    // The reset is the first command received, so the queued write did not go out ahead of it.
    EXPECT_EQ (commands.front(), (int) sysex::cmdFactoryReset);
    EXPECT_EQ (receivedWrites(), std::vector<int> { params::afterTouchPeriod });
}

// A keyboard unplugged before it acknowledges ends the reset at once; the link is free for
// the next keyboard, which is read as usual.
TEST_F (FactoryReset, AKeyboardUnpluggedDuringTheResetEndsIt)
{
    startConnected();
    // With answering off the reset is never acknowledged, so only the unplug can end it.
    keyboard().setAnswering (false);
    ASSERT_EQ (info().startFactoryReset(), 0);

    keyboard().unplug();
    ASSERT_TRUE (pumpUntil ([this] { return ! link().isConnectedNormal(); }, 5000));
    EXPECT_FALSE (link().isFactoryResetInProgress());
    EXPECT_FALSE (link().isBusy());
    EXPECT_TRUE (hasBox ("Tovi Error", modelTexts::errorText (sysex::keyboardNotFound)));

    keyboard().setAnswering (true);
    keyboard().clearReceivedMessages();
    keyboard().plugIn();
    ASSERT_TRUE (pumpUntil ([this] { return link().isConnectedNormal() && receivedReads().size() == 73 && listIdle(); }, 10000));
    EXPECT_TRUE (pagesEnabled());
}

namespace
{
    // word is the factory global-options word expected for that firmware.
    struct FactoryWordCase { const char* name; const char* firmware; juce::uint32 word; };
    void PrintTo (const FactoryWordCase& c, std::ostream* os)     { *os << c.name; }
}

class FactoryGlobalOptions : public LinkFixture, public ::testing::WithParamInterface<FactoryWordCase> {};

// One factory word per firmware, the same in the model, in the simulated keyboard's memory,
// and in what the pages take the keyboard to hold once it was reset.
TEST_P (FactoryGlobalOptions, TheModelTheKeyboardAndThePagesAgree)
{
    const auto& c = GetParam();
    keyboard().setFirmwareVersion (c.firmware);
    const auto version = keyboard().getFirmwareVersion();

    // The model's factory word and the word at that parameter's offset in the simulated factory
    // memory must both match the case.
    EXPECT_EQ (factoryGlobalOptionsWord (version), c.word);
    EXPECT_EQ (sim::factory::makeMemory (version)[(size_t) sim::protocol::wordOffset (params::globalOptions)], c.word);

    startConnected();
    // The keyboard is given a different value, so the confirmed word below must come from the
    // factory state shown on the pages, not from the keyboard.
    keyboard().setParam (params::globalOptions, { 0x123u });
    content->showFactoryStateOnPages();
    EXPECT_EQ (link().getDeviceState().getConfirmed (params::globalOptions)[0], c.word);

    // The page's own reset writes the word it shows, which is the factory word too.
    keyboard().clearReceivedMessages();
    // The assignments page's reset writes the word it shows; afterwards keyboard and confirmed
    // state must both hold the factory word.
    content->getAssignmentsPage()->resetAll();
    ASSERT_TRUE (pumpUntil ([this] { return ! receivedWrites().empty() && listIdle(); }, 15000));
    EXPECT_EQ (keyboard().getParam (params::globalOptions)[0], c.word);
    EXPECT_EQ (link().getDeviceState().getConfirmed (params::globalOptions)[0], c.word);
}

// Each firmware band is tested at two versions, such as 1.1 and 1.15, which must share the same
// word.
INSTANTIATE_TEST_SUITE_P (FactoryReset, FactoryGlobalOptions, ::testing::Values (
    FactoryWordCase { "firmware11", "1.1", 0u },
    FactoryWordCase { "firmware115", "1.15", 0u },
    FactoryWordCase { "firmware12", "1.2", 0x10u },
    FactoryWordCase { "firmware125", "1.25", 0x10u },
    FactoryWordCase { "firmware13", "1.3", 0x610u },
    FactoryWordCase { "firmware16", "1.6", 0x610u }),
    [] (const auto& testCase) { return std::string (testCase.param.name); });
