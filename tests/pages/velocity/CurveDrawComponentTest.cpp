/*
 * Tests the velocity page's curve drawing through a fixture that builds the page, a simulated
 * keyboard and the link between them, started by start() or startConnected(). Each test feeds
 * mouse events to drawing() at pixel positions, often from cell(column, row) or through swipe. It
 * then compares the curve table row from row(), the points the drawing shows, the device state's
 * edited and confirmed words, and the writes the keyboard received. The drawing counts rows down
 * from the top, so a drawn row r is recorded as output 127 - r. Sends happen later, so tests pump
 * messages until the write arrives and the link is idle.
 */
#include "pages/velocity/VelocityPageFixture.h"

using namespace tovi;
using tovi::test::VelocityPageFixture;
using juce::Point;

namespace
{
    class CurveDrawTest : public VelocityPageFixture
    {
    protected:
        // Copies the drawing's numPoints-entry point buffer into a vector so it can be compared by
        // value after later events.
        std::vector<juce::uint8> shownPoints() const
        {
            const auto* p = drawing().getPoints();
            return { p, p + curves::numPoints };
        }

        // What the drawing shows for a row of the curve table.
        static std::vector<juce::uint8> pointsOf (const std::vector<juce::uint8>& row)
        {
            // The drawing measures rows from the top, so an output v shows at row 127 - v: output
            // 1 shows at row 126.
            std::vector<juce::uint8> p;
            for (auto v : row)
                p.push_back ((juce::uint8) (127 - v));
            return p;
        }
    };
}

TEST_F (CurveDrawTest, ADragSetsTheCellUnderThePointerInsideTheGraphOnly)
{
    start();
    page().selectCurveSilently (0);

    // The cases fit cells four pixels square starting at (143, 9): (400 - 143) / 4 = 64 and (300 -
    // 9) / 4 = 72, while 655 - 143 = 512 would give column 128, which the last cell takes.
    struct DragCase { Point<int> at; int column, row; };
    const DragCase cases[] {
        { { 655, 521 }, 127, 127 },     // the right and bottom edges belong to the last cell
        { { 656, 521 }, -1, -1 },
        { { 655, 522 }, -1, -1 },
        { { 143, 9 }, 0, 0 },
        { { 142, 9 }, -1, -1 },
        { { 143, 8 }, -1, -1 },
        { { 146, 12 }, 0, 0 },
        { { 147, 13 }, 1, 1 },
        { { 400, 300 }, 64, 72 },
    };

    for (auto& c : cases)
    {
        auto& d = drawing();
        // The press at (300, 300) lies inside the graph yet sets nothing by itself, since the
        // outside cases expect no set column; only the drag to c.at sets a cell.
        d.mouseDown (mouseEvent (d, { 300, 300 }, { 300, 300 }));
        d.mouseDrag (mouseEvent (d, c.at, { 300, 300 }));

        const auto p = shownPoints();
        const auto setColumns = std::count_if (p.begin(), p.end(), [] (juce::uint8 v) { return v != curves::unsetPoint; });

        if (c.column < 0)
        {
            EXPECT_EQ (setColumns, 0) << c.at.toString();
        }
        else
        {
            EXPECT_EQ (setColumns, 1) << c.at.toString();
            EXPECT_EQ (p[(size_t) c.column], c.row) << c.at.toString();
        }

        EXPECT_TRUE (d.isStrokeVisible());
        EXPECT_FALSE (d.isCurveComplete()) << "dots while drawing";
        // The double-click blanks the graph, so the next case starts again with no point set.
        d.mouseDoubleClick (mouseEvent (d, c.at, { 300, 300 }, 2));
    }
}

TEST_F (CurveDrawTest, ASwipeIsFilledRecordedAndWritten1250MsAfterTheRelease)
{
    startConnected();
    page().selectCurveSilently (2);
    keyboard().clearReceivedMessages();
    EXPECT_FALSE (page().resetCurveButton.isEnabled());
    const auto& state = link().getDeviceState();
    // A snapshot of the 32 confirmed words before the stroke, to show that the stroke changes only
    // the edited copy until a write is confirmed.
    const std::vector<juce::uint32> held (state.getConfirmed (params::userCurve3), state.getConfirmed (params::userCurve3) + 32);

    // Columns 0, 8 and 127, and the bottom row (output 0) at column 127.
    swipe ({ cell (0, 0), cell (8, 80), cell (127, 127) });

    // The drawn rows of columns 0 to 8, between the points at columns 0 and 8; each recorded
    // output is 127 minus the row, so column 1 gives 127 - 15 = 112.
    const int firstRows[] { 0, 15, 20, 35, 40, 55, 60, 75, 80 };
    const auto written = row (2);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ (written[(size_t) i], 127 - firstRows[i]) << i;
    EXPECT_TRUE (std::is_sorted (written.rbegin(), written.rend())) << "the stroke falls from left to right";

    // A drawn output of 0 is recorded as 1, so no key strike turns into a note-off; the
    // edit is there before anything is sent, and the keyboard's words stay confirmed.
    EXPECT_EQ (written[127], 1);
    EXPECT_EQ (std::vector<juce::uint32> (state.getEdited (params::userCurve3), state.getEdited (params::userCurve3) + 32), packed (written));
    EXPECT_EQ (std::vector<juce::uint32> (state.getConfirmed (params::userCurve3), state.getConfirmed (params::userCurve3) + 32), held);

    EXPECT_TRUE (drawing().isCurveComplete());
    EXPECT_EQ (shownPoints(), pointsOf (written));
    EXPECT_TRUE (page().resetCurveButton.isEnabled());
    EXPECT_TRUE (drawing().isSendPending());
    EXPECT_TRUE (receivedWrites().empty()) << "nothing before the delay";

    // Waiting for idle as well as for the write lets the reply be confirmed before the state and
    // the drawing are checked.
    ASSERT_TRUE (pumpUntil ([this] { return ! receivedWrites().empty() && idle(); }, 4000));
    EXPECT_EQ (receivedWrites(), std::vector<int> { params::userCurve3 });
    EXPECT_EQ (keyboard().getParam (params::userCurve3), packed (written));
    EXPECT_FALSE (state.isModified (params::userCurve3));
    EXPECT_EQ (row (2), written);
    EXPECT_EQ (shownPoints(), pointsOf (written));
    EXPECT_FALSE (drawing().isModified());
    EXPECT_EQ (recorder->size(), 0);
}

TEST_F (CurveDrawTest, ASecondStrokeWhileTheSendIsPendingIsIgnored)
{
    startConnected();
    page().selectCurveSilently (0);
    keyboard().clearReceivedMessages();

    swipe ({ cell (0, 127), cell (127, 0) });
    const auto first = row (0);
    const auto shown = shownPoints();
    ASSERT_TRUE (drawing().isSendPending());

    swipe ({ cell (0, 0), cell (64, 64), cell (127, 10) });
    // A double-click while the send is pending does not blank the graph either, so the stroke
    // stays visible.
    drawing().mouseDoubleClick (mouseEvent (drawing(), cell (5, 5), cell (5, 5), 2));
    EXPECT_EQ (row (0), first);
    EXPECT_EQ (shownPoints(), shown);
    EXPECT_TRUE (drawing().isStrokeVisible());

    // Choosing another curve meanwhile does not change what is sent.
    page().selectCurveSilently (3);

    ASSERT_TRUE (pumpUntil ([this] { return ! receivedWrites().empty() && idle(); }, 4000));
    EXPECT_EQ (receivedWrites(), std::vector<int> { params::userCurve1 });

    // The expected words are the first stroke's row with each column after column 0 raised to at
    // least 1; column 0 keeps its value.
    auto sent = first;
    for (size_t i = 1; i < sent.size(); ++i)
        sent[i] = std::max<juce::uint8> (sent[i], 1);
    EXPECT_EQ (keyboard().getParam (params::userCurve1), packed (sent));
}

TEST_F (CurveDrawTest, OnlyUserCurvesCanBeDrawn)
{
    startConnected();
    keyboard().clearReceivedMessages();

    // Neither curve is a user curve, so the stroke and the double-click leave the table, the
    // points and the send state as they were.
    for (int curve : { curves::linearCurve, curves::onOffCurve })
    {
        page().selectCurveSilently (curve);
        const auto before = row (curve);
        const auto shown = shownPoints();

        swipe ({ cell (0, 0), cell (60, 60), cell (127, 100) });
        drawing().mouseDoubleClick (mouseEvent (drawing(), cell (5, 5), cell (5, 5), 2));

        EXPECT_EQ (row (curve), before) << curve;
        EXPECT_EQ (shownPoints(), shown) << curve;
        EXPECT_TRUE (drawing().isStrokeVisible()) << curve;
        EXPECT_TRUE (drawing().isCurveComplete()) << curve;
        EXPECT_FALSE (drawing().isSendPending()) << curve;
        EXPECT_FALSE (drawing().isModified()) << curve;
    }
}

TEST_F (CurveDrawTest, AStrokeThatSetsNoPointLeavesTheCurveAsItWas)
{
    startConnected();
    page().selectCurveSilently (1);
    const auto before = row (1);

    // A click, and a swipe entirely outside the graph.
    auto& d = drawing();
    // A press and release with no drag sets no cell.
    d.mouseDown (mouseEvent (d, cell (10, 10), cell (10, 10)));
    d.mouseUp (mouseEvent (d, cell (10, 10), cell (10, 10)));
    // Each of these positions lies left or right of the graph's 143 to 655 pixel span, so the
    // swipe sets nothing.
    swipe ({ { 20, 20 }, { 700, 300 }, { 780, 520 } });

    EXPECT_EQ (row (1), before);
    EXPECT_EQ (shownPoints(), pointsOf (before));
    EXPECT_TRUE (d.isCurveComplete());
    EXPECT_FALSE (d.isSendPending());
    // With nothing changed, the reset button stays disabled.
    EXPECT_FALSE (page().resetCurveButton.isEnabled());
}

TEST_F (CurveDrawTest, ADoubleClickBlanksTheGraphButKeepsTheCurve)
{
    start();
    page().selectCurveSilently (0);
    const auto before = row (0);

    // As the framework delivers it: down, up, down, double-click, up.
    auto& d = drawing();
    const auto at = cell (30, 30);
    d.mouseDown (mouseEvent (d, at, at));
    d.mouseUp (mouseEvent (d, at, at));
    // The second press already carries a click count of 2, as the framework reports it before the
    // double-click.
    d.mouseDown (mouseEvent (d, at, at, 2));
    d.mouseDoubleClick (mouseEvent (d, at, at, 2));
    d.mouseUp (mouseEvent (d, at, at, 2));

    EXPECT_FALSE (d.isStrokeVisible());
    EXPECT_FALSE (curves::anyPointSet (d.getPoints()));
    EXPECT_EQ (row (0), before);

    // Redrawing from the table brings the stroke back, which shows the blanking touched only the
    // drawing.
    page().refreshDrawing();
    EXPECT_TRUE (d.isStrokeVisible());
}

TEST_F (CurveDrawTest, WithoutAKeyboardTheCurveChangesButNothingIsSent)
{
    keyboard().unplug();
    start();
    page().selectCurveSilently (3);

    // From column 0 at row 120 to column 127 at row 7, recorded as outputs 127 - 120 = 7 and 127 -
    // 7 = 120.
    swipe ({ cell (0, 120), cell (127, 7) });

    EXPECT_EQ (row (3)[0], 7);
    EXPECT_EQ (row (3)[127], 120);
    EXPECT_TRUE (drawing().isModified()) << "sent after the next stroke on a connected keyboard";
    EXPECT_FALSE (drawing().isSendPending());
    EXPECT_FALSE (page().resetCurveButton.isEnabled());
    EXPECT_EQ (keyboard().getNumReceivedMessages(), 0);
}

TEST_F (CurveDrawTest, TheSendWaitsForTheReplyOfAnotherTransaction)
{
    startConnected();
    page().selectCurveSilently (0);
    keyboard().clearReceivedMessages();

    // Held replies keep the read of noiseFloor unanswered, so that transaction still holds the
    // link while the stroke is drawn.
    keyboard().setHoldingReplies (true);
    startReadList ({ params::noiseFloor });
    swipe ({ cell (0, 90), cell (127, 30) });
    const auto drawn = row (0);

    // Past the send delay and short of the reply time-out: the read still owns the link.
    pumpFor (1500);
    // The write stays pending until the read's reply arrives.
    EXPECT_TRUE (receivedWrites().empty());
    EXPECT_TRUE (drawing().isSendPending());

    keyboard().setHoldingReplies (false);
    keyboard().releaseHeldReplies();
    ASSERT_TRUE (pumpUntil ([this] { return ! receivedWrites().empty() && idle(); }, 4000));

    // The read completes first, and only then does the pending write go out.
    EXPECT_EQ (receivedReads(), std::vector<int> { params::noiseFloor });
    EXPECT_EQ (receivedWrites(), std::vector<int> { params::userCurve1 });
    EXPECT_EQ (keyboard().getParam (params::userCurve1), packed (drawn));
    EXPECT_EQ (recorder->size(), 0);
}

TEST_F (CurveDrawTest, AReplyDuringASwipeDoesNotWipeIt)
{
    startConnected();
    page().selectCurveSilently (0);

    auto& d = drawing();
    const auto start = cell (0, 100);
    // The drag to column 60 sets that cell, but the columns between stay unset until release.
    d.mouseDown (mouseEvent (d, start, start));
    d.mouseDrag (mouseEvent (d, start, start));
    d.mouseDrag (mouseEvent (d, cell (60, 50), start));

    // The read replaces row 0 with the keyboard's values of 20, while the drawing keeps its
    // unfinished stroke.
    keyboard().setParam (params::userCurve1, packed (std::vector<juce::uint8> (128, 20)));
    startReadList ({ params::userCurve1 });
    ASSERT_TRUE (pumpUntil ([this] { return idle(); }));
    EXPECT_EQ (row (0), std::vector<juce::uint8> (128, 20));
    EXPECT_EQ (shownPoints()[60], 50);
    EXPECT_EQ (shownPoints()[1], curves::unsetPoint);

    d.mouseDrag (mouseEvent (d, cell (127, 0), start));
    d.mouseUp (mouseEvent (d, cell (127, 0), start));
    // On release the stroke is recorded from the drawn points, not from the read: 127 - 100 = 27
    // at column 0, 127 - 50 = 77 at column 60, 127 - 0 = 127 at column 127.
    EXPECT_EQ (row (0)[0], 27);
    EXPECT_EQ (row (0)[60], 77);
    EXPECT_EQ (row (0)[127], 127);
}
