/*
 * Drives CalibrationPanel on its own, with no keyboard attached: strokes go straight into
 * strokeHeard, buttons fire through their onClick handlers, and the fixture records each list that
 * onAccept receives and how often onClose runs. The tests walk the steps intro, proposal, writing,
 * checking and result, with writeFinished reporting whether the gains were written.
 */
#include "pages/sensitivity/CalibrationPanel.h"
#include "pages/PageStyle.h"

#include <gtest/gtest.h>

using namespace tovi;
using Step = CalibrationPanel::Step;

namespace
{
    class CalibrationPanelTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            panel.setSize (style::pageWidth, style::pageHeight);
            // The panel asks for the current gains when it builds a proposal; here every sensor
            // starts at the default key gain, so the proposed gain depends only on the velocities
            // played.
            panel.currentGains = []
            {
                std::array<juce::uint32, calibration::numSensors> gains {};
                for (int s = 0; s < calibration::numSensors; ++s)
                    gains[(size_t) s] = sensitivity::defaultKeyGain;
                return gains;
            };
            // Each accepted list is kept whole, so a test can check both how many times Accept was
            // pressed and which sensors and gains it carried.
            panel.onAccept = [this] (auto gains) { accepted.push_back (std::move (gains)); };
            panel.onClose = [this] { ++closed; };
        }

        // Every sensor three times; `weak` at 53, the others at 89.
        void playAll (int weak = -1, int strong = 89)
        {
            for (int round = 0; round < 3; ++round)
                for (int sensor = 0; sensor < calibration::numSensors; ++sensor)
                    panel.strokeHeard (sensor, sensor == weak ? 53 : strong);
        }

        // Calling onClick directly runs the handler at once, so these tests need no message loop;
        // the assertion keeps a test from pressing a button the user could not reach.
        static void press (juce::Button& b)
        {
            ASSERT_TRUE (b.isVisible() && b.isEnabled()) << b.getButtonText();
            b.onClick();
        }

        CalibrationPanel panel;
        std::vector<std::vector<std::pair<int, juce::uint32>>> accepted;
        int closed = 0;
    };
}

TEST_F (CalibrationPanelTest, AWeakKeyIsProposedWrittenOnAcceptAndChecked)
{
    panel.strokeHeard (5, 53);
    EXPECT_EQ (panel.getStep(), Step::intro) << "strokes before Start are not counted";
    press (panel.startButton);
    EXPECT_FALSE (panel.proposeButton.isEnabled());
    EXPECT_TRUE (panel.message.getText().contains ("Still to play: C1, C#1"));

    // Sensor 5 plays 53 and every other sensor plays 89, so the spread is 89 - 53 = 36 and the
    // proposed gain is 89 / 53 ≈ 1.68, that is 168 %.
    playAll (5);
    EXPECT_TRUE (panel.message.getText().contains ("Every sensor has its strokes"));
    press (panel.proposeButton);
    ASSERT_EQ (panel.getStep(), Step::proposal);
    EXPECT_TRUE (panel.message.getText().contains ("Spread of the sensors now: 36"));
    EXPECT_TRUE (panel.message.getText().contains ("Expected after: 0"));
    EXPECT_TRUE (accepted.empty()) << "nothing is written before Accept";

    press (panel.acceptButton);
    ASSERT_EQ (accepted.size(), 1u);
    // Only the sensor that changes is in the list; sensors already at the target are left out.
    EXPECT_EQ (accepted[0], (std::vector<std::pair<int, juce::uint32>> { { 5, sensitivity::gainFromPercent (168) } }));
    EXPECT_EQ (panel.getStep(), Step::writing);

    panel.writeFinished (true);
    ASSERT_EQ (panel.getStep(), Step::checking);
    // In the check round every sensor plays 90, so the spread after is 0.
    playAll (-1, 90);
    press (panel.checkButton);
    EXPECT_EQ (panel.getStep(), Step::result);
    // 6.7 is the population standard deviation of one 53 among 27 values of 89: 36 × √27 / 28 ≈
    // 6.7.
    EXPECT_EQ (panel.message.getText(), "Spread of the sensors before: 36 (standard deviation 6.7)\nafter: 0 (standard deviation 0.0)");
    press (panel.cancelButton);
    EXPECT_EQ (closed, 1);
}

TEST_F (CalibrationPanelTest, EvenSensorsProposeNothingAndCancelWritesNothing)
{
    press (panel.startButton);
    playAll();
    press (panel.proposeButton);
    // With all sensors at 89 there is nothing to raise, so Accept stays hidden and Cancel reads
    // Close.
    EXPECT_TRUE (panel.message.getText().startsWith ("The sensors answer evenly"));
    EXPECT_FALSE (panel.acceptButton.isVisible());
    EXPECT_EQ (panel.cancelButton.getButtonText(), "Close");
    press (panel.cancelButton);
    EXPECT_TRUE (accepted.empty());
    EXPECT_EQ (closed, 1);
}

TEST_F (CalibrationPanelTest, AFailedWriteSaysSoAndOffersTheProposalAgain)
{
    press (panel.startButton);
    playAll (3);
    press (panel.proposeButton);
    press (panel.acceptButton);
    // A failed write goes back to the proposal, so the same gains can be accepted again.
    panel.writeFinished (false);
    EXPECT_EQ (panel.getStep(), Step::proposal);
    EXPECT_EQ (panel.message.getText(), "The gains could not be written: the Tovi keeps the gains it had.");
    EXPECT_TRUE (panel.acceptButton.isVisible());
}
