#pragma once

#include <juce_graphics/juce_graphics.h>

namespace tovi::sensitivity
{
    // The colour a gain's percentage shows in: white at exactly 100 %, then from nearly
    // white through light orange to orange at 300 %.
    juce::Colour percentColour (float percent) noexcept;
}
