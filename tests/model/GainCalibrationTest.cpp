/*
 * Tests gain calibration: StrokeLog collects stroke velocities per sensor, propose turns their
 * medians into gain percentages that raise weak sensors toward a common target, and responseOf
 * with read turns a heard value back into a stroke strength through a key's curve and range.
 * factoryGains gives each sensor its default gain as the starting point, and strokes builds a log
 * of three equal strokes per sensor with chosen exceptions.
 */
#include "model/GainCalibration.h"

#include <gtest/gtest.h>

using namespace tovi;
using namespace tovi::calibration;

namespace
{
    std::array<juce::uint32, numSensors> factoryGains()
    {
        std::array<juce::uint32, numSensors> gains {};
        for (int sensor = 0; sensor < numSensors; ++sensor)
            gains[(size_t) sensor] = sensitivity::defaultGain (sensor);
        return gains;
    }

    // Every sensor played three times at `velocity`, but for the sensors named otherwise.
    StrokeLog strokes (int velocity, std::initializer_list<std::pair<int, std::vector<int>>> others = {})
    {
        StrokeLog log;
        for (int sensor = 0; sensor < numSensors; ++sensor)
        {
            std::vector<int> played { velocity, velocity, velocity };
            // A sensor named in `others` gets exactly its listed velocities, which may be fewer
            // than three.
            for (auto& [other, velocities] : others)
                if (other == sensor)
                    played = velocities;
            for (auto v : played)
                log.add (sensor, v);
        }
        return log;
    }

    struct ProposalCase
    {
        const char* name;
        StrokeLog log;
        int sensor;                         // the sensor the case is about
        bool changes, capped;
        int proposedPercent, expectedVelocity, spreadBefore, spreadAfter;
    };

    void PrintTo (const ProposalCase& c, std::ostream* os)     { *os << c.name; }
}

class GainProposal : public ::testing::TestWithParam<ProposalCase> {};

TEST_P (GainProposal, RaisesWeakSensorsTowardTheStrongOnes)
{
    const auto& c = GetParam();
    const auto proposal = propose (c.log, factoryGains());
    const auto& s = proposal.sensors[(size_t) c.sensor];

    EXPECT_EQ (s.changes, c.changes);
    EXPECT_EQ (s.capped, c.capped);
    EXPECT_EQ (s.proposedPercent, c.proposedPercent);
    EXPECT_EQ (s.expectedVelocity, c.expectedVelocity);
    EXPECT_EQ (proposal.spreadBefore, c.spreadBefore);
    EXPECT_EQ (proposal.spreadAfter, c.spreadAfter);
    // Only the sensor the case is about may be capped.
    EXPECT_EQ (proposal.cappedSensors, c.capped ? std::vector<int> { c.sensor } : std::vector<int> {});

    // Only the sensors that change are written, each with the gain of its percentage.
    for (auto& [sensor, gain] : proposal.gainsToWrite())
    {
        EXPECT_TRUE (proposal.sensors[(size_t) sensor].changes);
        // Each written gain is the one gainFromPercent derives from the sensor's percentage.
        EXPECT_EQ (gain, sensitivity::gainFromPercent (proposal.sensors[(size_t) sensor].proposedPercent));
    }
}

// The spread figures match the gap between the highest and lowest medians. One weak key with
// median 53 among 89s has spread 89 − 53 = 36, gets 168 % and is expected to reach 89. Median 20
// would need far more than 300 %, so it is capped at 300, expected 20 × 3 = 60, leaving a spread
// of 89 − 60 = 29. A key one below, 88, is left alone; a single stroke gives no measure at all.
INSTANTIATE_TEST_SUITE_P (GainCalibration, GainProposal, ::testing::Values (
    ProposalCase { "evenKeysProposeNothing", strokes (89), 5, false, false, 100, 89, 0, 0 },
    ProposalCase { "aKeyOneBelowIsEvenEnough", strokes (89, { { 5, { 88, 88, 88 } } }), 5, false, false, 100, 88, 1, 1 },
    ProposalCase { "oneWeakKeyIsRaised", strokes (89, { { 5, { 50, 53, 60 } } }), 5, true, false, 168, 89, 36, 0 },
    ProposalCase { "aWeakButtonStartsFromItsOwnGain", strokes (89, { { 27, { 70, 70, 71 } } }), 27, true, false, 159, 89, 19, 0 },
    ProposalCase { "aSensorWithTooFewStrokesIsLeftAlone", strokes (89, { { 7, { 30 } } }), 7, false, false, 100, 0, 0, 0 },
    ProposalCase { "aResultAbove300IsCapped", strokes (89, { { 3, { 20, 20, 20 } } }), 3, true, true, 300, 60, 69, 29 }),
    [] (const auto& testCase) { return std::string (testCase.param.name); });

TEST (GainCalibration, NothingPlayedProposesNothing)
{
    const auto proposal = propose (StrokeLog(), factoryGains());
    EXPECT_FALSE (proposal.changesAnything());
    EXPECT_TRUE (proposal.gainsToWrite().empty());
    // With nothing played the target is 0.
    EXPECT_EQ (proposal.target, 0);
}

TEST (GainCalibration, StrokeLogKeepsCountsMediansAndWhatIsStillNeeded)
{
    StrokeLog log;
    // Sorted 10 50 70 90; with four strokes the median is the lower middle, 50.
    for (int v : { 90, 10, 50, 70 })
        log.add (2, v);
    log.add (4, 0);             // no stroke
    log.add (28, 100);          // no such sensor
    log.add (6, 200);           // held to 127

    EXPECT_EQ (log.count (2), 4);
    EXPECT_EQ (log.median (2), 50) << "the lower middle of an even count";
    EXPECT_EQ (log.count (4), 0);
    EXPECT_EQ (log.median (4), 0);
    EXPECT_EQ (log.median (6), 127);
    EXPECT_TRUE (log.isComplete (2));
    // Only sensor 2 has enough strokes; sensor 6's one stroke is not enough.
    EXPECT_EQ (log.sensorsStillNeeded().size(), (size_t) numSensors - 1);

    log.clear();
    EXPECT_EQ (log.count (2), 0);
}

TEST (GainCalibration, StandardDeviation)
{
    // Dividing by the count, not count − 1: deviations from the mean 5 square to 32, 32 / 8 = 4,
    // root 2.
    EXPECT_DOUBLE_EQ (standardDeviation ({}), 0.0);
    EXPECT_DOUBLE_EQ (standardDeviation ({ 5 }), 0.0);
    EXPECT_DOUBLE_EQ (standardDeviation ({ 2, 4, 4, 4, 5, 5, 7, 9 }), 2.0);
}

namespace
{
    // How a change to key 0's factory record should show in its response and in the reading of one
    // heard value.
    struct ReadingCase
    {
        const char* name;
        std::function<void (AssignmentRecord&)> change;     // of key 0's factory record
        SensorResponse::Use use;
        int sent;                                           // the value heard
        int strength;
        Reading::Limit limit;
    };

    void loadFactoryCurves (curves::Table& table)
    {
        for (int curve = 0; curve < curves::numCurves; ++curve)
            curves::loadDefaultCurve (table, curve, curves::defaultOnOffValue);
    }
}

// What a heard value says of the stroke's strength, through the key's curve and range.
TEST (GainCalibration, AValueIsReadBackThroughItsCurveAndRange)
{
    using Use = SensorResponse::Use;
    using Limit = Reading::Limit;
    // Leaves the factory record unchanged.
    const auto keep = [] (AssignmentRecord&) {};

    // Values heard at either end, or on a flat part of a curve, read as a limit with strength 0; a
    // narrowed range turns its bounds into limits. A one-value range and the On/Off curve give a
    // fixed velocity, a program change or no message give no velocity, and a reversed controller
    // range is still measured. A value curve 2 never sends reads as 0 with no limit.
    const ReadingCase cases[] {
        { "linear, in the middle",          keep, Use::measured, 64, 64, Limit::none },
        { "linear, at the top",             keep, Use::measured, 127, 0, Limit::high },
        { "linear, at the bottom",          keep, Use::measured, 1, 0, Limit::low },
        { "user curve 4 (below the line)",  [] (AssignmentRecord& r) { r.setCurve (3); }, Use::measured, 20, 64, Limit::none },
        { "user curve 1 (above the line)",  [] (AssignmentRecord& r) { r.setCurve (0); }, Use::measured, 96, 65, Limit::none },
        { "user curve 1 where it is flat",  [] (AssignmentRecord& r) { r.setCurve (0); }, Use::measured, 126, 0, Limit::high },
        { "user curve 4 where it is flat",  [] (AssignmentRecord& r) { r.setCurve (3); }, Use::measured, 2, 0, Limit::low },
        { "held to a maximum of 40",        [] (AssignmentRecord& r) { r.setMaximum (40); }, Use::measured, 40, 0, Limit::high },
        { "below a maximum of 40",          [] (AssignmentRecord& r) { r.setMaximum (40); }, Use::measured, 30, 30, Limit::none },
        { "held to a minimum of 30",        [] (AssignmentRecord& r) { r.setMinimum (30); }, Use::measured, 30, 0, Limit::low },
        { "a range of 60 to 70",            [] (AssignmentRecord& r) { r.setMinimum (60); r.setMaximum (70); }, Use::curveHidesStrength, 65, 65, Limit::none },
        { "a range of one value",           [] (AssignmentRecord& r) { r.setMinimum (80); r.setMaximum (80); }, Use::fixedVelocity, 80, 0, Limit::none },
        { "the On/Off curve",               [] (AssignmentRecord& r) { r.setCurve (curves::onOffCurve); }, Use::fixedVelocity, 127, 0, Limit::none },
        { "a controller, reversed range",   [] (AssignmentRecord& r) { r.setKind (kindControlChange); r.setMinimum (100); r.setMaximum (20); },
                                            Use::measured, 50, 50, Limit::none },
        { "a program change",               [] (AssignmentRecord& r) { r.setKind (kindProgramChange); }, Use::noVelocity, 0, 0, Limit::none },
        { "no message",                     [] (AssignmentRecord& r) { r.setKind (kindNone); }, Use::noVelocity, 0, 0, Limit::none },
        { "a value the curve never sends",  [] (AssignmentRecord& r) { r.setCurve (2); }, Use::measured, 13, 0, Limit::none },
    };

    // Zeroed, then each curve loaded with its factory shape.
    curves::Table table {};
    loadFactoryCurves (table);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each case starts again from key 0's factory assignment.
        auto record = getDefaultAssignment (0);
        c.change (record);
        const auto response = responseOf (record, table);
        EXPECT_EQ (response.use, c.use);

        const auto reading = read (response, c.sent);
        // Strength is compared only where the use lets a stroke be measured; any other use must
        // read 0.
        EXPECT_EQ (reading.strength, response.use == Use::measured || response.use == Use::curveHidesStrength ? c.strength : 0);
        EXPECT_EQ (reading.limit, c.limit);
    }
}

TEST (GainCalibration, StrokesAtALimitAreCountedApartAndNeverMeasured)
{
    StrokeLog log;
    log.add (3, Reading { 0, Reading::Limit::high });
    log.add (3, Reading { 60, Reading::Limit::none });
    log.add (3, Reading { 0, Reading::Limit::high });

    // Strokes at a limit are counted apart and left out of the count, the median and completeness.
    EXPECT_EQ (log.count (3), 1);
    EXPECT_EQ (log.countAtLimit (3), 2);
    EXPECT_EQ (log.median (3), 60);
    EXPECT_EQ (log.lastLimit (3), Reading::Limit::high);
    EXPECT_FALSE (log.isComplete (3));

    log.add (3, Reading { 0, Reading::Limit::none });       // nothing to read: not counted
    // A strength of 0 with no limit is not a stroke, so the last limit stays high.
    EXPECT_EQ (log.lastLimit (3), Reading::Limit::high);
}
