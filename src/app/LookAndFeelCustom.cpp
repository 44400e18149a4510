/*
 * Sets the tooltip colours, gives each tab button the width MainContent measured for it plus 8
 * pixels, and draws the focus ring in two layers.
 */
#include "app/LookAndFeelCustom.h"
#include "pages/PageStyle.h"
#include "app/MainContent.h"

namespace tovi
{
    LookAndFeelCustom::LookAndFeelCustom()
    {
        setColour (juce::TooltipWindow::backgroundColourId, juce::Colour (0xfefefefe));
        setColour (juce::TooltipWindow::outlineColourId, style::statusOrange);
        setColour (juce::TooltipWindow::textColourId, juce::Colour (0xff303030));
    }

    int LookAndFeelCustom::getTabButtonBestWidth (juce::TabBarButton& button, int)
    {
        // The button's index, found by identity from the last tab down; -1 if the bar doesn't hold
        // it.
        int index = -1;
        auto& bar = button.getTabbedButtonBar();

        for (int i = bar.getNumTabs(); --i >= 0;)
        {
            if (bar.getTabButton (i) == &button)
            {
                index = i;
                break;
            }
        }

        // Without an owner, or for an index that has no measured width, the tab is 8 pixels wide.
        if (ownerContent != nullptr && juce::isPositiveAndBelow (index, ownerContent->tabWidths.size()))
            return ownerContent->tabWidths[index] + 8;

        return 8;
    }

    void LookAndFeelCustom::drawFocusRing (juce::Graphics& g, juce::Rectangle<float> area)
    {
        // Orange on a dark edge, so it shows on the light pages and on the dark controls.
        g.setColour (juce::Colour (0xff202020));
        // The dark outline sits a pixel outside the area, and the 2-pixel orange ring sits on the
        // area itself.
        g.drawRoundedRectangle (area.expanded (1.0f), 4.0f, 1.0f);
        g.setColour (style::statusOrange);
        g.drawRoundedRectangle (area, 3.0f, 2.0f);
    }
}
