/*
 * Formats identity values for display. Versions go through std::to_chars, so the decimal mark
 * ignores the locale. Serials go through snprintf as zero-padded upper-case hex.
 */
#include "model/DeviceIdentity.h"

#include <charconv>

namespace tovi
{
    juce::String DeviceIdentity::formatVersion (float version)
    {
        // One decimal like "%.1f", but with a point whatever the process's locale says.
        char text[64];
        const auto result = std::to_chars (text, text + sizeof (text), (double) version, std::chars_format::fixed, 1);
        // A failed conversion shows "0.0".
        if (result.ec != std::errc())
            return "0.0";

        return juce::String (text, (size_t) (result.ptr - text));
    }

    juce::String DeviceIdentity::formatSerial (juce::uint32 a, juce::uint32 b, juce::uint32 c)
    {
        char text[32];
        // The casts to unsigned long match %lX on every platform; a value of 0x1A prints as
        // 0000001A.
        std::snprintf (text, sizeof (text), "%08lX%08lX%08lX", (unsigned long) a, (unsigned long) b, (unsigned long) c);
        return text;
    }
}
