#include "pages/sensitivity/PercentColour.h"

namespace tovi::sensitivity
{
    juce::Colour percentColour (float percent) noexcept
    {
        if (percent == 100.0f)
            return juce::Colour (0xffffffff);

        // Each channel is truncated toward zero and only its low 8 bits are kept. Bounded
        // first, so that no percentage can overflow the conversion.
        const auto p = juce::jlimit (-1.0e6f, 1.0e6f, percent);
        const auto green = (juce::uint8) ((int) (255.0f - p / 600.0f * 255.0f) & 0xff);
        const auto blue = (juce::uint8) ((int) (255.0f - p / 300.0f * 255.0f) & 0xff);
        return juce::Colour ((juce::uint8) 0xff, green, blue);
    }
}
