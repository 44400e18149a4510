#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// Which system MIDI port is the keyboard's. The keyboard names its ports ("Tovi  " in normal
// mode, "MOX BL" in its boot loader), but the system may show a name decorated: spaces trimmed,
// an instance number in front ("2- Tovi"), a port number or the word MIDI behind ("Tovi 2",
// "Tovi [2]", "Tovi MIDI 1"), or the legacy wrapping of a second port ("MIDIIN2 (Tovi)"). A
// name that merely contains the keyboard's, such as "Tovington Synth" or "My Tovi Clone", is
// another device's. What answers on the port is confirmed by its identity reply afterwards.
namespace tovi::portnames
{
    // The names the keyboard gives its ports: in normal mode ("Tovi" and two spaces) and
    // running its boot loader.
    inline constexpr const char* normalPortName = "Tovi  ";
    inline constexpr const char* bootLoaderPortName = "MOX BL";

    // The port `systemName` is the one the keyboard named `keyboardName`: the same after
    // trimming, or decorated as above. Case matters, as the keyboard's names are fixed.
    bool matches (const juce::String& systemName, const juce::String& keyboardName);

    // True when the names are the same after trimming (preferred over a decorated match).
    bool matchesExactly (const juce::String& systemName, const juce::String& keyboardName);

    // The indexes in `names` of the ports that may be the keyboard's, the likeliest first: the
    // name as the keyboard gives it, then the same after trimming, then decorated ones, each
    // in list order. Only an identity reply tells which one answers as a Tovi.
    std::vector<int> candidates (const juce::StringArray& names, const juce::String& keyboardName);

    // The likeliest of them, or -1.
    int find (const juce::StringArray& names, const juce::String& keyboardName);

    // A port of a Tovi, in normal mode or in its boot loader.
    bool isATovi (const juce::String& systemName);
}
