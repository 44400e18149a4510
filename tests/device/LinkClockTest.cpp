#include "device/LinkClock.h"

#include <gtest/gtest.h>

using namespace tovi;

// A manual clock runs each tick that falls due, in time order, at its own time; a timer that
// restarts or stops itself in its tick is honoured, and a stopped clock stops its timers.
TEST (ManualClock, RunsTheTicksDueInTheirOrderAtTheirTimes)
{
    ManualClock clock;
    std::vector<std::pair<char, juce::int64>> ticks;

    ClockTimer every300 ([&] { ticks.push_back ({ 'a', clock.nowMs() }); });
    ClockTimer once ([&] { ticks.push_back ({ 'b', clock.nowMs() }); });
    once.onTick = [&] { ticks.push_back ({ 'b', clock.nowMs() }); once.stop(); };
    ClockTimer slower ([&] { ticks.push_back ({ 'c', clock.nowMs() }); });
    slower.onTick = [&] { ticks.push_back ({ 'c', clock.nowMs() }); slower.start (clock, 1000); };

    every300.start (clock, 300);
    once.start (clock, 450);
    slower.start (clock, 100);

    clock.advance (299);
    EXPECT_EQ (ticks, (std::vector<std::pair<char, juce::int64>> { { 'c', 100 } }));

    clock.advance (1001);
    EXPECT_EQ (ticks, (std::vector<std::pair<char, juce::int64>> {
                          { 'c', 100 }, { 'a', 300 }, { 'b', 450 }, { 'a', 600 }, { 'a', 900 }, { 'c', 1100 }, { 'a', 1200 } }));
    EXPECT_EQ (clock.nowMs(), 1300);
    EXPECT_FALSE (once.isRunning());
    EXPECT_EQ (clock.nextDueMs(), 1500);

    // Restarting begins the interval again from now.
    every300.start (clock, 300);
    EXPECT_EQ (clock.nextDueMs(), 1600);

    every300.stop();
    slower.stop();
    EXPECT_EQ (clock.nextDueMs(), -1);
    clock.advance (5000);
    EXPECT_EQ (ticks.size(), 7u);
}

TEST (ManualClock, ATimerOutlivingItsClockIsStoppedWithIt)
{
    ClockTimer timer ([] {});
    {
        ManualClock clock;
        timer.start (clock, 10);
    }
    EXPECT_FALSE (timer.isRunning());
}
