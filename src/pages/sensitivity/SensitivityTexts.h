#pragma once

#include <juce_core/juce_core.h>

// What the sensitivity page and its gain calibration say, each through TRANS with named
// placeholders filled after the translation. The converter's items and the captions of its
// parameters are the model's (modelTexts). Message thread.
namespace tovi::sensitivityTexts
{
    //==============================================================================
    // The page.
    juce::String advancedUsersWarning();
    juce::String globalParametersGroup();
    juce::String noiseFloorCaption();                   // "Noise floor level"
    juce::String filterCaption();                       // "ADC Filter type"
    juce::String gainsCaption();
    juce::String selectedGainCaption();                 // "Selected key(s) gain"
    juce::String selectKeysHint();
    juce::String noKeySelected();
    juce::String speedCaption();                        // "ADC Speed"
    juce::String filterTooltip();
    juce::String speedTooltip();
    juce::String noChoices();
    juce::String gainTooltip();
    juce::String noiseFloorTooltip();
    juce::String resetAllButton();
    juce::String resetAllTooltip();
    juce::String readAllButton();
    juce::String readAllTooltip();
    juce::String selectAllButton();
    juce::String deselectAllButton();
    juce::String selectAllTooltip();
    juce::String calibrateButton();
    juce::String calibrateTooltip();
    juce::String gainOfKey (const juce::String& percent);      // "gain 100 %", to a screen reader

    //==============================================================================
    // The gain calibration.
    juce::String calibrationTitle();
    juce::String startButton();
    juce::String proposeButton();
    juce::String acceptButton();
    juce::String showResultButton();
    juce::String cancelButton();
    juce::String closeButton();

    juce::String introText();
    juce::String playTimes (int strokes);                           // the first line while strokes are read
    juce::String everySensorHasItsStrokes();
    juce::String stillToPlay (const juce::String& sensors);        // a line naming sensors
    juce::String tooHard (const juce::String& sensors);
    juce::String tooSoft (const juce::String& sensors);
    juce::String leftOutNoVelocity (const juce::String& sensors);
    juce::String leftOutFixedVelocity (const juce::String& sensors);
    juce::String leftOutHiddenStrength (const juce::String& sensors);
    juce::String partlyWritten (int written, int total);
    juce::String notWritten();
    juce::String spread (int range, const juce::String& deviation); // "12 (standard deviation 3.4)"
    juce::String evenAlready (const juce::String& spread);
    juce::String proposal (int target, const juce::String& spreadNow, const juce::String& spreadAfter);
    juce::String capped (int maxPercent, const juce::String& sensors);
    juce::String acceptBacksUp();
    juce::String writing();
    juce::String checking (int played, int sensors);
    juce::String result (const juce::String& before, const juce::String& after);
}
