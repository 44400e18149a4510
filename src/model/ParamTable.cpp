/*
 * Describes each keyboard parameter once, in rows that cover one parameter or a numbered family,
 * and derives every other table from them at compile time. The derived tables are which row holds
 * each index, the word count of each index and the word offsets that give device addresses. The
 * lookups clamp or check the index before using these tables. Read requests are checked against
 * the counts and the address limit. Writes pass the count check and then the row's value rule,
 * some of which depend on what the firmware has. The pack and unpack helpers convert curve points
 * and assignment records to and from their words.
 */
#include "model/ParamTable.h"
#include "model/Capabilities.h"
#include "model/TimingLimits.h"

namespace tovi::params
{
    namespace
    {
        Validation refuse (int code, juce::String message)
        {
            return { code, std::move (message) };
        }

        // The word is reinterpreted as signed, so a word such as 0xFFFFFFFF reads as -1 and fails
        // a range whose low is 0.
        bool inSignedRange (uint32 word, int low, int high) noexcept
        {
            const auto value = (juce::int32) word;
            return value >= low && value <= high;
        }

        // Timing and noise-floor limits, compared as signed values. The timings' spans are the
        // ones their page offers (timing::limits).
        struct SignedRange { int index, low, high; const char* message; };

        // It runs in constant evaluation, so a timing index without limits makes the dereference
        // fail and stops compilation. This keeps the check and the page's span the same numbers.
        constexpr SignedRange timingRange (int index, const char* message)
        {
            const auto* span = timing::findLimits (index);
            return { index, span->minimumMs, span->maximumMs, message };
        }

        constexpr SignedRange signedRanges[] {
            { velocityCurveIndex, 0, 5, "Velocity curve index is out of range" },
            timingRange (noteToNoteLockTime,       "Note to Note lock time is out of range"),
            timingRange (noteToAfterTouchLockTime, "Note to After touch lock time is out of range"),
            timingRange (afterTouchPeriod,         "After touch period time is out of range"),
            timingRange (modPitchPeriod,           "Modulation/Pitch period time is out of range"),
            timingRange (smoothNoteTriggerTime,    "Smooth note trigger time is out of range"),
            timingRange (noteOnToOffLockTime,      "Note On to Note Off lock time is out of range"),
            { noiseFloor, 0, 64, "Noise floor value is out of range" },
        };

        //==============================================================================
        // The value rules, each with the message the user sees.
        Validation checkCurve (const uint32* values, int, float)
        {
            // Masking the top bit of every byte refuses any of the four points above 127 in each
            // word. For example, 0x7F000180 fails on its last byte.
            for (int w = 0; w < curveWords; ++w)
                if ((values[w] & 0x80808080u) != 0)
                    return refuse (13, "User curve value is out of range (must be 0-127)");
            return {};
        }

        Validation checkGain (const uint32* values, int, float)
        {
            return values[0] <= 1023u ? Validation {} : refuse (13, "Keys gain is out of range");
        }

        Validation checkGlobalOptions (const uint32* values, int, float firmwareVersion)
        {
            // Bits 4 to 7 must be 0 to 3, but only on firmware whose capabilities include that
            // field. On other firmware the word passes whatever it holds.
            if (Capabilities::forFirmware (firmwareVersion).afterTouchTypeAndTranspose && ((values[0] >> 4) & 0x0Fu) > 3u)
                return refuse (13, "Selected After touch message is unknown");
            return {};
        }

        Validation checkSignedRange (const uint32* values, int index, float)
        {
            // This is a linear search by parameter index. An index with no entry in signedRanges
            // is accepted unchecked.
            for (const auto& range : signedRanges)
                if (range.index == index)
                    return inSignedRange (values[0], range.low, range.high) ? Validation {} : refuse (13, range.message);
            return {};
        }

        Validation checkAdcFilter (const uint32* values, int, float firmwareVersion)
        {
            // The speed is bits 2 to 5, and with the capability only 4 to 7 pass. For example, the
            // word 0x14 gives speed 5 and passes.
            const auto speed = (values[0] >> 2) & 0x0Fu;
            if (Capabilities::forFirmware (firmwareVersion).adcSpeedSetting && (speed < 4u || speed > 7u))
                return refuse (13, "AD speed is out of range");
            return {};
        }

        Validation checkOnOffValue (const uint32* values, int, float)
        {
            return values[0] <= 127u ? Validation {} : refuse (13, "On/Off curve value is out of range");
        }

        //==============================================================================
        constexpr Row single (int index, const char* name, int words, Page owner,
                              Validation (*check) (const uint32*, int, float), bool Capabilities::* readWhen = nullptr)
        {
            // A single row covers only its own index and numbers from 0, and getName never uses
            // the number because first equals last.
            return { index, index, name, 0, words, owner, readWhen, check };
        }

        // The order of rows is the read order that rowsInReadOrder hands out, separate from the
        // index order that fixes the offsets.
        constexpr Row rows[] {
            single (noiseFloor, "noiseFloor", 1, Page::sensitivity, checkSignedRange),
            single (adcFilter, "adcFilter", 1, Page::sensitivity, checkAdcFilter),
            { keyGain0, keyGain27, "keyGain", 0, 1, Page::sensitivity, nullptr, checkGain },

            // The timings in the order the keyboard has always been read.
            single (noteToNoteLockTime,       "noteToNoteLockTime",       1, Page::timings, checkSignedRange),
            single (noteOnToOffLockTime,      "noteOnToOffLockTime",      1, Page::timings, checkSignedRange),
            single (noteToAfterTouchLockTime, "noteToAfterTouchLockTime", 1, Page::timings, checkSignedRange),
            single (afterTouchPeriod,         "afterTouchPeriod",         1, Page::timings, checkSignedRange),
            single (modPitchPeriod,           "modPitchPeriod",           1, Page::timings, checkSignedRange),
            single (smoothNoteTriggerTime,    "smoothNoteTriggerTime",    1, Page::timings, checkSignedRange),

            single (globalOptions, "globalOptions", 1, Page::assignments, checkGlobalOptions),
            { assignment0, assignment30, "assignment", 0, recordWords, Page::assignments, &Capabilities::assignmentRecords, nullptr },

            single (velocityCurveIndex, "velocityCurveIndex", 1, Page::velocityCurves, checkSignedRange, &Capabilities::singleKeyboardCurve),
            { userCurve1, userCurve4, "userCurve", 1, curveWords, Page::velocityCurves, nullptr, checkCurve },
            single (onOffCurveValue, "onOffCurveValue", 1, Page::velocityCurves, checkOnOffValue, &Capabilities::onOffCurve),
        };

        constexpr int numRows = (int) std::size (rows);

        // Which row holds each parameter; every index in exactly one row.
        constexpr std::array<int, numParams> makeRowOfIndex()
        {
            // -1 marks an index that no row claims. A second claim sets numRows instead, so both
            // gaps and overlaps fall outside 0..numRows-1 and fail the static_assert below at
            // compile time.
            std::array<int, numParams> rowOf {};
            for (auto& r : rowOf)
                r = -1;
            for (int r = 0; r < numRows; ++r)
                for (int i = rows[r].first; i <= rows[r].last; ++i)
                    rowOf[(size_t) i] = rowOf[(size_t) i] < 0 ? r : numRows;
            return rowOf;
        }

        constexpr auto rowOfIndex = makeRowOfIndex();

        constexpr bool everyIndexInOneRow()
        {
            for (auto r : rowOfIndex)
                if (r < 0 || r >= numRows)
                    return false;
            return true;
        }

        static_assert (everyIndexInOneRow());

        constexpr std::array<uint8, numParams> makeLengthTable()
        {
            std::array<uint8, numParams> table {};
            for (int i = 0; i < numParams; ++i)
                table[(size_t) i] = (uint8) rows[rowOfIndex[(size_t) i]].words;
            return table;
        }

        // Word offset of each parameter in the keyboard's parameter memory: the parameters
        // lie there by index.
        constexpr std::array<int, numParams + 1> makeOffsets()
        {
            // Each offset is the sum of the lengths of all lower indexes. The four curves take 32
            // words each, so keyGain0 sits at 128 and globalOptions at 128 + 28 = 156. The extra
            // final entry is the total, which the assertion ties to totalWords.
            const auto lengths = makeLengthTable();
            std::array<int, numParams + 1> offsets {};
            for (int i = 0; i < numParams; ++i)
                offsets[(size_t) i + 1] = offsets[(size_t) i] + lengths[(size_t) i];
            return offsets;
        }

        constexpr auto offsets = makeOffsets();
        static_assert (offsets[numParams] == totalWords);
    }

    const std::array<uint8, numParams> paramLengthTable = makeLengthTable();

    Rows rowsInReadOrder() noexcept                  { return { rows, (size_t) numRows }; }
    // An out-of-range index is clamped to the nearest end rather than refused, so callers are
    // meant to check it first.
    const Row& getRow (int index) noexcept           { return rows[rowOfIndex[(size_t) juce::jlimit (0, numParams - 1, index)]]; }

    bool isRead (const Row& row, float firmwareVersion) noexcept
    {
        // A null condition means every firmware. Otherwise the flag is read through the member
        // pointer from the capabilities of that firmware version.
        return row.readWhen == nullptr || Capabilities::forFirmware (firmwareVersion).*(row.readWhen);
    }

    bool isValidIndex (int index) noexcept           { return index >= 0 && index < numParams; }
    int getWordCount (int index) noexcept            { return isValidIndex (index) ? paramLengthTable[(size_t) index] : 0; }
    // The clamp admits numParams, which yields the end of the table. For index 4 the offset is
    // 128, giving paramBaseAddress + 512.
    uint32 getAddress (int index) noexcept           { return paramBaseAddress + 4u * (uint32) offsets[(size_t) juce::jlimit (0, numParams, index)]; }

    juce::String getName (int index)
    {
        if (! isValidIndex (index))
            return {};

        const auto& row = getRow (index);
        if (row.first == row.last)
            return row.name;
        // Members are numbered from the row's firstNumber. Index 9 gives "keyGain5" because the
        // gains start at 0, and index 0 gives "userCurve1" because the curves start at 1.
        return row.name + juce::String (index - row.first + row.firstNumber);
    }

    Page getOwner (int index) noexcept               { return getRow (index).owner; }

    int checkReadRequest (int index, int count) noexcept
    {
        if (! isValidIndex (index))
            return 15;
        if (count != paramLengthTable[(size_t) index])
            return 14;
        // The sum is widened to 64 bits so that a large count cannot wrap around and pass the
        // limit.
        if ((juce::uint64) getAddress (index) + 4u * (juce::uint64) count > paramAddressLimit)
            return 15;
        return 0;
    }

    Validation validateParam (const uint32* values, int index, int count, float firmwareVersion)
    {
        // The checks run in a fixed order: a missing value, then the index, then the length, then
        // the row's value rule. Only the first failure is reported.
        if (values == nullptr)
            return refuse (15, "Missing parameter value !");
        if (index < 0 || index >= numParams)
            return refuse (15, "Wrong parameter address (out of range)");
        if (count != paramLengthTable[(size_t) index])
            return refuse (14, "Wrong parameter length (should be " + juce::String ((int) paramLengthTable[(size_t) index]) + ")");

        const auto& row = getRow (index);
        return row.check != nullptr ? row.check (values, index, firmwareVersion) : Validation {};
    }

    //==============================================================================
    void packCurveRow (const uint8* points, uint32* words) noexcept
    {
        for (int w = 0; w < curveWords; ++w)
        {
            const auto* p = points + 4 * w;
            // Points 1, 2, 3 and 4 pack into 0x01020304, so the first point of each four lands in
            // the top byte.
            words[w] = ((uint32) p[0] << 24) | ((uint32) p[1] << 16) | ((uint32) p[2] << 8) | (uint32) p[3];
        }
    }

    void unpackCurveWords (const uint32* words, uint8* points) noexcept
    {
        for (int w = 0; w < curveWords; ++w)
            for (int b = 0; b < 4; ++b)
                points[4 * w + b] = (uint8) (words[w] >> (24 - 8 * b));
    }

    void packAssignmentRecord (const uint8* record, uint32* words) noexcept
    {
        // The first four bytes go in low byte first, so the bytes 1, 2, 3, 4 and 5 give word 0 =
        // 0x04030201 and word 1 = 5. Unpacking keeps only the low byte of word 1.
        words[0] = (uint32) record[0] | ((uint32) record[1] << 8) | ((uint32) record[2] << 16) | ((uint32) record[3] << 24);
        words[1] = record[4];
    }

    void unpackAssignmentRecord (const uint32* words, uint8* record) noexcept
    {
        for (int b = 0; b < 4; ++b)
            record[b] = (uint8) (words[0] >> (8 * b));
        record[4] = (uint8) words[1];
    }
}
