/*
 * Builds the lock error texts by translating each sentence with TRANS first and filling its named
 * placeholders after, so a translation can move them. It also locates an optional user translation
 * file in the application data folder and installs it.
 */
#include "platform/PlatformTexts.h"
#include "model/TextFill.h"

namespace tovi::platformTexts
{
    juce::String lockNotMade (int systemError)
    {
        return text::fill (TRANS ("the lock on the MIDI ports could not be made (error %error%)"), { { "error", systemError } });
    }

    juce::String lockNotOpened (const juce::String& path, const juce::String& why)
    {
        return text::fill (TRANS ("the lock on the MIDI ports, %file%, could not be opened (%why%)"), { { "file", path }, { "why", why } });
    }

    juce::File userTranslationFile()
    {
        return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                   .getChildFile ("Tovi Rivi").getChildFile ("translation.txt");
    }

    bool useUserTranslation()
    {
        const auto file = userTranslationFile();
        if (! file.existsAsFile())
            return false;

        // Set as the process's current mappings, so every later TRANS call uses this file. A
        // missing file installs nothing and keeps the untranslated sentences.
        juce::LocalisedStrings::setCurrentMappings (new juce::LocalisedStrings (file, false));
        return true;
    }
}
