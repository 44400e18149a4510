#pragma once

#include <juce_core/juce_core.h>

// What the editor asks of the operating system: its name (which decides the Windows XP
// behaviour), the user's language, the first network adapter's address and whether the
// system is a 64-bit one. Tests install their own facts.
namespace tovi::platform
{
    struct Facts
    {
        juce::String operatingSystemName;   // "Windows XP", "Windows 10", "Linux", ...
        juce::String userLanguage;          // two-letter ISO 639-1 code ("de"), "en" when unknown
        juce::String firstMacAddress;       // "00-1A-2B-3C-4D-5E", empty when there is none
        bool sixtyFourBitSystem = false;    // a 64-bit process, or a 32-bit one on a 64-bit system
    };

    // The system's own facts, read once a run, unless a test has installed others.
    Facts getFacts();

    // Installs facts for tests; ScopedFacts puts the previous ones back.
    void setFactsForTesting (std::optional<Facts> facts);

    struct ScopedFacts
    {
        explicit ScopedFacts (Facts facts)      { setFactsForTesting (std::move (facts)); }
        ~ScopedFacts()                          { setFactsForTesting (std::nullopt); }
    };

    bool isWindowsXp (const Facts& facts);

    // The "osRev" the update server is told: "64" on a 64-bit system, "32" otherwise.
    inline const char* osRevision (bool sixtyFourBitSystem) noexcept   { return sixtyFourBitSystem ? "64" : "32"; }

    // The ISO 639-1 code of a locale name such as "de_DE.UTF-8" or "en-US" ("de", "en");
    // "en" for "C", "POSIX", nothing, or a name that does not start with a two-letter code.
    juce::String languageCodeFromLocale (const juce::String& localeName);
}
