#include "pages/velocity/VelocityPageFixture.h"
#include "pages/KeyboardAccess.h"

using namespace tovi;
using tovi::test::VelocityPageFixture;

namespace
{
    class CurveKeysTest : public VelocityPageFixture
    {
    protected:
        // JUCE gives a screen reader's handler only to a component in a window: the content
        // goes on the desktop, showing this page (the tabs hold only the shown page).
        void showInWindow()
        {
            content->addToDesktop (0);
            content->tabs.setCurrentTabIndex (1);
        }

        static void press (juce::Component& c, int key, int times = 1)
        {
            for (int i = 0; i < times; ++i)
                EXPECT_TRUE (c.keyPressed (juce::KeyPress (key)));
        }
    };
}

// Left/Right choose a point, Up/Down move its output; the moves are one finished stroke to
// the page: recorded at once, written once with the whole curve after the stroke's delay.
TEST_F (CurveKeysTest, KeysMoveTheChosenPointAndAreWrittenAsOneStroke)
{
    startConnected();
    showInWindow();
    page().selectCurveSilently (1);
    keyboard().clearReceivedMessages();
    const auto held = row (1);

    auto& d = drawing();
    EXPECT_TRUE (d.getWantsKeyboardFocus());
    press (d, juce::KeyPress::endKey);
    press (d, juce::KeyPress::leftKey, 64);
    ASSERT_EQ (d.getChosenPoint(), 63);
    EXPECT_TRUE (receivedWrites().empty()) << "choosing a point changes nothing";
    EXPECT_FALSE (d.isSendPending());

    press (d, juce::KeyPress::downKey, 3);
    press (d, juce::KeyPress::pageDownKey);
    press (d, juce::KeyPress::upKey);
    auto expected = held;
    expected[63] = (juce::uint8) (held[63] - 10);
    EXPECT_EQ (row (1), expected);
    EXPECT_EQ (d.getChosenOutput(), expected[63]);
    EXPECT_EQ (access::spokenText (d), "Velocity curve 2, point 64 of 128, output " + juce::String (expected[63]));
    EXPECT_TRUE (page().resetCurveButton.isEnabled());
    EXPECT_TRUE (receivedWrites().empty()) << "nothing before the delay";

    ASSERT_TRUE (pumpUntil ([this] { return ! receivedWrites().empty() && idle(); }, 4000));
    EXPECT_EQ (receivedWrites(), std::vector<int> { params::userCurve2 });
    EXPECT_EQ (keyboard().getParam (params::userCurve2), packed (expected));
    EXPECT_EQ (recorder->size(), 0);
}

// The factory curves do not move, and the output stays within 0..127 (an output of 0 goes
// to the keyboard as 1, as a drawn one does).
TEST_F (CurveKeysTest, OnlyUserCurvesMoveAndOutputsStayInRange)
{
    startConnected();
    showInWindow();
    page().selectCurveSilently (curves::linearCurve);
    keyboard().clearReceivedMessages();
    const auto linear = row (curves::linearCurve);

    auto& d = drawing();
    press (d, juce::KeyPress::rightKey, 5);
    press (d, juce::KeyPress::upKey, 3);
    EXPECT_EQ (row (curves::linearCurve), linear);
    EXPECT_FALSE (d.isSendPending());
    EXPECT_EQ (access::spokenText (d), "Velocity curve, Linear curve, point 6 of 128, output 5");

    page().selectCurveSilently (0);
    press (d, juce::KeyPress::homeKey);
    for (int i = 0; i < 20; ++i)
        press (d, juce::KeyPress::pageUpKey);
    EXPECT_EQ (row (0)[0], 127);
    press (d, juce::KeyPress::rightKey);
    for (int i = 0; i < 20; ++i)
        press (d, juce::KeyPress::pageDownKey);
    EXPECT_LE (row (0)[1], 1);

    ASSERT_TRUE (pumpUntil ([this] { return ! receivedWrites().empty() && idle(); }, 4000));
    EXPECT_EQ (receivedWrites(), std::vector<int> { params::userCurve1 });
    EXPECT_EQ (keyboard().getParam (params::userCurve1), packed (row (0)));
}

// Up/Down move the on/off bar by one, Page Up/Down by ten, Home/End to 1 and 127; the page
// records each move as a release and writes the last once, half a second later.
TEST_F (CurveKeysTest, OnOffBarKeysAreReleases)
{
    startConnected();
    showInWindow();
    page().selectCurveSilently (curves::onOffCurve);
    ASSERT_TRUE (bar().isVisible());
    keyboard().clearReceivedMessages();

    auto& b = bar();
    EXPECT_TRUE (b.getWantsKeyboardFocus());
    press (b, juce::KeyPress::endKey);
    EXPECT_EQ (b.getShownValue(), 127) << "already there";
    press (b, juce::KeyPress::pageDownKey, 4);
    press (b, juce::KeyPress::upKey, 3);
    EXPECT_EQ (b.getShownValue(), 90);
    EXPECT_EQ (link().getDeviceState().getEdited (params::onOffCurveValue)[0], 90u);
    EXPECT_EQ (b.getY(), OnOffCurveDragComponent::valueToTop (90));
    EXPECT_EQ (access::spokenText (b), "On/Off curve output, 90");

    ASSERT_TRUE (pumpUntil ([this] { return ! receivedWrites().empty() && idle(); }, 3000));
    EXPECT_EQ (receivedWriteValues(), (std::vector<test::Write> { { params::onOffCurveValue, 90u } }));

    press (b, juce::KeyPress::homeKey);
    EXPECT_EQ (b.getShownValue(), 1);
    press (b, juce::KeyPress::downKey);
    EXPECT_EQ (b.getShownValue(), 1) << "never 0";
}
