#include "platform/PlatformFacts.h"
#include "platform/OperatingSystemName.h"

#if JUCE_WINDOWS
 #include <windows.h>
#endif

namespace tovi::platform
{
    namespace
    {
        std::mutex factsLock;
        std::optional<Facts> testFacts;

       #if JUCE_WINDOWS
        // A 32-bit process on 64-bit Windows. Looked up at run time: older systems lack it.
        bool isWow64()
        {
            using IsWow64Fn = BOOL (WINAPI*) (HANDLE, PBOOL);
            if (auto* kernel = GetModuleHandleA ("kernel32"))
                if (auto fn = reinterpret_cast<IsWow64Fn> (reinterpret_cast<void*> (GetProcAddress (kernel, "IsWow64Process"))))
                {
                    BOOL wow64 = FALSE;
                    return fn (GetCurrentProcess(), &wow64) && wow64;
                }
            return false;
        }
       #endif

        bool isSixtyFourBitSystem()
        {
            if (sizeof (void*) == 8)
                return true;

           #if JUCE_WINDOWS
            return isWow64();
           #else
            return juce::SystemStats::isOperatingSystem64Bit();
           #endif
        }

        juce::String userLanguageCode()
        {
           #if JUCE_LINUX || JUCE_BSD
            // JUCE's lookup here gives the language's name ("German") and leaves the whole
            // process in the user's locale; the environment says the same without either.
            for (auto* variable : { "LC_ALL", "LC_MESSAGES", "LANG" })
            {
                const auto value = juce::SystemStats::getEnvironmentVariable (variable, {});
                if (value.isNotEmpty())
                    return languageCodeFromLocale (value);
            }

            return languageCodeFromLocale ({});
           #else
            return languageCodeFromLocale (juce::SystemStats::getUserLanguage());
           #endif
        }

        Facts systemFacts()
        {
            Facts facts;
            facts.operatingSystemName = operatingSystemName();
            facts.userLanguage = userLanguageCode();

            auto addresses = juce::MACAddress::getAllAddresses();
            if (! addresses.isEmpty())
                facts.firstMacAddress = addresses.getReference (0).toString();

            facts.sixtyFourBitSystem = isSixtyFourBitSystem();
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

        // Asked for by the window, the link and every online check; under Wine each look
        // at the network adapters loads a DLL and takes tens of milliseconds on the message
        // thread before the first scan. The facts hold for the whole run.
        static const Facts cached = systemFacts();
        return cached;
    }

    void setFactsForTesting (std::optional<Facts> facts)
    {
        const std::lock_guard<std::mutex> guard (factsLock);
        testFacts = std::move (facts);
    }

    juce::String languageCodeFromLocale (const juce::String& localeName)
    {
        const auto language = localeName.trim().upToFirstOccurrenceOf ("_", false, false)
                                                .upToFirstOccurrenceOf ("-", false, false)
                                                .upToFirstOccurrenceOf (".", false, false)
                                                .upToFirstOccurrenceOf ("@", false, false)
                                                .toLowerCase();

        // "C", "POSIX", an empty value and anything that is not a two-letter code.
        if (language.length() != 2 || ! language.containsOnly ("abcdefghijklmnopqrstuvwxyz"))
            return "en";

        return language;
    }

    bool isWindowsXp (const Facts& facts)
    {
        return facts.operatingSystemName == "WinXP" || facts.operatingSystemName == "Windows XP";
    }
}
