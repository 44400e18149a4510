/*
 * Drives the information page's firmware upgrade end to end against a simulated keyboard and a
 * local update server, whose address reaches the editor through the TOVI_UPDATE_SERVER_URL
 * environment variable. Each test connects the keyboard, then starts a check, an upgrade or a file
 * upgrade. It pumps the message loop until a condition holds and then inspects the recorded
 * message boxes, the page widgets, the sysex commands the keyboard received, the stored settings
 * and the server's request log. Server faults, forced boot-loader statuses, held replies and
 * unplugging inject failures at chosen points. Parameterised suites run one body over tables of
 * server faults, unplug points and bad files.
 */
#include "support/LinkFixture.h"
#include "app/AppTexts.h"
#include "pages/info/InfoTexts.h"
#include "model/ModelTexts.h"
#include "UpdateServer.h"
#include "pages/info/ToviClass.h"
#include "pages/velocity/VelocityCurvesClass.h"
#include "sim/FirmwareImage.h"
#include "app/OnlineServices.h"
#include "cli/HeadlessHost.h"
#include "EditorVersion.h"
#include "pages/PageStyle.h"

using namespace tovi;
using tovi::test::LinkFixture;

namespace
{
    // Text of the box and status after a successful upgrade; several tests wait for exactly this
    // string, so it must match the page's wording character for character.
    const juce::String upgraded ("TOVI SUCCESSFULLY UPGRADED\n\nDisconnect USB cable");

    // Builds the failure box text by wrapping the model's own error text for the code, so the
    // tests follow any change to that wording.
    juce::String upgradeFailed (int code)
    {
        return "ERROR WHILE UPGRADING DEVICE\n\n" + modelTexts::errorText (code) + "\n\nDisconnect USB cable and try again";
    }
}

// The information page against the simulated keyboard and the update-server stand-in.
class UpgradeTest : public LinkFixture
{
protected:
    // The base fixture is set up first, then the server starts. The environment variable is set
    // only after start() succeeds, because getBaseUrl() is needed for its value; the last argument
    // 1 overwrites a value left by an earlier test.
    void SetUp() override
    {
        LinkFixture::SetUp();
        tools::UpdateServer::Options options;
        // Used by the "slow" fault; 1500 ms outlasts the read-all in
        // SlowServerLeavesTheWindowAndTheKeyboardResponsive, so the online check is still pending
        // when the keyboard is idle.
        options.slowDelayMs = 1500;
        server = std::make_unique<tools::UpdateServer> (options);
        ASSERT_TRUE (server->start());
        setenv ("TOVI_UPDATE_SERVER_URL", server->getBaseUrl().toRawUTF8(), 1);
    }

    // The fixture is torn down while the server still exists, so the editor ends with its address
    // still answering; only then is the server destroyed and the variable cleared for the next
    // test.
    void TearDown() override
    {
        LinkFixture::TearDown();
        server = nullptr;
        unsetenv ("TOVI_UPDATE_SERVER_URL");
    }

    // Dereferences the page pointer without a check; valid only between start() and stopContent().
    ToviClass& info() const     { return *content->getInfoPage(); }

    // Fails if the check button is disabled, which is how several tests confirm that an earlier
    // action has fully ended before a new one starts.
    void clickCheck()
    {
        ASSERT_TRUE (info().checkButton.isEnabled());
        info().checkButton.triggerClick();
    }

    // Both conditions are required: the transfer can report finished while the link still marks
    // the upgrade as running, and the reverse.
    bool ended() const          { return link().isTransferFinished() && ! link().isUpgradeInProgress(); }
    // Compares the simulated flash byte for byte with the image the server hands out.
    bool flashHoldsServerImage() const      { return keyboard().getFlash() == server->getImage(); }

    // Counts every recorded box whose title matches, so a question shown twice counts 2; the text
    // is not compared.
    int countBoxes (const juce::String& title) const
    {
        int n = 0;
        for (auto& box : recorder->getBoxes())
            n += box.title == title ? 1 : 0;
        return n;
    }

    // The server goes away; its address stays, with nothing listening there any more.
    void stopServer()
    {
        // The port is read before the server is destroyed, because the pointer is null afterwards.
        const auto port = server->getPort();
        server = nullptr;
        // A URL on the same port with nothing listening, so requests fail to connect rather than
        // find no URL at all.
        setenv ("TOVI_UPDATE_SERVER_URL", ("http://127.0.0.1:" + juce::String (port) + "/").toRawUTF8(), 1);
    }

    std::unique_ptr<tools::UpdateServer> server;
};

// Full path: question, download, boot loader, 384 blocks, success box. The keyboard is then
// replugged and the factory reset and the restore of the pre-upgrade backup are checked.
TEST_F (UpgradeTest, WholeUpgradeThenResetWhenTheKeyboardComesBack)
{
    // A non-default parameter value, set before connecting, that the backup must capture and the
    // restore must bring back after the reset.
    keyboard().setParam (params::afterTouchPeriod, { 150 });
    startConnected();
    info().setups.backupRoot = home.getChildFile ("backups");
    // Clears earlier traffic so countReceived below counts only what this upgrade sent.
    keyboard().clearReceivedMessages();
    clickCheck();

    ASSERT_TRUE (pumpUntil ([this] { return ended(); }, 60000));
    // The question quotes the keyboard's current version, 1.6; the server offers 1.7, as the
    // request log checked at the end shows.
    EXPECT_TRUE (hasBox ("Tovi Firmware", firmware::questionText (info().upgrade.updateInfo, 1.6f)));
    EXPECT_TRUE (hasBox ("Tovi Info", upgraded));
    EXPECT_EQ (info().statusLine.getText(), "TOVI SUCCESSFULLY UPGRADED");
    EXPECT_FALSE (info().cableWarning.isVisible());
    EXPECT_FALSE (info().checkButton.isEnabled());
    EXPECT_TRUE (flashHoldsServerImage());
    EXPECT_EQ (keyboard().getFirmwareVersionText(), "1.7");
    EXPECT_EQ (countReceived (sysex::cmdFirmwareBlock), 384);
    // The stored reset key holds the programmed keyboard's serial; it marks the keyboard for one
    // factory reset when it reconnects.
    EXPECT_EQ (content->settings->getValue (MainContent::resetKey), link().getIdentity().serial);

    // Re-plugged, it comes back in normal mode: the key is used once for a factory reset.
    keyboard().clearReceivedMessages();
    keyboard().unplug();
    // The keyboard must first be seen as gone before it is plugged in again; otherwise the
    // reconnection may not be observed as a new one.
    ASSERT_TRUE (pumpUntil ([this] { return ! link().isConnectedBootLoader(); }, 5000));
    keyboard().plugIn();
    ASSERT_TRUE (pumpUntil ([this] { return link().isConnectedNormal() && countReceived (sysex::cmdFactoryReset) == 1 && listIdle()
                                            && receivedReads().size() >= 73; }, 20000));
    // Once used for the reset, the key is removed, so a later reconnection does not reset again.
    EXPECT_FALSE (content->settings->containsKey (MainContent::resetKey));
    EXPECT_EQ (info().firmwareValue.getText(), "1.7");

    // The setup backed up before the upgrade is offered (the recorder answers OK) and restored.
    ASSERT_TRUE (pumpUntil ([this] { return receivedWrites().size() == 73 && receivedReads().size() == 146 && listIdle(); }, 20000));
    EXPECT_EQ (keyboard().getParam (params::afterTouchPeriod), std::vector<juce::uint32> { 150u });
    // Exactly one backup file exists under the keyboard's serial, so the restore used the backup
    // made before the upgrade and no second one was written.
    EXPECT_EQ (info().setups.backupRoot.getChildFile (link().getIdentity().serial).getNumberOfChildFiles (juce::File::findFiles, "*.syx"), 1);
    EXPECT_EQ (countBoxes (infoTexts::setupTitle()), 1);

    // The request log is joined into one string and searched, so the query is checked as the
    // editor actually sent it.
    const auto requests = server->getRequests();
    EXPECT_TRUE (requests.joinIntoString ("\n").contains ("GET /fwUpgrader/downloadFirmware.php?udid="));
    EXPECT_TRUE (requests.joinIntoString ("\n").contains ("&newFwVersion=1.7&fwVersion=1.6&newFwLenght=49148&newFwChecksum="));
}

// Declining the firmware question leaves nothing behind: no image is held, the status line stays
// hidden and the keyboard is never sent to its boot loader.
TEST_F (UpgradeTest, CancelLeavesTheImageAndReenablesTheActions)
{
    startConnected();
    recorder->answerCancel (true);
    clickCheck();

    // Waits for both the one question box and the re-enabled button; the button alone could be
    // enabled before the box is shown.
    ASSERT_TRUE (pumpUntil ([this] { return countBoxes ("Tovi Firmware") == 1 && info().checkButton.isEnabled(); }));
    EXPECT_EQ (info().upgrade.firmwareImage.getSize(), 0u);
    EXPECT_FALSE (info().statusLine.isVisible());
    EXPECT_EQ (countReceived (sysex::cmdEnterBootLoader), 0);
}

// The model says where the firmware stands; the page colours the status line for it.
TEST (FirmwareStatusColour, FollowsTheComparison)
{
    using firmware::Comparison;
    // One fixed ARGB value for each comparison result; a change to any page colour shows up here.
    const std::pair<Comparison, juce::uint32> cases[] {
        { Comparison::newerAvailable, 0xFF009E37u },
        { Comparison::same, 0xFFFF7300u },
        { Comparison::keyboardNewer, 0xFFDE0000u },
    };

    // The comparison is cast to int and streamed into the failure message, so a failing case names
    // its enum value.
    for (auto [comparison, argb] : cases)
        EXPECT_EQ (FirmwareUpgradeController::comparisonColour (comparison).getARGB(), argb) << (int) comparison;
}

//==============================================================================
struct ServerFaultCase { const char* fault; juce::String title; juce::String text; };
// Lets gtest print the fault name for a failing case instead of the raw bytes of the struct.
void PrintTo (const ServerFaultCase& c, std::ostream* os)     { *os << c.fault; }

// Reuses the whole UpgradeTest fixture, so each fault case gets its own server and keyboard.
class UpgradeServerFault : public UpgradeTest, public ::testing::WithParamInterface<ServerFaultCase> {};

// For each server fault, the expected box appears, the check button comes back, and the keyboard
// receives no message at all, because clearReceivedMessages runs just before the click.
TEST_P (UpgradeServerFault, EndsWithItsMessageAndSendsNothing)
{
    startConnected();
    server->setFault (GetParam().fault);
    keyboard().clearReceivedMessages();
    clickCheck();

    // Both conditions are waited on together; the box can appear before the page re-enables the
    // check button.
    ASSERT_TRUE (pumpUntil ([this] { return hasBox (GetParam().title, GetParam().text) && info().checkButton.isEnabled(); }, 10000));
    EXPECT_EQ (keyboard().getNumReceivedMessages(), 0);
    EXPECT_FALSE (link().isFirmwareReady());
    EXPECT_FALSE (info().progressBar.isVisible());
}

namespace
{
    // Prefix shared by every download error box; each case appends the server-specific reason.
    juce::String fileError (const char* what)     { return juce::String ("Error While downloading firmware file\n") + what; }
}

// The first seven faults end in a download error under "Tovi Error"; the last three end as a
// failed check under "Error" with the check-failed text. The name generator turns '-' into '_'
// because gtest accepts only letters, digits and underscores in test names.
INSTANTIATE_TEST_SUITE_P (FirmwareUpgrade, UpgradeServerFault, ::testing::Values (
    ServerFaultCase { "error-size", "Tovi Error", fileError ("Wrong firmware size found on server") },
    ServerFaultCase { "error-user", "Tovi Error", fileError ("User does not exist in server bases") },
    ServerFaultCase { "error-firmware", "Tovi Error", fileError ("Requested firmware does not exist in server bases") },
    ServerFaultCase { "wrong-size", "Tovi Error", fileError ("Unexpected file size\nExpected: 49148\nReceived: 49144") },
    ServerFaultCase { "wrong-checksum", "Tovi Error", fileError ("File checksum mismatch") },
    ServerFaultCase { "wrong-version", "Tovi Error", fileError ("Firmware version not found in the file") },
    ServerFaultCase { "corrupt-first-word", "Tovi Error", fileError ("Corrupted first word") },
    ServerFaultCase { "no-marker", "Error", modelTexts::checkFailedText() },
    ServerFaultCase { "four-fields", "Error", modelTexts::checkFailedText() },
    ServerFaultCase { "http-error", "Error", modelTexts::checkFailedText() }),
    [] (const auto& testCase) { return juce::String (testCase.param.fault).replaceCharacter ('-', '_').toStdString(); });

// The keyboard leaves while its image downloads. The download that ends afterwards arms
// nothing and says so; the next keyboard, found in its boot loader, is asked about (declined
// here) and never programmed unasked.
TEST_F (UpgradeTest, ADownloadEndingAfterTheKeyboardLeftArmsNothing)
{
    // The "held-download" fault keeps the download open until the fault is changed, so the
    // keyboard can be unplugged while the download is still running.
    startConnected();
    server->setFault ("held-download");
    clickCheck();
    // Waits until the server has logged the download request, so the unplug happens mid-download
    // and not during the check.
    ASSERT_TRUE (pumpUntil ([this] { return server->getRequests().joinIntoString ("\n").contains ("downloadFirmware.php"); }, 10000));

    keyboard().unplug();
    ASSERT_TRUE (pumpUntil ([this] { return ! link().isConnectedNormal(); }, 5000));
    // Setting "none" releases the held download, letting it finish after the keyboard has gone.
    server->setFault ("none");
    ASSERT_TRUE (pumpUntil ([this] { return ! info().upgrade.isRequestRunning(); }, 10000));
    // The finished download reports that the keyboard left instead of arming the link;
    // isFirmwareReady stays false.
    EXPECT_EQ (info().statusLine.getText(), infoTexts::keyboardLeftText());
    EXPECT_TRUE (info().statusLine.isVisible());
    EXPECT_FALSE (info().progressBar.isVisible());
    EXPECT_FALSE (link().isFirmwareReady());

    recorder->answerCancel (true);
    keyboard().clearReceivedMessages();
    // Plugged in with the argument true, the keyboard comes up in its boot loader and the page
    // asks again.
    keyboard().plugIn (true);
    // Two question boxes: the first, for the original check, was accepted by default, and the
    // second, for the boot-loader keyboard, is declined by answerCancel.
    ASSERT_TRUE (pumpUntil ([this] { return link().isConnectedBootLoader() && countBoxes ("Tovi Firmware") == 2
                                            && info().checkButton.isEnabled(); }, 10000));
    // No boot-loader init went out, so nothing was programmed without an accepted question.
    EXPECT_EQ (countReceived (sysex::cmdBootLoaderInit), 0);
    EXPECT_FALSE (link().isUpgradeInProgress());
}

// A download that completes while the backup before a factory reset is being read does not
// vanish: it is refused, on the status line and in a box, and the reset goes on alone.
TEST_F (UpgradeTest, AnUpgradeArrivingDuringTheResetsBackupIsRefusedVisibly)
{
    // The reset's backup runs first; the upgrade is then requested directly while it is still
    // reading.
    startConnected();
    info().setups.backupRoot = home.getChildFile ("backups");
    // Slows each reply so the backup is still running when backupAndProgram is called; without it
    // the backup could end before the wait below succeeds.
    keyboard().setReplyDelay (5);
    recorder->answerCancel (true);      // the restore offered after the reset is declined
    keyboard().clearReceivedMessages();

    info().resetButton.triggerClick();
    ASSERT_TRUE (pumpUntil ([this] { return info().isBackupRunning(); }, 2000));
    // The refusal is immediate: the status line and the box are checked right after this call
    // without pumping.
    info().upgrade.backupAndProgram();

    const juce::String refused = "The upgrade did not start: the setup is being backed up before the reset.";
    EXPECT_EQ (info().statusLine.getText(), refused);
    EXPECT_TRUE (hasBox ("Tovi Error", refused + "\n\nStart the upgrade again once the reset is over."));

    // The reset still completes its full backup and reset on its own, and no boot-loader command
    // is ever sent.
    ASSERT_TRUE (pumpUntil ([this] { return countReceived (sysex::cmdFactoryReset) == 1 && receivedReads().size() == 146
                                            && listIdle(); }, 20000));
    EXPECT_EQ (countReceived (sysex::cmdEnterBootLoader), 0);
    EXPECT_FALSE (link().isUpgradeInProgress());
}

// A download the server cuts short is checked as it came: too short, with both sizes, not a
// connection that could not be made. How much arrives before curl notices varies.
TEST_F (UpgradeTest, ADownloadCutShortIsReportedWithItsSize)
{
    // The "cut-short" fault closes the download early; the error must be the size mismatch and not
    // a connection failure.
    startConnected();
    server->setFault ("cut-short");
    keyboard().clearReceivedMessages();
    clickCheck();

    ASSERT_TRUE (pumpUntil ([this] { return countBoxes ("Tovi Error") == 1 && info().checkButton.isEnabled(); }, 10000));
    // The last recorded box is the error box awaited above.
    const auto text = recorder->getBoxes().back().text;
    const auto lead = fileError ("Unexpected file size\nExpected: 49148\nReceived: ");
    ASSERT_TRUE (text.startsWith (lead)) << text;
    // The received size that follows the prefix varies from run to run, so only its upper bound is
    // checked; getIntValue parses the leading integer, and anything below 49148 passes.
    EXPECT_LT (text.fromFirstOccurrenceOf (lead, false, false).getIntValue(), 49148);
    EXPECT_EQ (keyboard().getNumReceivedMessages(), 0);
    EXPECT_FALSE (link().isFirmwareReady());
}

// With nothing listening at the URL, the check ends in the generic check-failed box and no upgrade
// status is shown.
TEST_F (UpgradeTest, NoServerGivesTheConnectionMessage)
{
    startConnected();
    stopServer();

    clickCheck();
    ASSERT_TRUE (pumpUntil ([this] { return hasBox ("Error", modelTexts::checkFailedText()) && info().checkButton.isEnabled(); }, 10000));
    EXPECT_FALSE (info().statusLine.isVisible());
}

//==============================================================================
TEST_F (UpgradeTest, BootLoaderErrorEndsTheUpgradeAndLaterStatusesAreIgnored)
{
    // The simulated keyboard answers the first firmware block with status 7, which ends the
    // upgrade after exactly one block.
    startConnected();
    keyboard().forceStatus (7, sysex::cmdFirmwareBlock);
    clickCheck();

    ASSERT_TRUE (pumpUntil ([this] { return ended(); }, 30000));
    // The status code is carried into the box text through modelTexts::errorText.
    EXPECT_TRUE (hasBox ("Tovi Info", upgradeFailed (7)));
    EXPECT_EQ (info().statusLine.getText(), "ERROR WHILE UPGRADING TOVI");
    EXPECT_FALSE (info().cableWarning.isVisible());
    EXPECT_EQ (countReceived (sysex::cmdFirmwareBlock), 1);

    // A late status from the boot loader changes nothing and sends nothing.
    keyboard().clearReceivedMessages();
    // Records the box count so any box caused by the late message can be detected.
    const auto boxes = recorder->size();
    const juce::uint8 lateStatus[] { 0xF0, 0x00, 0x20, 0x63, 0x0F, 0x00, 0x62, 0x00, 0xF7 };
    // A status message is injected straight into the link's MIDI callback, as if it came from the
    // keyboard after the upgrade ended, with a null source device.
    link().handleIncomingMidiMessage (nullptr, juce::MidiMessage (lateStatus, (int) sizeof (lateStatus)));
    // Gives any reaction 200 ms to happen before checking that none did.
    pumpFor (200);
    EXPECT_EQ (keyboard().getNumReceivedMessages(), 0);
    EXPECT_EQ (recorder->size(), boxes);
}

TEST_F (UpgradeTest, RefusedEraseEndsTheUpgradeAtOnce)
{
    startConnected();
    // Status 6 on the erase command stops the upgrade before any block is sent.
    keyboard().forceStatus (6, sysex::cmdEraseFlash);
    clickCheck();

    ASSERT_TRUE (pumpUntil ([this] { return ended(); }, 30000));
    EXPECT_TRUE (hasBox ("Tovi Info", upgradeFailed (6)));
    EXPECT_EQ (countReceived (sysex::cmdFirmwareBlock), 0);
}

TEST_F (UpgradeTest, SilentBootLoaderTimesOut)
{
    startConnected();
    // The keyboard stays silent after boot-loader init, so the upgrade ends with the no-answer
    // code once the link's wait runs out.
    keyboard().injectFault (sim::SimulatedKeyboard::ReplyFault::noReply, sysex::cmdBootLoaderInit);
    clickCheck();

    ASSERT_TRUE (pumpUntil ([this] { return ended(); }, 30000));
    EXPECT_TRUE (hasBox ("Tovi Info", upgradeFailed (sysex::noAnswer)));
}

//==============================================================================
// The cable pulled while the boot loader erases, programs or ends; plugged in again, the
// keyboard is brought back with the same steps.
struct UnplugCase { const char* name; int command; int occurrence; bool holdButtons; };
// Prints the case name in gtest output instead of raw struct bytes.
void PrintTo (const UnplugCase& c, std::ostream* os)     { *os << c.name; }

class UpgradeUnplugged : public UpgradeTest, public ::testing::WithParamInterface<UnplugCase> {};

// Unplugs right after the case's command has gone out for the given occurrence, then checks that
// the failure box appears and that a replugged keyboard is upgraded to a verified image.
TEST_P (UpgradeUnplugged, EndsWithKeyboardNotFoundAndASecondUpgradeSucceeds)
{
    const auto& c = GetParam();
    startConnected();
    // Holding replies lets the test release them one batch at a time and so stop the upgrade at an
    // exact command.
    keyboard().setHoldingReplies (true);
    clickCheck();

    // One reply at a time, until the command of the case has gone out.
    while (countReceived (c.command) < c.occurrence)
    {
        // Waits for either a queued reply to release or the target count being reached.
        ASSERT_TRUE (pumpUntil ([this, &c] { return keyboard().getNumQueuedReplies() > 0 || countReceived (c.command) >= c.occurrence; }, 20000));
        // Replies are released only while the target count is not reached, so the unplug happens
        // with the last command's reply still held. Example: duringProgramming stops once 100
        // firmware blocks were received.
        if (countReceived (c.command) < c.occurrence)
            keyboard().releaseHeldReplies();
    }

    keyboard().unplug();
    // Holding is turned off after the unplug so the replug and the second upgrade run at normal
    // speed.
    keyboard().setHoldingReplies (false);
    ASSERT_TRUE (pumpUntil ([this] { return ended(); }, 10000));
    EXPECT_TRUE (hasBox ("Tovi Info", upgradeFailed (sysex::keyboardNotFound)));
    EXPECT_FALSE (info().cableWarning.isVisible());

    recorder->clear();
    // holdButtons is true only for duringEnd; the other cases plug in normally and are still
    // expected in the boot loader.
    keyboard().plugIn (c.holdButtons);
    ASSERT_TRUE (pumpUntil ([this] { return link().isConnectedBootLoader(); }, 5000));
    // The second upgrade runs on its own without another click; the recorder's default answer
    // accepts any question.
    ASSERT_TRUE (pumpUntil ([this] { return hasBox ("Tovi Info", upgraded); }, 60000));
    EXPECT_TRUE (flashHoldsServerImage());
    EXPECT_TRUE (keyboard().hasVerifiedFirmware());
}

INSTANTIATE_TEST_SUITE_P (FirmwareUpgrade, UpgradeUnplugged, ::testing::Values (
    UnplugCase { "duringErase", sysex::cmdEraseFlash, 1, false },
    UnplugCase { "duringProgramming", sysex::cmdFirmwareBlock, 100, false },
    UnplugCase { "duringEnd", sysex::cmdProgramEnd, 1, true }),
    [] (const auto& testCase) { return std::string (testCase.param.name); });

//==============================================================================
TEST_F (UpgradeTest, KeyboardFoundInItsBootLoaderIsBroughtBack)
{
    // Unplugged and replugged into the boot loader before the editor starts, so the editor first
    // meets the keyboard in boot-loader mode.
    keyboard().unplug();
    keyboard().plugIn (true);
    start();

    ASSERT_TRUE (pumpUntil ([this] { return ended(); }, 60000));
    EXPECT_TRUE (hasBox ("Tovi Info", upgraded));
    // The keyboard is already in its boot loader, so no command to enter it is sent.
    EXPECT_EQ (countReceived (sysex::cmdEnterBootLoader), 0);
    EXPECT_TRUE (flashHoldsServerImage());
}

TEST_F (UpgradeTest, ProgrammingDisplayFollowsTheAddress)
{
    startConnected();
    keyboard().setHoldingReplies (true);
    clickCheck();

    // Steps through held replies until four firmware blocks have been sent.
    while (countReceived (sysex::cmdFirmwareBlock) < 4)
    {
        ASSERT_TRUE (pumpUntil ([this] { return keyboard().getNumQueuedReplies() > 0; }, 20000));
        // The erase status is checked only in the window after the erase command and before the
        // first block, because it is replaced as soon as programming starts.
        if (countReceived (sysex::cmdEraseFlash) == 1 && countReceived (sysex::cmdFirmwareBlock) == 0)
        {
            EXPECT_EQ (info().statusLine.getText(), "Erasing flash memory ...");
            EXPECT_TRUE (info().cableWarning.isVisible());
        }
        keyboard().releaseHeldReplies();
        pumpFor (20);
    }

    // Four blocks give the 512 shown in the status, and progress is the same ratio, 512/49148 ≈
    // 0.0104.
    ASSERT_TRUE (pumpUntil ([this] { return info().statusLine.getText() == "Programming ... 512/49148"; }));
    EXPECT_NEAR (info().progress, 512.0 / 49148.0, 1e-6);
    EXPECT_TRUE (info().cableWarning.isVisible());
    keyboard().setHoldingReplies (false);
    // Lets the upgrade run to its end so the test does not tear down in the middle of programming.
    ASSERT_TRUE (pumpUntil ([this] { return ended(); }, 60000));
}

//==============================================================================
// No network wait holds up the keyboard or the window.
TEST_F (UpgradeTest, SlowServerLeavesTheWindowAndTheKeyboardResponsive)
{
    // The fault delays the server's answers by slowDelayMs (1500 ms).
    server->setFault ("slow");
    startConnected();       // the read-all finishes while the online check waits

    // The online check is still waiting while the keyboard list is already idle, so the keyboard
    // was not held up by the network.
    EXPECT_TRUE (content->checking);
    EXPECT_TRUE (listIdle());

    clickCheck();
    ASSERT_TRUE (pumpUntil ([this] { return info().upgrade.isRequestRunning(); }));
    EXPECT_EQ (info().statusLine.getText(), "Checking latest available firmware ...");

    bool dispatched = false;
    // A callback posted to the message thread runs within one second while the request is still
    // pending, showing the window's event loop is not blocked.
    juce::MessageManager::callAsync ([&dispatched] { dispatched = true; });
    ASSERT_TRUE (pumpUntil ([&] { return dispatched; }, 1000));
    EXPECT_TRUE (info().upgrade.isRequestRunning());

    // The pending question is declined, so the test ends once its box has appeared.
    recorder->answerCancel (true);
    ASSERT_TRUE (pumpUntil ([this] { return countBoxes ("Tovi Firmware") == 1; }, 10000));
}

TEST_F (UpgradeTest, ClosingDuringARequestNeverHearsItsAnswer)
{
    // With "no-answer" the server never replies, so the request is still running when the content
    // is stopped.
    server->setFault ("no-answer");
    startConnected();
    clickCheck();
    ASSERT_TRUE (pumpUntil ([this] { return info().upgrade.isRequestRunning(); }));

    stopContent();
    pumpFor (100);
    // No box is recorded after closing, so the late answer never reached a destroyed page.
    EXPECT_EQ (recorder->size(), 0);
}

//==============================================================================
TEST_F (UpgradeTest, OnlineCheckShowsTheNewerEditorOncePerConnection)
{
    server->setAppFlags (false, true);
    startConnected();

    const auto text = appTexts::newerEditorText (MainContent::getProductPageUrl());
    // checkDone marks the end of the online check started at connection.
    ASSERT_TRUE (pumpUntil ([this] { return content->checkDone; }));
    EXPECT_EQ (countBoxes ("Tovi Rivi Update"), 1);
    EXPECT_TRUE (hasBox ("Tovi Rivi Update", text));

    // Tab switches must not start a new check.
    content->getInfoPage()->getParentComponent();     // switching tabs asks nothing
    content->tabs.setCurrentTabIndex (2);
    content->tabs.setCurrentTabIndex (0);
    pumpFor (200);
    // Equal first and last positions mean the log request appears no more than once in the request
    // log.
    EXPECT_EQ (server->getRequests().joinIntoString ("\n").indexOf ("simpleLogFromApp"), server->getRequests().joinIntoString ("\n").lastIndexOf ("simpleLogFromApp"));

    keyboard().unplug();
    ASSERT_TRUE (pumpUntil ([this] { return ! link().isConnectedNormal(); }, 5000));
    keyboard().plugIn();
    // A new connection runs the check again and shows the box a second time.
    ASSERT_TRUE (pumpUntil ([this] { return countBoxes ("Tovi Rivi Update") == 2; }, 10000));
}

TEST_F (UpgradeTest, OnlineCheckWithoutAdapterLeavesUdidOut)
{
    // The platform facts are replaced only for this scope, so the logged query uses these values.
    platform::ScopedFacts facts ({ "Linux", "fr", "", false });
    startConnected();
    ASSERT_TRUE (pumpUntil ([this] { return content->checkDone; }));

    const auto log = server->getRequests().joinIntoString ("\n");
    // The query must list the editor version, the platform facts and the product in this exact
    // order.
    EXPECT_TRUE (log.contains ("GET /iosApp/simpleLogFromApp.php?appVer=" + juce::String (editorVersion) + "&os=Linux&osRev=32&lang=fr&prod=Tovi&serialNb="));
    EXPECT_FALSE (log.contains ("udid"));
}

TEST_F (UpgradeTest, WindowsXpRestartAsksForARescanWithEmptyPortLists)
{
    // These facts select the Windows XP path, where the restart into the boot loader asks the user
    // to rescan the ports.
    platform::ScopedFacts facts ({ "Windows XP", "en", "00-11-22-33-44-55", false });
    start();
    ASSERT_TRUE (pumpUntil ([this] { return link().isConnectedNormal() && listIdle(); }, 10000));

    // The image is handed to the link directly, so the restart runs without the server or a
    // question.
    link().setFirmwareImage (server->getImage());
    ASSERT_EQ (link().restartInBootLoader(), 0);

    EXPECT_EQ (info().statusLine.getText(), "Waiting Tovi Boot Loader mode ... Please re-scan MIDI IN & OUT devices if required");
    EXPECT_TRUE (info().statusLine.isVisible());
    // Both port lists are emptied so the user must rescan, and the rescan button is the only
    // control left enabled.
    EXPECT_TRUE (info().getMidiInItems().isEmpty());
    EXPECT_TRUE (info().getMidiOutItems().isEmpty());
    EXPECT_TRUE (info().rescanMidiDevicesButtonXp.isEnabled());
    EXPECT_FALSE (info().checkButton.isEnabled());
    EXPECT_EQ (countReceived (sysex::cmdEnterBootLoader), 1);
}

//==============================================================================
// Firmware from a file on disk: no server is asked, whatever mode the keyboard is in.
class UpgradeFromFileTest : public UpgradeTest
{
protected:
    // The file is created even for an empty block, and only non-empty bytes are written, which
    // gives the empty-file case a real zero-length file. A failure is reported with EXPECT and the
    // file is returned anyway.
    juce::File writeImage (const juce::MemoryBlock& bytes, const char* name = "tovi-1.8.bin") const
    {
        const auto file = home.getChildFile (name);
        EXPECT_TRUE (file.create() && (bytes.isEmpty() || file.replaceWithData (bytes.getData(), bytes.getSize())));
        return file;
    }

    bool askedTheServerForFirmware() const
    {
        // Any request under /fwUpgrader/ counts, whether a check or a download.
        return server->getRequests().joinIntoString ("\n").contains ("/fwUpgrader/");
    }

    // A fresh image of 49148 bytes tagged "1.8" for each test; comparing the flash with it proves
    // the file's bytes were programmed.
    const juce::MemoryBlock image = sim::makeFirmwareImage (49148, "1.8");
};

// A valid file is backed up, asked about and programmed without any firmware request to the
// server.
TEST_F (UpgradeFromFileTest, ProgramsTheFileAfterABackup)
{
    keyboard().setParam (params::afterTouchPeriod, { 150 });
    startConnected();
    info().setups.backupRoot = home.getChildFile ("backups");
    ASSERT_TRUE (info().upgradeFileButton.isEnabled());
    const auto file = writeImage (image);

    info().upgrade.upgradeFromFile (file);
    ASSERT_TRUE (pumpUntil ([this] { return ended(); }, 60000));
    // The file question carries the file's name, the file's version 1.8, the keyboard's 1.6 and
    // false; the last flag is true in the boot-loader case further down.
    EXPECT_TRUE (hasBox ("Tovi Firmware", firmware::localFileQuestion (file.getFileName(), 1.8f, 1.6f, false)));
    EXPECT_TRUE (hasBox ("Tovi Info", upgraded));
    EXPECT_EQ (keyboard().getFlash(), image);
    EXPECT_EQ (keyboard().getFirmwareVersionText(), "1.8");
    EXPECT_EQ (info().setups.backupRoot.getChildFile (link().getIdentity().serial).getNumberOfChildFiles (juce::File::findFiles, "*.syx"), 1);
    // The folder of the chosen file is remembered in the settings, here the test's home directory.
    EXPECT_EQ (content->settings->getValue (FirmwareUpgradeController::firmwareFolderKey), home.getFullPathName());
    EXPECT_FALSE (askedTheServerForFirmware());
}

TEST_F (UpgradeFromFileTest, CancelledQuestionSendsNothing)
{
    startConnected();
    keyboard().clearReceivedMessages();
    recorder->answerCancel (true);

    // The question is declined, so nothing at all may reach the keyboard.
    info().upgrade.upgradeFromFile (writeImage (image));
    ASSERT_TRUE (pumpUntil ([this] { return countBoxes ("Tovi Firmware") == 1 && info().upgradeFileButton.isEnabled(); }));
    // Extra pumping gives any late message time to appear before the count is checked.
    pumpFor (100);
    EXPECT_EQ (keyboard().getNumReceivedMessages(), 0);
    EXPECT_FALSE (info().statusLine.isVisible());
}

// exists false means the path is never created; image is written only when exists is true.
struct BadFirmwareFileCase { const char* name; bool exists; juce::MemoryBlock image; juce::String reason; };
// Prints the case name instead of raw struct bytes.
void PrintTo (const BadFirmwareFileCase& c, std::ostream* os)     { *os << c.name; }

// Reuses the file-upgrade fixture and its writeImage helper.
class UpgradeFromBadFile : public UpgradeFromFileTest, public ::testing::WithParamInterface<BadFirmwareFileCase> {};

TEST_P (UpgradeFromBadFile, IsRefusedWithItsReasonAndSendsNothing)
{
    startConnected();
    keyboard().clearReceivedMessages();
    const auto& c = GetParam();
    // Missing files use a path that is never created under home.
    const auto file = c.exists ? writeImage (c.image, "bad.bin") : home.getChildFile ("missing.bin");

    info().upgrade.upgradeFromFile (file);
    // The box text names the file and gives the reason; no question box may appear, as checked
    // below.
    ASSERT_TRUE (pumpUntil ([&] { return hasBox ("Tovi Error", "The file " + file.getFileName()
                                                                  + " cannot be programmed into the Tovi:\n\n" + c.reason); }));
    pumpFor (100);
    EXPECT_EQ (keyboard().getNumReceivedMessages(), 0);
    EXPECT_EQ (countBoxes ("Tovi Firmware"), 0);
    EXPECT_TRUE (info().upgradeFileButton.isEnabled());
}

// A missing file, an empty file, a 1 << 20 (1048576) byte image and an image built with a changed
// first word each have their own reason text.
INSTANTIATE_TEST_SUITE_P (FirmwareUpgrade, UpgradeFromBadFile, ::testing::Values (
    BadFirmwareFileCase { "missing", false, {}, "The file does not exist." },
    BadFirmwareFileCase { "empty", true, {}, modelTexts::localFileErrorText (firmware::emptyFile) },
    BadFirmwareFileCase { "tooLarge", true, sim::makeFirmwareImage (1 << 20), modelTexts::localFileErrorText (firmware::sizeOutOfRange) },
    BadFirmwareFileCase { "badFirstWord", true, sim::makeFirmwareImage (49148, "1.8", 0x08000000u),
                          modelTexts::localFileErrorText (firmware::corruptedFirstWord) }),
    [] (const auto& testCase) { return std::string (testCase.param.name); });

// The cable pulled in the middle of the blocks leaves the keyboard in its boot loader; with
// no server to offer the firmware again, the file brings it back.
TEST_F (UpgradeFromFileTest, RecoversAnInterruptedUpgradeWithoutTheServer)
{
    // The parameter value is later checked after the final reset, so the backup made before the
    // first attempt must survive both the failure and a restart of the editor.
    keyboard().setParam (params::afterTouchPeriod, { 150 });
    startConnected();
    info().setups.backupRoot = home.getChildFile ("backups");
    keyboard().setHoldingReplies (true);
    clickCheck();
    // Releases held replies until 100 blocks were sent, so the unplug leaves the keyboard partly
    // programmed.
    while (countReceived (sysex::cmdFirmwareBlock) < 100)
    {
        ASSERT_TRUE (pumpUntil ([this] { return keyboard().getNumQueuedReplies() > 0; }, 20000));
        keyboard().releaseHeldReplies();
    }
    keyboard().unplug();
    keyboard().setHoldingReplies (false);
    ASSERT_TRUE (pumpUntil ([this] { return ended(); }, 10000));

    // With the server gone, the boot-loader keyboard's check fails, and the page points to the
    // file upgrade instead.
    stopServer();
    recorder->clear();
    keyboard().plugIn();
    ASSERT_TRUE (pumpUntil ([this] { return link().isConnectedBootLoader() && hasBox ("Error", modelTexts::checkFailedText())
                                            && info().upgradeFileButton.isEnabled(); }, 10000));
    EXPECT_FALSE (keyboard().hasVerifiedFirmware());
    EXPECT_TRUE (info().statusLine.isVisible());
    EXPECT_EQ (info().statusLine.getText(), infoTexts::bootLoaderFileHint());

    info().upgrade.upgradeFromFile (writeImage (image));
    ASSERT_TRUE (pumpUntil ([this] { return hasBox ("Tovi Info", upgraded) && ended(); }, 60000));
    // In the boot loader the question passes 0.0f as the keyboard's version and true as the last
    // flag.
    EXPECT_TRUE (hasBox ("Tovi Firmware", firmware::localFileQuestion ("tovi-1.8.bin", 1.8f, 0.0f, true)));
    EXPECT_EQ (keyboard().getFlash(), image);
    EXPECT_TRUE (keyboard().hasVerifiedFirmware());
    // The keyboard is already in its boot loader, so this second upgrade sends no command to enter
    // it.
    EXPECT_EQ (countReceived (sysex::cmdEnterBootLoader), 1);     // only the first upgrade's restart

    // The editor is closed and opened again before the keyboard comes back in normal mode:
    // the backup made before the first attempt is still the one offered after the reset.
    stopContent();
    keyboard().unplug();
    keyboard().plugIn();
    recorder->clear();
    keyboard().clearReceivedMessages();
    start();
    ASSERT_TRUE (pumpUntil ([this] { return countReceived (sysex::cmdFactoryReset) == 1 && receivedWrites().size() == 73
                                            && receivedReads().size() == 146 && listIdle(); }, 30000));
    EXPECT_EQ (keyboard().getParam (params::afterTouchPeriod), std::vector<juce::uint32> { 150u });
    EXPECT_EQ (countBoxes (infoTexts::setupTitle()), 1);
    // The restore key is gone once the restore has run, so it is not offered again.
    EXPECT_FALSE (content->settings->containsKey (ToviClass::restoreKey));
}

// The link reports how far an upgrade got; the page words and colours it, and the command
// line words it the same.
TEST_F (LinkFixture, UpgradeStatusesReadAlikeOnThePageAndTheCommandLine)
{
    using Status = InfoView::UpgradeStatus;
    // Each status is paired with the exact text and colour the page must show.
    struct Case { Status status; const char* text; juce::Colour colour; };
    const Case cases[] = {
        { Status::restarting, "Restarting Tovi in Boot Loader mode ...", style::textWhite },
        { Status::waitingForBootLoaderPorts, "Waiting Tovi Boot Loader mode ... Please re-scan MIDI IN & OUT devices if required",
          style::statusOrange },
        { Status::upgraded, "TOVI SUCCESSFULLY UPGRADED", style::successGreen },
        { Status::failed, "ERROR WHILE UPGRADING TOVI", style::errorRed },
    };

    start();
    auto& page = *content->getInfoPage();
    cli::HeadlessHost host;

    // Both front ends get the same status in turn; SCOPED_TRACE labels a failure with the case's
    // text.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        page.showUpgradeStatus (c.status);
        host.showUpgradeStatus (c.status);

        EXPECT_EQ (page.statusLine.getText(), c.text);
        EXPECT_EQ (page.statusLine.findColour (juce::Label::textColourId), c.colour);
        EXPECT_EQ (host.upgradeStatus, c.text);
        // The host reports success only for the upgraded status.
        EXPECT_EQ (host.upgradeSucceeded, c.status == Status::upgraded);
    }
}

// The end of an upgrade shows the same box on the page and on the command line; only the
// page, which has settings, remembers a programmed keyboard for the reset that follows.
TEST_F (LinkFixture, UpgradeEndReadsAlikeOnThePageAndTheCommandLine)
{
    // remembered is true only for code 0, the successful end.
    struct Case { int code; juce::String box; const char* status; bool remembered; };
    const Case cases[] = {
        { sysex::noAnswer, upgradeFailed (sysex::noAnswer), "ERROR WHILE UPGRADING TOVI", false },
        { sysex::keyboardNotFound, upgradeFailed (sysex::keyboardNotFound), "ERROR WHILE UPGRADING TOVI", false },
        { 0, upgraded, "TOVI SUCCESSFULLY UPGRADED", true },
    };

    // The keyboard is unplugged before start, so no live connection adds boxes or status changes
    // of its own.
    keyboard().unplug();
    start();
    auto& page = *content->getInfoPage();
    cli::HeadlessHost host;
    const juce::String serial ("00000000000000000000ABCD");

    // The failure cases run before the success case because the settings persist across
    // iterations; the key is still absent when the failures are checked.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.code);
        // Cleared each time so exactly the two boxes from this case are counted.
        recorder->clear();
        page.upgradeEnded (c.code, serial);
        host.upgradeEnded (c.code, serial);

        const auto shown = recorder->getBoxes();
        // One box from the page and one from the host; both must match in icon, title and text.
        ASSERT_EQ (shown.size(), 2u);
        for (const auto& box : shown)
        {
            EXPECT_EQ (box.icon, boxes::Icon::info);
            EXPECT_EQ (box.title, "Tovi Info");
            EXPECT_EQ (box.text, c.box);
        }

        EXPECT_EQ (page.statusLine.getText(), c.status);
        EXPECT_EQ (host.upgradeStatus, c.status);
        EXPECT_EQ (host.upgradeSucceeded, c.code == 0);
        // "NoSerial" is the default returned when the key is absent, so a failure case passes only
        // if no serial was stored.
        EXPECT_EQ (content->settings->getValue (MainContent::resetKey, "NoSerial"), c.remembered ? serial : juce::String ("NoSerial"));
    }
}
