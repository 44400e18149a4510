/*
 * Each function translates a fixed template; the two that take arguments then put them in for
 * %name%, or %low% and %high%, through text::fill, while the tooltip and the selected word have no
 * placeholders.
 */
#include "pages/PageTexts.h"
#include "model/TextFill.h"

namespace tovi::pageTexts
{
    juce::String selectorTooltip()      { return TRANS ("Click to select/deselect this key/button to update gain"); }
    juce::String selectedWord()         { return TRANS ("selected"); }

    juce::String buttonTitle (const juce::String& name)
    {
        return text::fill (TRANS ("Button %name%"), { { "name", name } });
    }

    juce::String rangeText (const juce::String& low, const juce::String& high)
    {
        return text::fill (TRANS ("%low% to %high%"), { { "low", low }, { "high", high } });
    }
}
