/*
 * Tests DelayedWriter, which collects parameter changes and writes them once a quiet period has
 * passed and the link is free. Each test connects a simulated keyboard and clears what it
 * received, so the writes the keyboard later records are only the test's own. The tests then make
 * changes, pump the message loop, and compare the keyboard's received writes in order. The last
 * test uses two fake links and hosts without a connection, to check that pending edits are tracked
 * and flushed per link.
 */
#include "support/LinkFixture.h"
#include "pages/DelayedWriter.h"
#include "support/FakePageHost.h"

using namespace tovi;
using tovi::test::LinkFixture;

namespace
{
    // Fixture adding one start-up step to LinkFixture's connected keyboard.
    class DelayedWriterTest : public LinkFixture
    {
    protected:
        void startConnectedAndClear()
        {
            startConnected();
            // The connection's own reads and writes are dropped, so receivedWrites and
            // receivedReads hold only what the test causes.
            keyboard().clearReceivedMessages();
        }
    };
}

TEST_F (DelayedWriterTest, WritesEachChangedParameterOnceInOrderOfFirstChangeAfterTheLinkIsFree)
{
    startConnectedAndClear();
    // The first argument is the quiet period; the writer uses the page content as its host.
    DelayedWriter writer (200, content.get());

    // Another request holds the link through the quiet period and beyond.
    keyboard().setHoldingReplies (true);
    link().writeSingle (params::noiseFloor);
    ASSERT_TRUE (link().isBusy());

    writer.changed (params::afterTouchPeriod);
    writer.changed (params::noteToNoteLockTime);
    // A repeated change neither adds a second entry nor moves the parameter: the pending list
    // keeps the order of first change.
    writer.changed (params::afterTouchPeriod);
    EXPECT_EQ (writer.getPending(), (std::vector<int> { params::afterTouchPeriod, params::noteToNoteLockTime }));

    // The pumped time is three quiet periods, yet only the held request went out: the writer also
    // waits for the link to be free.
    pumpFor (600);
    EXPECT_EQ (receivedWrites(), std::vector<int> { params::noiseFloor });
    EXPECT_TRUE (writer.hasPending());

    keyboard().setHoldingReplies (false);
    keyboard().releaseHeldReplies();
    ASSERT_TRUE (pumpUntil ([&] { return receivedWrites().size() >= 3 && ! link().isBusy() && ! writer.hasPending(); }));
    // The extra pumping checks that no second write of the same parameters follows.
    pumpFor (300);
    EXPECT_EQ (receivedWrites(), (std::vector<int> { params::noiseFloor, params::afterTouchPeriod, params::noteToNoteLockTime }));
}

TEST_F (DelayedWriterTest, EveryChangeRestartsTheQuietPeriodAndACancelledParameterIsNotWritten)
{
    startConnectedAndClear();
    DelayedWriter writer (300, content.get());

    writer.changed (params::modPitchPeriod);
    writer.changed (params::smoothNoteTriggerTime);
    // Each gap of 150 is shorter than the 300 quiet period, so after 4 × 150 = 600 nothing is
    // written, not even the parameter that changed only once: any change restarts the period for
    // the whole writer.
    for (int i = 0; i < 4; ++i)
    {
        pumpFor (150);
        writer.changed (params::modPitchPeriod);
    }
    EXPECT_TRUE (receivedWrites().empty());

    writer.cancel (params::modPitchPeriod);
    ASSERT_TRUE (pumpUntil ([&] { return ! receivedWrites().empty() && ! link().isBusy(); }));
    pumpFor (400);
    EXPECT_EQ (receivedWrites(), std::vector<int> { params::smoothNoteTriggerTime });
}

TEST_F (DelayedWriterTest, IsBusyCoversEveryStepOfAList)
{
    startConnectedAndClear();
    // A reply delay makes every step of the list take time, so the loop below can look at the link
    // between steps.
    keyboard().setReplyDelay (5);

    link().startReadList ({ params::noteToNoteLockTime, params::afterTouchPeriod, params::modPitchPeriod });
    bool idleMidList = false;
    while (link().isBusy())
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
        // A moment of idleness while fewer than three reads have arrived would mean isBusy dropped
        // between steps of the list.
        if (! link().isBusy() && receivedReads().size() < 3)
            idleMidList = true;
    }

    EXPECT_FALSE (idleMidList);
    EXPECT_EQ (receivedReads(), (std::vector<int> { params::noteToNoteLockTime, params::afterTouchPeriod, params::modPitchPeriod }));
}

// Two keyboards, two links: an edit waiting for its quiet period belongs to its own link's
// undo and release, and hurrying one link's writers leaves the other's waiting.
TEST (DelayedWriterLinks, PendingEditsAreAskedForAndWrittenPerLink)
{
    test::FakePageLink first (1.6f), second (1.6f);
    test::FakePageHost firstHost (first), secondHost (second);
    DelayedWriter firstWriter (500, &firstHost), secondWriter (500, &secondHost);

    secondWriter.changed (params::noiseFloor);
    // anyPending is asked per link, so the second writer's edit does not show on the first link.
    EXPECT_FALSE (DelayedWriter::anyPending (first));
    EXPECT_TRUE (DelayedWriter::anyPending (second));

    firstWriter.changed (params::afterTouchPeriod);
    // Only the first link's writers are flushed; the second writer's edit stays pending.
    DelayedWriter::writeAllPendingNow (first);
    EXPECT_EQ (first.writes, (std::vector<std::vector<int>> { { params::afterTouchPeriod } }));
    EXPECT_TRUE (second.writes.empty());
    EXPECT_FALSE (DelayedWriter::anyPending (first));
    EXPECT_TRUE (DelayedWriter::anyPending (second));
}
