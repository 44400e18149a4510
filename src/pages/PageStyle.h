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

    // Under every page's background picture, and the text of labels on it.
    inline const juce::Colour pageFill { 0xffffffff };
    inline const juce::Colour labelText { 0xff000000 };
    inline const juce::Colour transparent { 0x00000000 };
    // Slider thumbs and the rotary fill of the sensitivity sliders.
    inline const juce::Colour sliderThumb { 0xffff6f00 };
    inline const juce::Colour sliderRotaryFill { 0x7fff5b00 };
    // The sensitivity page's slider value boxes: no fill, no outline.
    inline const juce::Colour valueBoxFill { 0x00ffffff };
    inline const juce::Colour valueBoxOutline { 0x00808080 };
    // "No key selected" and the dark plates under light readouts on brushed metal.
    inline const juce::Colour noKeyText { 0xfffff6e9 };
    inline const juce::Colour readoutPlate { 0xd8232427 };
    // The last stroke of a sensor on the sensitivity page: a bar over the sensor, fading.
    inline const juce::Colour liveStroke { 0xffff7300 };
    // Hints: the velocity page's and the information page's.
    inline const juce::Colour velocityHint { 0xff4f4f4f };
    inline const juce::Colour infoHint { 0xff303030 };
    // The cable warning on the information page.
    inline const juce::Colour warningRed { 0xffff0000 };
}
