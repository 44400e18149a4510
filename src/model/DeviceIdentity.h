#pragma once

#include <juce_core/juce_core.h>

namespace tovi
{
    // Who the connected keyboard said it is in its last identity reply.
    struct DeviceIdentity
    {
        static constexpr const char* noSerial = "000000000000000000000000";

        juce::String serial { noSerial };
        juce::uint8 status = 0;             // reported by the keyboard, not used by the editor
        float firmwareVersion = 0.0f;
        float bootLoaderVersion = 0.0f;
        bool bootLoaderMode = false;

        // One decimal with a point ("1.6"), in any locale, as the versions are shown to the user.
        static juce::String formatVersion (float version);
        // Three 32-bit values as 24 upper-case hexadecimal digits.
        static juce::String formatSerial (juce::uint32 a, juce::uint32 b, juce::uint32 c);
    };
}
