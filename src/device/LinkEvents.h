#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>

namespace tovi
{
    // What the link tells the window (pages, boxes, a request's completion), in the order it
    // happened, always on the message thread. An event posted on the message thread while
    // nothing waits runs at once, as a direct call would; one posted on the MIDI input thread
    // (or behind others still waiting) runs from the next async update, and every event
    // waiting then runs in that one update, so a burst of replies (a read of every parameter)
    // costs the window one wake-up, not one per reply.
    class LinkEvents final : private juce::AsyncUpdater
    {
    public:
        LinkEvents() = default;
        ~LinkEvents() override;

        // Any thread.
        void post (std::function<void()> event);

        // Events posted and not yet run (any thread).
        bool hasPending() const noexcept                    { return pending.load() > 0; }

        // Events posted and not yet started, the one running now not counted (any thread). An
        // event that finds others behind it has been overtaken by what happened meanwhile.
        bool hasWaiting() const;

        // Across every link of the process: tests wait for the window to have heard everything.
        static bool anyPendingInProcess() noexcept          { return pendingInProcess().load() > 0; }

        // Drops what has not run yet (the link is going away with the window that would hear it).
        void discard();

    private:
        void handleAsyncUpdate() override                   { runWaiting(); }
        void runWaiting();
        static std::atomic<int>& pendingInProcess() noexcept;

        mutable std::mutex queueLock;
        std::deque<std::function<void()>> queue;
        std::atomic<int> pending { 0 };
        bool running = false;       // message thread only

        JUCE_DECLARE_NON_COPYABLE (LinkEvents)
    };
}
