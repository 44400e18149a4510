#pragma once

#include "model/Capabilities.h"
#include "model/RowSpan.h"

#include <juce_core/juce_core.h>

#include <array>
#include <vector>

// The keyboard's 74 parameters: one row per parameter or family of parameters, in the order
// the editor reads them, with name, word count, owning page, the firmware that has it, the
// check applied before a write and, for the parameters a page shows as one number, what it
// shows (caption, unit, span, factory default, tooltip); the device addresses follow from the
// word counts. Then the layouts of the words that need no page.
namespace tovi::params
{
    using juce::uint8;
    using juce::uint32;

    inline constexpr int numParams = 74;
    inline constexpr int totalWords = 229;
    inline constexpr int maxWords = 32;
    inline constexpr uint32 paramBaseAddress = 0x08080000;
    inline constexpr uint32 paramAddressLimit = 0x08080410;
    inline constexpr uint8 endOfList = 0xFF;

    enum ParamIndex : int
    {
        userCurve1 = 0, userCurve2, userCurve3, userCurve4,
        keyGain0 = 4,   keyGain27 = 31,
        globalOptions = 32,
        velocityCurveIndex = 33,
        noteToNoteLockTime = 34,
        noteToAfterTouchLockTime = 35,
        afterTouchPeriod = 36,
        modPitchPeriod = 37,
        smoothNoteTriggerTime = 38,
        noteOnToOffLockTime = 39,
        noiseFloor = 40,
        adcFilter = 41,
        onOffCurveValue = 42,
        assignment0 = 43, assignment30 = 73
    };

    enum class Page { velocityCurves, sensitivity, assignments, timings };

    struct Validation
    {
        int code = 0;               // 0, 13, 14 or 15
        juce::String message;       // the reason shown to the user, empty when code is 0
    };

    // How a value is shown: as the word's whole number, which a slider moves in steps of 1.
    enum class Shown { wholeNumber };

    // What a page shows of a parameter it presents as one number with a caption (the
    // timings): its place, texts and span. The span is also the check before a write
    // (compared as a signed value), so the page offers what the keyboard takes.
    struct Display
    {
        int position;                       // 0, 1, ...: its row on the page
        const char* caption;
        const char* unit;
        int minimum, maximum;
        int factoryDefault;                 // what the keyboard leaves the factory with
        bool Capabilities::* laterDefaultFrom;  // from this firmware on the default is laterDefault; null: never
        int laterDefault;
        Shown shown;
        const char* tooltip;                // followed by "Default value is <default><unit>"
        const char* outOfRange;             // the check's message
        // The caption, tooltip and message are English, translated where they are handed out.
    };

    // One parameter, or a family of parameters that differ only in number (the user curves,
    // the gains, the assignment records).
    struct Row
    {
        int first, last;                    // the indexes it covers
        const char* name;                   // a family numbers its members from firstNumber
        int firstNumber;
        int words;                          // per parameter
        Page owner;
        bool Capabilities::* readWhen;      // the firmware has it; null: every firmware
        Validation (*check) (const uint32* values, int index, float firmwareVersion);   // null: any words
        const Display* display = nullptr;   // null: its page shows it in a way of its own
    };

    // How many parameters the timings page shows, one row each (the table proves it).
    inline constexpr int numTimings = 6;

    // Every row, in the order the keyboard is read: the pages' lists one after the other
    // (sensitivity, timings, assignments, velocity). Setup files and backups store the
    // parameters in this order, so it never changes.
    using Rows = RowSpan<Row>;

    Rows rowsInReadOrder() noexcept;

    const Row& getRow (int index) noexcept;         // only for indexes from the table

    // Whether a keyboard with this firmware has the row's parameters.
    bool isRead (const Row& row, float firmwareVersion) noexcept;

    extern const std::array<uint8, numParams> paramLengthTable;

    bool isValidIndex (int index) noexcept;
    int getWordCount (int index) noexcept;          // 0 for an index outside the table
    uint32 getAddress (int index) noexcept;         // only for indexes from the table
    juce::String getName (int index);               // "userCurve1", "keyGain5", "assignment30", ...
    Page getOwner (int index) noexcept;             // only for indexes from the table
    bool isOnPage (int index, Page page) noexcept;  // false for an index outside the table

    // The display facts of a parameter; null for one without them or outside the table.
    const Display* getDisplay (int index) noexcept;

    // The parameters a page shows from their display facts, in their order on the page.
    std::vector<int> displayedOn (Page page);

    // What a keyboard with this firmware leaves the factory with; the display's default.
    int factoryDefault (const Display& display, float firmwareVersion) noexcept;

    // A word as the page and the edit history show it ("60"), the caption, and the tooltip
    // with the default of that firmware, translated.
    juce::String showValue (const Display& display, uint32 word);
    double stepOf (const Display& display) noexcept;
    juce::String captionOf (const Display& display);
    juce::String tooltipOf (const Display& display, float firmwareVersion);

    // The checks made before a read request is built: 0, 14 (count differs from the
    // table) or 15 (index or address outside the parameter memory).
    int checkReadRequest (int index, int count) noexcept;

    // The checks made before a write, in their order. `values` may be null (no value given).
    Validation validateParam (const uint32* values, int index, int count, float firmwareVersion);

    //==============================================================================
    // Word layouts.
    inline constexpr int curvePoints = 128;
    inline constexpr int curveWords = 32;
    inline constexpr int recordBytes = 5;
    inline constexpr int recordWords = 2;

    // 128 points, four to a word, the first point of each four in the top byte.
    void packCurveRow (const uint8* points, uint32* words) noexcept;
    void unpackCurveWords (const uint32* words, uint8* points) noexcept;

    // A five-byte assignment record: word 0 holds bytes 0..3 low byte first, word 1 byte 4.
    void packAssignmentRecord (const uint8* record, uint32* words) noexcept;
    void unpackAssignmentRecord (const uint32* words, uint8* record) noexcept;
}
