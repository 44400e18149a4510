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
}
