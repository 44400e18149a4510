#pragma once

#include "model/SensitivityParams.h"
#include "model/AssignmentRecord.h"
#include "model/ControlTable.h"
#include "model/CurveModel.h"

#include <array>
#include <vector>

// Evening out the 28 sensors: the strokes a player made, sensor by sensor, and the gains
// that would bring every sensor to the same velocity for the same stroke. Plain values: the
// calibration assistant collects strokes and shows the proposal; nothing here writes.
namespace tovi::calibration
{
    using juce::uint8;
    using juce::uint32;
    inline constexpr int numSensors = numSensingControls;     // the controls with a gain of their own

    inline constexpr int strokesNeeded = 3;         // per sensor, before it takes part
    inline constexpr int evenWithin = 1;            // a median this close to the target is left alone

    // A value names the strength it came from only when few inputs send it: at most this many.
    inline constexpr int maxInputsPerValue = 3;
    // A sensor whose curve and range leave fewer readable strengths than this is left out.
    inline constexpr int minReadableInputs = 24;

    //==============================================================================
    // How a sensor's strength shows in what it sends. What the sensor measures (the input
    // velocity, 1..127, which its gain scales) goes through the control's velocity curve and
    // is held to its record's range before it goes out; the assistant works on the input
    // velocity, read back through that curve and range.
    struct SensorResponse
    {
        enum class Use
        {
            measured,
            noVelocity,             // its message carries no velocity (program change, none)
            fixedVelocity,          // the On/Off curve, or a range of one value
            curveHidesStrength      // its curve and range leave too little of the strength to read
        };

        Use use = Use::measured;
        std::array<uint8, curves::numPoints> sent {};  // what input velocity i sends
        int lowest = 0, highest = 0;                    // what the curve and range hold strokes to
    };

    // A control's response from its record (message kind, curve, range) and the curves the
    // keyboard holds (row r: curve r, the On/Off row filled with its value).
    SensorResponse responseOf (const AssignmentRecord& record, const curves::Table& curveTable);

    // What one stroke tells: the strength it came from, or why it tells none.
    struct Reading
    {
        enum class Limit { none, high, low };

        int strength = 0;           // 1..127; 0 when it cannot be read
        Limit limit = Limit::none;  // at (or too near) the top or bottom: played too hard or too softly
    };

    Reading read (const SensorResponse& response, int value);

    using Responses = std::array<SensorResponse, numSensors>;

    // The sensors as they leave the factory: the default records over the factory curves.
    Responses factoryResponses();

    //==============================================================================
    // The strengths each sensor's strokes told, in the order they came, and its strokes at a
    // limit, which are counted and shown but never taken at face value.
    class StrokeLog
    {
    public:
        void add (int sensor, const Reading& reading);
        void add (int sensor, int strength)         { add (sensor, Reading { strength, Reading::Limit::none }); }
        void clear();

        int count (int sensor) const;               // strokes read
        int countAtLimit (int sensor) const;
        Reading::Limit lastLimit (int sensor) const; // of its latest stroke
        int median (int sensor) const;              // 0 without strokes; the lower middle of an even count
        bool isComplete (int sensor) const          { return count (sensor) >= strokesNeeded; }
        std::vector<int> sensorsStillNeeded() const;

    private:
        std::array<std::vector<int>, numSensors> strokes;
        std::array<int, numSensors> atLimit {};
        std::array<Reading::Limit, numSensors> latest {};
    };

    struct SensorProposal
    {
        int median = 0;                 // strength; 0: too few strokes read, left alone
        int currentPercent = 0;
        int proposedPercent = 0;        // the current one when nothing changes
        int expectedVelocity = 0;       // what the median strength would become with the proposed gain
        bool changes = false;
        bool capped = false;            // the sensor would need more than the highest gain
    };

    struct Proposal
    {
        std::array<SensorProposal, numSensors> sensors;
        int target = 0;                 // the strength the sensors are brought to
        int spreadBefore = 0;           // highest minus lowest median of the measured sensors
        int spreadAfter = 0;            // the same for the expected velocities
        std::vector<int> cappedSensors;

        bool changesAnything() const;
        // The gain words to write, sensor by sensor, for the sensors that change.
        std::vector<std::pair<int, uint32>> gainsToWrite() const;
    };

    // Each measured sensor is scaled by target / median, the target being the highest
    // median strength: 100 % is the lowest gain, so weak sensors are raised toward the strong
    // ones. Percentages stay within 100-300; a sensor that would need more is capped and
    // named, and its expected strength is what the capped gain gives.
    Proposal propose (const StrokeLog& log, const std::array<uint32, numSensors>& gains);

    // The population standard deviation of the values (0 for fewer than two).
    double standardDeviation (const std::vector<int>& values);
}
