#pragma once

#include <juce_core/juce_core.h>

// What the platform seams say to the user, each through TRANS with named placeholders
// filled after the translation. The operating systems' names stay as the update server
// knows them. Pure functions, any thread.
namespace tovi::platformTexts
{
    // Why the lock on the keyboard's ports cannot be used (the command line says it).
    juce::String lockNotMade (int systemError);                                    // Windows
    juce::String lockNotOpened (const juce::String& path, const juce::String& why);

    // The user's translation: <user application data>/Tovi Rivi/translation.txt, in JUCE's
    // LocalisedStrings format ("English sentence" = "its translation", one a line). The editor
    // and tovi-rivi-cli make it the process's translation at start, when it exists; true then.
    juce::File userTranslationFile();
    bool useUserTranslation();
}
