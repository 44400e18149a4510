#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace tovi
{
    // Both sides' points of a user curve in a small box: A in blue, B in orange. Message thread.
    class CompareCurveThumb final : public juce::Component
    {
    public:
        CompareCurveThumb (std::vector<juce::uint8> a, std::vector<juce::uint8> b);

        void paint (juce::Graphics& g) override;

    private:
        std::vector<juce::uint8> pointsA, pointsB;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CompareCurveThumb)
    };
}
