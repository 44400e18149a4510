#include "device/RequestQueue.h"

#include <gtest/gtest.h>

using namespace tovi;
using Awaiting = RequestQueue::Awaiting;

namespace
{
    const char* nameOf (Awaiting a)
    {
        switch (a)
        {
            case Awaiting::nothing:         return "nothing";
            case Awaiting::identity:        return "identity";
            case Awaiting::read:            return "read";
            case Awaiting::write:           return "write";
            case Awaiting::factoryReset:    return "factory reset";
            case Awaiting::bootLoader:      return "boot loader";
        }
        return "?";
    }
}

// The outstanding request ends once: by its own reply, or by its time-out, never by a reply
// of another kind and never twice.
TEST (RequestQueue, TheOutstandingRequestIsClaimedExactlyOnce)
{
    struct ClaimCase { Awaiting armed, replied; bool claimed; };
    const ClaimCase cases[] {
        { Awaiting::read,         Awaiting::read,         true },
        { Awaiting::read,         Awaiting::write,        false },
        { Awaiting::write,        Awaiting::read,         false },
        { Awaiting::identity,     Awaiting::identity,     true },
        { Awaiting::factoryReset, Awaiting::bootLoader,   false },
        { Awaiting::nothing,      Awaiting::nothing,      false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (nameOf (c.armed)) + " answered by " + nameOf (c.replied));
        RequestQueue queue;
        queue.expect (c.armed, 1000);

        EXPECT_EQ (queue.claim (c.replied), c.claimed);
        EXPECT_FALSE (queue.claim (c.replied));                 // a second reply finds nothing
        EXPECT_EQ (queue.isAwaiting(), ! c.claimed && c.armed != Awaiting::nothing);
    }
}

TEST (RequestQueue, ATimeOutTakesTheRequestOnlyAtItsDeadline)
{
    RequestQueue queue;
    queue.expect (Awaiting::write, 2000);

    EXPECT_EQ (queue.takeExpired (1999), Awaiting::nothing);
    EXPECT_EQ (queue.takeExpired (2000), Awaiting::write);
    EXPECT_EQ (queue.takeExpired (5000), Awaiting::nothing);     // taken once
    EXPECT_FALSE (queue.claim (Awaiting::write));                 // the late reply finds nothing

    // A reply in time leaves nothing for the time-out.
    queue.expect (Awaiting::read, 3000);
    EXPECT_TRUE (queue.claim (Awaiting::read));
    EXPECT_EQ (queue.takeExpired (9000), Awaiting::nothing);
}

TEST (RequestQueue, WaitingRequestsLeaveInOrderAndDroppedOnesHearTheirCode)
{
    RequestQueue queue;
    std::vector<std::pair<int, int>> heard;     // request, code

    for (int i = 0; i < 3; ++i)
        queue.add ({ { i }, false, false, {}, [&heard, i] (int code) { heard.push_back ({ i, code }); } });

    ASSERT_EQ (queue.getNumWaiting(), 3);
    EXPECT_EQ (queue.takeNext().indexes, std::vector<int> { 0 });

    // A completion that asks again starts a new wait of its own; it is not dropped with the rest.
    queue.add ({ { 9 }, true, true, {}, [&queue] (int) { queue.add ({ { 10 }, false, false, {}, {} }); } });
    queue.dropWaiting (17);

    EXPECT_EQ (heard, (std::vector<std::pair<int, int>> { { 1, 17 }, { 2, 17 } }));
    ASSERT_EQ (queue.getNumWaiting(), 1);
    EXPECT_EQ (queue.takeNext().indexes, std::vector<int> { 10 });
    EXPECT_FALSE (queue.hasWaiting());
    EXPECT_TRUE (queue.takeNext().indexes.empty());
}

// One reply is awaited at a time: arming another while one is awaited is refused and changes
// nothing, so the request already out still ends by its reply or its time-out.
TEST (RequestQueue, ARequestNeverTakesTheAwaitedSlotOfAnother)
{
    RequestQueue queue;
    ASSERT_TRUE (queue.expect (Awaiting::read, 2000));

    EXPECT_FALSE (queue.expect (Awaiting::factoryReset, 5000));
    EXPECT_FALSE (queue.claim (Awaiting::factoryReset));
    EXPECT_EQ (queue.takeExpired (2000), Awaiting::read);

    // Once it has ended, the slot is free again.
    EXPECT_TRUE (queue.expect (Awaiting::factoryReset, 5000));
    EXPECT_TRUE (queue.claim (Awaiting::factoryReset));
}
