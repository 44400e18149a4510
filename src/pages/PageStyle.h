#pragma once

#include <juce_graphics/juce_graphics.h>

// The look every page shares: its size and the colours of text, buttons and accents.
namespace tovi::style
{
    inline constexpr int pageWidth = 980;
    inline constexpr int pageHeight = 680;

    inline const juce::Colour accentOrange { 0xffff6e00 };
    // The accent for text on the light pages and header: the bright oranges read at under
    // 3:1 on light grey, this one at about 3.5:1 on the metal and 4.5:1 on the header.
    inline const juce::Colour textOrange { 0xffc24e00 };
    inline const juce::Colour statusOrange { 0xffff7300 };
    inline const juce::Colour buttonColour { 0xffff7c07 };
    inline const juce::Colour buttonOnColour { 0xffff9d44 };
    inline const juce::Colour textWhite { 0xffffffff };
    inline const juce::Colour successGreen { 0xff009e37 };
    inline const juce::Colour errorRed { 0xffde0000 };
    // Behind status texts, whose white, orange, green and red must all read at 3:1 or better.
    inline const juce::Colour statusPlate { 0xff1c1c1c };
}
