#include "app/WindowSize.h"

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
        if (text.isEmpty() || ! text.containsOnly ("0123456789") || text.length() > 6)
            return smallest;

        // A size between two of the selector's steps goes to the nearer one.
        const auto step = choices[1] - choices[0];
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

    void fillSelector (juce::ComboBox& selector)
    {
        selector.clear (juce::dontSendNotification);
        for (auto percent : choices)
            selector.addItem (juce::String (percent) + " %", percent);
    }
}
