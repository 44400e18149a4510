/*
 * Pins the MIDI text catalogue: the controller names for numbers 0 to 127, the four-character note
 * names, the per-kind lists of numbered items, and the hex byte patterns shown for a message and
 * its after-touch. The item lists and the pattern functions take the same message-kind integers.
 * Kind 1 gives notes and status 9x, kind 2 gives controllers and status Bx, and kind 3 gives
 * programs and status Cx, so these cases tie both to one numbering.
 */
#include "model/MidiCatalogue.h"
#include "model/ModelTexts.h"

#include <gtest/gtest.h>

using namespace tovi::catalogue;

TEST (MidiCatalogue, ControllerNamesCoverAll128Numbers)
{
    EXPECT_EQ (tovi::modelTexts::controllerName (0), "Bank Select coarse");
    EXPECT_EQ (tovi::modelTexts::controllerName (64), "Hold Pedal On/Off");
    EXPECT_EQ (tovi::modelTexts::controllerName (127), "Poly Operation");
    EXPECT_EQ (tovi::modelTexts::controllerName (128), "Undefined");
    // Numbers outside 0-127, negative ones included, fall back to the same Undefined text that
    // unassigned controllers get.
    EXPECT_EQ (tovi::modelTexts::controllerName (-1), "Undefined");

    int named = 0;
    for (int i = 0; i < numNumbers; ++i)
        if (tovi::modelTexts::controllerName (i) != "Undefined")
            ++named;
    // 67 of the 128 numbers carry a name, and the spot checks below sample the other 61.
    EXPECT_EQ (named, 67);

    for (int undefined : { 3, 9, 14, 15, 20, 31, 35, 41, 46, 63, 84, 90, 102, 119 })
        EXPECT_EQ (tovi::modelTexts::controllerName (undefined), "Undefined") << undefined;
}

TEST (MidiCatalogue, NoteNamesAreFourCharacters)
{
    // The octave is note / 12 with C0 at note 0, so note 60 is C5. Names are padded to four
    // characters: a sharp takes the leading space, and a two-digit octave takes the trailing one
    // (120 gives " C10").
    const std::pair<int, const char*> cases[] {
        { 0, " C0 " }, { 11, " B0 " }, { 60, " C5 " }, { 61, "C#5 " }, { 120, " C10" }, { 127, " G10" }
    };
    for (auto& [note, name] : cases)
        EXPECT_EQ (noteName (note), name) << note;

    EXPECT_EQ (noteName (128), "");
    EXPECT_EQ (noteName (-1), "");
}

TEST (MidiCatalogue, NumberItemsPerMessageKind)
{
    // Each list holds 128 entries indexed by the number itself, and the note entries embed the
    // four-character name in brackets.
    const auto notes = numberItems (1);
    ASSERT_EQ (notes.size(), 128);
    EXPECT_EQ (notes[60], "Note 60 [ C5 ]");
    EXPECT_EQ (notes[61], "Note 61 [C#5 ]");
    EXPECT_EQ (notes[11], "Note 11 [ B0 ]");
    EXPECT_EQ (notes[120], "Note 120 [ C10]");

    const auto controllers = numberItems (2);
    ASSERT_EQ (controllers.size(), 128);
    EXPECT_EQ (controllers[0], "CC0: Bank Select coarse");
    EXPECT_EQ (controllers[3], "CC3: Undefined");
    EXPECT_EQ (controllers[7], "CC7: Volume coarse");
    EXPECT_EQ (controllers[64], "CC64: Hold Pedal On/Off");
    EXPECT_EQ (controllers[127], "CC127: Poly Operation");

    const auto programs = numberItems (3);
    ASSERT_EQ (programs.size(), 128);
    EXPECT_EQ (programs[0], "Program 0");
    EXPECT_EQ (programs[127], "Program 127");

    // Kinds 0, 4 and 5 get a single None entry, while kinds past 5 get an empty list.
    for (int kind : { 0, 4, 5 })
        EXPECT_EQ (numberItems (kind), juce::StringArray ("None")) << kind;
    for (int kind : { 6, 15 })
        EXPECT_TRUE (numberItems (kind).isEmpty()) << kind;
}

TEST (MidiCatalogue, PatternTexts)
{
    struct Case { const char* name; int k, t, c, m; const char* message; const char* afterTouch; };
    // The channel is added to the status nibble and the number is written as two hex digits: kind
    // 1 on channel 0 with number 60 gives 90 3C. After-touch type 1 keeps the number (A0 3C), type
    // 2 drops it (D0), and type 0 gives No message. Kind 0 gives No message whatever the type, and
    // kinds 4 and 5 share the Ex pitch pattern.
    const Case cases[] {
        { "key 12 default, poly pressure",   1, 1, 0, 60, "90 3C vv (vv=value)", "A0 3C vv (vv=value)" },
        { "sustain on channel 3",            2, 1, 2, 64, "B2 40 vv (vv=value)", "A2 40 vv (vv=value)" },
        { "program 5 on channel 10",         3, 2, 9, 5,  "C9 05", "D9 vv (vv=value)" },
        { "pitch down on channel 16",        5, 0, 15, 0, "EF lv hv (lv/hv= low/high value)", "No message" },
        { "pitch up",                        4, 2, 0, 0,  "E0 lv hv (lv/hv= low/high value)", "D0 vv (vv=value)" },
        { "none with channel pressure",      0, 2, 0, 0,  "No message", "No message" },
        { "unknown kind, unknown type",      7, 3, 0, 0,  "", "" },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (messagePatternText (c.k, c.c, c.m), c.message);
        EXPECT_EQ (afterTouchPatternText (c.k, c.t, c.c, c.m), c.afterTouch);
    }
}
