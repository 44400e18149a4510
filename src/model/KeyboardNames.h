#pragma once

#include <juce_core/juce_core.h>

#include <map>

namespace tovi
{
    // The names users give their keyboards ("Stage", "Room 4"), one per serial number, kept in
    // the editor's settings so that the editor and tovi-rivi-cli name a keyboard alike. A
    // keyboard without one is named by the last six digits of its serial.
    class KeyboardNames
    {
    public:
        // The settings entry that holds them, as one JSON object {"SERIAL": "name", ...}.
        static constexpr const char* settingsKey = "keyboardNames";

        // The longest name kept; longer ones are cut.
        static constexpr int maxLength = 40;

        KeyboardNames() = default;

        // From the stored text; anything that is not such an object gives no names.
        static KeyboardNames fromText (const juce::String& stored);
        juce::String toText() const;

        // From and into the settings the editor keeps (the same file tovi-rivi-cli reads).
        static KeyboardNames readFrom (const juce::PropertySet& settings);
        void writeTo (juce::PropertySet& settings) const;

        // The name given to `serial`, or empty.
        juce::String getNickname (const juce::String& serial) const;

        // The serials that have a name, upper case.
        juce::StringArray getSerials() const;

        // Gives `serial` a name (trimmed, control characters dropped, cut at maxLength); an
        // empty name takes it away.
        void setNickname (const juce::String& serial, const juce::String& name);

        // The keyboard as the user knows it: its name, or the last six digits of its serial.
        juce::String displayName (const juce::String& serial) const;
        static juce::String shortSerial (const juce::String& serial);

        // True when `nameOrSerial` names this keyboard: its name (any case), its whole serial
        // (any case), or the last six or more digits of it.
        bool refersTo (const juce::String& nameOrSerial, const juce::String& serial) const;

        bool operator== (const KeyboardNames& other) const     { return names == other.names; }

    private:
        std::map<juce::String, juce::String> names;    // by serial, upper case
    };
}
