/*
 * Formats firmware versions and serials as text.
 */
#include "device/DeviceIdentity.h"

namespace tovi
{
    juce::String DeviceIdentity::formatVersion (float version)
    {
        char text[32];
        // One decimal, so 2.0f gives "2.0".
        std::snprintf (text, sizeof (text), "%.1f", (double) version);
        return text;
    }

    juce::String DeviceIdentity::formatSerial (juce::uint32 a, juce::uint32 b, juce::uint32 c)
    {
        char text[32];
        // Three values become 24 upper-case hex digits, each part zero-padded to eight.
        std::snprintf (text, sizeof (text), "%08lX%08lX%08lX", (unsigned long) a, (unsigned long) b, (unsigned long) c);
        return text;
    }
}
