#include "app/MainContent.h"

namespace tovi
{
    void MainContent::showCompare (const juce::File& a, const juce::File& b)
    {
        juce::ignoreUnused (a, b);
    }
}
