#pragma once

#include "model/AssignmentRecord.h"
#include "model/DeviceState.h"
#include "model/ParamTable.h"
#include "model/SetupFile.h"

#include <array>
#include <vector>

// Two setups side by side: the keyboard's and a setup file's, or two files'. Each side is a
// set of words per parameter (or none, where that side's firmware or file lacks it); the
// comparison lists what differs page by page, in the words and units the pages show, and
// says which words to write to take a difference from one side. What only one side holds (a
// parameter, or an option of one side's firmware) is no difference: nothing of it can be
// taken, and loading a file leaves what it lacks as it is. It is named apart and never
// counted, by the library's count, the compare view or the command line's diff alike.
// Pure functions; the builders read a device state (message thread) or a file.
namespace tovi::compare
{
    using juce::uint8;
    using juce::uint32;

    struct Side
    {
        juce::String name;                  // "Tovi", "studio.syx", ...
        float firmwareVersion = 0.0f;       // 0: not known; every field of a word counts as present
        std::array<std::vector<uint32>, params::numParams> words;   // empty: this side lacks it

        bool has (int index) const noexcept;
    };

    // The keyboard's side: the parameters its firmware has, with the words the keyboard
    // confirmed or the words being edited.
    enum class Which { confirmed, edited };
    Side fromDevice (const DeviceState& state, float firmwareVersion, Which which, const juce::String& name);

    // The keyboard's side from a table of its words, as fromDevice reads them.
    Side fromTable (const DeviceState::Table& words, float firmwareVersion, const juce::String& name);

    // A setup file's side from its checked entries (each parameter with the words it is
    // given last).
    Side fromEntries (const std::vector<setupfile::Entry>& entries, float firmwareVersion, const juce::String& name);

    // A setup file from disk, read for the newest firmware whose checks it passes; named after
    // the file. `error` says why it could not be read (the side is then empty).
    struct Loaded
    {
        Side side;
        juce::String error;
    };

    Loaded fromFile (const juce::File& file);

    //==============================================================================
    // The pages in the order of the window's tabs (modelTexts::pageName gives their tab names).
    inline constexpr std::array<params::Page, 4> pageOrder { params::Page::velocityCurves, params::Page::assignments,
                                                             params::Page::sensitivity, params::Page::timings };

    struct Difference
    {
        params::Page page = params::Page::velocityCurves;
        std::vector<int> indexes;           // the parameters it covers
        juce::String text;                  // "Note interval time: 60 ms → 80 ms"

        // Where only some bits of the word differ (a global option, the converter's filter
        // or speed), the bits that taking this difference writes; 0: the whole words.
        uint32 mask = 0;

        // One side lacks the parameter (or the option): nothing of it compares. Only in
        // Result's onlyInA and onlyInB.
        bool onlyInOneSide = false;

        // A user curve's 128 points on each side, to draw; empty for any other difference.
        std::vector<uint8> curveA, curveB;
    };

    struct Result
    {
        std::vector<Difference> differences;    // page by page in pageOrder, then in read order
        std::vector<Difference> onlyInA, onlyInB;   // held by one side alone, in the same order
        bool same() const noexcept              { return differences.empty(); }
    };

    Result compare (const Side& a, const Side& b);

    // How many parameters the differences of compare (a, b) cover; for callers that need
    // only a number.
    int countDiffering (const Side& a, const Side& b);

    // What one side alone holds, a line for each such side: "Only in B, not compared:
    // 70 parameters", "Only in A, not compared: 1 option".
    juce::StringArray notComparedLines (const Result& result);

    // The result as lines: each page's name, then its differences indented by two spaces, or
    // modelTexts::sameText when there are none; then the notComparedLines.
    juce::StringArray toLines (const Result& result);

    //==============================================================================
    // The writes that take these differences from `from` to the keyboard, whose side is
    // `keyboard`: each parameter once, in read order, with `from`'s words (or, for a
    // difference of some bits, the keyboard's words with those bits from `from`). Parameters
    // `from` or the keyboard lacks, and words the keyboard already holds, are left out.
    std::vector<setupfile::Entry> toTake (const std::vector<const Difference*>& differences,
                                          const Side& from, const Side& keyboard);

    //==============================================================================
    // Describing an assignment record as the assignments page names its fields: the message
    // ("None", "Note", "Control Change", "Program Change", "Pitch +", "Pitch -"), its number,
    // the channel and the range: "Control Change 7, channel 2, 0-127".
    juce::String messageKindName (int kind);
    juce::String describeAssignment (const AssignmentRecord& record);

    // A control as the comparison names it: "Key E3", "Pitch -", "SUSTAIN".
    juce::String controlTitle (int control);
}
