#pragma once

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

namespace tovi::test
{
    // Bytes as the simulator's log writes them (upper-case hex, a space after each), so a
    // failed comparison of two frames reads as two lines of the log.
    inline std::string hex (const std::vector<juce::uint8>& bytes)
    {
        std::string text;
        for (auto b : bytes)
            text += juce::String::toHexString ((int) b).paddedLeft ('0', 2).toUpperCase().toStdString() + " ";
        return text;
    }
}
