#pragma once

#include <juce_core/juce_core.h>

// What the assignments page and its two panels say, each through TRANS with named
// placeholders filled after the translation. The MIDI catalogue's names and the selectors'
// items are the model's (modelTexts), the global options' texts the options word's rows.
// The markers' signs ("x", "o", the bullet) are signs, not words. Message thread.
namespace tovi::assignmentsTexts
{
    //==============================================================================
    // The page.
    juce::String assignErrorTitle();                            // "Tovi Assign Error"
    juce::String errorTitle();                                  // "Tovi Error"
    juce::String infoTitle();                                   // "Tovi Info"
    juce::String unsavedMarkerWords();                          // a marker to a screen reader
    juce::String notDefaultMarkerWords();
    juce::String transposeCaption();
    juce::String octaveLegend();
    juce::String octaveLegendTooltip();
    juce::String unsavedLegend();
    juce::String unsavedLegendTooltip();
    juce::String notDefaultLegend();
    juce::String notDefaultLegendTooltip();
    juce::String resetSelectedButton();
    juce::String resetSelectedTooltip();
    juce::String readSelectedButton();
    juce::String readSelectedTooltip();
    juce::String saveModifiedButton();
    juce::String saveModifiedTooltip();
    juce::String cancelButton();
    juce::String cancelTooltip();
    juce::String copyButton();
    juce::String copyTooltip();
    juce::String pasteButton();
    juce::String pasteTooltip();
    juce::String resetAllButton();
    juce::String resetAllTooltip();
    juce::String readAllButton();
    juce::String readAllTooltip();
    juce::String updateFirmwareForAssignments();
    juce::String noChoices();

    //==============================================================================
    // The control editor.
    juce::String individualGroup();
    juce::String modeTooltip();
    juce::String channelTooltip();
    juce::String messageTooltip();
    juce::String numberTooltip();
    juce::String initialValueTooltip();
    juce::String curveTooltip();
    juce::String modeCaption();
    juce::String channelCaption();                              // "MIDI Channel"
    juce::String messageCaption();
    juce::String numberCaption();
    juce::String initialValueCaption();
    juce::String curveCaption();
    juce::String rangeCaption();                                // "Min & Max values"
    juce::String rangeTooltip();
    juce::String heardTooltip();
    juce::String played (const juce::String& bytes);            // "Played: 90 30 59"
    juce::String useUserCurvesForRange();
    juce::String singleVelocity (const juce::String& velocity);
    juce::String minMax (const juce::String& minimum, const juce::String& maximum);
    juce::String useOnOffCurveForRange();

    //==============================================================================
    // The global options.
    juce::String afterTouchGroup();
    juce::String globalParametersGroup();
    juce::String globalChannelToggle();
    juce::String globalChannelTooltip();
    juce::String globalCurveToggle();
    juce::String globalCurveTooltip();
    juce::String legacyChannelTooltip();
    juce::String transposeNotAllowed();
}
