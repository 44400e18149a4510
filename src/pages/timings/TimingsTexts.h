#pragma once

#include <juce_core/juce_core.h>

// What the timings page says, each through TRANS. Its sliders' captions, units and tooltips
// come from the parameter table (params::captionOf, tooltipOf). Message thread.
namespace tovi::timingsTexts
{
    juce::String advancedUsersWarning();
    juce::String resetAllButton();
    juce::String resetAllTooltip();
    juce::String readAllButton();
    juce::String readAllTooltip();
}
