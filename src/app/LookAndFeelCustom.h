#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tovi
{
    class MainContent;

    // The editor's look: JUCE's V3 look with orange-outlined tooltips, and tab buttons
    // as wide as their text was measured at start-up plus 8 pixels, whatever icon they carry.
    class LookAndFeelCustom final : public juce::LookAndFeel_V3
    {
    public:
        LookAndFeelCustom();

        int getTabButtonBestWidth (juce::TabBarButton& button, int tabDepth) override;

        MainContent* ownerContent = nullptr;

        // The ring around the control that has the keyboard focus.
        void drawFocusRing (juce::Graphics&, juce::Rectangle<float> area);

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LookAndFeelCustom)
    };
}
