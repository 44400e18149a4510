/*
 * Collects the velocities each sensor sent and turns them into gain proposals. StrokeLog keeps a
 * list per sensor, with each value capped at 127, and a sensor takes part once it has
 * strokesNeeded strokes. propose takes each such sensor's median and raises the weaker sensors
 * toward the strongest one. Wherever nothing changes, the proposal keeps the current percentage,
 * and gainsToWrite turns only the changed percentages back into gain words.
 */
#include "pages/sensitivity/GainCalibration.h"

#include <algorithm>
#include <cmath>

namespace tovi::calibration
{
    void StrokeLog::add (int sensor, int velocity)
    {
        // Out-of-range sensors and non-positive velocities are dropped, so a message with value 0
        // never counts toward a sensor's completeness.
        if (sensor >= 0 && sensor < numSensors && velocity > 0)
            strokes[(size_t) sensor].push_back (juce::jmin (127, velocity));
    }

    void StrokeLog::clear()
    {
        for (auto& s : strokes)
            s.clear();
    }

    int StrokeLog::count (int sensor) const
    {
        return sensor >= 0 && sensor < numSensors ? (int) strokes[(size_t) sensor].size() : 0;
    }

    int StrokeLog::median (int sensor) const
    {
        if (count (sensor) == 0)
            return 0;

        // A copy is sorted so the log keeps arrival order. For strokes 40, 60, 50, 70 the sorted
        // list is 40, 50, 60, 70, and index (4 - 1) / 2 = 1 gives 50, the lower middle.
        auto sorted = strokes[(size_t) sensor];
        std::sort (sorted.begin(), sorted.end());
        return sorted[(sorted.size() - 1) / 2];
    }

    std::vector<int> StrokeLog::sensorsStillNeeded() const
    {
        std::vector<int> needed;
        for (int sensor = 0; sensor < numSensors; ++sensor)
            if (! isComplete (sensor))
                needed.push_back (sensor);
        return needed;
    }

    bool Proposal::changesAnything() const
    {
        return std::any_of (sensors.begin(), sensors.end(), [] (const SensorProposal& s) { return s.changes; });
    }

    std::vector<std::pair<int, uint32>> Proposal::gainsToWrite() const
    {
        std::vector<std::pair<int, uint32>> gains;
        for (int sensor = 0; sensor < numSensors; ++sensor)
            if (sensors[(size_t) sensor].changes)
                gains.emplace_back (sensor, sensitivity::gainFromPercent (sensors[(size_t) sensor].proposedPercent));
        return gains;
    }

    Proposal propose (const StrokeLog& log, const std::array<uint32, numSensors>& gains)
    {
        Proposal proposal;
        std::vector<int> before, after;

        // The target is the highest median among complete sensors with a usable gain. If none
        // qualifies, it stays 0 and no sensor is raised below.
        for (int sensor = 0; sensor < numSensors; ++sensor)
            if (log.isComplete (sensor) && sensitivity::isUsableGain (gains[(size_t) sensor]))
                proposal.target = juce::jmax (proposal.target, log.median (sensor));

        for (int sensor = 0; sensor < numSensors; ++sensor)
        {
            auto& s = proposal.sensors[(size_t) sensor];
            s.currentPercent = s.proposedPercent = sensitivity::gainPercent (gains[(size_t) sensor]);

            // Such sensors keep their current percentage and median 0, and stay out of both
            // spreads.
            if (! log.isComplete (sensor) || s.currentPercent == 0)
                continue;

            s.median = s.expectedVelocity = log.median (sensor);
            before.push_back (s.median);

            // Example: target 90, median 60 and 100 % give wanted = 150 %. A median of 89 or 90 is
            // within evenWithin and left alone.
            if (proposal.target - s.median > evenWithin)
            {
                const auto wanted = (int) std::lround ((double) s.currentPercent * proposal.target / s.median);
                s.proposedPercent = juce::jlimit (sensitivity::minPercent, sensitivity::maxPercent, wanted);
                s.capped = wanted > sensitivity::maxPercent;
                s.changes = s.proposedPercent != s.currentPercent;

                // The gain goes out as a word: the velocity follows the percentage that word gives.
                const auto written = sensitivity::gainPercent (sensitivity::gainFromPercent (s.proposedPercent));
                // The median is scaled by the percentage the written word really yields, so the
                // word's rounding shows in the estimate.
                s.expectedVelocity = juce::jmin (127, (int) std::lround ((double) s.median * written / s.currentPercent));

                if (s.capped)
                    proposal.cappedSensors.push_back (sensor);
            }

            after.push_back (s.expectedVelocity);
        }

        const auto spread = [] (const std::vector<int>& v)
        {
            return v.empty() ? 0 : *std::max_element (v.begin(), v.end()) - *std::min_element (v.begin(), v.end());
        };

        proposal.spreadBefore = spread (before);
        proposal.spreadAfter = spread (after);
        return proposal;
    }

    double standardDeviation (const std::vector<int>& values)
    {
        if (values.size() < 2)
            return 0.0;

        double mean = 0.0;
        for (auto v : values)
            mean += v;
        mean /= (double) values.size();

        double sum = 0.0;
        for (auto v : values)
            sum += (v - mean) * (v - mean);
        // Divides by the count, not the count minus one: for 2 and 4 the mean is 3 and the result
        // is 1.
        return std::sqrt (sum / (double) values.size());
    }
}
