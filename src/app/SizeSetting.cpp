#include "app/SizeSetting.h"
#include "app/WindowSize.h"
#include "pages/PageStyle.h"

namespace tovi
{
    SizeSetting::SizeSetting (juce::Component& windowContent, access::ComboBox& sizeSelector, juce::PropertiesFile* sizeSettings)
        : content (windowContent), selector (sizeSelector), settings (sizeSettings)
    {
        // A size remembered from a larger screen is kept in the settings for when the window is
        // there again; here the window opens at the largest that fits, title bar on the screen.
        const auto fitting = largestSizeThatFits();
        const auto percent = juce::jmin (windowSize::fromSettings (settings), fitting);
        windowSize::fillSelector (selector, fitting);
        selector.setSelectedId (percent, juce::dontSendNotification);
        windowSize::apply (percent);

        // The list offers what fits the screen the window is on when it opens.
        selector.beforePopup = [this] { offerSizesThatFit(); };
        selector.onChange = [this] { chosen(); };
    }

    int SizeSetting::largestSizeThatFits() const
    {
        return windowSize::largestFitting (windowSize::screenAreaAt100 (content.getTopLevelComponent()),
                                           { style::pageWidth, style::pageHeight }, windowSize::assumedFrame);
    }

    void SizeSetting::offerSizesThatFit()
    {
        const auto shown = selector.getSelectedId();
        windowSize::fillSelector (selector, largestSizeThatFits());
        selector.setSelectedId (shown, juce::dontSendNotification);
    }

    void SizeSetting::chosen()
    {
        const auto percent = selector.getSelectedId();
        if (percent == 0)
            return;

        windowSize::choose (settings, percent);
        // The window keeps its pixels through a change of scale: it is given the page's
        // size again in the new units, so the content keeps its layout and grows.
        if (auto* window = dynamic_cast<juce::ResizableWindow*> (content.getTopLevelComponent()))
        {
            window->setContentComponentSize (style::pageWidth, style::pageHeight);

            // Grown, it moves up and left as far as needed to stay on its screen.
            if (const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (window->getScreenBounds()))
            {
                const auto area = display->userArea;
                const auto bounds = window->getBounds();
                window->setTopLeftPosition (juce::jmax (area.getX(), juce::jmin (bounds.getX(), area.getRight() - bounds.getWidth())),
                                            juce::jmax (area.getY(), juce::jmin (bounds.getY(), area.getBottom() - bounds.getHeight())));
            }
        }
    }
}
