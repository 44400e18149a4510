#pragma once

#include "device/LinkClock.h"

#include <juce_events/juce_events.h>

#include <vector>

namespace tovi
{
    class PageHost;
    class PageLink;

    // Writes parameters the user changed once each, with their latest values, after a
    // quiet period with no further change. The writes wait while the link is busy with
    // another request or list, so they never take it over (the link calls back once it is
    // idle), and go out in the order of each parameter's first change: one as a single
    // write, several as one write list. The link takes the words when it sends, so the
    // latest value goes out. The quiet period runs on the link's clock. Message thread only.
    class DelayedWriter final
    {
    public:
        // The writes go through the host's link.
        DelayedWriter (int quietPeriodMs, const PageHost* host);
        ~DelayedWriter();

        // The parameter changed: (re)starts the quiet period.
        void changed (int index);

        // Drops a pending write (the control now shows what the keyboard holds).
        void cancel (int index);
        void cancelAll();

        bool isPending (int index) const;

        // Every writer that writes through `link`, for undo, redo and the release: the newest
        // edit is one that still waits for its quiet period, and it goes out first. Writers
        // of another keyboard's link are neither asked nor hurried.
        static bool anyPending (const PageLink& link);
        static void writeAllPendingNow (const PageLink& link);

        bool hasPending() const noexcept            { return ! pending.empty(); }
        const std::vector<int>& getPending() const noexcept   { return pending; }

    private:
        // The quiet period is over: writes what is pending, or waits for the link to be idle.
        void writeWhenIdle();
        bool writesThrough (const PageLink& link) const;

        const int quietPeriodMs;
        const PageHost* const host;
        std::vector<int> pending;
        ClockTimer quietPeriod;

        JUCE_DECLARE_WEAK_REFERENCEABLE (DelayedWriter)
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DelayedWriter)
    };
}
