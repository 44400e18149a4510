#pragma once

#include <juce_events/juce_events.h>

#include <vector>

namespace tovi
{
    // Writes parameters once, with their latest values, after a quiet period; waits while
    // the link is busy; several go out as one list in the order of their first change.
    // Message thread only.
    class DelayedWriter final : private juce::Timer
    {
    public:
        explicit DelayedWriter (int quietPeriodMs);
        ~DelayedWriter() override;

        void changed (int index);
        void cancel (int index);
        void cancelAll();
        bool isPending (int index) const;
        bool hasPending() const             { return ! pending.empty(); }

    private:
        void timerCallback() override;

        const int quietPeriod;
        std::vector<int> pending;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DelayedWriter)
    };
}
