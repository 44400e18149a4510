#pragma once

#include <juce_core/juce_core.h>

// What the velocity curves page says, each through TRANS with named placeholders filled after
// the translation. The curves' names are modelTexts::getCurveName. Message thread.
namespace tovi::velocityTexts
{
    juce::String swipeHint();
    juce::String dragHint();
    juce::String notEditableHint();
    juce::String selectACurve();
    juce::String resetAllButton();
    juce::String resetAllTooltip();
    juce::String readAllButton();
    juce::String readAllTooltip();
    juce::String resetCurveButton();
    juce::String resetCurveTooltip();
    juce::String curveSelectorTitle();
    juce::String curveSelectorTooltip();
    juce::String curveSelectorPrompt();

    // The curve graph and the On/Off bar to a screen reader.
    juce::String userCurveTitle (int number);                      // "Velocity curve 2"
    juce::String otherCurveTitle (const juce::String& curveName);  // "Velocity curve, Linear curve"
    juce::String pointText (int point, int points);                // "point 64 of 128"
    juce::String pointWithOutputText (int point, int points, int output);
    juce::String curveHelp();
    juce::String onOffTitle();
    juce::String onOffHelp();
}
