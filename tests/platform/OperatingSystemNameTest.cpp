#include "platform/OperatingSystemName.h"
#include "platform/PlatformFacts.h"
#include "platform/Wine.h"

#include <gtest/gtest.h>

using namespace tovi;
using OS = juce::SystemStats;

// The update server knows the Windows of its day by these names; later ones, and other
// systems, go by JUCE's name. Only the XP name turns on the port selectors.
TEST (OperatingSystemName, WindowsNamesAreTheServersOthersJuces)
{
    struct Case { OS::OperatingSystemType type; const char* juceName; const char* reported; bool xp; };
    const Case cases[] {
        { OS::Win2000,      "Windows 2000",  "Windows 2000",  false },
        { OS::WinXP,        "Windows XP",    "Windows XP",    true },
        { OS::WinVista,     "Windows Vista", "Windows Vista", false },
        { OS::Windows7,     "Windows 7",     "Windows 7",     false },
        { OS::Windows8_0,   "Windows 8.0",   "Windows 8",     false },
        { OS::Windows8_1,   "Windows 8.1",   "Windows 8.1",   false },
        { OS::Windows10,    "Windows 10",    "Windows 10",    false },
        { OS::Windows11,    "Windows 11",    "Windows 11",    false },
        { OS::Windows,      "Unknown OS",    "Unknown OS",    false },
        { OS::Linux,        "Linux",         "Linux",         false },
        { OS::MacOS_13,     "Mac OS X 13",   "Mac OS X 13",   false },
        { OS::UnknownOS,    "",              "Unknown OS",    false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.juceName);
        const auto name = platform::operatingSystemName (c.type, c.juceName);
        EXPECT_EQ (name, c.reported);
        EXPECT_EQ (platform::isWindowsXp ({ name, "en", {}, true }), c.xp);
    }
}

TEST (OperatingSystemName, TheSystemsFactsUseIt)
{
    EXPECT_EQ (platform::getFacts().operatingSystemName, platform::operatingSystemName());
   #if JUCE_LINUX
    EXPECT_EQ (platform::operatingSystemName(), "Linux");
   #endif
}

// The repaint pump exists for Wine alone: on Linux (and real Windows) it never runs.
TEST (Wine, IsNeverDetectedOutsideWine)
{
    EXPECT_FALSE (platform::isRunningUnderWine());
    platform::WineRepaintPump pump;
    EXPECT_FALSE (pump.isActive());
}
