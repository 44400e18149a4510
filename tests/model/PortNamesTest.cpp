/*
 * Pins how a port name reported by the system is matched against the name the keyboard gives
 * itself, which may carry trailing spaces. matches accepts that name as given, trimmed, or wrapped
 * in one of a few decorations, and rejects longer names, other letter cases and other wrappers.
 * candidates lists the matching indexes as exact matches first, then trimmed, then decorated. find
 * returns the first candidate, or -1 when there is none.
 */
#include "model/PortNames.h"

#include <gtest/gtest.h>

using namespace tovi;

namespace
{
    struct NameCase
    {
        const char* systemName;
        const char* keyboardName;
        bool isTheKeyboards;
    };

    // The accepted decorations are a digit prefix with a dash, a trailing number, a number in
    // brackets or parentheses, MIDI with an optional number, a colon and number, and
    // MIDIIN2/MIDIOUT2 parentheses. Matching is case-sensitive. An empty system name, or a
    // keyboard name of only spaces, never matches.
    const NameCase nameCases[] {
        // The names as the keyboard gives them, and trimmed.
        { "Tovi  ",                 "Tovi  ",   true },
        { "Tovi",                   "Tovi  ",   true },
        { "  Tovi ",                "Tovi  ",   true },
        { "MOX BL",                 "MOX BL",   true },
        // What a system adds around them.
        { "2- Tovi",                "Tovi  ",   true },
        { "12- Tovi  ",             "Tovi  ",   true },
        { "Tovi 2",                 "Tovi  ",   true },
        { "Tovi [1]",               "Tovi  ",   true },
        { "Tovi (3)",               "Tovi  ",   true },
        { "Tovi MIDI",              "Tovi  ",   true },
        { "Tovi  MIDI 1",           "Tovi  ",   true },
        { "Tovi:0",                 "Tovi  ",   true },
        { "MIDIIN2 (Tovi)",         "Tovi  ",   true },
        { "MIDIOUT2 (Tovi  )",      "Tovi  ",   true },
        { "2- MOX BL",              "MOX BL",   true },
        { "MOX BL MIDI 1",          "MOX BL",   true },
        // Other devices whose names contain the keyboard's, and near misses.
        { "Tovington Synth",        "Tovi  ",   false },
        { "My Tovi Clone",          "Tovi  ",   false },
        { "Tovi Pro",               "Tovi  ",   false },
        { "Tovi MIDI Bridge",       "Tovi  ",   false },
        { "Tovi [A]",               "Tovi  ",   false },
        { "TOVI",                   "Tovi  ",   false },
        { "MOX BLUE",               "MOX BL",   false },
        { "x- Tovi",                "Tovi  ",   false },
        { "MIDIIN2 (Tovington)",    "Tovi  ",   false },
        { "USB MIDI (Tovi)",        "Tovi  ",   false },
        { "",                       "Tovi  ",   false },
        { "Tovi",                   "  ",       false },
    };
}

TEST (PortNames, MatchTheKeyboardsPortsAsSystemsShowThemAndNoOtherDevice)
{
    for (const auto& c : nameCases)
        EXPECT_EQ (portnames::matches (c.systemName, c.keyboardName), c.isTheKeyboards)
            << '"' << c.systemName << "\" as \"" << c.keyboardName << '"';
}

TEST (PortNames, CandidatesComeAsGivenThenTrimmedThenDecorated)
{
    // Index 3 matches exactly and index 2 trimmed, while 1 and 4 are decorated and keep their list
    // order. Index 0 is left out.
    EXPECT_EQ (portnames::candidates ({ "Tovington Synth", "2- Tovi", "Tovi", "Tovi  ", "Tovi MIDI" }, "Tovi  "),
               (std::vector<int> { 3, 2, 1, 4 }));
}

TEST (PortNames, FindPrefersTheUndecoratedNameAndFindsNoneAmongOthers)
{
    EXPECT_EQ (portnames::find ({ "Tovington Synth", "2- Tovi", "Tovi  " }, "Tovi  "), 2);
    // With no undecorated name present, the first decorated match in the list wins.
    EXPECT_EQ (portnames::find ({ "Tovington Synth", "MIDIIN2 (Tovi)", "Tovi 2" }, "Tovi  "), 1);
    EXPECT_EQ (portnames::find ({ "Tovington Synth", "MOX BL" }, "Tovi  "), -1);
    EXPECT_EQ (portnames::find ({}, "MOX BL"), -1);
}
