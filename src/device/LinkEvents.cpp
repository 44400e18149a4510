/*
 * Queues the link's events under a mutex and runs them in order on the message thread, either at
 * once from post or from a single async update. Two counters, one for this link and one for the
 * whole process, count each event from its post until it runs or is discarded.
 */
#include "device/LinkEvents.h"

namespace tovi
{
    std::atomic<int>& LinkEvents::pendingInProcess() noexcept
    {
        static std::atomic<int> count { 0 };
        return count;
    }

    LinkEvents::~LinkEvents()
    {
        discard();
        // No async update may reach this object once it is gone.
        cancelPendingUpdate();
    }

    void LinkEvents::post (std::function<void()> event)
    {
        if (event == nullptr)
            return;

        {
            const std::lock_guard<std::mutex> guard (queueLock);
            queue.push_back (std::move (event));
            ++pending;
            ++pendingInProcess();
        }

        // On the message thread an event runs now unless it would overtake others (those still
        // waiting, or the one running now, which will run it when it returns).
        if (juce::MessageManager::existsAndIsCurrentThread())
        {
            if (! running)
                runWaiting();
            return;
        }

        triggerAsyncUpdate();
    }

    bool LinkEvents::hasWaiting() const
    {
        const std::lock_guard<std::mutex> guard (queueLock);
        return ! queue.empty();
    }

    void LinkEvents::runWaiting()
    {
        // A nested call from a running event returns here, and the outer loop runs whatever that
        // event posted.
        if (running)
            return;

        running = true;
        for (;;)
        {
            std::function<void()> event;
            {
                const std::lock_guard<std::mutex> guard (queueLock);
                if (queue.empty())
                    break;

                event = std::move (queue.front());
                queue.pop_front();
            }

            // The event runs outside the lock, so it may post more events; those join the queue
            // and run in this same loop.
            event();
            // The counts drop only after the event returns, so hasPending stays true while an
            // event runs.
            --pending;
            --pendingInProcess();
        }
        running = false;
    }

    void LinkEvents::discard()
    {
        const std::lock_guard<std::mutex> guard (queueLock);
        // Dropped events leave both counts together with the queue, so tests waiting on
        // anyPendingInProcess do not wait for them.
        pending -= (int) queue.size();
        pendingInProcess() -= (int) queue.size();
        queue.clear();
    }
}
