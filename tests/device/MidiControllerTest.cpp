/*
 * Drives the MIDI link end to end against a simulated keyboard through LinkFixture: connecting and
 * identifying, reading the full parameter list, unplugs in the middle of a request, error boxes,
 * refused writes, the order in which requests end, idle callbacks, stored reset serials, the
 * settings file and note traffic during a read. Each test starts the content, steers the simulated
 * keyboard by holding replies, injecting faults, forcing statuses or unplugging it, and pumps
 * messages until a condition holds. It then checks the link, the pages, the device state and the
 * recorded boxes. Held replies let a test stop the link between two requests, and the manual clock
 * lets it step past time-outs without waiting for them.
 */
#include "support/LinkFixture.h"
#include "model/ModelTexts.h"
#include "model/AssignmentRecord.h"
#include "pages/assignments/AssignmentsClass.h"
#include "pages/info/ToviClass.h"
#include "pages/sensitivity/SensitivityClass.h"
#include "pages/timings/TimingClass.h"
#include "platform/PlatformFacts.h"

#include <thread>

using namespace tovi;
using tovi::test::LinkFixture;
using Fault = sim::SimulatedKeyboard::ReplyFault;

namespace
{
    // Every index a full read asks for, in the order it asks: 2 + 28 + 7 + 31 + 5 = 73 entries,
    // the same 73 that the progress test and the note-flood test count. The groups are appended in
    // this exact order because the tests compare with EXPECT_EQ, which checks order as well as
    // membership.
    const std::vector<int> readAllAbove115 = []
    {
        std::vector<int> list { 40, 41 };
        for (int i = 4; i <= 31; ++i) list.push_back (i);
        for (int i : { 34, 39, 35, 36, 37, 38, 32 }) list.push_back (i);
        for (int i = 43; i <= 73; ++i) list.push_back (i);
        for (int i : { 0, 1, 2, 3, 42 }) list.push_back (i);
        return list;
    }();

    // Turns a status code into the text an error box is expected to carry, so each check compares
    // against modelTexts rather than a copied string.
    juce::String readError (int code)   { return modelTexts::errorText (code); }
}

//==============================================================================
TEST_F (LinkFixture, ConnectsIdentifiesAndReadsEveryParameterInOrder)
{
    // Each of the three serial words appears as eight uppercase hex digits, first word first:
    // 0x00000012, 0xABCDEF01 and 0 give the 24-character serial checked below.
    keyboard().setSerial (0x00000012, 0xABCDEF01, 0);
    startConnected();

    // The identity request must be the first command the keyboard received, before any parameter
    // read.
    const auto commands = receivedCommands();
    ASSERT_FALSE (commands.empty());
    EXPECT_EQ (commands.front(), sysex::cmdIdentity);
    EXPECT_EQ (receivedReads(), readAllAbove115);

    EXPECT_EQ (link().getIdentity().serial, "00000012ABCDEF0100000000");
    auto* info = content->getInfoPage();
    EXPECT_EQ (info->group.getText(), "Tovi connected");
    EXPECT_EQ (info->firmwareValue.getText(), "1.6");
    EXPECT_EQ (info->usbModeValue.getText(), "Normal");
    EXPECT_TRUE (info->checkButton.isEnabled());
    // A clean connect followed by a full read records no box at all.
    EXPECT_EQ (recorder->size(), 0);

    // Values reached their pages: the keyboard's timing defaults and a non-default gain.
    EXPECT_EQ (content->getTimingPage()->getTimingValue (params::noteToNoteLockTime), 60.0);
    EXPECT_EQ (content->getTimingPage()->getTimingValue (params::noteOnToOffLockTime), 30.0);
}

TEST_F (LinkFixture, PortsNamedLikeTheKeyboardAreNotTakenForItUntilOneAnswers)
{
    // These names differ from the keyboard's port name only by case or by the number of trailing
    // spaces; the Windows XP test lists the keyboard's own port as "Tovi  ", with two spaces.
    otherPorts = { "Tovi", "tovi  ", "Tovi   ", "MOX BL2" };
    keyboard().unplug();
    useManualClock();
    start();
    // 2500 ms of manual time gives the probes on those ports time to run; with the keyboard
    // unplugged none of them answers, so nothing reaches the keyboard and no connection is made.
    skipTime (2500);

    EXPECT_EQ (keyboard().getNumReceivedMessages(), 0);
    EXPECT_FALSE (link().isConnectedNormal());
    EXPECT_FALSE (pagesEnabled());
    // The timing page keeps the same alpha it shows after an unplug, because no keyboard was ever
    // taken.
    EXPECT_NEAR (content->getTimingPage()->getAlpha(), 0.7f, 0.01f);

    // A silent port's probe may still await its identity: the next tick takes the keyboard.
    keyboard().plugIn();
    ASSERT_TRUE (pumpUntil ([this] { return link().isConnectedNormal(); }, 6000));
}

TEST_F (LinkFixture, IdentifiesAKeyboardInItsBootLoader)
{
    keyboard().unplug();
    // plugIn (true) brings the simulated keyboard back, and the test then waits for the info page
    // to read "Boot Loader".
    keyboard().plugIn (true);
    start();
    auto* info = content->getInfoPage();
    ASSERT_TRUE (pumpUntil ([info] { return info->usbModeValue.getText() == "Boot Loader"; }, 4000));

    EXPECT_TRUE (link().isConnectedBootLoader());
    EXPECT_FALSE (link().isConnectedNormal());
    EXPECT_EQ (link().getTransfer().getState(), 1);
    EXPECT_FALSE (pagesEnabled());
    // A boot-loader connection sends no parameter reads and leaves the pages disabled.
    EXPECT_TRUE (receivedReads().empty());
}

TEST_F (LinkFixture, ProgressRunsFromZeroToOneAndTheLinksComeBack)
{
    // Replies are held from the start, so even the identity reply waits for releaseHeldReplies,
    // and the state before the first read can be checked.
    keyboard().setHoldingReplies (true);
    start();

    // Identity.
    ASSERT_TRUE (pumpUntil ([this] { return countReceived (sysex::cmdIdentity) == 1; }));
    // Before the list starts the website link is shown; once reading starts the progress bar takes
    // its place, along with the help link's.
    EXPECT_TRUE (content->websiteLink.isVisible());
    keyboard().releaseHeldReplies();

    // Each read waits for its reply, so every step of the list can be looked at.
    const auto readsSent = [this] { return (int) receivedReads().size(); };

    // With one read sent and its reply held, no reply has been handled yet, so the progress is
    // exactly zero.
    ASSERT_TRUE (pumpUntil ([&] { return readsSent() == 1; }));
    EXPECT_TRUE (content->progressBar.isVisible());
    EXPECT_FALSE (content->websiteLink.isVisible());
    EXPECT_FALSE (content->helpLink.isVisible());
    EXPECT_EQ (content->listProgress, 0.0);
    EXPECT_FALSE (pagesEnabled());

    // Releasing one reply lets the link send the next read, so after step + 1 reads the progress
    // is step / 73. For step 1, two reads sent give 1 / 73, about 0.0137.
    for (int step = 1; step < 73; ++step)
    {
        keyboard().releaseHeldReplies();
        ASSERT_TRUE (pumpUntil ([&] { return readsSent() == step + 1; }));
        EXPECT_NEAR (content->listProgress, step / 73.0, 1e-6);
        EXPECT_TRUE (content->progressBar.isVisible());
    }

    // The 73rd reply ends the list: the progress bar is hidden, both links come back and the pages
    // are enabled.
    keyboard().releaseHeldReplies();
    ASSERT_TRUE (pumpUntil ([this] { return listIdle(); }));
    EXPECT_FALSE (content->progressBar.isVisible());
    EXPECT_TRUE (content->websiteLink.isVisible());
    EXPECT_TRUE (content->helpLink.isVisible());
    EXPECT_TRUE (pagesEnabled());
}

//==============================================================================
TEST_F (LinkFixture, UnplugDuringAReadEndsItWithKeyboardNotFound)
{
    startConnected();
    // Holding replies keeps the first read of the list outstanding, so the unplug lands while a
    // read is in flight.
    keyboard().setHoldingReplies (true);
    content->getInfoPage()->requestReadAll();
    ASSERT_TRUE (pumpUntil ([this] { return link().isReadInProgress() && keyboard().getNumQueuedReplies() == 1; }));

    // Unplugging with a reply still queued must end the read with an error box, clear the identity
    // and return the info page to its not-connected texts.
    keyboard().unplug();
    ASSERT_TRUE (pumpUntil ([this] { return ! link().isConnectedNormal(); }, 3000));

    EXPECT_TRUE (hasBox ("Tovi Param read error", readError (17)));
    EXPECT_FALSE (link().isReadInProgress());
    EXPECT_FALSE (content->progressBar.isVisible());
    EXPECT_EQ (content->getInfoPage()->group.getText(), "Tovi not connected");
    EXPECT_EQ (content->getInfoPage()->serialValue.getText(), "-");
    EXPECT_NEAR (content->getTimingPage()->getAlpha(), 0.7f, 0.01f);
    EXPECT_EQ (link().getIdentity().serial, DeviceIdentity::noSerial);
}

// A cable re-seated faster than a scan: the name never disappears, but the ports held
// belong to the connection that went and would swallow every later request.
TEST_F (LinkFixture, AKeyboardPluggedBackAtOnceIsReopenedIdentifiedAndReadAgain)
{
    startConnected();
    keyboard().setHoldingReplies (true);
    content->getInfoPage()->requestReadAll();
    ASSERT_TRUE (pumpUntil ([this] { return link().isReadInProgress() && keyboard().getNumQueuedReplies() == 1; }));

    // Messages from before the re-plug are cleared, so receivedReads counts only the reads sent on
    // the new ports.
    keyboard().clearReceivedMessages();
    keyboard().unplug();
    // Replies flow freely again before the keyboard comes back, so the new identity exchange and
    // the new full read are not held.
    keyboard().setHoldingReplies (false);
    keyboard().plugIn();

    // The read in flight fails; the keyboard is identified and read again on its new ports.
    ASSERT_TRUE (pumpUntil ([this] { return receivedReads().size() == readAllAbove115.size() && link().isConnectedNormal()
                                            && listIdle() && pagesEnabled(); }, 10000));
    // The first command on the new ports is again the identity request, followed by the full read
    // list in order.
    EXPECT_EQ (receivedCommands().front(), sysex::cmdIdentity);
    EXPECT_EQ (receivedReads(), readAllAbove115);
    // Exactly one box is shown: the read error for the read that was in flight when the cable was
    // pulled.
    EXPECT_EQ (recorder->size(), 1);
    EXPECT_TRUE (hasBox ("Tovi Param read error", readError (sysex::keyboardNotFound)));

    // And the link goes on working.
    recorder->clear();
    // A second full read on the reopened ports must complete with no box, which shows that those
    // ports carry requests.
    keyboard().clearReceivedMessages();
    content->getInfoPage()->requestReadAll();
    ASSERT_TRUE (pumpUntil ([this] { return receivedReads().size() == readAllAbove115.size() && listIdle() && pagesEnabled(); }));
    EXPECT_EQ (recorder->size(), 0);
}

TEST_F (LinkFixture, UnplugDuringAWriteEndsItWithKeyboardNotFound)
{
    startConnected();
    keyboard().setHoldingReplies (true);
    // The write starts with replies held, so it stays in progress until the unplug ends it.
    link().writeSingle (params::noteToNoteLockTime);
    ASSERT_TRUE (link().isWriteInProgress());

    keyboard().unplug();
    ASSERT_TRUE (pumpUntil ([this] { return ! link().isConnectedNormal(); }, 3000));
    EXPECT_TRUE (hasBox ("Tovi Param update error", readError (17)));
    EXPECT_FALSE (link().isWriteInProgress());
}

TEST_F (LinkFixture, AWriteWithNoKeyboardEndsAtOnce)
{
    keyboard().unplug();
    start();
    // With no keyboard the write fails inside the call: afterwards it is not in progress, the box
    // is already recorded and nothing was sent.
    link().writeSingle (params::afterTouchPeriod);

    EXPECT_FALSE (link().isWriteInProgress());
    EXPECT_TRUE (hasBox ("Tovi Param update error", readError (17)));
    EXPECT_TRUE (content->getTimingPage()->isEnabled());     // enabled again by the failed write
    EXPECT_EQ (keyboard().getNumReceivedMessages(), 0);
}

//==============================================================================
// Error paths of a single read: the read list stops after the failing parameter.
struct ReadFailure { Fault fault; int expectedCode; };

// gtest prints parameter values through PrintTo in its failure messages; any fault other than the
// three named ones prints as "other fault".
void PrintTo (const ReadFailure& f, std::ostream* os)
{
    *os << (f.fault == Fault::wrongChecksum ? "wrong checksum" : f.fault == Fault::missingEnd ? "missing F7"
            : f.fault == Fault::noReply ? "no reply" : "other fault") << ", error " << f.expectedCode;
}

// Runs the test body once for each ReadFailure in the instantiation below, on top of the fixture.
class ReadFailures : public LinkFixture, public ::testing::WithParamInterface<ReadFailure> {};

TEST_P (ReadFailures, StopTheListAndShowTheReadErrorBox)
{
    startConnected();
    keyboard().clearReceivedMessages();
    // Only the replies to reads carry the fault, so the connection already made is unaffected and
    // the next read hits the fault.
    keyboard().injectFault (GetParam().fault, sysex::cmdReadParam);

    // Two reads are asked for; the first one fails, so the second is never sent, as the check on
    // receivedReads confirms.
    startReadList ({ params::noiseFloor, params::adcFilter });

    ASSERT_TRUE (pumpUntil ([this] { return recorder->size() > 0; }, 4000));
    EXPECT_TRUE (hasBox ("Tovi Param read error", readError (GetParam().expectedCode)));
    EXPECT_EQ (receivedReads(), std::vector<int> { params::noiseFloor });
    EXPECT_FALSE (content->progressBar.isVisible());
    // After the failure the list is over: the progress bar is hidden and the pages are enabled
    // again.
    EXPECT_TRUE (pagesEnabled());
}

// Pairs each fault with the code its box must carry. The name generator turns the pairs into test
// names such as error2 and error999, which gtest needs to be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P (LinkFixture, ReadFailures, ::testing::Values (ReadFailure { Fault::wrongChecksum, 2 },
                                                                         ReadFailure { Fault::missingEnd, 9 },
                                                                         ReadFailure { Fault::noReply, 999 }),
                          [] (const auto& testCase) { return "error" + std::to_string (testCase.param.expectedCode); });

TEST_F (LinkFixture, OversizedRepliesAreDroppedAndTheReadTimesOut)
{
    useManualClock();
    startConnected();
    // Only the reply to the read is made oversized; the identity exchange and the full read before
    // it were answered normally.
    keyboard().injectFault (Fault::oversized, sysex::cmdReadParam);
    const auto readsBefore = receivedReads().size();
    startReadList ({ params::noiseFloor });

    // The oversized reply comes and goes; the read still awaits one until its time-out.
    ASSERT_TRUE (pumpUntil ([&] { return receivedReads().size() > readsBefore; }));
    // 50 ms after the oversized reply arrived, the read is still waiting and no box is shown,
    // because the reply was dropped rather than treated as a failure.
    pumpFor (50);
    EXPECT_EQ (recorder->size(), 0);
    // Stepping the manual clock by exactly the reply time-out is enough for the read to time out,
    // and the box carries the same code as in the no-reply case.
    skipTime (MidiController::paramReplyTimeoutMs);
    ASSERT_TRUE (pumpUntil ([this] { return recorder->size() > 0; }));
    EXPECT_TRUE (hasBox ("Tovi Param read error", readError (999)));
}

// Statuses the keyboard reports in its write acknowledge reach the page and the box.
class WriteStatuses : public LinkFixture, public ::testing::WithParamInterface<int> {};

TEST_P (WriteStatuses, AreShownInTheUpdateErrorBox)
{
    startConnected();
    // The keyboard answers the next write with the status under test, and the box must carry that
    // status's text.
    keyboard().forceStatus ((juce::uint8) GetParam(), sysex::cmdWriteParam);
    link().writeSingle (params::noteToNoteLockTime);

    ASSERT_TRUE (pumpUntil ([this] { return recorder->size() > 0; }, 4000));
    EXPECT_TRUE (hasBox ("Tovi Param update error", readError (GetParam())));
    // A refused write still ends, and the pages are enabled again.
    EXPECT_TRUE (pagesEnabled());
    EXPECT_FALSE (link().isWriteInProgress());
}

// Creates one instance per status, named status2, status9 and so on.
INSTANTIATE_TEST_SUITE_P (LinkFixture, WriteStatuses, ::testing::Values (2, 9, 13, 14, 15),
                          [] (const auto& testCase) { return "status" + std::to_string (testCase.param); });

TEST_F (LinkFixture, AValueTheKeyboardWouldRefuseIsNeverSent)
{
    startConnected();
    keyboard().clearReceivedMessages();

    // With "Global velocity curves" off the assignments page records 255.
    const juce::uint32 noCurve = 255;
    // The edit goes straight into the device state rather than through a page, so the value
    // checked before sending is exactly 255.
    link().getDeviceState().edit (params::velocityCurveIndex, &noCurve, 1);
    link().writeSingle (params::velocityCurveIndex);

    // The check happens before anything is sent. Two boxes appear in order, first the information
    // box that names the out-of-range value and then the update error with code 13, and the
    // keyboard receives no message.
    const auto shown = recorder->getBoxes();
    ASSERT_EQ (shown.size(), 2u);
    EXPECT_EQ (shown[0].title, "Tovi Info");
    EXPECT_EQ (shown[0].text, "Velocity curve index is out of range");
    EXPECT_EQ (shown[1].title, "Tovi Param update error");
    EXPECT_EQ (shown[1].text, readError (13));
    EXPECT_EQ (keyboard().getNumReceivedMessages(), 0);
}

TEST_F (LinkFixture, MirrorHoldsOnlyWhatTheKeyboardConfirmed)
{
    startConnected();
    auto& page = *content->getAssignmentsPage();
    // A copy of the first record, changed and handed back through editRecord.
    auto record = page.assignmentTable[0];

    // bytes[0] lands in the low eight bits of the parameter's first word, which is why the checks
    // mask with 0xFF.
    record.bytes[0] = 50;
    page.editRecord (0, record);
    link().writeSingle (params::assignment0);
    ASSERT_TRUE (pumpUntil ([this] { return ! link().isWriteInProgress(); }));
    // An acknowledged write copies the value into the confirmed mirror, matching what the keyboard
    // now holds.
    EXPECT_EQ (link().getDeviceState().getConfirmed (params::assignment0)[0] & 0xFF, 50u);
    EXPECT_EQ (keyboard().getParam (params::assignment0)[0] & 0xFF, 50u);

    record.bytes[0] = 60;
    page.editRecord (0, record);
    // Status 5 makes the keyboard refuse the second write, so neither the mirror nor the keyboard
    // may move from 50 to 60.
    keyboard().forceStatus (5, sysex::cmdWriteParam);
    link().writeParam (params::assignment0);
    ASSERT_TRUE (pumpUntil ([this] { return ! link().isWriteInProgress() && recorder->size() > 0; }));
    EXPECT_EQ (link().getDeviceState().getConfirmed (params::assignment0)[0] & 0xFF, 50u);
    EXPECT_EQ (keyboard().getParam (params::assignment0)[0] & 0xFF, 50u);
}

// A write the keyboard does not carry out (a refusing status, no answer) takes back the edit
// it carried, and those of the steps its list had yet to write, so that every page shows what
// the keyboard holds; an edit that no write carried yet stays.
struct RefusedWrite { const char* name; std::function<void (sim::SimulatedKeyboard&)> refuse; int code; };

void PrintTo (const RefusedWrite& r, std::ostream* os)     { *os << r.name; }

class RefusedWrites : public LinkFixture, public ::testing::WithParamInterface<RefusedWrite> {};

TEST_P (RefusedWrites, TakeBackTheEditsTheKeyboardDidNotTake)
{
    startConnected();
    auto& state = link().getDeviceState();
    auto& sensitivity = *content->getSensitivityPage();
    // Edits a one-word parameter in the device state without writing it.
    const auto edit = [&state] (int index, juce::uint32 word) { state.edit (index, &word, 1); };
    const std::vector<int> written { params::noteToNoteLockTime, params::keyGain0 + 2, params::afterTouchPeriod };
    // held keeps each written parameter's word as the keyboard has it before any edit; that is the
    // value every refused write must restore.
    std::map<int, juce::uint32> held;
    for (auto index : written)
        held[index] = keyboard().getParam (index)[0];

    edit (params::noteToNoteLockTime, 120);
    edit (params::keyGain0 + 2, 511);
    edit (params::afterTouchPeriod, 140);
    edit (params::modPitchPeriod, 150);         // no write carries it
    // Editing keyGain0 + 2 to 511 shows 200% on the sensitivity page; the take-back must bring the
    // label back to 100%.
    ASSERT_EQ (sensitivity.percentLabels[2].getText(), "200%");

    // Installs this instance's refusal: status 5, or no reply at all to writes.
    GetParam().refuse (keyboard());
    std::vector<int> ended;
    // The callback must fire once, with the refusal's code: 5 for the status and 999 for the
    // unanswered write.
    link().startWriteList (written, [&ended] (int code) { ended.push_back (code); });
    ASSERT_TRUE (pumpUntil ([&] { return ! ended.empty() && recorder->size() > 0 && listIdle(); }, 4000));
    EXPECT_EQ (ended, std::vector<int> { GetParam().code });

    // What the keyboard held before, as far as the editor knows (one that took a write and
    // never answered holds the new word, which the next read finds).
    for (auto index : written)
    {
        SCOPED_TRACE (params::getName (index));
        // Each of the three written parameters, including those the list never reached, is
        // unmodified and holds its word from before the edits again.
        EXPECT_FALSE (state.isModified (index));
        EXPECT_EQ (state.getEdited (index)[0], held[index]);
    }
    // No write carried the modPitchPeriod edit, so its 150 survives.
    EXPECT_EQ (state.getEdited (params::modPitchPeriod)[0], 150u);
    EXPECT_EQ (sensitivity.percentLabels[2].getText(), "100%");
    // The timing page reads 60 again for the note-to-note lock time that was edited to 120.
    EXPECT_EQ (content->getTimingPage()->getTimingValue (params::noteToNoteLockTime), 60.0);
}

// The names come from the name field, giving status5 and noAnswer.
INSTANTIATE_TEST_SUITE_P (LinkFixture, RefusedWrites, ::testing::Values (
    RefusedWrite { "status5", [] (auto& k) { k.forceStatus (5, sysex::cmdWriteParam); }, 5 },
    RefusedWrite { "noAnswer", [] (auto& k) { k.injectFault (Fault::noReply, sysex::cmdWriteParam); }, 999 }),
    [] (const auto& testCase) { return std::string (testCase.param.name); });

// A single write refused takes its edit back; a list of a caller's own words (a setup, an
// undo) carried no edit, so an edit of one of its parameters stays for its own write.
TEST_F (LinkFixture, ARefusedListOfACallersWordsLeavesTheEditsAlone)
{
    startConnected();
    auto& state = link().getDeviceState();
    const auto edit = [&state] (int index, juce::uint32 word) { state.edit (index, &word, 1); };

    edit (params::noiseFloor, 30);
    keyboard().forceStatus (5, sysex::cmdWriteParam);
    // A single write carries the edit it writes, so refusing it takes the edit of 30 back, and the
    // slider shows 4 again.
    link().writeSingle (params::noiseFloor);
    ASSERT_TRUE (pumpUntil ([this] { return recorder->size() == 1 && listIdle(); }));
    EXPECT_FALSE (state.isModified (params::noiseFloor));
    EXPECT_EQ (content->getSensitivityPage()->noiseFloorSlider.getValue(), 4.0);

    // This edit is made before the list starts, and the list writes the caller's words 70 and 80
    // rather than the edited 90.
    edit (params::noteOnToOffLockTime, 90);
    keyboard().forceStatus (5, sysex::cmdWriteParam);
    link().startWriteList ({ params::noteToNoteLockTime, params::noteOnToOffLockTime },
                           { { params::noteToNoteLockTime, { 70 } }, { params::noteOnToOffLockTime, { 80 } } });
    // The recorder counts both boxes so far: the one for the refused single write and the one for
    // the refused list.
    ASSERT_TRUE (pumpUntil ([this] { return recorder->size() == 2 && listIdle(); }));
    // The refused list carried no edit, so the 90 stays both edited and modified, waiting for its
    // own write.
    EXPECT_EQ (state.getEdited (params::noteOnToOffLockTime)[0], 90u);
    EXPECT_TRUE (state.isModified (params::noteOnToOffLockTime));
}

// Every request hears how it ended, in the order the link ran them, whether it ran at once
// or waited; the requests still waiting when the keyboard goes hear that it went.
TEST_F (LinkFixture, EachRequestHearsHowItEnded)
{
    startConnected();
    std::vector<std::pair<char, int>> heard;
    // Returns a callback that records which request ended and with what code.
    auto hear = [&heard] (char request) { return [&heard, request] (int code) { heard.push_back ({ request, code }); }; };

    keyboard().setHoldingReplies (true);
    // With replies held, this read list occupies the link, and the next three requests queue
    // behind it.
    link().startReadList ({ params::noiseFloor, params::adcFilter }, hear ('a'));
    link().writeSingle (params::afterTouchPeriod, hear ('b'));
    link().startReadList ({ params::adcFilter }, hear ('c'));
    link().writeSingle (params::numParams, hear ('d'));        // no such parameter: nothing is sent
    // Three requests are waiting, b, c and d, while a runs. The invalid write d still waits its
    // turn and reports wrongParamIndex in order, after c.
    EXPECT_EQ (link().getNumWaitingRequests(), 3);

    // Turning holding off and releasing the held reply lets the rest of the queue run without any
    // further release.
    keyboard().setHoldingReplies (false);
    keyboard().releaseHeldReplies();
    ASSERT_TRUE (pumpUntil ([&heard] { return heard.size() == 4; }));
    EXPECT_EQ (heard, (std::vector<std::pair<char, int>> { { 'a', 0 }, { 'b', 0 }, { 'c', 0 }, { 'd', sysex::wrongParamIndex } }));
    // Only the valid write b reached the keyboard.
    EXPECT_EQ (receivedWrites(), std::vector<int> { params::afterTouchPeriod });

    heard.clear();
    keyboard().setHoldingReplies (true);
    // e runs while f waits; once e's reply is queued, the unplug ends both with keyboardNotFound,
    // the running request first.
    link().startReadList ({ params::noiseFloor }, hear ('e'));
    link().writeSingle (params::afterTouchPeriod, hear ('f'));
    ASSERT_TRUE (pumpUntil ([this] { return keyboard().getNumQueuedReplies() == 1; }));

    keyboard().unplug();
    ASSERT_TRUE (pumpUntil ([&heard] { return heard.size() == 2; }, 3000));
    EXPECT_EQ (heard, (std::vector<std::pair<char, int>> { { 'e', sysex::keyboardNotFound }, { 'f', sysex::keyboardNotFound } }));
}

// Whoever waits for an idle link hears of it once, on the message thread, after the running
// request and every request waiting behind it, and at once (never inside the call) when the
// link is idle already; a keyboard that goes ends the wait too.
TEST_F (LinkFixture, IdleCallbacksComeAfterEveryWaitingRequest)
{
    startConnected();
    std::vector<juce::String> heard;

    keyboard().setHoldingReplies (true);
    link().startReadList ({ params::noiseFloor, params::adcFilter }, [&heard] (int) { heard.push_back ("list"); });
    link().writeSingle (params::afterTouchPeriod, [&heard] (int) { heard.push_back ("write"); });
    // The idle callback is registered behind the running list and the waiting write, so 300 ms of
    // pumping with replies held must fire none of the three callbacks.
    link().callWhenIdle ([&heard] { heard.push_back ("idle"); });
    pumpFor (300);
    EXPECT_TRUE (heard.empty());

    keyboard().setHoldingReplies (false);
    keyboard().releaseHeldReplies();
    ASSERT_TRUE (pumpUntil ([&heard] { return heard.size() == 3; }));
    EXPECT_EQ (heard, (std::vector<juce::String> { "list", "write", "idle" }));

    heard.clear();
    // The link is idle now, yet the callback must not run inside callWhenIdle; it arrives on a
    // later pump.
    link().callWhenIdle ([&heard] { heard.push_back ("idle now"); });
    EXPECT_TRUE (heard.empty());
    ASSERT_TRUE (pumpUntil ([&heard] { return heard.size() == 1; }));

    heard.clear();
    keyboard().setHoldingReplies (true);
    link().startReadList ({ params::noiseFloor });
    link().callWhenIdle ([&heard] { heard.push_back ("idle after unplug"); });
    ASSERT_TRUE (pumpUntil ([this] { return keyboard().getNumQueuedReplies() == 1; }));
    keyboard().unplug();
    ASSERT_TRUE (pumpUntil ([&heard] { return heard.size() == 1; }, 3000));
    // The extra pumping checks that the idle callback fired once and not again.
    pumpFor (200);
    EXPECT_EQ (heard, std::vector<juce::String> { "idle after unplug" });
}

// A read confirms every word the keyboard sent into the device state, whichever page owns
// the parameter, and tells the state's listeners of the words that changed.
TEST_F (LinkFixture, AReadConfirmsTheKeyboardsWordsIntoTheDeviceState)
{
    startConnected();
    auto& state = link().getDeviceState();

    // These three parameters belong to different pages. For each one the words the keyboard holds
    // must equal the confirmed words, and none is marked modified.
    for (auto index : { params::assignment0, params::userCurve1, params::noiseFloor })
    {
        SCOPED_TRACE (params::getName (index));
        const auto held = keyboard().getParam (index);
        // The keyboard holds as many words as the parameter table gives for the index.
        ASSERT_EQ ((int) held.size(), params::getWordCount (index));
        EXPECT_TRUE (std::equal (held.begin(), held.end(), state.getConfirmed (index)));
        EXPECT_FALSE (state.isModified (index));
    }

    // Records the index of every change the device state reports.
    struct Changes final : public DeviceState::Listener
    {
        std::vector<int> indexes;
        void deviceStateChanged (int index) override    { indexes.push_back (index); }
    } changes;
    state.addListener (&changes);

    auto words = keyboard().getParam (params::assignment0 + 3);
    // Flipping the lowest bit makes the keyboard's word differ from the confirmed one, so the read
    // below has exactly one change to report.
    words[0] ^= 0x01;
    keyboard().setParam (params::assignment0 + 3, words);
    // assignment0 + 2 is read too but is unchanged, so it must not appear among the changes.
    startReadList ({ params::assignment0 + 2, params::assignment0 + 3 });
    ASSERT_TRUE (pumpUntil ([this] { return listIdle(); }));

    EXPECT_EQ (changes.indexes, std::vector<int> { params::assignment0 + 3 });
    EXPECT_EQ (state.getConfirmed (params::assignment0 + 3)[0], words[0]);
    state.removeListener (&changes);
}

TEST_F (LinkFixture, LateRepliesAfterATimeOutAreIgnored)
{
    useManualClock();
    startConnected();
    keyboard().setHoldingReplies (true);
    const auto readsBefore = receivedReads().size();
    startReadList ({ params::noiseFloor });

    // The test waits until the read has been sent before moving time, so the time-out counts from
    // the request.
    ASSERT_TRUE (pumpUntil ([&] { return receivedReads().size() > readsBefore; }));
    skipTime (MidiController::paramReplyTimeoutMs);
    ASSERT_TRUE (pumpUntil ([this] { return recorder->size() > 0; }));
    EXPECT_TRUE (hasBox ("Tovi Param read error", readError (999)));

    // The late reply arrives with nothing outstanding and changes nothing.
    keyboard().releaseHeldReplies();
    // The late reply is released after the time-out box; 200 ms of pumping must leave one box, no
    // read in progress and the pages enabled.
    pumpFor (200);
    EXPECT_EQ (recorder->size(), 1);
    EXPECT_FALSE (link().isReadInProgress());
    EXPECT_TRUE (pagesEnabled());
}

TEST_F (LinkFixture, AnIdentityRequestWithNoAnswerIsRetried)
{
    // The keyboard stays silent, so the first identity request gets no answer.
    keyboard().setAnswering (false);
    useManualClock();
    start();
    ASSERT_TRUE (pumpUntil ([this] { return countReceived (sysex::cmdIdentity) == 1; }, 3000));
    keyboard().setAnswering (true);
    // Stepping past the identity time-out and one scan period lets the link send a second identity
    // request, which the keyboard, now answering, replies to.
    skipTime (MidiController::identityTimeoutMs + MidiController::scanPeriodMs);
    ASSERT_TRUE (pumpUntil ([this] { return link().isConnectedNormal(); }));
    EXPECT_GE (countReceived (sysex::cmdIdentity), 2);
}

//==============================================================================
TEST_F (LinkFixture, StoredSerialStartsAFactoryResetInsteadOfAReadAll)
{
    // These three words give the serial 003500413238510720363934, the same string remembered
    // below, so the link takes this keyboard as the one to reset.
    keyboard().setSerial (0x00350041, 0x32385107, 0x20363934);
    start();
    content->rememberDeviceToReset ("003500413238510720363934");
    ASSERT_TRUE (pumpUntil ([this] { return link().isConnectedNormal() && countReceived (sysex::cmdFactoryReset) == 1; }, 4000));

    // The reset comes first; the keyboard's restored values are read after its acknowledge.
    EXPECT_FALSE (content->settings->containsKey (MainContent::resetKey));
    // No read may come before the reset: searching for a read up to the reset's position must find
    // nothing and return that position.
    const auto commands = receivedCommands();
    const auto reset = std::find (commands.begin(), commands.end(), (int) sysex::cmdFactoryReset);
    EXPECT_EQ (std::find (commands.begin(), reset, (int) sysex::cmdReadParam), reset);
}

TEST_F (LinkFixture, StoredSerialOfAnotherKeyboardStaysAndTheKeyboardIsRead)
{
    start();
    // This serial does not match the simulated keyboard's, so the stored value is kept and a
    // normal full read runs.
    content->rememberDeviceToReset ("0123456789ABCDEF01234567");
    ASSERT_TRUE (pumpUntil ([this] { return link().isConnectedNormal() && listIdle() && pagesEnabled(); }, 10000));

    EXPECT_EQ (content->settings->getValue (MainContent::resetKey), "0123456789ABCDEF01234567");
    EXPECT_EQ (receivedReads(), readAllAbove115);
}

TEST_F (LinkFixture, SettingsFileIsWrittenAndReadBack)
{
    start();
    content->rememberDeviceToReset ("ABCDEF0123456789ABCDEF01");
    // Stopping the content writes the settings to disk, where the key can be found as plain text.
    stopContent();

    const auto file = MainContent::getSettingsOptions().getDefaultFile();
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_TRUE (file.loadFileAsString().contains ("devToResetFromFwUpgrade"));

    // A fresh start reads the file back; the "NoSerial" default would show if the key had been
    // lost.
    start();
    EXPECT_EQ (content->settings->getValue (MainContent::resetKey, "NoSerial"), "ABCDEF0123456789ABCDEF01");
}

TEST_F (LinkFixture, CorruptSettingsFileIsTreatedAsEmpty)
{
    const auto file = MainContent::getSettingsOptions().getDefaultFile();
    file.getParentDirectory().createDirectory();
    // The file is cut off in the middle of a tag, so it is not valid XML.
    file.replaceWithText ("<?xml version=\"1.0\"?><PROPERTIES><VALUE name=\"devToResetFromFwUpg");

    startConnected();
    // The unreadable file yields no stored serial, and startup goes on to the normal full read.
    EXPECT_EQ (content->settings->getValue (MainContent::resetKey, "NoSerial"), "NoSerial");
    EXPECT_EQ (receivedReads(), readAllAbove115);
}

//==============================================================================
TEST_F (LinkFixture, WindowsXpUsesTheSelectedPortsAndStopsProbingWhileConnected)
{
    // The facts make the link run as on Windows XP, where it uses the ports selected in the info
    // page's combo boxes.
    platform::ScopedFacts facts ({ "Windows XP", "en", {}, false });
    otherPorts = { "Midi Through Port-0" };
    useManualClock();
    start();

    auto* info = content->getInfoPage();
    // Both ports are listed with the other port first, and index 0 is selected, so the link starts
    // on the port that does not answer.
    ASSERT_TRUE (pumpUntil ([info] { return info->getMidiInItems().size() == 2; }, 3000));
    EXPECT_EQ (info->getMidiInItems(), juce::StringArray ({ "Midi Through Port-0", "Tovi  " }));
    EXPECT_EQ (info->getMidiInSelectedIndex(), 0);
    EXPECT_TRUE (info->midiInComboBoxXp.isVisible());

    // The first port answers nothing: no identity reaches the keyboard.
    skipTime (2500);
    EXPECT_EQ (keyboard().getNumReceivedMessages(), 0);

    // The user picks the keyboard's ports.
    info->midiInComboBoxXp.setSelectedItemIndex (1, juce::sendNotificationSync);
    info->midiOutComboBoxXp.setSelectedItemIndex (1, juce::sendNotificationSync);
    ASSERT_TRUE (pumpUntil ([this] { return link().isConnectedNormal() && listIdle(); }, 10000));

    // Once the link is connected, 2500 ms of manual time must send no further identity request.
    const auto identities = countReceived (sysex::cmdIdentity);
    skipTime (2500);
    EXPECT_EQ (countReceived (sysex::cmdIdentity), identities);
}

TEST_F (LinkFixture, ClosingWhileRepliesArriveDoesNotHang)
{
    startConnected();
    // A 1 ms reply delay keeps replies arriving while the content is being stopped.
    keyboard().setReplyDelay (1);
    const auto reads = countReceived (sysex::cmdReadParam);
    content->getInfoPage()->requestReadAll();
    // The test waits until the list is a few reads in, so it is in the middle of its run when
    // stopped.
    ASSERT_TRUE (pumpUntil ([this, reads] { return countReceived (sysex::cmdReadParam) > reads + 3; }));

    stopContent();      // returns, with the input closed, while the list is still running
    EXPECT_EQ (simulated.use_count(), 1) << "the link and its ports went with the content";
}

// The player floods the input with notes while every parameter is read: no reply is lost,
// the read-all ends without an error, and every note reaches a listener on the message
// thread, in order.
TEST_F (LinkFixture, NotesPlayedDuringAReadAllReachListenersAndCostNoReply)
{
    // This listener must be called on the message thread, as the assert checks; it records every
    // note number and counts the note-ons.
    struct Heard final : public ChannelMessageRelay::Listener
    {
        void channelMessageReceived (const juce::MidiMessage& m) override
        {
            JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED;
            notes.push_back (m.getNoteNumber());
            ons += m.isNoteOn() ? 1 : 0;
        }
        std::vector<int> notes;
        int ons = 0;
    } heard;

    startConnected();
    link().getChannelMessages().addListener (&heard);
    keyboard().setReplyDelay (1);
    keyboard().clearReceivedMessages();

    std::atomic<bool> stop { false };
    std::atomic<int> played { 0 };
    // The player thread plays notes 0 to 24 in turn, about one per millisecond, until told to
    // stop; played counts the notes.
    std::thread player ([&]
    {
        while (! stop)
        {
            keyboard().play (played % 25, 0.7f);
            ++played;
            juce::Thread::sleep (1);
        }
    });

    content->getInfoPage()->requestReadAll();
    // The full list of 73 reads must finish despite the flood, within 20 s.
    const bool finished = pumpUntil ([this] { return receivedReads().size() == 73 && listIdle(); }, 20000);
    // The player is stopped and joined before any assert, so a failing assert never returns with
    // the thread still running.
    stop = true;
    player.join();

    ASSERT_TRUE (finished);
    EXPECT_EQ (recorder->size(), 0) << "no error box";
    // Notes may still be queued after the list ends, so the test waits until every note-on that
    // was played has been heard.
    ASSERT_TRUE (pumpUntil ([&] { return heard.ons == played; }, 2000));
    EXPECT_GT (played, 10);
    // Each play gives a note-on and a note-off, so there are twice as many notes as plays.
    EXPECT_EQ ((int) heard.notes.size(), 2 * played);
    // Entry i belongs to play i / 2, which played note played % 25, heard here 48 higher. Entries
    // 0 and 1 are 48, and entry 50 belongs to play 25, which wraps back to 48.
    for (size_t i = 0; i < heard.notes.size(); ++i)
        ASSERT_EQ (heard.notes[i], (int) (i / 2) % 25 + 48) << i;
    link().getChannelMessages().removeListener (&heard);
}
