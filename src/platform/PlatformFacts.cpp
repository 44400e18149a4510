#include "platform/PlatformFacts.h"

#if JUCE_WINDOWS
 #include <windows.h>
#endif

namespace tovi::platform
{
    namespace
    {
        std::mutex factsLock;
        std::optional<Facts> testFacts;

        bool isWow64()
        {
           #if JUCE_WINDOWS
            using IsWow64Fn = BOOL (WINAPI*) (HANDLE, PBOOL);
            if (auto* kernel = GetModuleHandleA ("kernel32"))
                if (auto fn = (IsWow64Fn) GetProcAddress (kernel, "IsWow64Process"))
                {
                    BOOL wow64 = FALSE;
                    return fn (GetCurrentProcess(), &wow64) && wow64;
                }
           #endif
            return false;
        }

        Facts systemFacts()
        {
            Facts facts;
            facts.operatingSystemName = juce::SystemStats::getOperatingSystemName();
            facts.userLanguage = juce::SystemStats::getUserLanguage().substring (0, 2);

            auto addresses = juce::MACAddress::getAllAddresses();
            if (! addresses.isEmpty())
                facts.firstMacAddress = addresses.getReference (0).toString();

            facts.windows64Bit = isWow64();
            return facts;
        }
    }

    Facts getFacts()
    {
        {
            const std::lock_guard<std::mutex> guard (factsLock);
            if (testFacts.has_value())
                return *testFacts;
        }

        return systemFacts();
    }

    void setFactsForTesting (std::optional<Facts> facts)
    {
        const std::lock_guard<std::mutex> guard (factsLock);
        testFacts = std::move (facts);
    }

    bool isWindowsXp (const Facts& facts)
    {
        return facts.operatingSystemName == "WinXP" || facts.operatingSystemName == "Windows XP";
    }
}
