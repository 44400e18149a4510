/*
 * Gives each text of the velocity curves page through TRANS, so a loaded translation replaces the
 * English. The texts that carry a number or a curve name keep named placeholders in the translated
 * string and fill them only afterwards, so a translation can move the values within the sentence.
 */
#include "pages/velocity/VelocityTexts.h"
#include "model/TextFill.h"

namespace tovi::velocityTexts
{
    using text::fill;

    juce::String swipeHint()            { return TRANS ("Swipe your finger to draw the velocity curve"); }
    juce::String dragHint()             { return TRANS ("Drag the cursor to set ON/OFF value"); }
    juce::String notEditableHint()      { return TRANS ("This curve is not editable"); }
    juce::String selectACurve()         { return TRANS ("Select a curve"); }
    juce::String resetAllButton()       { return TRANS ("Reset all to default"); }
    juce::String resetAllTooltip()      { return TRANS ("Click to reset this panel to default values"); }
    juce::String readAllButton()        { return TRANS ("Read all from Tovi"); }
    juce::String readAllTooltip()       { return TRANS ("Click to read all these parameters from the connected Tovi"); }
    juce::String resetCurveButton()     { return TRANS ("Reset this to default"); }
    juce::String resetCurveTooltip()    { return TRANS ("Click to reset the selected curve to default"); }
    juce::String curveSelectorTitle()   { return TRANS ("Curve to edit"); }
    juce::String curveSelectorPrompt()  { return TRANS ("Select velocity curve to edit"); }

    juce::String curveSelectorTooltip()
    {
        // The adjacent literals form one string before the lookup, so a translation has to match
        // the whole text, line break included.
        return TRANS ("Select here which curve to edit (only User curves can be edited).\n"
                      "If 'Use global curves' option is checked in the Assignments panel, updating this control will change the global curve to use");
    }

    juce::String userCurveTitle (int number)
    {
        // The number goes in after translation, so the key stays "Velocity curve %number%" for
        // every curve; for 2 the result reads "Velocity curve 2".
        return fill (TRANS ("Velocity curve %number%"), { { "number", number } });
    }

    juce::String otherCurveTitle (const juce::String& curveName)
    {
        return fill (TRANS ("Velocity curve, %curve%"), { { "curve", curveName } });
    }

    juce::String pointText (int point, int points)
    {
        // Both numbers are used as the caller gives them: point 64 with points 128 gives "point 64
        // of 128".
        return fill (TRANS ("point %point% of %points%"), { { "point", point }, { "points", points } });
    }

    juce::String pointWithOutputText (int point, int points, int output)
    {
        // Adds the point's output to pointText's wording, for example "point 64 of 128, output
        // 100".
        return fill (TRANS ("point %point% of %points%, output %output%"), { { "point", point }, { "points", points }, { "output", output } });
    }

    juce::String curveHelp()        { return TRANS ("Left and Right choose a point, Up and Down move its output"); }
    juce::String onOffTitle()       { return TRANS ("On/Off curve output"); }
    juce::String onOffHelp()        { return TRANS ("Up and Down move the output velocity"); }
}
