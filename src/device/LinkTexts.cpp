/*
 * Builds the link's texts for the user. Each phrase goes through TRANS first and fill then
 * replaces its %name% placeholders, so the translation is looked up by the phrase with its
 * placeholders and not by the filled values.
 */
#include "device/LinkTexts.h"
#include "model/TextFill.h"

namespace tovi::linkTexts
{
    using text::fill;

    juce::String infoTitle()                { return TRANS ("Tovi Info"); }
    juce::String paramReadErrorTitle()      { return TRANS ("Tovi Param read error"); }
    juce::String paramUpdateErrorTitle()    { return TRANS ("Tovi Param update error"); }

    juce::String portsHeldText()
    {
        return TRANS ("Another program is using the Tovi. Close it, or set it to leave the Tovi free or to share it.");
    }

    juce::String midiUnavailable (const juce::String& why)
    {
        // The reason is inserted as given; alsaSequencerNotOpened builds one such reason.
        return fill (TRANS ("MIDI is not available on this computer: %why%"), { { "why", why } });
    }

    juce::String alsaSequencerNotOpened (const juce::String& systemError)
    {
        return fill (TRANS ("the ALSA sequencer cannot be opened (%error%)"), { { "error", systemError } });
    }

    juce::String partlyWritten (int written, int listed)
    {
        // The kept count is derived here: with listed 5 and written 3, the text names 5, 3 and
        // "the other 2".
        return fill (TRANS ("Of the %listed% parameters written together, the Tovi took the first %written%; "
                            "the other %kept% keep the values the Tovi had. The pages show what the Tovi holds."),
                     { { "listed", listed }, { "written", written }, { "kept", listed - written } });
    }
}
