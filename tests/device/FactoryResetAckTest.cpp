/*
 * Drives a factory reset through the link fixture with the simulated keyboard's acknowledge held
 * back, then feeds hand-built acknowledges. One naming the assignments scope must restore that
 * page and re-read only its parameters; a scope the editor cannot place must end the reset as a
 * corrupted reply.
 */
#include "support/LinkFixture.h"
#include "model/ModelTexts.h"
#include "pages/assignments/AssignmentsClass.h"
#include "pages/info/ToviClass.h"

using namespace tovi;
using tovi::test::LinkFixture;

namespace
{
    // A factory reset under way, its acknowledge held back so that the test can answer it.
    class FactoryResetAckTest : public LinkFixture
    {
    protected:
        void startResetAwaitingAck()
        {
            keyboard().setFirmwareVersion ("1.6");
            startConnected();
            // With answering off the keyboard never acknowledges, so the reset stays in progress
            // until acknowledge is called.
            keyboard().setAnswering (false);
            ASSERT_EQ (link().sendFactoryReset(), 0);
            ASSERT_TRUE (link().isBusy());
        }

        // The acknowledge of a keyboard above 1.15: command 0x4C, scope, status.
        void acknowledge (juce::uint8 scope, juce::uint8 status)
        {
            const juce::uint8 bytes[] { 0x00, 0x20, 0x63, 0x0F, 0x00, 0x4C, scope, status };
            // createSysExMessage adds the start and end bytes around this body.
            link().handleIncomingMidiMessage (nullptr, juce::MidiMessage::createSysExMessage (bytes, (int) sizeof (bytes)));
        }

        bool resetButtonEnabled() const     { return content->getInfoPage()->resetButton.isEnabled(); }
    };
}

TEST_F (FactoryResetAckTest, AnAssignmentsScopeReachesTheAssignmentsPageAndEndsTheReset)
{
    startResetAwaitingAck();
    auto& assignments = *content->getAssignmentsPage();
    // Turned off without notification, so seeing it on again shows that the reset's factory state
    // reached the page.
    assignments.globalCurveToggle.setToggleState (false, juce::dontSendNotification);
    // Cleared so that receivedReads holds only what the page reads after the reset.
    keyboard().clearReceivedMessages();

    acknowledge (0x22, 0);

    EXPECT_FALSE (link().isFactoryResetInProgress());
    EXPECT_TRUE (assignments.globalCurveToggle.getToggleState());      // its factory state

    // The page reads its own parameters back, and only those.
    keyboard().setAnswering (true);
    ASSERT_TRUE (pumpUntil ([this] { return ! link().isBusy() && pagesEnabled(); }));
    const auto reads = receivedReads();
    ASSERT_FALSE (reads.empty());
    for (auto index : reads)
        EXPECT_EQ (params::getOwner (index), params::Page::assignments) << index;
    EXPECT_TRUE (resetButtonEnabled());
}

TEST_F (FactoryResetAckTest, AScopeTheEditorCannotPlaceEndsTheResetAsAMalformedReply)
{
    startResetAwaitingAck();
    acknowledge (0x33, 0);

    EXPECT_FALSE (link().isFactoryResetInProgress());
    EXPECT_FALSE (link().isBusy());
    EXPECT_TRUE (resetButtonEnabled());
    // Exactly one message box is recorded: the error checked below.
    EXPECT_EQ (recorder->size(), 1);
    EXPECT_TRUE (hasBox ("Tovi Error", modelTexts::errorText (sysex::corruptedSysex)));
}
