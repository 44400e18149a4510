/*
 * Tests the velocity curves page against the simulated keyboard. It covers the selector, the hints
 * and the on/off bar for each firmware, the "reset all", "reset this" and "read all" lists, global
 * curve assignment, and recovery when the keyboard refuses a write. The page's rows follow the
 * link's DeviceState. Edits show at once, and a failed write puts back what the keyboard
 * confirmed. The graph stores 127 minus each output, which is why the checks compare drawing
 * points with 127 - row. Selector index 4 is the linear curve and 5 is the on/off curve.
 */
#include "pages/velocity/VelocityPageFixture.h"
#include "model/ModelTexts.h"
#include "support/MidiControllerTestAccess.h"
#include "model/AssignmentRecord.h"
#include "pages/info/ToviClass.h"

using namespace tovi;
using tovi::test::VelocityPageFixture;

namespace
{
    class VelocityPageTest : public VelocityPageFixture
    {
    protected:
        std::vector<juce::uint32> defaultCurve (int curve) const
        {
            // Returns the default curve's words, curves::numWords of them, in the form packed()
            // returns, so a row can be compared with it directly.
            return { curves::defaultUserCurves[curve], curves::defaultUserCurves[curve] + curves::numWords };
        }

        // A curve unlike any default: output = input / 2.
        static std::vector<juce::uint8> halfCurve()
        {
            // Output is input / 2 with integer division, so input 100 gives 50 and input 127 gives
            // 63. Those are the figures the checks below use.
            std::vector<juce::uint8> r;
            for (int i = 0; i < 128; ++i)
                r.push_back ((juce::uint8) (i / 2));
            return r;
        }

        void readOne (int index)
        {
            // Asks the keyboard for one parameter and waits until the link is idle, so the reply
            // has reached the DeviceState and the page before the test checks them.
            link().startReadList ({ index });
            ASSERT_TRUE (pumpUntil ([this] { return idle(); }));
        }

        static std::vector<int> range (int first, int last)
        {
            // Both ends are included, so range (43, 67) gives 25 indices.
            std::vector<int> r;
            for (int i = first; i <= last; ++i)
                r.push_back (i);
            return r;
        }
    };
}

TEST_F (VelocityPageTest, StartsOnTheLinearCurveWithEveryCurveAtItsDefault)
{
    start();

    // The page starts disabled, before any connection, on the linear curve. Its confirmed curve
    // index is 4, and the on/off value is 127.
    EXPECT_EQ (page().getName(), "velocityCurvesClass");
    EXPECT_EQ (page().curveIndexSegment.getText(), "Linear curve");
    EXPECT_EQ (page().curveIndexSegment.getNumItems(), 6);
    EXPECT_EQ (page().curveIndexSegment.getItemText (0), "User curve 1");
    EXPECT_EQ (page().curveIndexSegment.getItemText (5), "On/Off curve");
    EXPECT_EQ (page().hintLabel.getText(), "This curve is not editable");
    EXPECT_FALSE (page().onOffCurve.isVisible());
    EXPECT_FALSE (page().resetCurveButton.isEnabled());
    EXPECT_FALSE (page().isEnabled());
    EXPECT_EQ (page().getOnOffValue(), 127);

    for (int c = 0; c < curves::numUserCurves; ++c)
    {
        EXPECT_EQ (packed (row (c)), defaultCurve (c)) << c;
        EXPECT_TRUE (std::equal (link().getDeviceState().getConfirmed (c), link().getDeviceState().getConfirmed (c) + 32, curves::defaultUserCurves[c])) << c;
    }
    EXPECT_EQ (row (curves::linearCurve)[77], 77);
    EXPECT_EQ (row (curves::onOffCurve), std::vector<juce::uint8> (128, 127));
    EXPECT_EQ (link().getDeviceState().getConfirmed (params::velocityCurveIndex)[0], 4u);
    EXPECT_EQ (link().getDeviceState().getConfirmed (params::onOffCurveValue)[0], 127u);
    EXPECT_EQ (drawing().getPoints()[0], 127);
    EXPECT_EQ (drawing().getPoints()[127], 0);
}

TEST_F (VelocityPageTest, HintsAndTheBarFollowTheCurveAndTheFirmware)
{
    struct HintCase { const char* firmware; int curve; const char* hint; bool bar; };
    const HintCase cases[] {
        { "1.6", 0, "Swipe your finger to draw the velocity curve", false },
        { "1.6", 3, "Swipe your finger to draw the velocity curve", false },
        { "1.6", 4, "This curve is not editable", false },
        { "1.6", 5, "Drag the cursor to set ON/OFF value", true },
        { "1.1", 5, "This curve is not editable", false },
    };

    // Each case starts a fresh connection with its firmware and stops it afterwards, so the cases
    // do not share state. On firmware 1.1 the on/off curve is neither editable nor shown as a bar.
    for (auto& c : cases)
    {
        keyboard().setFirmwareVersion (c.firmware);
        start();
        ASSERT_TRUE (pumpUntil ([this] { return link().isConnectedNormal() && idle(); }, 10000));

        page().selectCurveSilently (c.curve);
        EXPECT_EQ (page().hintLabel.getText(), c.hint) << c.firmware << " " << c.curve;
        EXPECT_EQ (page().onOffCurve.isVisible(), c.bar) << c.firmware << " " << c.curve;
        stopContent();
    }
}

TEST_F (VelocityPageTest, ResetAllWritesTheCurvesTheFirmwareKnows)
{
    struct ListCase { const char* firmware; float exactVersion; std::vector<int> writes; };
    // The write list depends on the firmware. 1.1 writes index 33 before the four user curves. 1.6
    // writes index 42 after them, but not once the exact version is set to 1.15.
    const ListCase cases[] {
        { "1.1", 0.0f, { 33, 0, 1, 2, 3 } },
        { "1.6", 0.0f, { 0, 1, 2, 3, 42 } },
        { "1.6", 1.15f, { 0, 1, 2, 3 } },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (std::string (c.firmware) + " / " + std::to_string (c.exactVersion));
        keyboard().setFirmwareVersion (c.firmware);
        keyboard().setParam (params::userCurve2, packed (halfCurve()));
        keyboard().setParam (params::onOffCurveValue, { 30 });
        start();
        ASSERT_TRUE (pumpUntil ([this] { return link().isConnectedNormal() && idle(); }, 10000));
        if (c.exactVersion != 0.0f)
            test::MidiControllerTestAccess::setFirmwareVersion (link(), c.exactVersion);

        page().selectCurveSilently (1);
        // Putting a non-default curve on the keyboard before connecting shows that the connection
        // read it, so the reset has something to change.
        ASSERT_EQ (row (1), halfCurve()) << "read at connection";

        keyboard().clearReceivedMessages();
        page().resetAllButton.triggerClick();
        ASSERT_TRUE (pumpUntil ([this] { return ! receivedWrites().empty() && idle(); }));

        EXPECT_EQ (receivedWrites(), c.writes);
        for (int curve = 0; curve < curves::numUserCurves; ++curve)
            EXPECT_EQ (keyboard().getParam (curve), defaultCurve (curve)) << curve;
        EXPECT_EQ (page().curveIndexSegment.getSelectedItemIndex(), curves::linearCurve);
        EXPECT_FALSE (page().resetCurveButton.isEnabled());
        EXPECT_EQ (recorder->size(), 0);

        // "Read all from Tovi" asks for the same parameters.
        keyboard().clearReceivedMessages();
        page().readAllButton.triggerClick();
        ASSERT_TRUE (pumpUntil ([this] { return ! receivedReads().empty() && idle(); }));
        // "Read all from Tovi" uses the same list, in the same order.
        EXPECT_EQ (receivedReads(), c.writes);
        stopContent();
    }
}

TEST_F (VelocityPageTest, GlobalCurvesRewriteTheCurveOfEveryKeyOnNewerFirmware)
{
    connect ("1.6");
    // Key 5's range is set so its minimum is above its maximum.
    ASSERT_TRUE (assignments().globalCurveToggle.getToggleState());

    // Key 5's range is upside down: its curve changes but it is not written.
    auto upsideDown = assignments().assignmentTable[5];
    upsideDown.setMinimum (80);
    upsideDown.setMaximum (64);
    assignments().editRecord (5, upsideDown);
    keyboard().clearReceivedMessages();

    chooseCurve (1);
    // The writes cover indices 43..67 without 48, 24 in all. Key 0 goes to 43, so key 5 is the one
    // left out. Its word keeps the old curve in its low nibble (4), while key 0's now holds 1.
    ASSERT_TRUE (pumpUntil ([this] { return receivedWrites().size() >= 24 && idle(); }));

    auto expected = range (43, 67);
    expected.erase (expected.begin() + 5);
    EXPECT_EQ (receivedWrites(), expected);

    for (int key = 0; key < numKeys; ++key)
        EXPECT_EQ (assignments().assignmentTable[key].getCurve(), 1) << key;
    for (int button = numKeys; button < numControls; ++button)
        EXPECT_EQ (assignments().assignmentTable[button].getCurve(), curves::linearCurve) << button;

    EXPECT_EQ (keyboard().getParam (43)[1] & 0x0F, 1u);
    EXPECT_EQ (keyboard().getParam (48)[1] & 0x0F, 4u);
    EXPECT_EQ (assignments().curveSelector.getSelectedItemIndex(), 1);
    // Marker "o" shows a key written with a non-default curve. Key 5 has a different marker
    // because it was not written, and key 25 has none.
    EXPECT_EQ (assignments().keyboard.getMarker (0).getText(), "o") << "written, not the default";
    EXPECT_EQ (assignments().keyboard.getMarker (5).getText(), juce::String (juce::CharPointer_UTF8 ("\xe2\x80\xa2"))) << "not written";
    EXPECT_EQ (assignments().keyboard.getMarker (25).getText(), "");
    EXPECT_EQ (recorder->size(), 0);

    // Keys already on the curve: nothing to send.
    page().selectCurveSilently (0);
    keyboard().clearReceivedMessages();
    chooseCurve (1);
    // This pump result is not asserted, because the check is that nothing at all was sent.
    pumpUntil ([this] { return idle(); });
    EXPECT_TRUE (receivedWrites().empty());
}

TEST_F (VelocityPageTest, WithGlobalCurvesOffChoosingACurveOnlyShowsIt)
{
    connect ("1.6");
    assignments().globalCurveToggle.setToggleState (false, juce::dontSendNotification);
    keyboard().clearReceivedMessages();

    for (int curve : { 0, 5, 4, 2 })
    {
        chooseCurve (curve);
        // With global curves off, choosing a curve only redraws the graph. No message goes out,
        // and key 0 keeps the linear curve.
        EXPECT_EQ (drawing().getPoints()[100], 127 - row (curve)[100]) << curve;
    }

    EXPECT_TRUE (idle());
    EXPECT_EQ (keyboard().getNumReceivedMessages(), 0);
    EXPECT_EQ (assignments().assignmentTable[0].getCurve(), curves::linearCurve);
}

TEST_F (VelocityPageTest, OlderFirmwareWritesTheChosenCurveAndRestoresItOnFailure)
{
    connect ("1.1");
    keyboard().clearReceivedMessages();

    chooseCurve (2);
    ASSERT_TRUE (pumpUntil ([this] { return ! receivedWrites().empty() && idle(); }));
    EXPECT_EQ (receivedWrites(), std::vector<int> { params::velocityCurveIndex });
    EXPECT_EQ (keyboard().getParam (params::velocityCurveIndex)[0], 2u);
    EXPECT_EQ (page().hintLabel.getText(), "Swipe your finger to draw the velocity curve");

    // Forcing status 5 on write commands makes the next index write fail. The selection and graph
    // then go back to curve 2, the one the keyboard still holds.
    keyboard().forceStatus (5, sysex::cmdWriteParam);
    chooseCurve (0);
    ASSERT_TRUE (pumpUntil ([this] { return recorder->size() > 0 && idle(); }));
    EXPECT_TRUE (hasBox ("Tovi Param update error", modelTexts::errorText (5)));
    EXPECT_EQ (page().curveIndexSegment.getSelectedItemIndex(), 2);
    EXPECT_EQ (drawing().getPoints()[1], 127 - row (2)[1]);
    EXPECT_EQ (keyboard().getParam (params::velocityCurveIndex)[0], 2u);
}

TEST_F (VelocityPageTest, AFailedCurveWriteGoesBackToTheCurveTheKeyboardConfirmed)
{
    keyboard().setParam (params::userCurve1, packed (halfCurve()));
    connect ("1.6");
    page().selectCurveSilently (0);
    ASSERT_EQ (row (0), halfCurve());

    keyboard().forceStatus (3, sysex::cmdWriteParam);
    // The swipe changes row 0 at once. The forced status 3 makes the delayed write fail, and the
    // row and graph return to the half curve: column 100 shows 127 - 50.
    swipe ({ cell (0, 100), cell (127, 0) });
    ASSERT_NE (row (0), halfCurve());

    ASSERT_TRUE (pumpUntil ([this] { return recorder->size() > 0 && idle(); }, 4000));
    EXPECT_TRUE (hasBox ("Tovi Param update error", modelTexts::errorText (3)));
    EXPECT_EQ (row (0), halfCurve());
    EXPECT_EQ (drawing().getPoints()[100], 127 - 50);
    EXPECT_EQ (keyboard().getParam (params::userCurve1), packed (halfCurve()));
}

TEST_F (VelocityPageTest, AReadOfAnotherCurveUpdatesTheTableButNotTheDrawing)
{
    connect ("1.6");
    page().selectCurveSilently (0);
    const auto shown = std::vector<juce::uint8> (drawing().getPoints(), drawing().getPoints() + 128);

    keyboard().setParam (params::userCurve2, packed (halfCurve()));
    readOne (params::userCurve2);

    EXPECT_EQ (row (1), halfCurve());
    // A read of a curve that is not shown updates its row but leaves the graph alone.
    EXPECT_EQ (std::vector<juce::uint8> (drawing().getPoints(), drawing().getPoints() + 128), shown);

    // A read of the shown curve redraws it.
    keyboard().setParam (params::userCurve1, packed (halfCurve()));
    readOne (params::userCurve1);
    EXPECT_EQ (drawing().getPoints()[127], 127 - 63);

    // Bytes no curve may hold (erased memory) show, and would go back, as 127.
    keyboard().setParam (params::userCurve4, std::vector<juce::uint32> (32, 0xFFFFFFFFu));
    readOne (params::userCurve4);
    EXPECT_EQ (row (3), std::vector<juce::uint8> (128, 127));
    EXPECT_EQ (link().getDeviceState().getConfirmed (params::userCurve4)[31], 0x7F7F7F7Fu);
}

TEST_F (VelocityPageTest, AReadOnOffValuePlacesTheBar)
{
    connect ("1.6");
    page().selectCurveSilently (curves::onOffCurve);

    keyboard().setParam (params::onOffCurveValue, { 90 });
    readOne (params::onOffCurveValue);

    EXPECT_EQ (page().getOnOffValue(), 90);
    // Value 90 puts the bar's top at 534 - 4 * 90 = 174.
    EXPECT_EQ (bar().getY(), 534 - 360);
    EXPECT_EQ (bar().valueLabel.getText(), "090");
    EXPECT_EQ (row (curves::onOffCurve), std::vector<juce::uint8> (128, 90));
    EXPECT_EQ (link().getDeviceState().getConfirmed (params::onOffCurveValue)[0], 90u);
}

TEST_F (VelocityPageTest, ResetThisToDefaultResetsAndWritesTheSelectedCurve)
{
    connect ("1.6");
    page().selectCurveSilently (3);
    // The flat swipe at row 10 makes curve index 3 non-default, which enables "reset this".
    // Waiting for the delayed write keeps it out of the writes checked after the reset.
    swipe ({ cell (0, 10), cell (127, 10) });
    ASSERT_TRUE (pumpUntil ([this] { return ! drawing().isSendPending() && idle(); }, 4000));
    ASSERT_TRUE (page().resetCurveButton.isEnabled());

    keyboard().clearReceivedMessages();
    page().resetCurveButton.triggerClick();
    ASSERT_TRUE (pumpUntil ([this] { return ! receivedWrites().empty() && idle(); }));
    EXPECT_EQ (receivedWrites(), std::vector<int> { params::userCurve4 });
    EXPECT_EQ (keyboard().getParam (params::userCurve4), defaultCurve (3));
    EXPECT_EQ (packed (row (3)), defaultCurve (3));

    // The on/off curve goes back to 127.
    keyboard().setParam (params::onOffCurveValue, { 40 });
    readOne (params::onOffCurveValue);
    page().selectCurveSilently (curves::onOffCurve);
    ASSERT_TRUE (page().resetCurveButton.isEnabled());
    keyboard().clearReceivedMessages();
    page().resetCurveButton.triggerClick();
    ASSERT_TRUE (pumpUntil ([this] { return ! receivedWrites().empty() && idle(); }));
    EXPECT_EQ (receivedWrites(), std::vector<int> { params::onOffCurveValue });
    EXPECT_EQ (keyboard().getParam (params::onOffCurveValue)[0], 127u);
    EXPECT_EQ (bar().getY(), 26);

    // Never for the linear curve.
    page().selectCurveSilently (curves::linearCurve);
    EXPECT_FALSE (page().resetCurveButton.isEnabled());
}

// Nothing the keyboard refused may show as if it held it: a failed step of "Reset all to
// default" puts back that curve and every one the list had yet to write.
TEST_F (VelocityPageTest, AFailedResetAllShowsWhatTheKeyboardStillHolds)
{
    keyboard().setParam (params::userCurve1, packed (halfCurve()));
    keyboard().setParam (params::userCurve3, packed (halfCurve()));
    keyboard().setParam (params::onOffCurveValue, { 30 });
    connect ("1.6");
    page().selectCurveSilently (2);

    // Status 3 makes the first write of the list, user curve 1, fail. The page then shows the half
    // curves still on the keyboard for curves 1 and 3, the untouched curves 2 and 4, and the
    // on/off value 30. Each confirmed mirror must equal the keyboard's words.
    keyboard().forceStatus (3, sysex::cmdWriteParam);
    keyboard().clearReceivedMessages();
    page().resetAllButton.triggerClick();
    // The wait needs the error recorded, no write in progress and the pages enabled again, because
    // the failed list ends in all three.
    ASSERT_TRUE (pumpUntil ([this] { return recorder->size() > 0 && ! link().isWriteInProgress() && pagesEnabled(); }));

    EXPECT_TRUE (hasBox ("Tovi Param update error", modelTexts::errorText (3)));
    EXPECT_EQ (receivedWrites(), std::vector<int> { params::userCurve1 });
    EXPECT_EQ (row (0), halfCurve());
    EXPECT_EQ (packed (row (1)), keyboard().getParam (params::userCurve2));
    EXPECT_EQ (row (2), halfCurve());
    EXPECT_EQ (packed (row (3)), keyboard().getParam (params::userCurve4));
    EXPECT_EQ (page().getOnOffValue(), 30);
    EXPECT_EQ (row (curves::onOffCurve), std::vector<juce::uint8> (128, 30));
    for (int index : { params::userCurve1, params::userCurve2, params::userCurve3, params::userCurve4 })
    {
        const auto& mirror = link().getDeviceState().getConfirmed (index);
        EXPECT_EQ (std::vector<juce::uint32> (mirror, mirror + curves::numWords), keyboard().getParam (index)) << index;
    }
    EXPECT_EQ (link().getDeviceState().getConfirmed (params::onOffCurveValue)[0], 30u);

    // The curves shown are the ones the keyboard holds.
    page().selectCurveSilently (2);
    EXPECT_EQ (drawing().getPoints()[100], 127 - 50);
}

// A read of the curve index on older firmware can change the selection in the middle of a
// swipe: the swipe ends there, unwritten, and the graph follows the selection.
TEST_F (VelocityPageTest, AChangeOfCurveDuringASwipeEndsItWithoutWriting)
{
    connect ("1.1");
    page().selectCurveSilently (0);
    const auto before = row (0);

    auto& d = drawing();
    const auto start = cell (0, 100);
    d.mouseDown (mouseEvent (d, start, start));
    // The mouse stays down after this drag, so the swipe is still under way when the curve index
    // is read.
    d.mouseDrag (mouseEvent (d, cell (60, 50), start));

    keyboard().setParam (params::velocityCurveIndex, { (juce::uint32) curves::linearCurve });
    // On 1.1 the read index moves the selector to the linear curve. That ends the swipe, and the
    // graph already shows the complete linear curve.
    readOne (params::velocityCurveIndex);
    ASSERT_EQ (page().getCurveSelectorIndex(), curves::linearCurve);

    // The graph already shows the linear curve, and the release changes nothing.
    EXPECT_TRUE (d.isCurveComplete());
    EXPECT_EQ (d.getPoints()[100], 127 - 100);

    keyboard().clearReceivedMessages();
    d.mouseDrag (mouseEvent (d, cell (90, 20), start));
    // The release after the swipe was ended sends nothing and leaves row 0 unchanged. The graph
    // keeps showing the linear curve, so column 90 is 127 - 90.
    d.mouseUp (mouseEvent (d, cell (90, 20), start));
    EXPECT_FALSE (d.isSendPending());
    EXPECT_EQ (row (0), before);
    EXPECT_EQ (d.getPoints()[90], 127 - 90);

    // The graph goes on following the selection, and the next swipe is written.
    page().selectCurveSilently (0);
    EXPECT_EQ (d.getPoints()[100], 127 - before[100]);
    swipe ({ cell (0, 100), cell (127, 0) });
    ASSERT_TRUE (pumpUntil ([this] { return ! receivedWrites().empty() && ! drawing().isSendPending() && idle(); }, 4000));
    EXPECT_EQ (receivedWrites(), std::vector<int> { params::userCurve1 });
    EXPECT_TRUE (receivedReads().empty());
}

// The drawing's delayed write asks the link whether it is busy from its timer, on the
// message thread, while the read-all's replies arrive on the input thread: the write waits
// for the list and then goes out, after every read.
TEST_F (VelocityPageTest, ADelayedCurveWriteWaitsForAReadAllUnderWay)
{
    connect ("1.6");
    page().selectCurveSilently (0);
    // Delaying each reply keeps the read-all under way while the drawing's delayed write comes
    // due.
    keyboard().setReplyDelay (30);
    keyboard().clearReceivedMessages();

    swipe ({ cell (0, 100), cell (127, 0) });
    ASSERT_TRUE (drawing().isSendPending());
    content->getInfoPage()->requestReadAll();

    ASSERT_TRUE (pumpUntil ([this] { return ! receivedWrites().empty() && ! drawing().isSendPending() && idle(); }, 15000));
    // The write waits for the list: the only write command is the last command received, after all
    // 73 reads.
    const auto commands = receivedCommands();
    ASSERT_FALSE (commands.empty());
    EXPECT_EQ (commands.back(), sysex::cmdWriteParam);
    EXPECT_EQ (std::count (commands.begin(), commands.end(), (int) sysex::cmdWriteParam), 1);
    EXPECT_EQ (receivedReads().size(), 73u);
    EXPECT_EQ (receivedWrites(), std::vector<int> { params::userCurve1 });
    EXPECT_EQ (packed (row (0)), keyboard().getParam (params::userCurve1));
    EXPECT_EQ (recorder->size(), 0);
}

// The page shows the DeviceState's edited words, whoever changed them, and writes them as
// they are.
TEST_F (VelocityPageTest, EditsFromOutsideThePageShowAndAreWhatIsWritten)
{
    connect ("1.6");
    auto& state = link().getDeviceState();
    page().selectCurveSilently (1);

    const auto half = packed (halfCurve());
    // An edit made straight in the DeviceState shows in row 1 and in the graph, because curve 2 is
    // the one selected.
    state.edit (params::userCurve2, half.data(), curves::numWords);
    EXPECT_EQ (row (1), halfCurve());
    EXPECT_EQ (drawing().getPoints()[100], 127 - 50);

    // A curve not shown changes its row only; a read of the on/off value places the bar.
    state.edit (params::userCurve4, half.data(), curves::numWords);
    EXPECT_EQ (row (3), halfCurve());
    EXPECT_EQ (drawing().getPoints()[100], 127 - 50);

    page().selectCurveSilently (curves::onOffCurve);
    const juce::uint32 forty = 40;
    // A confirmed read of 40 places the bar at 534 - 160 and sets the on/off row and graph to 40.
    state.confirmRead (params::onOffCurveValue, &forty, 1);
    EXPECT_EQ (page().getOnOffValue(), 40);
    EXPECT_EQ (bar().getY(), 534 - 160);
    EXPECT_EQ (bar().valueLabel.getText(), "040");
    EXPECT_EQ (row (curves::onOffCurve), std::vector<juce::uint8> (128, 40));
    EXPECT_EQ (drawing().getPoints()[10], 127 - 40);

    // On newer firmware the keyboard's curve word is the assignments page's: the selector stays.
    const juce::uint32 two = 2;
    // On 1.6 an edit of the curve index leaves the selector on the on/off curve.
    state.edit (params::velocityCurveIndex, &two, 1);
    EXPECT_EQ (page().getCurveSelectorIndex(), curves::onOffCurve);

    keyboard().clearReceivedMessages();
    // writeSingle sends the edited words unchanged. Once acknowledged, the parameter is no longer
    // modified.
    link().writeSingle (params::userCurve2);
    ASSERT_TRUE (pumpUntil ([this] { return ! receivedWrites().empty() && idle(); }));
    EXPECT_EQ (keyboard().getParam (params::userCurve2), half);
    EXPECT_FALSE (state.isModified (params::userCurve2));
}

TEST_F (VelocityPageTest, OnOlderFirmwareTheKeyboardsCurveWordIsTheSelector)
{
    connect ("1.1");
    auto& state = link().getDeviceState();

    const juce::uint32 three = 3;
    // On 1.1 a confirmed curve index of 3 moves the selector, the hint and the graph to curve 3.
    state.confirmRead (params::velocityCurveIndex, &three, 1);
    EXPECT_EQ (page().getCurveSelectorIndex(), 3);
    EXPECT_EQ (page().hintLabel.getText(), "Swipe your finger to draw the velocity curve");
    EXPECT_EQ (drawing().getPoints()[100], 127 - row (3)[100]);

    // A curve shown at another page's request is the edit the next write of it sends.
    page().selectCurveSilently (1);
    EXPECT_EQ (state.getEdited (params::velocityCurveIndex)[0], 1u);
    EXPECT_TRUE (state.isModified (params::velocityCurveIndex));
    keyboard().clearReceivedMessages();
    link().writeSingle (params::velocityCurveIndex);
    ASSERT_TRUE (pumpUntil ([this] { return ! receivedWrites().empty() && idle(); }));
    EXPECT_EQ (keyboard().getParam (params::velocityCurveIndex)[0], 1u);
}
