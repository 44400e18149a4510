/*
 * Tests the helpers behind running one command on every connected keyboard with fixed inputs, so
 * no keyboard is needed. They cover the per-keyboard result lines in text and JSON, the overall
 * exit code, the file each keyboard's backup is written to, the round trip of a port pair through
 * text, and which MIDI ports PinnedPorts::shownPorts keeps.
 */
#include "cli/AllKeyboards.h"
#include "cli/PinnedPorts.h"

#include <gtest/gtest.h>

using namespace tovi;
using namespace tovi::cli;

TEST (AllKeyboards, OneLineEachAndTheWholeEndsBySomeFailedWhenOneDidNot)
{
    const std::vector<KeyboardResult> mixed {
        { "Stage", "003500413238510720363934", ok, "The setup was saved to /b/Stage.syx" },
        { "363935", "003500413238510720363935", noKeyboard, "The setup was not saved: Keyboard not found !" },
    };

    EXPECT_EQ (describe (mixed, false),
               "Stage  003500413238510720363934  ok: The setup was saved to /b/Stage.syx\n"
               "363935  003500413238510720363935  failed (exit code 3): The setup was not saved: Keyboard not found !\n");

    const auto parsed = juce::JSON::parse (describe (mixed, true));
    ASSERT_TRUE (parsed.isArray());
    ASSERT_EQ (parsed.size(), 2);
    EXPECT_EQ (parsed[1]["name"].toString(), "363935");
    EXPECT_EQ (parsed[1]["serial"].toString(), "003500413238510720363935");
    EXPECT_EQ ((int) parsed[1]["exitCode"], 3);
    EXPECT_EQ (parsed[1]["result"].toString(), mixed[1].result);

    // overallCode is ok only when every result is ok, someFailed as soon as one failed, and
    // noKeyboard for an empty list.
    EXPECT_EQ (overallCode (mixed), someFailed);
    EXPECT_EQ (overallCode ({ mixed[0], mixed[0] }), ok);
    EXPECT_EQ (overallCode ({ mixed[1] }), someFailed);
    EXPECT_EQ (overallCode ({}), noKeyboard);
}

TEST (AllKeyboards, EachKeyboardsBackupHasAFileOfItsOwn)
{
    struct Case { const char* name; const char* serial; const char* file; };
    // Path characters are dropped from the name. A name already taken, compared without case, gets
    // a hyphen and the serial's last six digits. A name that cleans to nothing, like "..", becomes
    // those digits alone. "Stage-363937" meets the earlier "Stage-363937.syx" and gets its own
    // digits added.
    const Case cases[] {
        { "Stage", "003500413238510720363934", "Stage.syx" },
        { "Room 4/5: left", "003500413238510720363935", "Room 45 left.syx" },     // no folders, no drive letters
        { "stage", "003500413238510720363936", "stage-363936.syx" },             // Stage.syx on a folder that ignores case
        { "Stage", "003500413238510720363937", "Stage-363937.syx" },
        { "..", "003500413238510720363938", "363938.syx" },
        { "Stage-363937", "003500413238510720363939", "Stage-363937-363939.syx" },
    };

    // taken is shared by all cases, so each case sees the files the earlier ones claimed and their
    // order matters.
    juce::StringArray taken;
    for (auto& c : cases)
        EXPECT_EQ (setupFileName (c.name, c.serial, taken), juce::String (c.file)) << c.name;
}

TEST (AllKeyboards, TheChildsPortsGoThroughTheEnvironmentWhole)
{
    const PortPair ports { "2- Tovi  ", "MIDIOUT2 (2- Tovi  )", 3, 4 };
    const auto back = portsFromText (portsToText (ports));
    ASSERT_TRUE (back.has_value());
    EXPECT_EQ (back->input, ports.input);
    EXPECT_EQ (back->output, ports.output);
    EXPECT_EQ (back->inputIndex, 3);
    EXPECT_EQ (back->outputIndex, 4);

    // Empty text, a bare number, an empty object, empty port names and an array are all refused.
    for (auto* text : { "", "1", "{}", "{\"input\": \"\", \"output\": \"\"}", "[\"Tovi  \"]" })
        EXPECT_FALSE (portsFromText (text).has_value()) << text;
}

TEST (PinnedPorts, ShowsTheKeyboardsPairAndBootLoadersOnly)
{
    const juce::StringArray names { "Midi Through", "Tovi  ", "2- Tovi  ", "MOX BL", "Tovi  " };
    struct Case { const char* what; const char* name; int index; bool bootLoaders; std::vector<int> shown; };
    // Indices count from 0, with "Tovi  " at 1 and 4 and "MOX BL" at 3. When the remembered index
    // no longer holds the name, every port of that name is shown; "Midi Through" never is.
    const Case cases[] {
        { "the pair where it was found", "Tovi  ", 4, false, { 4 } },
        { "with the boot loaders", "Tovi  ", 1, true, { 1, 3 } },
        { "moved since: every port of its name", "2- Tovi  ", 1, false, { 2 } },
        { "moved, the name twice", "Tovi  ", 2, false, { 1, 4 } },
        { "gone", "3- Tovi  ", 5, false, {} },
        { "gone, boot loaders still", "3- Tovi  ", 5, true, { 3 } },
    };

    for (auto& c : cases)
        EXPECT_EQ (PinnedPorts::shownPorts (names, c.name, c.index, c.bootLoaders), c.shown) << c.what;
}
