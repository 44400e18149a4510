/*
 * Reads, stores and applies the window size in percent, which is always brought into the range 100
 * to 200, and works out which of the choices fit a screen. The size takes effect through JUCE's
 * global scale factor. Screen areas are converted back to units of 100 % by the current factor, so
 * the fit comes out the same whatever size is shown now.
 */
#include "app/WindowSize.h"
#include "app/AppTexts.h"

namespace tovi::windowSize
{
    namespace
    {
        int clamped (int percent)
        {
            return juce::jlimit (smallest, largest, percent);
        }
    }

    int fromSettings (const juce::PropertiesFile* settings)
    {
        if (settings == nullptr)
            return smallest;

        const auto text = settings->getValue (settingKey).trim();
        // Only plain digits, at most six of them, are read, so a sign, a fraction or an overlong
        // number falls back to 100.
        if (text.isEmpty() || ! text.containsOnly ("0123456789") || text.length() > 6)
            return smallest;

        // A size between two of the selector's steps goes to the nearer one.
        const auto step = choices[1] - choices[0];
        // Rounds to the nearest step of 25, then clamps: 137 gives (137 + 12) / 25 * 25 = 125, 138
        // gives 150, 999 gives 1000 and so 200, and 0 gives 100.
        return clamped ((text.getIntValue() + step / 2) / step * step);
    }

    void choose (juce::PropertiesFile* settings, int percent)
    {
        percent = clamped (percent);
        if (settings != nullptr)
            settings->setValue (settingKey, percent);
        apply (percent);
    }

    void apply (int percent)
    {
        juce::Desktop::getInstance().setGlobalScaleFactor ((float) clamped (percent) / 100.0f);
    }

    int largestFitting (juce::Rectangle<int> areaAt100, juce::Point<int> contentAt100, juce::BorderSize<int> frame)
    {
        auto fitting = smallest;
        for (auto percent : choices)
        {
            // The scaled content is rounded up, so a fraction of a pixel never lets a size pass:
            // at 125 %, a width of 801 gives (100125 + 99) / 100 = 1002.
            const auto width = (contentAt100.x * percent + 99) / 100 + frame.getLeftAndRight();
            const auto height = (contentAt100.y * percent + 99) / 100 + frame.getTopAndBottom();
            if (width <= areaAt100.getWidth() && height <= areaAt100.getHeight())
                fitting = juce::jmax (fitting, percent);
        }
        return fitting;
    }

    juce::Rectangle<int> screenAreaAt100 (const juce::Component* onScreen)
    {
        const auto& displays = juce::Desktop::getInstance().getDisplays();
        const auto* display = onScreen != nullptr && onScreen->isOnDesktop()
                                ? displays.getDisplayForRect (onScreen->getScreenBounds())
                                : displays.getPrimaryDisplay();
        // With no display known, the area is empty, so no choice above 100 fits and largestFitting
        // keeps 100.
        if (display == nullptr)
            return {};

        // The displays are measured in the units everything is drawn in now.
        const auto scale = (double) juce::Desktop::getInstance().getGlobalScaleFactor();
        return (display->userArea.toDouble() * scale).toNearestInt();
    }

    void fillSelector (juce::ComboBox& selector, int largestOffered)
    {
        selector.clear (juce::dontSendNotification);
        for (auto percent : choices)
            if (percent <= juce::jmax (smallest, largestOffered))
                selector.addItem (appTexts::sizeItem (percent), percent);
    }
}
