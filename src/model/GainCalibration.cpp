/*
 * Works out what velocities each sensor can send from its assignment and curve, and reads a played
 * velocity back into an input strength. StrokeLog collects those readings per sensor. propose then
 * raises the gain of sensors whose median strength falls short of the strongest sensor's, to even
 * them out. The flow is responseOf or factoryResponses, then read for each stroke into
 * StrokeLog::add, then propose on the log with the current gain words, whose gainsToWrite gives
 * the words to send.
 */
#include "model/GainCalibration.h"

#include <algorithm>
#include <cmath>

namespace tovi::calibration
{
    SensorResponse responseOf (const AssignmentRecord& record, const curves::Table& curveTable)
    {
        SensorResponse response;
        const auto kind = record.getKind();
        // Only these four kinds send a velocity that depends on how hard the sensor is struck.
        if (kind != kindNote && kind != kindControlChange && kind != kindPitchUp && kind != kindPitchDown)
        {
            response.use = SensorResponse::Use::noVelocity;
            return response;
        }

        const auto curve = record.getCurve();
        if (curve == curves::onOffCurve)
        {
            response.use = SensorResponse::Use::fixedVelocity;
            return response;
        }

        // As the keyboard plays: a user curve maps the input, any other curve keeps it; then
        // the range holds it (a note on never goes below 1).
        auto low = juce::jmin (record.getMinimum(), record.getMaximum());
        const auto high = juce::jmax (record.getMinimum(), record.getMaximum());
        // Minimum and maximum may be stored in either order. For example, min 100 and max 20 give
        // the range 20 to 100.
        if (kind == kindNote)
            low = juce::jmax (1, low);

        for (int input = 0; input < curves::numPoints; ++input)
        {
            const auto mapped = curves::isUserCurve (curve) ? (int) curveTable[curve][input] : input;
            // The upper bound is never below low. For example, a note with min and max both 0 gets
            // low 1 and high 0, and sends 1 for every input.
            response.sent[(size_t) input] = (uint8) juce::jlimit (low, juce::jmax (low, high), mapped);
        }

        // Input velocities start at 1: a sensor never sends what input 0 would.
        const auto first = response.sent.begin() + 1;
        response.lowest = *std::min_element (first, response.sent.end());
        response.highest = *std::max_element (first, response.sent.end());

        // When every real input sends the same value, nothing about strength can be read back.
        if (response.lowest == response.highest)
        {
            response.use = SensorResponse::Use::fixedVelocity;
            return response;
        }

        // Counts the inputs whose own sent value still reads back as a strength. Values that sit
        // at the range's edges or on wide flat runs do not count.
        int readable = 0;
        for (int input = 1; input < curves::numPoints; ++input)
            if (read (response, response.sent[(size_t) input]).strength > 0)
                ++readable;

        if (readable < minReadableInputs)
            response.use = SensorResponse::Use::curveHidesStrength;
        return response;
    }

    Reading read (const SensorResponse& response, int value)
    {
        if (response.use == SensorResponse::Use::noVelocity || response.use == SensorResponse::Use::fixedVelocity)
            return {};

        // A value at the top or bottom of what the curve and range give says only that the
        // stroke was at least (or at most) that strong.
        if (value >= response.highest)
            return { 0, Reading::Limit::high };
        if (value <= response.lowest)
            return { 0, Reading::Limit::low };

        // Finds the run of inputs that send this value. Where several runs send it, first and last
        // span all of them.
        int first = -1, last = -1;
        for (int input = 1; input < curves::numPoints; ++input)
            if (response.sent[(size_t) input] == value)
            {
                if (first < 0)
                    first = input;
                last = input;
            }

        if (first < 0)
            return {};

        // Where the curve is flat, many strengths send this value: the stroke is read as one
        // at the nearer limit, to be played again away from it.
        if (last - first + 1 > maxInputsPerValue)
            return { 0, first + last > curves::numPoints ? Reading::Limit::high : Reading::Limit::low };

        // The middle of the run, rounded up. For example, inputs 40 to 43 give 42.
        return { (first + last + 1) / 2, Reading::Limit::none };
    }

    Responses factoryResponses()
    {
        curves::Table table {};
        for (int curve = 0; curve < curves::numCurves; ++curve)
            curves::loadDefaultCurve (table, curve, curves::defaultOnOffValue);

        Responses responses;
        for (int sensor = 0; sensor < numSensors; ++sensor)
            responses[(size_t) sensor] = responseOf (controls::control (sensor).factoryRecord, table);
        return responses;
    }

    //==============================================================================
    void StrokeLog::add (int sensor, const Reading& reading)
    {
        if (sensor < 0 || sensor >= numSensors)
            return;

        // Strengths above 127 are kept as 127. A reading with neither a strength nor a limit is
        // dropped entirely and leaves lastLimit unchanged.
        if (reading.strength > 0)
            strokes[(size_t) sensor].push_back (juce::jmin (127, reading.strength));
        else if (reading.limit != Reading::Limit::none)
            ++atLimit[(size_t) sensor];
        else
            return;

        // A reading with a strength sets none here, so lastLimit reports only the most recent
        // stroke.
        latest[(size_t) sensor] = reading.limit;
    }

    void StrokeLog::clear()
    {
        for (auto& s : strokes)
            s.clear();
        atLimit.fill (0);
        latest.fill (Reading::Limit::none);
    }

    int StrokeLog::count (int sensor) const
    {
        return sensor >= 0 && sensor < numSensors ? (int) strokes[(size_t) sensor].size() : 0;
    }

    int StrokeLog::countAtLimit (int sensor) const
    {
        return sensor >= 0 && sensor < numSensors ? atLimit[(size_t) sensor] : 0;
    }

    Reading::Limit StrokeLog::lastLimit (int sensor) const
    {
        return sensor >= 0 && sensor < numSensors ? latest[(size_t) sensor] : Reading::Limit::none;
    }

    int StrokeLog::median (int sensor) const
    {
        if (count (sensor) == 0)
            return 0;

        auto sorted = strokes[(size_t) sensor];
        std::sort (sorted.begin(), sorted.end());
        // With an even count this is the lower middle value. For example, 60, 70, 80 and 90 give
        // 70.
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

        // The target is the highest median among sensors that are complete and have a usable gain,
        // so the weakest sensors are raised towards the strongest.
        for (int sensor = 0; sensor < numSensors; ++sensor)
            if (log.isComplete (sensor) && sensitivity::isUsableGain (gains[(size_t) sensor]))
                proposal.target = juce::jmax (proposal.target, log.median (sensor));

        for (int sensor = 0; sensor < numSensors; ++sensor)
        {
            auto& s = proposal.sensors[(size_t) sensor];
            s.currentPercent = s.proposedPercent = sensitivity::gainPercent (gains[(size_t) sensor]);

            // Sensors that are incomplete or at 0% keep their percentage, and they are left out of
            // both spreads.
            if (! log.isComplete (sensor) || s.currentPercent == 0)
                continue;

            s.median = s.expectedVelocity = log.median (sensor);
            before.push_back (s.median);

            // A sensor within evenWithin of the target keeps its gain, and its expected velocity
            // stays its median.
            if (proposal.target - s.median > evenWithin)
            {
                // The gain is scaled by target over median. For example, 100% with median 80 and
                // target 100 asks for 125%, which is then clamped to the allowed range.
                const auto wanted = (int) std::lround ((double) s.currentPercent * proposal.target / s.median);
                s.proposedPercent = juce::jlimit (sensitivity::minPercent, sensitivity::maxPercent, wanted);
                s.capped = wanted > sensitivity::maxPercent;
                s.changes = s.proposedPercent != s.currentPercent;

                // The gain goes out as a word: the velocity follows the percentage that word gives.
                const auto written = sensitivity::gainPercent (sensitivity::gainFromPercent (s.proposedPercent));
                s.expectedVelocity = juce::jmin (127, (int) std::lround ((double) s.median * written / s.currentPercent));

                if (s.capped)
                    proposal.cappedSensors.push_back (sensor);
            }

            after.push_back (s.expectedVelocity);
        }

        // The spread is the maximum minus the minimum. It is compared before and after to show how
        // much the proposal evens the sensors.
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
        // One value or none has no spread. The sum is divided by the count, not by the count minus
        // one.
        if (values.size() < 2)
            return 0.0;

        double mean = 0.0;
        for (auto v : values)
            mean += v;
        mean /= (double) values.size();

        double sum = 0.0;
        for (auto v : values)
            sum += (v - mean) * (v - mean);
        return std::sqrt (sum / (double) values.size());
    }
}
