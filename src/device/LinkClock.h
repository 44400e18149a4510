#pragma once

#include <juce_events/juce_events.h>

#include <functional>
#include <atomic>
#include <vector>

namespace tovi
{
    class ClockTimer;

    // The time a link and the pages it serves run on: the reply time-outs, the scan's ticks
    // and the delayed writes' quiet periods. The system's clock runs on JUCE's timers; a test
    // gives a link a ManualClock and moves it on, so a time-out of seconds takes none.
    //
    // Message thread only, like the timers it drives.
    class LinkClock
    {
    public:
        virtual ~LinkClock() = default;

        // Milliseconds from an arbitrary start; never goes back.
        virtual juce::int64 nowMs() const = 0;

        // The clock every link has unless it is given another.
        static LinkClock& system();

    protected:
        friend class ClockTimer;

        // The timer was (re)started with this interval, or stopped.
        virtual void timerStarted (ClockTimer& timer, int intervalMs) = 0;
        virtual void timerStopped (ClockTimer& timer) = 0;

        // Lets a clock run a timer's tick.
        static void tick (ClockTimer& timer);
    };

    // A repeating timer on a LinkClock: calls onTick every interval, on the message thread,
    // until stopped, like juce::Timer. Starting it again restarts its interval.
    class ClockTimer final
    {
    public:
        explicit ClockTimer (std::function<void()> onTickToCall = {});
        ~ClockTimer();

        std::function<void()> onTick;

        void start (LinkClock& clock, int intervalMs);
        void stop();

        bool isRunning() const noexcept                 { return intervalMs > 0; }
        // 0 while stopped.
        int getInterval() const noexcept                { return intervalMs; }

    private:
        friend class LinkClock;
        friend class SystemClock;

        struct JuceTimer final : public juce::Timer
        {
            explicit JuceTimer (ClockTimer& o) : owner (o) {}
            void timerCallback() override;
            ClockTimer& owner;
        };

        void fire();

        LinkClock* clock = nullptr;
        int intervalMs = 0;
        JuceTimer juceTimer { *this };

        JUCE_DECLARE_NON_COPYABLE (ClockTimer)
    };

    // A clock that stands still until moved on: advance() runs every tick that falls due, in
    // the order of their times, each with the clock set to its time. For tests.
    class ManualClock final : public LinkClock
    {
    public:
        ManualClock() = default;
        ~ManualClock() override;

        juce::int64 nowMs() const override              { return now.load(); }

        // Moves the time on by this much, running the ticks due on the way.
        void advance (int milliseconds);

        // The time of the next tick due, or -1 when no timer runs.
        juce::int64 nextDueMs() const;

    protected:
        void timerStarted (ClockTimer& timer, int intervalMs) override;
        void timerStopped (ClockTimer& timer) override;

    private:
        struct Due
        {
            ClockTimer* timer;
            juce::int64 at;
        };

        std::vector<Due> running;
        // Moved on by the message thread, read by the link on the MIDI input thread too.
        std::atomic<juce::int64> now { 0 };

        JUCE_DECLARE_NON_COPYABLE (ManualClock)
    };
}
