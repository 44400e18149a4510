#pragma once

#include <juce_core/juce_core.h>

// The keyboard's 74 parameters: names, word counts, device addresses, owning pages,
// the layouts of the words that need no page, and the checks applied before a write.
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

    extern const uint8 paramLengthTable[numParams];

    bool isValidIndex (int index) noexcept;
    int getWordCount (int index) noexcept;          // 0 for an index outside the table
    uint32 getAddress (int index) noexcept;         // only for indexes from the table
    juce::String getName (int index);               // "userCurve1", "keyGain5", "assignment30", ...
    Page getOwner (int index) noexcept;             // only for indexes from the table

    // The checks made before a read request is built: 0, 14 (count differs from the
    // table) or 15 (index or address outside the parameter memory).
    int checkReadRequest (int index, int count) noexcept;

    struct Validation
    {
        int code = 0;               // 0, 13, 14 or 15
        juce::String message;       // the reason shown to the user, empty when code is 0
    };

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
