/*
 * Fixed texts of the timings page through TRANS. Their source strings match the sensitivity
 * page's, so both pages share the same translation entries.
 */
#include "pages/timings/TimingsTexts.h"

namespace tovi::timingsTexts
{
    juce::String advancedUsersWarning()
    {
        return TRANS ("Advanced users only, please do not modify these settings unless you know what you do");
    }

    juce::String resetAllButton()       { return TRANS ("Reset all to default"); }
    juce::String resetAllTooltip()      { return TRANS ("Click to reset this panel to default values"); }
    juce::String readAllButton()        { return TRANS ("Read all from Tovi"); }
    juce::String readAllTooltip()       { return TRANS ("Click to read all these parameters from the connected Tovi"); }
}
