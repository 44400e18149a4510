/*
 * Tests the on/off curve's bar by driving its mouse handlers directly. A drag moves the bar by
 * whole value steps, and the value runs from 1 to 127. Only the handle starts a grab. A release
 * records the value and sets the on/off row flat at it, then writes it once after a delay. The
 * worked cases show the bar's top is 534 minus four pixels per value: 127 gives 26 and 66 gives
 * 270.
 */
#include "pages/velocity/VelocityPageFixture.h"

using namespace tovi;
using tovi::test::VelocityPageFixture;
using juce::Point;

namespace
{
    class OnOffBarTest : public VelocityPageFixture
    {
    protected:
        // Shows the bar (the on/off curve on firmware 1.6) with the value 127, top at 26.
        void showBar()
        {
            // The bar shows only while the on/off curve is selected. The value starts at 127, so
            // its top is 534 - 4 * 127 = 26.
            page().selectCurveSilently (curves::onOffCurve);
            ASSERT_TRUE (bar().isVisible());
            ASSERT_EQ (bar().getY(), 26);
        }

        // Grabs the handle and drags the bar so that its top would be at `top`.
        void dragTopTo (int top)
        {
            const Point<int> handle { 600, 20 };
            const auto startTop = bar().getY();
            bar().mouseDown (mouseEvent (bar(), handle, handle));
            // The drag keeps the grab point fixed inside the handle and moves by top - startTop,
            // so the bar's top would land exactly on top.
            bar().mouseDrag (mouseEvent (bar(), handle.translated (0, top - startTop), handle));
        }

        void release()
        {
            bar().mouseUp (mouseEvent (bar(), { 600, 20 }, { 600, 20 }));
        }
    };
}

TEST_F (OnOffBarTest, TheBarsHeightIsQuantisedToAValueFrom1To127)
{
    startConnected();
    showBar();

    struct TopCase { int top; int value; int barTop; };
    // The cases run in order, and each drag starts where the previous one left the bar. That is
    // why 24 after 270 keeps 66, and 536 after 300 keeps 58. A top of 28 gives 126 at 30, that is
    // 534 - 4 * 126.
    const TopCase cases[] {
        { 25, 127, 26 }, { 26, 127, 26 }, { 27, 127, 26 }, { 28, 126, 30 },
        { 270, 66, 270 }, { 24, 66, 270 },      // above the highest place: unchanged
        { 528, 1, 530 }, { 531, 1, 530 },
        { 532, 1, 530 }, { 535, 1, 530 },       // 0 is raised to 1
        { 300, 58, 302 }, { 536, 58, 302 },     // below the lowest place: unchanged
    };

    for (auto& c : cases)
    {
        dragTopTo (c.top);
        EXPECT_EQ (bar().getShownValue(), c.value) << "top " << c.top;
        EXPECT_EQ (bar().getY(), c.barTop) << "top " << c.top;
        // The label always shows three digits, so 1 reads "001".
        EXPECT_EQ (bar().valueLabel.getText(), juce::String::formatted ("%03d", c.value)) << "top " << c.top;
        EXPECT_EQ (bar().getX(), OnOffCurveDragComponent::barLeft);
    }

    EXPECT_EQ (row (curves::onOffCurve)[0], 127) << "a drag alone does not touch the curve";
    EXPECT_FALSE (bar().isSendPending());
}

TEST_F (OnOffBarTest, OnlyTheHandleCanBeGrabbed)
{
    start();

    // These points bracket the handle: x 575 and 620 and y 4 and 49 grab, while one pixel further
    // out, or far to the left, does not.
    const std::pair<Point<int>, bool> cases[] {
        { { 574, 20 }, false }, { { 621, 20 }, false }, { { 600, 3 }, false }, { { 600, 50 }, false },
        { { 575, 4 }, true }, { { 620, 49 }, true }, { { 600, 25 }, true }, { { 20, 25 }, false },
    };

    for (auto [at, grabs] : cases)
    {
        bar().mouseDown (mouseEvent (bar(), at, at));
        EXPECT_EQ (bar().isGrabbed(), grabs) << at.toString();
    }

    // A release without a grab changes and sends nothing.
    bar().mouseDown (mouseEvent (bar(), { 10, 10 }, { 10, 10 }));
    // The press at {10, 10} misses the handle, so the drag and release that follow must leave the
    // value at 127 and start no delayed write.
    bar().mouseDrag (mouseEvent (bar(), { 10, 200 }, { 10, 10 }));
    release();
    EXPECT_EQ (page().getOnOffValue(), 127);
    EXPECT_FALSE (bar().isSendPending());
}

TEST_F (OnOffBarTest, ReleasesAreWrittenOnceHalfASecondAfterTheLast)
{
    startConnected();
    showBar();
    keyboard().clearReceivedMessages();

    dragTopTo (270);
    release();
    // A release sets every point of the on/off row to the value. The graph stores 127 minus the
    // output, so 66 shows as 61 at every column.
    EXPECT_EQ (row (curves::onOffCurve), std::vector<juce::uint8> (128, 66));
    EXPECT_EQ (drawing().getPoints()[64], 127 - 66) << "the graph shows the flat curve";

    dragTopTo (174);
    release();
    EXPECT_TRUE (bar().isSendPending());
    EXPECT_TRUE (receivedWrites().empty());
    // The second release's 90 is already the edited value while the confirmed one stays 127, until
    // the delayed write is acknowledged.
    EXPECT_EQ (link().getDeviceState().getEdited (params::onOffCurveValue)[0], 90u) << "recorded before it is written";
    EXPECT_EQ (link().getDeviceState().getConfirmed (params::onOffCurveValue)[0], 127u);

    ASSERT_TRUE (pumpUntil ([this] { return ! receivedWrites().empty() && idle(); }, 3000));
    EXPECT_EQ (receivedWrites(), std::vector<int> { params::onOffCurveValue });
    EXPECT_EQ (keyboard().getParam (params::onOffCurveValue)[0], 90u);
    EXPECT_EQ (link().getDeviceState().getConfirmed (params::onOffCurveValue)[0], 90u);
    EXPECT_EQ (row (curves::onOffCurve), std::vector<juce::uint8> (128, 90));
    EXPECT_EQ (recorder->size(), 0);
}
