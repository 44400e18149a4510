#include "model/SensitivityParams.h"
#include "pages/sensitivity/PercentColour.h"

#include <gtest/gtest.h>

using namespace tovi::sensitivity;

TEST (PercentColour, EachPercentHasItsExactChannels)
{
    struct Case { float percent; juce::uint8 green, blue; };
    const Case cases[] { { 101, 212, 169 }, { 125, 201, 148 }, { 150, 191, 127 }, { 200, 170, 85 }, { 300, 127, 0 },
                         // Below 100 % or beyond 300 % the channels keep their low 8 bits.
                         { 99, 212, 170 }, { 400, 85, (juce::uint8) -85 } };

    EXPECT_EQ (percentColour (100).getARGB(), 0xffffffffu);

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.percent);
        const auto colour = percentColour (c.percent);
        EXPECT_EQ (colour.getAlpha(), 0xff);
        EXPECT_EQ (colour.getRed(), 0xff);
        EXPECT_EQ (colour.getGreen(), c.green);
        EXPECT_EQ (colour.getBlue(), c.blue);
    }

    // The percentage of the gain 1 is far outside any colour: still a colour, no overflow.
    EXPECT_EQ (percentColour ((float) gainPercent (1)).getAlpha(), 0xff);
}
