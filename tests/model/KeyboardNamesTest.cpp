/*
 * Checks KeyboardNames, which maps keyboard serials to user nicknames. It covers reading the
 * stored JSON text and cleaning each name, the round trip through a PropertySet, and removing
 * names until the settings entry itself goes. It also covers matching typed text against a
 * keyboard by nickname, whole serial or trailing digits.
 */
#include "model/KeyboardNames.h"

#include <gtest/gtest.h>

using namespace tovi;

namespace
{
    // With no nickname, displayName falls back to the last six characters of this serial, 3639AB.
    const juce::String serial = "0035004132385107203639AB";
}

// What the settings hold is read as it is, or not at all: a stored text that is broken, of
// another shape or of another kind gives no names, and each name is cleaned as setNickname cleans it.
TEST (KeyboardNamesTest, ReadsOnlyWhatIsAnObjectOfNames)
{
    // Five characters past the limit, so the case below shows the name is cut to maxLength rather
    // than refused.
    const juce::String longName = juce::String::repeatedString ("x", KeyboardNames::maxLength + 5);
    struct Case { const char* what; juce::String stored; juce::String expected; };
    const Case cases[] = {
        { "empty", "", "" },
        { "broken JSON", "{\"" + serial + "\": \"Stage\"", "" },
        { "an array", "[\"Stage\"]", "" },
        { "a string", "\"Stage\"", "" },
        { "a number for a name", "{\"" + serial + "\": 42}", "" },
        { "a lower-case serial", "{\"" + serial.toLowerCase() + "\": \"Stage\"}", "Stage" },
        { "control characters", "{\"" + serial + "\": \" St\\u0007a\\nge\\t \"}", "Stage" },
        { "only control characters", "{\"" + serial + "\": \"\\u0001\\u0002\"}", "" },
        { "too long", "{\"" + serial + "\": \"" + longName + "\"}", longName.substring (0, KeyboardNames::maxLength) },
        { "unicode", "{\"" + serial + "\": \"B\\u00fchne\"}", juce::String (juce::CharPointer_UTF8 ("B\xc3\xbc" "hne")) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto names = KeyboardNames::fromText (c.stored);
        EXPECT_EQ (names.getNickname (serial), c.expected);
        // Broken or foreign stored text gives no nickname, which leaves the display name on the
        // serial's tail.
        EXPECT_EQ (names.displayName (serial), c.expected.isNotEmpty() ? c.expected : juce::String ("3639AB"));
        // What was read is written back alike.
        EXPECT_EQ (KeyboardNames::fromText (names.toText()), names);
    }
}

TEST (KeyboardNamesTest, AnEmptyNameTakesTheNameAwayAndTheSettingsEntryWithTheLast)
{
    juce::PropertySet settings;
    KeyboardNames names;
    names.setNickname (serial, "Stage");
    names.setNickname ("0035004132385107203639AC", "Room 4");
    names.writeTo (settings);
    EXPECT_EQ (KeyboardNames::readFrom (settings), names);

    // A lower-case serial with a name of only whitespace still finds and removes the upper-case
    // entry.
    names.setNickname (serial.toLowerCase(), "  \t ");
    EXPECT_EQ (names.getNickname (serial), "");
    EXPECT_EQ (names.getSerials(), juce::StringArray ("0035004132385107203639AC"));

    names.setNickname ("0035004132385107203639AC", {});
    // Once the last name is gone, writing must remove settingsKey from the settings altogether.
    names.writeTo (settings);
    EXPECT_FALSE (settings.containsKey (KeyboardNames::settingsKey));
}

TEST (KeyboardNamesTest, RefersToAKeyboardByNameWholeSerialOrItsLastDigits)
{
    KeyboardNames names;
    names.setNickname (serial, "Stage");

    struct Case { const char* given; const juce::String& of; bool expected; };
    const juce::String unnamed = "0035004132385107203639AC";
    // Text matches when, trimmed and compared without case, it equals the nickname, the whole
    // serial or a tail of the serial at least six characters long. 203639ab therefore passes,
    // 639AB is too short, and a trailing extra 0 makes the text longer than the serial.
    const Case cases[] = {
        { "Stage", serial, true },
        { "sTAGE", serial, true },
        { " Stage ", serial, true },
        { "Stag", serial, false },
        { "Stage", unnamed, false },                         // the name is another keyboard's
        { "0035004132385107203639ab", serial, true },        // the whole serial, any case
        { "3639AB", serial, true },                          // its last six digits
        { "203639ab", serial, true },
        { "639AB", serial, false },                          // fewer than six
        { "3639AB", unnamed, false },
        { "", serial, false },
        { "0035004132385107203639AB0", serial, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.given);
        EXPECT_EQ (names.refersTo (c.given, c.of), c.expected);
    }
    // An empty serial matches nothing, not even by its tail.
    EXPECT_FALSE (names.refersTo ("3639AB", ""));
}
