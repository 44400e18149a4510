#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_gui_basics/juce_gui_basics.h>

// The "Size" setting: how large the window and everything in it is drawn, from 100 % to 200 %,
// on top of the scale the system gives the screen (JUCE follows the system on Windows and
// macOS; many Linux desktops tell it nothing, so this is the way to enlarge it there). It is
// remembered in the settings file and applied to the whole desktop of the application, which
// holds the one window. Message thread only.
namespace tovi::windowSize
{
    inline constexpr const char* settingKey = "windowSize";
    inline constexpr int smallest = 100, largest = 200;
    inline constexpr int choices[] { 100, 125, 150, 175, 200 };

    // The size the settings hold, in percent: 100 when there is none, or it is no number;
    // a number out of range is brought into it, one between two choices goes to the nearer.
    int fromSettings (const juce::PropertiesFile* settings);

    // Keeps the size in the settings (brought into range) and shows everything at it.
    void choose (juce::PropertiesFile* settings, int percent);

    // Draws every window of the application at this size.
    void apply (int percent);

    // What a title bar and borders add around the content, in units of 100 %, when the window
    // has no frame on screen yet to measure (or the system tells nothing of it).
    inline const juce::BorderSize<int> assumedFrame { 40, 8, 8, 8 };

    // The largest choice at which a window fits in a screen's work area: the content's size at
    // that percent, plus the frame. Area, content and frame are in units of 100 %. 100 when
    // none fits, as nothing smaller is offered.
    int largestFitting (juce::Rectangle<int> areaAt100, juce::Point<int> contentAt100, juce::BorderSize<int> frame);

    // The work area of the screen a component is on (the main screen when it is on none), in
    // units of 100 %, whatever size everything is drawn at now.
    juce::Rectangle<int> screenAreaAt100 (const juce::Component* onScreen);

    // The Size selector's items: "100 %" up to the largest size given, each with its percent as
    // item ID.
    void fillSelector (juce::ComboBox& selector, int largestOffered = largest);
}
