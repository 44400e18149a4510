#include "support/LinkFixture.h"
#include "pages/assignments/AssignmentsClass.h"
#include "pages/info/ToviClass.h"
#include "pages/sensitivity/SensitivityClass.h"

#include <algorithm>
#include <iostream>

using namespace tovi;
using tovi::test::LinkFixture;
using Step = CalibrationPanel::Step;

namespace
{
    constexpr float mediumStrength = 0.5f;

    // Velocities of the sensors, one stroke each, as the sensitivity page heard them.
    struct Spread
    {
        int range = 0;
        double deviation = 0.0;
    };

    Spread spreadOf (const std::vector<int>& velocities)
    {
        const auto [low, high] = std::minmax_element (velocities.begin(), velocities.end());
        return { *high - *low, calibration::standardDeviation (velocities) };
    }
}

// The whole path from a key played on the keyboard to the pages: the link's relay, the main
// content's routing by the keyboard's own records, the live display and the assistant.
class LiveKeysAndCalibrationTest : public LinkFixture
{
protected:
    SensitivityClass& sensitivityPage() const       { return *content->getSensitivityPage(); }
    AssignmentsClass& assignmentsPage() const       { return *content->getAssignmentsPage(); }
    CalibrationPanel* panel() const                 { return sensitivityPage().getCalibrationPanel(); }

    // One stroke of a sensor and the velocity the page showed for it (0: nothing arrived).
    int strike (int sensor)
    {
        auto& page = sensitivityPage();
        const auto before = page.getLiveVelocity (sensor);
        keyboard().play (sensor, mediumStrength);
        pumpUntil ([&] { return page.getLiveVelocity (sensor) != 0 && page.getLiveVelocity (sensor) != before; }, 500);
        pumpFor (5);
        return page.getLiveVelocity (sensor);
    }

    std::vector<int> strikeEverySensor()
    {
        std::vector<int> velocities;
        for (int s = 0; s < keyboardLayout::numSensors; ++s)
            velocities.push_back (strike (s));
        return velocities;
    }

    void press (juce::Button& b)
    {
        ASSERT_TRUE (b.isVisible() && b.isEnabled()) << b.getButtonText();
        b.triggerClick();
        pumpFor (20);
    }

    int backupsMade() const
    {
        return content->getInfoPage()->setups.backupRoot.findChildFiles (juce::File::findFiles, true, "*.syx").size();
    }

    // Opens the assistant and plays every sensor three times.
    void collectStrokes()
    {
        press (sensitivityPage().calibrateButton);
        ASSERT_NE (panel(), nullptr);
        press (panel()->startButton);
        for (int round = 0; round < calibration::strokesNeeded; ++round)
            strikeEverySensor();
        press (panel()->proposeButton);
        ASSERT_EQ (panel()->getStep(), Step::proposal);
    }
};

TEST_F (LiveKeysAndCalibrationTest, APlayedKeyShowsItsVelocityAndTheSelectedControlItsMessage)
{
    startConnected();

    // A stroke shows its velocity on the sensitivity page, then fades.
    const auto velocity = strike (0);
    EXPECT_GT (velocity, 0);
    EXPECT_EQ (sensitivityPage().getLiveVelocity (1), 0) << "only the sensor played shows";
    pumpFor (SensitivityClass::liveStrokeMs + 100);
    EXPECT_EQ (sensitivityPage().getLiveVelocity (0), 0);

    // The assignments page shows what the selected control sent, and nothing of others.
    auto& page = assignmentsPage();
    page.keyboard.getSelector (0).triggerClick();
    pumpFor (20);
    ASSERT_EQ (page.selectedControl, 0);

    keyboard().play (2, mediumStrength);
    pumpFor (100);
    EXPECT_EQ (page.controlEditor.heardLabel.getText(), "") << "another control's message is not this one's";

    keyboard().play (0, mediumStrength);
    ASSERT_TRUE (pumpUntil ([&] { return page.controlEditor.heardLabel.getText().isNotEmpty(); }, 1000));
    EXPECT_TRUE (page.controlEditor.heardLabel.getText().startsWith ("Played: 90 ")) << page.controlEditor.heardLabel.getText() << ": the note on, not its release";

    pumpFor (AssignmentsClass::heardShownMs + 200);
    EXPECT_EQ (page.controlEditor.heardLabel.getText(), "");
}

TEST_F (LiveKeysAndCalibrationTest, OneRoundOfCalibrationEvensOutSpreadSensors)
{
    startConnected();
    keyboard().spreadSensitivities (0.6f, 1.0f);

    const auto before = spreadOf (strikeEverySensor());
    ASSERT_GT (before.range, 20) << "the spread keyboard answers unevenly";

    collectStrokes();
    ASSERT_TRUE (panel()->getProposal().changesAnything());
    keyboard().clearReceivedMessages();

    // Accept backs the setup up, then writes the changed gains as one list, nothing else.
    press (panel()->acceptButton);
    ASSERT_TRUE (pumpUntil ([this] { return panel()->getStep() == Step::checking && listIdle(); }, 10000));
    EXPECT_EQ (backupsMade(), 1);

    const auto expected = panel()->getProposal().gainsToWrite();
    std::vector<test::Write> expectedWrites;
    for (auto [sensor, gain] : expected)
        expectedWrites.push_back ({ 4 + sensor, gain });
    EXPECT_EQ (receivedWriteValues(), expectedWrites);
    for (auto [sensor, gain] : expected)
        EXPECT_EQ (sensitivityPage().getDeviceGain (sensor), gain) << sensor;

    // The check round.
    for (int round = 0; round < calibration::strokesNeeded; ++round)
        strikeEverySensor();
    press (panel()->checkButton);
    EXPECT_EQ (panel()->getStep(), Step::result);

    const auto after = spreadOf (strikeEverySensor());
    std::cout << "velocity spread across 28 sensors: before " << before.range << " (sd " << before.deviation << "), after "
              << after.range << " (sd " << after.deviation << ")" << std::endl;
    EXPECT_LE (after.range, 4);

    press (panel()->cancelButton);
    pumpFor (20);
    EXPECT_EQ (panel(), nullptr);
}

TEST_F (LiveKeysAndCalibrationTest, CancellingAtTheProposalWritesNothing)
{
    startConnected();
    keyboard().spreadSensitivities (0.6f, 1.0f);
    collectStrokes();
    keyboard().clearReceivedMessages();

    press (panel()->cancelButton);
    pumpFor (200);
    EXPECT_EQ (panel(), nullptr);
    EXPECT_TRUE (receivedWriteValues().empty());
    EXPECT_EQ (backupsMade(), 0);
}

// The keyboard refuses the first gain, or takes one and refuses the next: the panel says
// how many it took, one box says what happened, the pages show the keyboard's gains and
// what it took is a step to undo.
TEST_F (LiveKeysAndCalibrationTest, ARefusedGainWriteSaysHowManyTheKeyboardTook)
{
    startConnected();
    keyboard().spreadSensitivities (0.6f, 1.0f);
    collectStrokes();
    const auto total = (int) panel()->getProposal().gainsToWrite().size();
    ASSERT_GT (total, 2);

    struct Case { int taken; const char* message; };
    const Case cases[] {
        { 0, "The gains could not be written: the Tovi keeps the gains it had." },
        { 1, "The Tovi took 1 of the %d gains before the write failed; the others keep the gains it had." },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.taken);
        recorder->clear();
        for (int i = 0; i < c.taken; ++i)
            keyboard().forceStatus (0, sysex::cmdWriteParam);
        keyboard().forceStatus (5, sysex::cmdWriteParam);
        press (panel()->acceptButton);
        ASSERT_TRUE (pumpUntil ([this] { return panel()->getStep() == Step::proposal && listIdle(); }, 10000));
        pumpFor (200);

        EXPECT_EQ (panel()->message.getText(), juce::String (c.message).replace ("%d", juce::String (total)));
        EXPECT_EQ (recorder->size(), 1);
        for (int s = 0; s < keyboardLayout::numSensors; ++s)
            EXPECT_EQ (sensitivityPage().getEditedGain (s), keyboard().getParam (4 + s)[0]) << s;
        EXPECT_EQ (content->getEditHistory().canUndo(), c.taken > 0);
    }
}

TEST_F (LiveKeysAndCalibrationTest, TheAssistantClosesWhenTheKeyboardLeaves)
{
    startConnected();
    press (sensitivityPage().calibrateButton);
    press (panel()->startButton);
    strike (3);

    keyboard().unplug();
    ASSERT_TRUE (pumpUntil ([this] { return panel() == nullptr; }));
}

namespace
{
    // A key or button whose record the keyboard holds otherwise than the factory's.
    struct OddSensor
    {
        const char* name;
        int sensor;
        std::function<void (AssignmentRecord&)> change;
        float sensitivity;                  // 1.0: as even as the others
        const char* collectingText;         // what the assistant says of it while strokes come
    };

    void PrintTo (const OddSensor& c, std::ostream* os)     { *os << c.name; }
}

class CalibrationOfAnOddSensor : public LiveKeysAndCalibrationTest, public ::testing::WithParamInterface<OddSensor> {};

// Every sensor is as strong as the others (one plays too hard); what differs is what the odd
// one sends for the same strength. The assistant measures strengths, so nothing is raised.
TEST_P (CalibrationOfAnOddSensor, IsNotTakenAtFaceValue)
{
    const auto& c = GetParam();
    auto record = getDefaultAssignment (c.sensor);
    c.change (record);
    juce::uint32 words[params::maxWords] {};
    packAssignment (record, words);
    keyboard().setParam (getAssignmentParam (c.sensor), { words[0], words[1] });
    keyboard().setSensitivity (c.sensor, c.sensitivity);
    for (int s = 0; s < keyboardLayout::numSensors; ++s)
        keyboard().setParam (params::keyGain0 + s, { sensitivity::defaultKeyGain });     // every sensor at 100 %
    startConnected();

    press (sensitivityPage().calibrateButton);
    ASSERT_NE (panel(), nullptr);
    press (panel()->startButton);

    const auto skipped = panel()->getSkippedSensors();
    const auto measured = [&skipped] (int sensor) { return std::find (skipped.begin(), skipped.end(), sensor) == skipped.end(); };
    for (int round = 1; round <= calibration::strokesNeeded; ++round)
    {
        for (int s = 0; s < keyboardLayout::numSensors; ++s)
            keyboard().play (s, mediumStrength);

        // Every stroke of a sensor that is measured arrives, read or at a limit.
        ASSERT_TRUE (pumpUntil ([&]
        {
            const auto& log = panel()->getStrokes();
            for (int s = 0; s < keyboardLayout::numSensors; ++s)
                if (measured (s) && log.count (s) + log.countAtLimit (s) < round)
                    return false;
            return true;
        }, 5000)) << "round " << round;
    }
    pumpFor (50);

    const auto text = panel()->message.getText();
    EXPECT_TRUE (text.contains (c.collectingText)) << text;
    EXPECT_FALSE (text.contains ("Still to play")) << text;

    press (panel()->proposeButton);
    ASSERT_EQ (panel()->getStep(), Step::proposal);
    const auto& proposal = panel()->getProposal();
    EXPECT_FALSE (proposal.changesAnything()) << panel()->message.getText();
    EXPECT_TRUE (proposal.cappedSensors.empty());
    EXPECT_FALSE (proposal.sensors[(size_t) c.sensor].changes);
    EXPECT_LE (proposal.target, 66) << "a medium stroke, not the ceiling";
}

INSTANTIATE_TEST_SUITE_P (Calibration, CalibrationOfAnOddSensor, ::testing::Values (
    OddSensor { "oneKeyPlayedTooHard", 9, [] (AssignmentRecord&) {}, 2.5f,
                "At their highest value, so left out (play them more softly): A1" },
    OddSensor { "aKeyOnAUserCurveBelowTheLine", 5, [] (AssignmentRecord& r) { r.setCurve (3); }, 1.0f,
                "Every sensor has its strokes" },
    OddSensor { "aKeyOnAUserCurveAboveTheLine", 4, [] (AssignmentRecord& r) { r.setCurve (0); }, 1.0f,
                "Every sensor has its strokes" },
    OddSensor { "aKeyHeldBelowItsStrokes", 7, [] (AssignmentRecord& r) { r.setMaximum (40); }, 1.0f,
                "At their highest value, so left out (play them more softly): G1" },
    OddSensor { "aKeyWithANarrowRange", 2, [] (AssignmentRecord& r) { r.setMinimum (60); r.setMaximum (70); }, 1.0f,
                "Left out, their curve or range hides the strength: D1" },
    OddSensor { "aKeyOnTheOnOffCurve", 3, [] (AssignmentRecord& r) { r.setCurve (5); }, 1.0f,
                "Left out, they send one fixed velocity: D#1" },
    OddSensor { "aKeySendingAProgramChange", 11, [] (AssignmentRecord& r) { r.setKind (kindProgramChange); }, 1.0f,
                "Left out, their message carries no velocity: B1" },
    OddSensor { "aButtonSendingNothing", 27, [] (AssignmentRecord& r) { r.setKind (kindNone); }, 1.0f,
                "Left out, their message carries no velocity: Mod" }),
    [] (const auto& testCase) { return std::string (testCase.param.name); });
