#pragma once

#include <juce_core/juce_core.h>

namespace tovi::platform
{
    // The operating-system name the editor reports ("os" to the update server, and the
    // Windows XP test): on Windows the names the update server knows ("Windows 2000",
    // "Windows XP", "Windows Vista", "Windows 7", "Windows 8", "Unknown OS"); a later
    // Windows, and every other system, by the name JUCE gives it.
    juce::String operatingSystemName (juce::SystemStats::OperatingSystemType type, const juce::String& juceName);

    // The same for the running system.
    juce::String operatingSystemName();
}
