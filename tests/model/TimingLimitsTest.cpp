#include "model/TimingLimits.h"
#include "sim/SimulatedKeyboard.h"

#include <gtest/gtest.h>

using namespace tovi;

// The span the page offers is the span the link lets through, and the defaults are what the
// keyboard leaves the factory with: the limits are written down once more by the parameter
// checks and the simulated keyboard, so this holds them together.
TEST (TimingLimits, AgreeWithTheParameterChecksAndTheFactoryValues)
{
    const sim::SimulatedKeyboard keyboard ("1.6");

    for (const auto& entry : timing::limits)
    {
        SCOPED_TRACE (params::getName (entry.param).toStdString());
        EXPECT_EQ (timing::findLimits (entry.param), &entry);
        EXPECT_EQ ((int) keyboard.getParam (entry.param)[0], entry.defaultMs);

        struct Edge { int value; bool accepted; };
        for (auto [value, accepted] : { Edge { entry.minimumMs - 1, false }, Edge { entry.minimumMs, true },
                                        Edge { entry.maximumMs, true }, Edge { entry.maximumMs + 1, false } })
        {
            const auto word = (juce::uint32) value;
            EXPECT_EQ (params::validateParam (&word, entry.param, 1, 1.6f).code == 0, accepted) << value;
        }
    }

    EXPECT_EQ (timing::findLimits (params::noiseFloor), nullptr);
}
