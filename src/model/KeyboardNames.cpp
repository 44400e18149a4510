/*
 * Keeps nicknames keyed by a normalised serial (trimmed, upper case) and converts them to and from
 * one JSON object stored under a single settings key. Every name enters the map through
 * setNickname, loading included, so every stored key and name has been cleaned the same way.
 * Lookups normalise the serial in the same way, so case and surrounding spaces in a serial never
 * matter.
 */
#include "model/KeyboardNames.h"

namespace tovi
{
    namespace
    {
        // Drops control characters (below space, and DEL), trims, cuts to maxLength characters and
        // trims again, so a cut that ends on a space leaves no trailing space.
        juce::String cleanName (const juce::String& name)
        {
            juce::String clean;
            for (auto c : name)
                if (c >= 0x20 && c != 0x7F)
                    clean += c;
            return clean.trim().substring (0, KeyboardNames::maxLength).trim();
        }

        juce::String serialKey (const juce::String& serial)
        {
            return serial.trim().toUpperCase();
        }
    }

    // Text that does not parse to an object gives no names. Values that are not strings are
    // skipped, and each entry goes through setNickname, so invalid keys and empty names are
    // dropped.
    KeyboardNames KeyboardNames::fromText (const juce::String& stored)
    {
        KeyboardNames result;
        const auto parsed = juce::JSON::parse (stored);
        if (auto* object = parsed.getDynamicObject())
            for (auto& property : object->getProperties())
                if (property.value.isString())
                    result.setNickname (property.name.toString(), property.value.toString());
        return result;
    }

    juce::String KeyboardNames::toText() const
    {
        // Every key has passed isValidIdentifier in setNickname, so each can become a property
        // name; the JSON is written on one line.
        auto object = std::make_unique<juce::DynamicObject>();
        for (auto& [serial, name] : names)
            object->setProperty (juce::Identifier (serial), name);
        return juce::JSON::toString (juce::var (object.release()), true);
    }

    KeyboardNames KeyboardNames::readFrom (const juce::PropertySet& settings)
    {
        return fromText (settings.getValue (settingsKey));
    }

    void KeyboardNames::writeTo (juce::PropertySet& settings) const
    {
        // An empty set removes the settings entry instead of storing an empty object.
        if (names.empty())
            settings.removeValue (settingsKey);
        else
            settings.setValue (settingsKey, toText());
    }

    juce::String KeyboardNames::getNickname (const juce::String& serial) const
    {
        const auto found = names.find (serialKey (serial));
        return found != names.end() ? found->second : juce::String();
    }

    juce::StringArray KeyboardNames::getSerials() const
    {
        juce::StringArray serials;
        for (auto& entry : names)
            serials.add (entry.first);
        return serials;
    }

    void KeyboardNames::setNickname (const juce::String& serial, const juce::String& name)
    {
        const auto key = serialKey (serial);
        // A serial that is empty or not a valid identifier is ignored, because toText could not
        // store it as a property name.
        if (key.isEmpty() || ! juce::Identifier::isValidIdentifier (key))
            return;

        const auto clean = cleanName (name);
        if (clean.isEmpty())
            names.erase (key);
        else
            names[key] = clean;
    }

    juce::String KeyboardNames::shortSerial (const juce::String& serial)
    {
        const auto trimmed = serial.trim();
        // The last six characters of the trimmed serial; a shorter serial comes back whole, so
        // "12345" stays "12345".
        return trimmed.substring (juce::jmax (0, trimmed.length() - 6));
    }

    juce::String KeyboardNames::displayName (const juce::String& serial) const
    {
        const auto nickname = getNickname (serial);
        return nickname.isNotEmpty() ? nickname : shortSerial (serial);
    }

    bool KeyboardNames::refersTo (const juce::String& nameOrSerial, const juce::String& serial) const
    {
        const auto wanted = nameOrSerial.trim();
        if (wanted.isEmpty() || serial.trim().isEmpty())
            return false;

        const auto nickname = getNickname (serial);
        if (nickname.isNotEmpty() && nickname.equalsIgnoreCase (wanted))
            return true;

        // After the nickname, the whole serial matches, and so does a suffix of six or more
        // characters: for serial AB123456789, "456789" and "3456789" match but "56789" does not.
        const auto key = serialKey (serial);
        const auto upper = wanted.toUpperCase();
        return upper == key || (upper.length() >= 6 && key.endsWith (upper));
    }
}
