#pragma once

#include "pages/PageStyle.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The compare view's sizes and colours, shared by the view, its list and its rows.
namespace tovi::compareStyle
{
    constexpr int margin = 12, titleHeight = 26, nameHeight = 22, buttonHeight = 24, statusHeight = 22;
    constexpr int takeAllWidth = 128, closeWidth = 80, gap = 8;
    constexpr int rowHeight = 26, curveRowHeight = 52, pageRowHeight = 30;
    constexpr int takeWidth = 64, takePageWidth = 128, thumbWidth = 96;

    const juce::Colour background { 0xfff4f4f4 };
    const juce::Colour pageBand { 0xffe2e2e2 };
    const juce::Colour colourA { 0xff1f5fbf };
    const juce::Colour colourB { style::textOrange };

    // A take button: the pages' button colour, white text.
    inline void styleTake (juce::TextButton& button)
    {
        button.setColour (juce::TextButton::buttonColourId, style::buttonColour);
        button.setColour (juce::TextButton::textColourOffId, style::textWhite);
    }
}
