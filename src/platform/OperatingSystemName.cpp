/*
 * Maps JUCE's system type to the Windows names in the table, and any other type to JUCE's own
 * name, or to "Unknown OS" when that name is empty.
 */
#include "platform/OperatingSystemName.h"

namespace tovi::platform
{
    juce::String operatingSystemName (juce::SystemStats::OperatingSystemType type, const juce::String& juceName)
    {
        using OS = juce::SystemStats;
        struct Known { OS::OperatingSystemType type; const char* name; };
        static constexpr Known known[] {
            { OS::Win2000,      "Windows 2000" },
            { OS::WinXP,        "Windows XP" },
            { OS::WinVista,     "Windows Vista" },
            { OS::Windows7,     "Windows 7" },
            { OS::Windows8_0,   "Windows 8" },
            { OS::Windows,      "Unknown OS" },     // a Windows JUCE cannot tell apart
        };

        // A type missing from the table, Linux for example, falls through to juceName.
        for (const auto& k : known)
            if (k.type == type)
                return k.name;

        return juceName.isNotEmpty() ? juceName : juce::String ("Unknown OS");
    }

    // Feeds the running system's type and name into the mapping above.
    juce::String operatingSystemName()
    {
        return operatingSystemName (juce::SystemStats::getOperatingSystemType(),
                                    juce::SystemStats::getOperatingSystemName());
    }
}
