/*
 * Supplies every string the sensitivity page and its gain-calibration assistant show, each looked
 * up through TRANS in the active translation. Strings with values are translated as a template
 * that carries %name% placeholders, and only afterwards does text::fill put the caller's values
 * in. That order is needed because TRANS matches the exact source text. A string filled first
 * would carry numbers or sensor names that no translation entry matches, so it would stay
 * untranslated.
 */
#include "pages/sensitivity/SensitivityTexts.h"
#include "model/TextFill.h"

namespace tovi::sensitivityTexts
{
    using text::fill;

    //==============================================================================
    juce::String advancedUsersWarning()
    {
        // The key is the same text that timingsTexts::advancedUsersWarning uses, so both pages
        // share one translation entry.
        return TRANS ("Advanced users only, please do not modify these settings unless you know what you do");
    }

    // Fixed captions and hints, each passed to TRANS exactly as it is written.
    juce::String globalParametersGroup()    { return TRANS ("Global parameters"); }
    juce::String noiseFloorCaption()        { return TRANS ("Noise floor level"); }
    juce::String filterCaption()            { return TRANS ("ADC Filter type"); }
    juce::String gainsCaption()             { return TRANS ("Keys & Buttons gains"); }
    juce::String selectedGainCaption()      { return TRANS ("Selected key(s) gain"); }
    juce::String selectKeysHint()           { return TRANS ("Select single or multiple keys below and adjust gain slider"); }
    juce::String noKeySelected()            { return TRANS ("No key selected"); }
    juce::String speedCaption()             { return TRANS ("ADC Speed"); }
    juce::String noChoices()                { return TRANS ("(no choices)"); }
    juce::String gainTooltip()              { return TRANS ("Select the gain of the selected keys and buttons"); }

    juce::String filterTooltip()
    {
        // The \n and \n\n breaks are part of the lookup key, so a translation must use the same
        // key to be found, and it can set its own line breaks.
        return TRANS ("Each key signal is filtered to avoid spurious data. \n\n'No Filter' will result in lower latency and better "
                      "sensitivity but may also result in too sensitive keys, select a Soft, Medium or Strong filter to match "
                      "your key feeling preference. \nDefault value is 'Medium'");
    }

    juce::String speedTooltip()
    {
        return TRANS ("ADC Speed should not be changed.\n\nChange it only when Mox support suggests changing this "
                      "parameter to solve a problem with your Tovi");
    }

    juce::String noiseFloorTooltip()
    {
        return TRANS ("Increase this value if the Tovi generates notes while no key is pressed. \nIncreasing this value "
                      "will result in smaller sensitivity. \nDefault value is 4");
    }

    // Button and tooltip pairs. The select and deselect labels share the single selectAllTooltip,
    // because one button toggles between them.
    juce::String resetAllButton()           { return TRANS ("Reset all to default"); }
    juce::String resetAllTooltip()          { return TRANS ("Click to reset this panel to default values"); }
    juce::String readAllButton()            { return TRANS ("Read all from Tovi"); }
    juce::String readAllTooltip()           { return TRANS ("Click to read all these parameters from the connected Tovi"); }
    juce::String selectAllButton()          { return TRANS ("Select all keys"); }
    juce::String deselectAllButton()        { return TRANS ("Deselect all keys"); }
    juce::String selectAllTooltip()         { return TRANS ("Click to Select/Deselect all keys"); }
    juce::String calibrateButton()          { return TRANS ("Calibrate gains..."); }
    juce::String calibrateTooltip()         { return TRANS ("Play every key and button and let the editor propose gains that even them out"); }

    juce::String gainOfKey (const juce::String& percent)
    {
        // The caller formats the percentage, and fill only inserts it where %percent% sits in the
        // translated template.
        return fill (TRANS ("gain %percent%"), { { "percent", percent } });
    }

    //==============================================================================
    juce::String calibrationTitle()     { return TRANS ("Calibrate gains"); }
    // The calibration dialog's buttons, each a fixed string.
    juce::String startButton()          { return TRANS ("Start"); }
    juce::String proposeButton()        { return TRANS ("Propose gains"); }
    juce::String acceptButton()         { return TRANS ("Accept"); }
    juce::String showResultButton()     { return TRANS ("Show the result"); }
    juce::String cancelButton()         { return TRANS ("Cancel"); }
    juce::String closeButton()          { return TRANS ("Close"); }

    juce::String introText()
    {
        return TRANS ("Play every key and sensing button a few times with the same medium strength. The assistant "
                      "measures how strongly each sensor answers and proposes gains that even them out: weak sensors "
                      "are raised toward the strong ones.\n\nNothing is written to the Tovi before you accept.");
    }

    juce::String playTimes (int strokes)
    {
        // The stroke count goes in as an int, so the caller does not format it. For example, 3
        // gives "Play every key and sensing button 3 times or more ...".
        return fill (TRANS ("Play every key and sensing button %strokes% times or more with the same medium strength."),
                     { { "strokes", strokes } });
    }

    juce::String everySensorHasItsStrokes()     { return TRANS ("Every sensor has its strokes: propose the gains."); }

    // The caller gathers the sensor names into one string, and it lands after the translated
    // prefix.
    juce::String stillToPlay (const juce::String& sensors)
    {
        return fill (TRANS ("Still to play: %sensors%"), { { "sensors", sensors } });
    }

    // Like the following "left out" lines, this names the sensors that the calibration leaves out,
    // each line with its own reason, as one caller-built list.
    juce::String tooHard (const juce::String& sensors)
    {
        return fill (TRANS ("At their highest value, so left out (play them more softly): %sensors%"), { { "sensors", sensors } });
    }

    juce::String tooSoft (const juce::String& sensors)
    {
        return fill (TRANS ("At their lowest value, so left out (play them more strongly): %sensors%"), { { "sensors", sensors } });
    }

    juce::String leftOutNoVelocity (const juce::String& sensors)
    {
        return fill (TRANS ("Left out, their message carries no velocity: %sensors%"), { { "sensors", sensors } });
    }

    juce::String leftOutFixedVelocity (const juce::String& sensors)
    {
        return fill (TRANS ("Left out, they send one fixed velocity: %sensors%"), { { "sensors", sensors } });
    }

    juce::String leftOutHiddenStrength (const juce::String& sensors)
    {
        return fill (TRANS ("Left out, their curve or range hides the strength: %sensors%"), { { "sensors", sensors } });
    }

    juce::String partlyWritten (int written, int total)
    {
        // With written 5 and total 12, the text reads "... took 5 of the 12 gains before the write
        // failed; ...".
        return fill (TRANS ("The Tovi took %written% of the %total% gains before the write failed; the others keep the gains it had."),
                     { { "written", written }, { "total", total } });
    }

    juce::String notWritten()       { return TRANS ("The gains could not be written: the Tovi keeps the gains it had."); }

    // With range 20 and deviation "5.1", the result is "20 (standard deviation 5.1)". This form
    // matches the spread slots that evenAlready, proposal and result print after "Spread of the
    // sensors".
    juce::String spread (int range, const juce::String& deviation)
    {
        return fill (TRANS ("%range% (standard deviation %deviation%)"), { { "range", range }, { "deviation", deviation } });
    }

    juce::String evenAlready (const juce::String& spreadNow)
    {
        // The blank line separates the verdict from the spread figure.
        return fill (TRANS ("The sensors answer evenly: no gain needs to change.\n\nSpread of the sensors: %spread%"),
                     { { "spread", spreadNow } });
    }

    juce::String proposal (int target, const juce::String& spreadNow, const juce::String& spreadAfter)
    {
        // Three values fill one template: the target strength as an int, and the current and
        // expected spreads as already-formatted strings.
        return fill (TRANS ("Proposed gains (below, in %) bring every sensor to a strength of %target% (the velocity before its curve) "
                            "for the same stroke.\n\nSpread of the sensors now: %now%\nExpected after: %after%"),
                     { { "target", target }, { "now", spreadNow }, { "after", spreadAfter } });
    }

    juce::String capped (int maxPercent, const juce::String& sensors)
    {
        // maxPercent goes in as an int, and the names of the capped sensors follow the colon.
        return fill (TRANS ("Capped at %percent% % (they stay weaker): %sensors%"), { { "percent", maxPercent }, { "sensors", sensors } });
    }

    juce::String acceptBacksUp()    { return TRANS ("Accept backs the setup up, then writes the gains."); }
    juce::String writing()          { return TRANS ("Backing up the setup and writing the gains ..."); }

    juce::String checking (int played, int sensors)
    {
        // With played 3 and sensors 10, the second paragraph reads "3 of 10 sensors played.".
        return fill (TRANS ("Gains written. Play every key and sensing button again, the same way, to check the result.\n\n"
                            "%played% of %sensors% sensors played."),
                     { { "played", played }, { "sensors", sensors } });
    }

    juce::String result (const juce::String& before, const juce::String& after)
    {
        // Both spreads come formatted by the caller and are printed on two lines.
        return fill (TRANS ("Spread of the sensors before: %before%\nafter: %after%"), { { "before", before }, { "after", after } });
    }
}
