#include "support/LinkFixture.h"
#include "app/AppTexts.h"
#include "pages/info/InfoTexts.h"
#include "app/PortsGate.h"
#include "app/ReleaseControl.h"
#include "device/PortSwitch.h"
#include "model/ReadOrder.h"
#include "pages/DelayedWriter.h"
#include "pages/assignments/AssignmentsClass.h"
#include "pages/info/ToviClass.h"
#include "pages/timings/TimingClass.h"
#include "platform/PortsLock.h"

using namespace tovi;
using tovi::test::LinkFixture;
using tovi::test::Write;

// Releasing the keyboard for other programs from the window's header, and connecting again,
// against the simulated keyboard: what is written first, what is asked, what the ports do
// and what the information page and the header say.
class ReleaseTest : public LinkFixture
{
protected:
    void SetUp() override
    {
        LinkFixture::SetUp();
        setenv (ReleaseControl::portsExclusiveVariable, "1", 1);
    }

    void TearDown() override
    {
        LinkFixture::TearDown();
        unsetenv (ReleaseControl::portsExclusiveVariable);
    }

    void startConnectedAndClear()
    {
        startConnected();
        pumpFor (200);
        ASSERT_TRUE (pumpUntil ([this] { return listIdle() && ! DelayedWriter::anyPending (link()); }));
        keyboard().clearReceivedMessages();
        recorder->clear();
    }

    void moveTiming (int param, double value)
    {
        content->getTimingPage()->getSliderFor (param)->setValue (value, juce::sendNotificationSync);
    }

    bool portsOpen() const
    {
        return link().getPortSwitch().isInputOpen() || link().getPortSwitch().isOutputOpen();
    }

    void releaseAndConnectAgain()
    {
        content->releaseButton.triggerClick();
        ASSERT_TRUE (pumpUntil ([this] { return link().isReleased(); }, 3000));
        content->releaseButton.triggerClick();
        ASSERT_TRUE (pumpUntil ([this] { return link().isConnectedNormal() && listIdle() && pagesEnabled(); }, 5000));
    }

    // The information page and the header while released, or not.
    void expectShownReleased (bool released) const
    {
        auto* info = content->getInfoPage();
        EXPECT_EQ (info->connectHint.isVisible(), released);
        if (released)
            EXPECT_EQ (info->connectHint.getText(), "Released: other programs can use the Tovi");
        EXPECT_EQ (info->connectAgainButton.isVisible(), released);
        EXPECT_EQ (info->connectAgainButton.getButtonText(), "Connect again");
        EXPECT_FALSE (info->tryAgainButton.isVisible());
        EXPECT_FALSE (info->showMidiPortsLink.isVisible());
        EXPECT_EQ (content->releaseButton.getButtonText(), released ? "Connect again" : "Release the Tovi");
        EXPECT_TRUE (content->releaseButton.isEnabled());
    }
};

TEST_F (ReleaseTest, AnEditPendingIsWrittenBeforeThePortsCloseAndNothingIsSentWhileReleased)
{
    useManualClock();
    startConnectedAndClear();
    expectShownReleased (false);

    moveTiming (34, 90);
    ASSERT_TRUE (content->getTimingPage()->isWritePending());
    content->releaseButton.triggerClick();
    ASSERT_TRUE (pumpUntil ([this] { return link().isReleased(); }));

    EXPECT_EQ (receivedWriteValues(), (std::vector<Write> { { 34, 90 } }));
    EXPECT_FALSE (link().getPortSwitch().isInputOpen());
    EXPECT_FALSE (link().getPortSwitch().isOutputOpen());
    EXPECT_EQ (link().getConnection(), PageLink::Connection::none);
    EXPECT_FALSE (pagesEnabled());
    EXPECT_EQ (recorder->size(), 0);

    // Released, the link neither probes nor, after the hint's delay, says it found no Tovi.
    keyboard().clearReceivedMessages();
    skipTime (ToviClass::connectHintDelayMs + 1500);
    EXPECT_EQ (keyboard().getNumReceivedMessages(), 0);
    EXPECT_FALSE (portsOpen());
    expectShownReleased (true);

    // The page's button resumes at once, and the keyboard is read as on start-up.
    content->getInfoPage()->connectAgainButton.triggerClick();
    ASSERT_TRUE (pumpUntil ([this] { return link().isConnectedNormal() && listIdle() && pagesEnabled(); }, 3000));
    EXPECT_GT (countReceived (sysex::cmdIdentity), 0);
    EXPECT_FALSE (receivedReads().empty());
    EXPECT_FALSE (link().isReleased());
    expectShownReleased (false);
}

namespace
{
    // What was edited when the Tovi was released, and what the pages show once it has been
    // read again: an assignment edit waits for "Save", so nothing writes it first; a timing
    // edit waits for its quiet period, and goes out before the ports close.
    struct EditAtRelease
    {
        const char* name;
        enum class Edit { none, record, timing } edit;
        bool keyboardTakesTheEditMeanwhile;     // another program writes the same words while released
        std::vector<Write> writtenFirst;
        bool recordShownUnsaved;
    };

    void PrintTo (const EditAtRelease& c, std::ostream* os)     { *os << c.name; }

    const EditAtRelease editsAtRelease[] {
        { "noEdit",                EditAtRelease::Edit::none,   false, {},            false },
        { "unsavedRecord",         EditAtRelease::Edit::record, false, {},            true },
        { "unsavedRecordTakenMeanwhile", EditAtRelease::Edit::record, true, {},       false },
        { "pendingTiming",         EditAtRelease::Edit::timing, false, { { 34, 90 } }, false },
    };

    class ReleaseWithEdits : public ReleaseTest,
                             public ::testing::WithParamInterface<EditAtRelease> {};

    constexpr int octaveUpParam = params::assignment0 + octaveUpButton;

    std::vector<juce::uint32> octaveUpAsNote()
    {
        auto record = getDefaultAssignment (octaveUpButton);
        record.setKind (kindNote);
        juce::uint32 words[params::maxWords] {};
        packAssignment (record, words);
        return { words[0], words[1] };
    }
}

TEST_P (ReleaseWithEdits, NoEditIsLostByConnectingAgain)
{
    const auto& c = GetParam();
    startConnectedAndClear();
    auto& page = *content->getAssignmentsPage();
    const auto before = keyboard().getParam (octaveUpParam);
    const auto timingBefore = content->getTimingPage()->getSliderFor (34)->getValue();

    if (c.edit == EditAtRelease::Edit::record)
    {
        page.controlClicked (octaveUpButton);
        page.controlEditor.messageSelector.setSelectedItemIndex (kindNote, juce::sendNotificationSync);
        ASSERT_TRUE (page.deviceWords.isModified (octaveUpButton));
    }
    else if (c.edit == EditAtRelease::Edit::timing)
    {
        moveTiming (34, 90);
    }

    content->releaseButton.triggerClick();
    ASSERT_TRUE (pumpUntil ([this] { return link().isReleased(); }, 3000));
    EXPECT_EQ (receivedWriteValues(), c.writtenFirst);
    EXPECT_EQ (recorder->size(), 0) << "nothing to ask: every edit is either written or kept";

    if (c.keyboardTakesTheEditMeanwhile)
        keyboard().setParam (octaveUpParam, octaveUpAsNote());

    keyboard().clearReceivedMessages();
    content->releaseButton.triggerClick();
    ASSERT_TRUE (pumpUntil ([this] { return link().isConnectedNormal() && listIdle() && pagesEnabled(); }, 5000));
    EXPECT_EQ (receivedReads(), readorder::wholeKeyboard (link().getIdentity().firmwareVersion)) << "read as on start-up";
    EXPECT_TRUE (receivedWrites().empty());

    // The page shows the edit, unsaved, over what the keyboard holds now.
    const auto edited = c.edit == EditAtRelease::Edit::record;
    EXPECT_EQ (page.assignmentTable[octaveUpButton].getKind(), edited ? kindNote : kindNone);
    EXPECT_EQ (page.deviceWords.isModified (octaveUpButton), c.recordShownUnsaved);
    EXPECT_EQ (page.saveModifiedButton.isEnabled(), c.recordShownUnsaved);
    EXPECT_EQ (link().getDeviceState().isModified (octaveUpParam), c.recordShownUnsaved);
    EXPECT_EQ (keyboard().getParam (octaveUpParam), c.keyboardTakesTheEditMeanwhile ? octaveUpAsNote() : before);
    EXPECT_EQ (content->getTimingPage()->getSliderFor (34)->getValue(), c.edit == EditAtRelease::Edit::timing ? 90.0 : timingBefore);
    EXPECT_FALSE (link().getDeviceState().isModified (34));
    EXPECT_EQ (recorder->size(), 0);

    // "Save" writes the kept edit; a later read from the page replaces an edit again.
    if (c.recordShownUnsaved)
    {
        page.saveModifiedButton.triggerClick();
        ASSERT_TRUE (pumpUntil ([&] { return ! page.deviceWords.isModified (octaveUpButton) && listIdle(); }, 3000));
        EXPECT_EQ (receivedWrites(), (std::vector<int> { octaveUpParam }));
        EXPECT_EQ (keyboard().getParam (octaveUpParam), octaveUpAsNote());
    }
}

INSTANTIATE_TEST_SUITE_P (Edits, ReleaseWithEdits, ::testing::ValuesIn (editsAtRelease),
                          [] (const auto& edit) { return std::string (edit.param.name); });

// The edits are kept over the reading that connecting again starts, not for ever: the
// page's "Read all from Tovi" afterwards replaces an unsaved edit, as it always does.
TEST_F (ReleaseTest, AKeptEditGivesWayToALaterReadAll)
{
    startConnectedAndClear();
    auto& page = *content->getAssignmentsPage();
    page.controlClicked (octaveUpButton);
    page.controlEditor.messageSelector.setSelectedItemIndex (kindNote, juce::sendNotificationSync);

    releaseAndConnectAgain();
    ASSERT_TRUE (page.deviceWords.isModified (octaveUpButton));

    page.readParamsFromTovi.triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return ! page.deviceWords.isModified (octaveUpButton) && listIdle(); }, 5000));
    EXPECT_EQ (page.assignmentTable[octaveUpButton].getKind(), kindNone);
}

namespace
{
    // Connecting again from the header's button (true) or the information page's (false).
    class ReleaseWithPortsLock : public ReleaseTest,
                                 public ::testing::WithParamInterface<bool> {};
}

// Released, the editor lets go of the ports lock too, so tovi-rivi-cli can take the ports;
// "Connect again" while a command holds the lock waits for it as at start, touching no
// port, and connects once the command has finished.
TEST_P (ReleaseWithPortsLock, ACommandCanTakeThePortsAndConnectingAgainWaitsForIt)
{
    const auto lockName = "ToviRivi.test." + juce::String (juce::Random::getSystemRandom().nextInt64());
    start (lockName);
    ASSERT_TRUE (pumpUntil ([this] { return link().isConnectedNormal() && listIdle() && pagesEnabled(); }, 10000));

    platform::PortsLock command (lockName);
    EXPECT_FALSE (command.tryEnter()) << "connected, the editor holds the ports";

    content->releaseButton.triggerClick();
    ASSERT_TRUE (pumpUntil ([this] { return link().isReleased(); }, 3000));
    EXPECT_TRUE (command.tryEnter()) << "released, a command can have the ports";
    EXPECT_TRUE (command.isHeld());

    keyboard().clearReceivedMessages();
    auto& info = *content->getInfoPage();
    if (GetParam())
        content->releaseButton.triggerClick();
    else
        info.connectAgainButton.triggerClick();
    pumpFor (3 * PortsGate::retryMs);

    EXPECT_TRUE (info.connectHint.isVisible());
    EXPECT_TRUE (info.connectHint.getText().contains (appTexts::waitingText())) << info.connectHint.getText();
    EXPECT_FALSE (info.connectAgainButton.isVisible());
    EXPECT_FALSE (content->releaseButton.isEnabled()) << "connecting again is under way";
    EXPECT_EQ (keyboard().getNumReceivedMessages(), 0) << "no port touched while the command runs";
    EXPECT_FALSE (link().isConnectedNormal());

    command.exit();
    ASSERT_TRUE (pumpUntil ([this] { return link().isConnectedNormal() && listIdle() && pagesEnabled(); }, 10000));
    EXPECT_FALSE (receivedReads().empty());
    EXPECT_FALSE (info.connectHint.getText().contains (appTexts::waitingText()));
    expectShownReleased (false);
    EXPECT_FALSE (command.tryEnter()) << "connected again, the editor holds the ports again";

    stopContent();
    juce::File ("/tmp/" + lockName + ".lock").deleteFile();
}

INSTANTIATE_TEST_SUITE_P (Buttons, ReleaseWithPortsLock, ::testing::Values (true, false),
                          [] (const auto& button) { return std::string (button.param ? "header" : "page"); });

// Released while it still waits for a command at start, the editor stops waiting: the
// ports stay the command's and the next one's until "Connect again".
TEST_F (ReleaseTest, ReleasedWhileWaitingAtStartTheEditorLeavesTheLockAlone)
{
    const auto lockName = "ToviRivi.test." + juce::String (juce::Random::getSystemRandom().nextInt64());
    auto command = std::make_unique<platform::PortsLock> (lockName);
    ASSERT_TRUE (command->tryEnter());

    start (lockName);
    pumpFor (PortsGate::retryMs);
    content->releaseButton.triggerClick();
    ASSERT_TRUE (pumpUntil ([this] { return link().isReleased(); }, 3000));

    command = nullptr;
    pumpFor (3 * PortsGate::retryMs);
    platform::PortsLock next (lockName);
    EXPECT_TRUE (next.tryEnter()) << "the editor took the lock while released";
    EXPECT_EQ (keyboard().getNumReceivedMessages(), 0);
    expectShownReleased (true);
    next.exit();

    content->releaseButton.triggerClick();
    ASSERT_TRUE (pumpUntil ([this] { return link().isConnectedNormal() && listIdle() && pagesEnabled(); }, 10000));
    expectShownReleased (false);

    stopContent();
    juce::File ("/tmp/" + lockName + ".lock").deleteFile();
}

TEST_F (ReleaseTest, IdleReleasesAtOnceAndTheHeaderConnectsAgain)
{
    startConnectedAndClear();

    content->releaseButton.triggerClick();
    ASSERT_TRUE (pumpUntil ([this] { return link().isReleased(); }, 1000));
    EXPECT_FALSE (portsOpen());
    EXPECT_EQ (keyboard().getNumReceivedMessages(), 0);
    content->getInfoPage()->tryAgainButton.triggerClick();     // hidden, and no scan either
    pumpFor (1500);
    EXPECT_EQ (keyboard().getNumReceivedMessages(), 0);
    expectShownReleased (true);

    // No setup file opens meanwhile: the link looks for no ports, a file's stand-in included.
    EXPECT_FALSE (content->getInfoPage()->loadSetupButton.isEnabled());
    content->filesDropped ({ home.getChildFile ("Song.syx").getFullPathName() }, 10, 10);
    ASSERT_EQ (recorder->size(), 1);
    EXPECT_TRUE (recorder->getBoxes()[0].text.contains ("Connect again"));
    EXPECT_FALSE (content->isEditingWithoutKeyboard());
    recorder->clear();

    content->releaseButton.triggerClick();
    ASSERT_TRUE (pumpUntil ([this] { return link().isConnectedNormal() && listIdle() && pagesEnabled(); }, 3000));
    EXPECT_FALSE (receivedReads().empty());
    expectShownReleased (false);
    EXPECT_EQ (recorder->size(), 0);
}

namespace
{
    class ReleaseUnanswered : public ReleaseTest,
                              public ::testing::WithParamInterface<bool> {};
}

// The keyboard does not answer the pending edit's write: the user is asked whether to
// release anyway; Cancel keeps the ports, OK closes them.
TEST_P (ReleaseUnanswered, AsksAndCancelKeepsThePorts)
{
    const auto ok = GetParam();
    startConnectedAndClear();
    keyboard().injectFault (sim::SimulatedKeyboard::ReplyFault::noReply, sysex::cmdWriteParam);
    recorder->answerCancelTo (ok ? juce::String() : appTexts::releaseQuestion());

    moveTiming (34, 90);
    content->releaseButton.triggerClick();
    ASSERT_TRUE (pumpUntil ([this] { return hasBox (infoTexts::releaseText(), appTexts::releaseQuestion()); }, 5000));
    pumpFor (200);

    EXPECT_EQ (receivedWrites(), (std::vector<int> { 34 }));
    EXPECT_EQ (link().isReleased(), ok);
    EXPECT_EQ (portsOpen(), ! ok);
    EXPECT_EQ (link().isConnectedNormal(), ! ok);
    EXPECT_TRUE (content->releaseButton.isEnabled());
    EXPECT_EQ (content->releaseButton.getButtonText(), ok ? "Connect again" : "Release the Tovi");
}

INSTANTIATE_TEST_SUITE_P (Answers, ReleaseUnanswered, ::testing::Values (false, true),
                          [] (const auto& info) { return std::string (info.param ? "ok" : "cancel"); });

TEST_F (ReleaseTest, WithoutAKeyboardAnEditLeftToWriteAsks)
{
    startConnectedAndClear();
    recorder->answerCancelTo (appTexts::releaseQuestion());

    // The keyboard goes before the page's quiet period ends.
    keyboard().setAnswering (false);
    moveTiming (34, 90);
    link().forgetKeyboard();
    content->updateConnectionState();
    ASSERT_TRUE (content->getTimingPage()->isWritePending());

    content->releaseButton.triggerClick();
    EXPECT_TRUE (pumpUntil ([this] { return hasBox (infoTexts::releaseText(), appTexts::releaseQuestion()); }, 1000));
    EXPECT_FALSE (link().isReleased());
}

TEST_F (ReleaseTest, TheHeaderActionSitsBesideTheOthersAndIsHiddenWhereThePortsAreShared)
{
    start();
    auto& release = content->releaseButton;
    EXPECT_TRUE (release.isVisible());
    for (auto* other : std::initializer_list<juce::Component*> { &content->undoButton, &content->redoButton, &content->websiteLink,
                                                                  &content->helpLink, &content->progressBar })
        EXPECT_FALSE (release.getBounds().intersects (other->getBounds())) << other->getName();

    auto& bar = content->tabs.getTabbedButtonBar();
    const auto lastTab = content->getLocalArea (&bar, bar.getTabButton (bar.getNumTabs() - 1)->getBounds());
    EXPECT_LT (lastTab.getRight(), release.getX());
    stopContent();

    unsetenv (ReleaseControl::portsExclusiveVariable);
    start();
    EXPECT_FALSE (content->releaseButton.isShowing());
    EXPECT_EQ (content->releaseButton.getParentComponent(), nullptr);
}
