/*
 * Holds the one awaited reply and its deadline under a mutex of their own, so the reply, the
 * time-out and a lost keyboard race for it and only the first claim or takeExpired wins. The
 * waiting requests have no lock here and rely on the caller holding the link's lock.
 */
#include "device/RequestQueue.h"

namespace tovi
{
    bool RequestQueue::expect (Awaiting what, juce::int64 deadlineMs)
    {
        const std::lock_guard<std::mutex> guard (awaitingLock);

        // Replacing the awaited reply would leave its request waiting for good.
        if (awaiting != Awaiting::nothing)
        {
            jassertfalse;
            return false;
        }

        // Arming works only from the nothing state, so the first deadline stays until a claim or
        // an expiry clears it.
        awaiting = what;
        replyDeadline = deadlineMs;
        return true;
    }

    bool RequestQueue::claim (Awaiting what)
    {
        const std::lock_guard<std::mutex> guard (awaitingLock);
        // A claim of nothing, or of another kind than the one armed, is refused, so a reply to a
        // different request cannot end this one.
        if (what == Awaiting::nothing || awaiting != what)
            return false;

        awaiting = Awaiting::nothing;
        return true;
    }

    bool RequestQueue::isAwaiting() const
    {
        const std::lock_guard<std::mutex> guard (awaitingLock);
        return awaiting != Awaiting::nothing;
    }

    RequestQueue::Awaiting RequestQueue::takeExpired (juce::int64 nowMs)
    {
        const std::lock_guard<std::mutex> guard (awaitingLock);
        // The deadline itself counts as expired: with a deadline of 1000, a now of 1000 expires
        // and 999 does not.
        if (awaiting == Awaiting::nothing || nowMs < replyDeadline)
            return Awaiting::nothing;

        // Read and cleared in one locked step, so a reply arriving just after finds nothing to
        // claim.
        return std::exchange (awaiting, Awaiting::nothing);
    }

    RequestQueue::Request RequestQueue::takeNext()
    {
        // An empty queue gives a default Request: parameters kind, no indexes and no completion.
        if (waiting.empty())
            return {};

        auto next = std::move (waiting.front());
        waiting.pop_front();
        return next;
    }

    void RequestQueue::dropWaiting (int code)
    {
        // Taken out first: a completion may make a new request.
        auto dropped = std::exchange (waiting, {});
        for (auto& request : dropped)
            if (request.completion != nullptr)
                request.completion (code);
    }
}
