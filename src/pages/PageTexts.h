#pragma once

#include <juce_core/juce_core.h>

// What the pages' shared parts (the keyboard picture, the keyboard access) say, each through
// TRANS with named placeholders filled after the translation. The words drawn on the
// keyboard's picture are the keyboard's own printing and stay as they are. Each page keeps
// its own sentences in its folder's texts file. Message thread.
namespace tovi::pageTexts
{
    juce::String selectorTooltip();                                 // a key or button of the picture
    juce::String buttonTitle (const juce::String& name);            // "Button OCT+"; a key is modelTexts::keyTitle
    juce::String selectedWord();                                    // a ticked key, to a screen reader

    // A two-value slider to a screen reader: "0 to 127".
    juce::String rangeText (const juce::String& low, const juce::String& high);
}
