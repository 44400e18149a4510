/*
 * Implements the two clocks and the timer they drive. Starting a ClockTimer registers it with a
 * LinkClock and stopping it unregisters it; the clock later calls back through LinkClock::tick,
 * which runs onTick only while the timer still runs. SystemClock hands each timer to its embedded
 * juce::Timer, while ManualClock keeps a list of due times and runs them itself as advance moves
 * the time on.
 */
#include "device/LinkClock.h"

#include <algorithm>
#include <utility>

namespace tovi
{
    //==============================================================================
    // JUCE's timers and its high-resolution millisecond counter.
    class SystemClock final : public LinkClock
    {
    public:
        juce::int64 nowMs() const override
        {
            // The high-resolution counter gives fractional milliseconds; the cast drops the
            // fraction.
            return (juce::int64) juce::Time::getMillisecondCounterHiRes();
        }

    protected:
        void timerStarted (ClockTimer& timer, int intervalMs) override  { timer.juceTimer.startTimer (intervalMs); }
        void timerStopped (ClockTimer& timer) override                  { timer.juceTimer.stopTimer(); }
    };

    LinkClock& LinkClock::system()
    {
        // A single function-local static, built on first use and shared by every link that takes
        // the default.
        static SystemClock clock;
        return clock;
    }

    void LinkClock::tick (ClockTimer& timer)
    {
        timer.fire();
    }

    //==============================================================================
    ClockTimer::ClockTimer (std::function<void()> onTickToCall)
        : onTick (std::move (onTickToCall))
    {
    }

    ClockTimer::~ClockTimer()
    {
        stop();
    }

    void ClockTimer::start (LinkClock& clockToUse, int interval)
    {
        jassert (interval > 0);

        // A running timer moved to another clock leaves the old one first, so no clock keeps a
        // pointer to a timer it no longer drives.
        if (clock != nullptr && clock != &clockToUse)
            stop();

        clock = &clockToUse;
        // The jmax holds the interval at 1 ms or more when the jassert is compiled out, and
        // isRunning depends on the interval being above zero.
        intervalMs = juce::jmax (1, interval);
        clock->timerStarted (*this, intervalMs);
    }

    void ClockTimer::stop()
    {
        // The exchange clears the clock before the callback, so a second stop, such as the
        // destructor's, finds nothing to stop.
        if (auto* running = std::exchange (clock, nullptr))
            running->timerStopped (*this);

        intervalMs = 0;
    }

    void ClockTimer::fire()
    {
        // A tick that arrives after stop is dropped, because the interval is then 0.
        if (isRunning() && onTick != nullptr)
            onTick();
    }

    void ClockTimer::JuceTimer::timerCallback()
    {
        owner.fire();
    }

    //==============================================================================
    ManualClock::~ManualClock()
    {
        // Timers still running on this clock stop with it.
        for (auto due : std::vector<Due> (running))
            due.timer->stop();
    }

    void ManualClock::timerStarted (ClockTimer& timer, int intervalMs)
    {
        // Restarting drops the old entry first, so a timer has at most one due time; started with
        // 100 at time 250, it falls due at 350.
        timerStopped (timer);
        running.push_back ({ &timer, now.load() + intervalMs });
    }

    void ManualClock::timerStopped (ClockTimer& timer)
    {
        running.erase (std::remove_if (running.begin(), running.end(), [&] (const Due& d) { return d.timer == &timer; }),
                       running.end());
    }

    juce::int64 ManualClock::nextDueMs() const
    {
        juce::int64 next = -1;
        for (const auto& due : running)
            if (next < 0 || due.at < next)
                next = due.at;
        return next;
    }

    void ManualClock::advance (int milliseconds)
    {
        // A negative step counts as zero, so the time never goes back.
        const auto end = now.load() + juce::jmax (0, milliseconds);

        for (;;)
        {
            // The earliest tick due by the end; ties in the order the timers were started.
            auto earliest = running.end();
            // The strict < keeps the first of equal times, and entries are appended in start
            // order. The search runs again after each tick, because a tick may stop or start
            // timers and change the list.
            for (auto it = running.begin(); it != running.end(); ++it)
                if (it->at <= end && (earliest == running.end() || it->at < earliest->at))
                    earliest = it;

            if (earliest == running.end())
                break;

            auto* timer = earliest->timer;
            now = juce::jmax (now.load(), earliest->at);
            // The next due time is set before the tick runs, so a tick that stops or restarts its
            // timer removes or replaces it. For example, interval 100 and advance (250) from 0 run
            // ticks at 100 and 200.
            earliest->at = now.load() + timer->getInterval();     // repeats unless the tick stops or restarts it
            LinkClock::tick (*timer);
        }

        // After the last tick due, the time still lands on the end, 250 in that example.
        now = end;
    }
}
