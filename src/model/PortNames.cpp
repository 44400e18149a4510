/*
 * Decides whether a system MIDI port name belongs to a keyboard port name. It strips a leading
 * instance number and then the legacy MIDIIN or MIDIOUT wrapping, requires the keyboard's trimmed
 * name at the start of what remains, and checks that only a recognised suffix follows. candidates
 * ranks the ports in three passes, from raw equality to trimmed equality to a decorated match,
 * without repeating an index. find takes the first of them.
 */
#include "model/PortNames.h"

#include <algorithm>

namespace tovi::portnames
{
    namespace
    {
        bool isAllDigits (const juce::String& text)
        {
            return text.isNotEmpty() && text.containsOnly ("0123456789");
        }

        // What may stand behind the keyboard's name: " 2", " [2]", " (2)", " MIDI", " MIDI 1",
        // ":0" and the like, or nothing.
        bool isPortSuffix (const juce::String& rest)
        {
            // Nothing left after the name means an undecorated match. The caller has already
            // trimmed trailing space, so "Tovi  " leaves an empty rest here.
            if (rest.isEmpty())
                return true;

            const auto first = rest[0];
            const auto tail = rest.substring (1).trim();

            // A colon suffix takes one or two all-digit numbers. ":0" and ":0:1" pass, while ":x"
            // and a bare ":" fail.
            if (first == ':')
                return isAllDigits (tail.upToFirstOccurrenceOf (":", false, false).trim())
                       && (! tail.containsChar (':') || isAllDigits (tail.fromFirstOccurrenceOf (":", false, false).trim()));

            // Requiring a space before any other suffix is what rejects "Tovington Synth", whose
            // rest "ington Synth" starts with a letter.
            if (! juce::CharacterFunctions::isWhitespace (first))
                return false;

            if (isAllDigits (tail))
                return true;

            if ((tail.startsWithChar ('[') && tail.endsWithChar (']')) || (tail.startsWithChar ('(') && tail.endsWithChar (')')))
                return isAllDigits (tail.substring (1, tail.length() - 1).trim());

            if (tail == "MIDI")
                return true;

            return tail.startsWith ("MIDI ") && isAllDigits (tail.substring (5).trim());
        }

        // What may stand in front of it: "2- " (Windows numbers a second instance).
        juce::String withoutInstancePrefix (const juce::String& name)
        {
            const auto dash = name.indexOf ("- ");
            // dash > 0 demands at least one character before "- ". For example, "2- Tovi" gives
            // "Tovi", while "- Tovi" is left unchanged.
            if (dash > 0 && isAllDigits (name.substring (0, dash)))
                return name.substring (dash + 2).trimStart();
            return name;
        }

        // "MIDIIN2 (Tovi)" or "MIDIOUT3 (Tovi)": the name inside, else the name itself.
        juce::String withoutLegacyWrapping (const juce::String& name)
        {
            for (auto* word : { "MIDIIN", "MIDIOUT" })
            {
                if (! name.startsWith (word) || ! name.endsWithChar (')'))
                    continue;

                const auto open = name.indexOfChar ('(');
                // In "MIDIIN2 (Tovi)" the text between the word and the parenthesis is "2" and the
                // result is "Tovi". With no number, as in "MIDIOUT(Tovi)", the inner name is still
                // taken.
                const auto number = name.substring (juce::String (word).length(), open).trim();
                if (open > 0 && (number.isEmpty() || isAllDigits (number)))
                    return name.substring (open + 1, name.length() - 1);
            }
            return name;
        }
    }

    bool matchesExactly (const juce::String& systemName, const juce::String& keyboardName)
    {
        const auto wanted = keyboardName.trim();
        return wanted.isNotEmpty() && systemName.trim() == wanted;
    }

    bool matches (const juce::String& systemName, const juce::String& keyboardName)
    {
        const auto wanted = keyboardName.trim();
        if (wanted.isEmpty())
            return false;

        const auto name = withoutLegacyWrapping (withoutInstancePrefix (systemName.trim())).trim();
        // "Tovi MIDI 1" leaves " MIDI 1", which isPortSuffix accepts. A blank keyboard name never
        // matches.
        return name.startsWith (wanted) && isPortSuffix (name.substring (wanted.length()).trimEnd());
    }

    bool isATovi (const juce::String& systemName)
    {
        return matches (systemName, normalPortName) || matches (systemName, bootLoaderPortName);
    }

    std::vector<int> candidates (const juce::StringArray& names, const juce::String& keyboardName)
    {
        std::vector<int> found;
        const auto addWhere = [&] (auto&& test)
        {
            for (int i = 0; i < names.size(); ++i)
                if (test (names[i]) && std::find (found.begin(), found.end(), i) == found.end())
                    found.push_back (i);
        };

        // This pass only compares untrimmed names, so with ports "Tovi 2" and "Tovi  " and the
        // keyboard name "Tovi  " the result is index 1 first and then index 0.
        addWhere ([&] (const juce::String& name) { return keyboardName.trim().isNotEmpty() && name == keyboardName; });
        addWhere ([&] (const juce::String& name) { return matchesExactly (name, keyboardName); });
        addWhere ([&] (const juce::String& name) { return matches (name, keyboardName); });
        return found;
    }

    int find (const juce::StringArray& names, const juce::String& keyboardName)
    {
        const auto found = candidates (names, keyboardName);
        return found.empty() ? -1 : found.front();
    }
}
