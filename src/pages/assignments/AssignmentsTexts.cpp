/*
 * Gives each text of the assignments page as a function that passes its English through TRANS on
 * every call, so each call returns the translation current at that moment. Texts that carry values
 * are translated with their %name% placeholders still in place, and then filled by text::fill. A
 * translation can therefore move or reorder the values without the code changing. Every function
 * returns a new juce::String.
 */
#include "pages/assignments/AssignmentsTexts.h"
#include "model/TextFill.h"

namespace tovi::assignmentsTexts
{
    using text::fill;

    //==============================================================================
    juce::String assignErrorTitle()         { return TRANS ("Tovi Assign Error"); }
    // The window titles are separate texts, so each can be translated on its own.
    juce::String errorTitle()               { return TRANS ("Tovi Error"); }
    juce::String infoTitle()                { return TRANS ("Tovi Info"); }
    juce::String unsavedMarkerWords()       { return TRANS ("unsaved"); }
    juce::String notDefaultMarkerWords()    { return TRANS ("not the default"); }
    juce::String transposeCaption()         { return TRANS ("Transpose"); }
    // The leading "x" is the marker sign, and stays part of the translated text.
    juce::String octaveLegend()             { return TRANS ("x Octave up/down feature disabled"); }

    juce::String octaveLegendTooltip()
    {
        // Adjacent literals join into one string, so a translation must match the whole joined
        // text as one key.
        return TRANS ("The small empty circle close to the Octave buttons means the Oct +/- feature is disabled "
                      "according to the assignment done on Oct+ or - button");
    }

    // CharPointer_UTF8 reads the escaped bytes as UTF-8 before TRANS looks the string up, so the
    // key matches a UTF-8 translation file.
    juce::String unsavedLegend()            { return TRANS (juce::CharPointer_UTF8 ("\xe2\x80\xa2 Unsaved configuration")); }

    juce::String unsavedLegendTooltip()
    {
        return TRANS ("The small filled sign means the key/button assignment was modified and still not saved to the Tovi");
    }

    // The leading "o" is the not-default marker sign, as drawn beside the fields.
    juce::String notDefaultLegend()         { return TRANS ("o Configuration is not the default"); }

    juce::String notDefaultLegendTooltip()
    {
        return TRANS ("The small empty sign means the key/button assignment is different than its default value");
    }

    juce::String resetSelectedButton()      { return TRANS ("Reset selected to default"); }
    juce::String resetSelectedTooltip()     { return TRANS ("Click to reset the selected key/button to its default value"); }
    juce::String readSelectedButton()       { return TRANS ("Read selected from Tovi"); }
    juce::String readSelectedTooltip()      { return TRANS ("Click to read the selected key/button from the Tovi"); }
    juce::String saveModifiedButton()       { return TRANS ("Save modified to Tovi"); }
    juce::String saveModifiedTooltip()      { return TRANS ("Click to save all modified keys/buttons assignments to Tovi"); }
    juce::String cancelButton()             { return TRANS ("Cancel"); }
    juce::String cancelTooltip()            { return TRANS ("Click to cancel the modifications done on the selected key/button"); }
    juce::String copyButton()               { return TRANS ("Copy"); }
    juce::String copyTooltip()              { return TRANS ("Click to copy the selected key assignment"); }
    juce::String pasteButton()              { return TRANS ("Paste"); }
    juce::String pasteTooltip()             { return TRANS ("Click to paste the copied key to the selected key"); }
    juce::String resetAllButton()           { return TRANS ("Reset all to default"); }
    juce::String resetAllTooltip()          { return TRANS ("Click to reset this panel to default values"); }
    juce::String readAllButton()            { return TRANS ("Read all from Tovi"); }
    juce::String readAllTooltip()           { return TRANS ("Click to read all these parameters from the connected Tovi"); }
    // Shown when the connected firmware lacks some assignment features.
    juce::String updateFirmwareForAssignments() { return TRANS ("Please update your Tovi firmware to get all assignments features"); }
    // Shown in a selector that has no items to offer.
    juce::String noChoices()                { return TRANS ("(no choices)"); }

    //==============================================================================
    juce::String individualGroup()          { return TRANS ("Individual parameters"); }

    juce::String modeTooltip()
    {
        // The line breaks and spaces are part of the key, so a translation file must reproduce
        // them exactly to be found.
        return TRANS ("Select the key or button behavior:\n\nBUTTONS \n- Switch will operate in toggle mode: On->Off->On \n\n"
                      "- Push will operate in push button mode: On<->Off \n\nKEYS\n"
                      "- Single: Keys will send single MIDI events (followed by Aftertouch events if enabled) \n\n"
                      "- Continuous: Keys will generate continuous MIDI events sensitive to the velocity");
    }

    juce::String channelTooltip()
    {
        // The second paragraph describes the global MIDI channel toggle's effect on every key.
        return TRANS ("Select the MIDI channel for the selected key/button.\n\nIf 'Global MIDI channel' is selected above, any update will affect all keys");
    }

    juce::String messageTooltip()           { return TRANS ("Select the MIDI message sent by the selected key."); }
    // Also a single key; its unclosed bracket is part of what the translation must match.
    juce::String numberTooltip()            { return TRANS ("Select the message number (depend on selected message, Note/CC/PC/.. number"); }

    juce::String initialValueTooltip()
    {
        // Joined into one key like the other multi-line tooltips.
        return TRANS ("Select the first value sent by the keys or button \n\nMin->Max is the default value. \n\n"
                      "Select Min to revert the values sent by the keys/buttons");
    }

    juce::String curveTooltip()
    {
        return TRANS ("Select the velocity curve to apply to the selected key. \n\n"
                      "If 'Global velocity curves' option is checked above, updating this control will affect all keys");
    }

    juce::String modeCaption()              { return TRANS ("Mode"); }
    juce::String channelCaption()           { return TRANS ("MIDI Channel"); }
    juce::String messageCaption()           { return TRANS ("Message"); }
    juce::String numberCaption()            { return TRANS ("Number"); }
    juce::String initialValueCaption()      { return TRANS ("Initial value"); }
    juce::String curveCaption()             { return TRANS ("Velocity curve"); }
    juce::String rangeCaption()             { return TRANS ("Min & Max values"); }
    juce::String rangeTooltip()             { return TRANS ("Select the minimum and maximum values sent by the selected key/button"); }
    juce::String heardTooltip()             { return TRANS ("The message the selected key or button just sent"); }

    juce::String played (const juce::String& bytes)
    {
        // The placeholder is filled after translation. With bytes "90 30 59" the English result is
        // "Played: 90 30 59".
        return fill (TRANS ("Played: %bytes%"), { { "bytes", bytes } });
    }

    juce::String useUserCurvesForRange()    { return TRANS ("Use Velocity curves to setup range"); }

    juce::String singleVelocity (const juce::String& velocity)
    {
        // With velocity "100" the English result is "Single velocity: 100".
        return fill (TRANS ("Single velocity: %velocity%"), { { "velocity", velocity } });
    }

    juce::String minMax (const juce::String& minimum, const juce::String& maximum)
    {
        // Two named placeholders, so a translation may swap their order. With "0" and "127" the
        // English result is "Min: 0 - Max: 127".
        return fill (TRANS ("Min: %minimum% - Max: %maximum%"), { { "minimum", minimum }, { "maximum", maximum } });
    }

    juce::String useOnOffCurveForRange()    { return TRANS ("Use On/Off Velocity curve to setup range"); }

    //==============================================================================
    juce::String afterTouchGroup()          { return TRANS ("Aftertouch"); }
    juce::String globalParametersGroup()    { return TRANS ("Global parameters"); }
    juce::String globalChannelToggle()      { return TRANS ("Global MIDI channel"); }
    juce::String globalChannelTooltip()     { return TRANS ("If this option is checked, each update of the below MIDI channel will affect all keys"); }
    juce::String globalCurveToggle()        { return TRANS ("Global velocity curves"); }
    juce::String globalCurveTooltip()       { return TRANS ("If this option is checked, each update of the below velocity curve will affect all keys"); }
    // The tooltip for the single-channel selector, in place of channelTooltip.
    juce::String legacyChannelTooltip()     { return TRANS ("Select the MIDI channel that Tovi will use to send notes"); }

    juce::String transposeNotAllowed()
    {
        // Shown when transpose is refused because a button is not at its default, the condition
        // checked by buttonsAtDefaults.
        return TRANS ("Transpose feature cannot be enabled !\n\nTo enable Transpose, SUSTAIN, OCT+ and OCT- buttons "
                      "must be assigned with their default values");
    }
}
