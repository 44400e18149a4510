#pragma once

#include <juce_graphics/juce_graphics.h>

// The look every page shares: its size and the colours of text, buttons and accents.
namespace tovi::style
{
    inline constexpr int pageWidth = 980;
    inline constexpr int pageHeight = 680;

    inline const juce::Colour accentOrange { 0xffff6e00 };
    inline const juce::Colour statusOrange { 0xffff7300 };
    inline const juce::Colour buttonColour { 0xffff7c07 };
    inline const juce::Colour buttonOnColour { 0xffff9d44 };
    inline const juce::Colour textWhite { 0xffffffff };
    inline const juce::Colour successGreen { 0xff009e37 };
    inline const juce::Colour errorRed { 0xffde0000 };
}
