#pragma once

#include "model/SensitivityParams.h"

#include <array>
#include <vector>

// Evening out the 28 sensors: the strokes a player made, sensor by sensor, and the gains
// that would bring every sensor to the same velocity for the same stroke. Plain values: the
// calibration assistant collects strokes and shows the proposal; nothing here writes.
namespace tovi::calibration
{
    using juce::uint32;
    using sensitivity::numSensors;

    inline constexpr int strokesNeeded = 3;         // per sensor, before it takes part
    inline constexpr int evenWithin = 1;            // a median this close to the target is left alone

    // The velocities each sensor sent, in the order they came.
    class StrokeLog
    {
    public:
        void add (int sensor, int velocity);
        void clear();

        int count (int sensor) const;
        int median (int sensor) const;              // 0 without strokes; the lower middle of an even count
        bool isComplete (int sensor) const          { return count (sensor) >= strokesNeeded; }
        std::vector<int> sensorsStillNeeded() const;

    private:
        std::array<std::vector<int>, numSensors> strokes;
    };

    struct SensorProposal
    {
        int median = 0;                 // 0: too few strokes, left alone
        int currentPercent = 0;
        int proposedPercent = 0;        // the current one when nothing changes
        int expectedVelocity = 0;       // what the median would become with the proposed gain
        bool changes = false;
        bool capped = false;            // the sensor would need more than the highest gain
    };

    struct Proposal
    {
        std::array<SensorProposal, numSensors> sensors;
        int target = 0;                 // the velocity the sensors are brought to
        int spreadBefore = 0;           // highest minus lowest median of the measured sensors
        int spreadAfter = 0;            // the same for the expected velocities
        std::vector<int> cappedSensors;

        bool changesAnything() const;
        // The gain words to write, sensor by sensor, for the sensors that change.
        std::vector<std::pair<int, uint32>> gainsToWrite() const;
    };

    // Each measured sensor is scaled by target / median, the target being the highest
    // median: 100 % is the lowest gain, so weak sensors are raised toward the strong ones.
    // Percentages stay within 100-300; a sensor that would need more is capped and named.
    Proposal propose (const StrokeLog& log, const std::array<uint32, numSensors>& gains);

    // The population standard deviation of the values (0 for fewer than two).
    double standardDeviation (const std::vector<int>& values);
}
