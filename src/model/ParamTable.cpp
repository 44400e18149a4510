#include "model/ParamTable.h"
#include "model/Capabilities.h"
#include "model/TimingLimits.h"

namespace tovi::params
{
    namespace
    {
        constexpr std::array<uint8, numParams> makeLengthTable()
        {
            std::array<uint8, numParams> table {};
            for (int i = 0; i < numParams; ++i)
                table[(size_t) i] = i <= userCurve4 ? 32 : (i <= onOffCurveValue ? 1 : 2);
            return table;
        }

        constexpr auto lengths = makeLengthTable();

        // Word offset of each parameter in the keyboard's parameter memory.
        constexpr std::array<int, numParams + 1> makeOffsets()
        {
            std::array<int, numParams + 1> offsets {};
            for (int i = 0; i < numParams; ++i)
                offsets[(size_t) i + 1] = offsets[(size_t) i] + lengths[(size_t) i];
            return offsets;
        }

        constexpr auto offsets = makeOffsets();
        static_assert (offsets[numParams] == totalWords);

        Validation refuse (int code, juce::String message)
        {
            return { code, std::move (message) };
        }

        bool inSignedRange (uint32 word, int low, int high) noexcept
        {
            const auto value = (juce::int32) word;
            return value >= low && value <= high;
        }

        // Timing and noise-floor limits, compared as signed values. The timings' spans are the
        // ones their page offers (timing::limits).
        struct SignedRange { int index, low, high; const char* message; };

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
    }

    const uint8 paramLengthTable[numParams] = {
        32, 32, 32, 32,
        1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
        1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
        2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2
    };

    bool isValidIndex (int index) noexcept           { return index >= 0 && index < numParams; }
    int getWordCount (int index) noexcept            { return isValidIndex (index) ? paramLengthTable[index] : 0; }
    uint32 getAddress (int index) noexcept           { return paramBaseAddress + 4u * (uint32) offsets[(size_t) juce::jlimit (0, numParams, index)]; }

    juce::String getName (int index)
    {
        static const char* const fixed[] = { "globalOptions", "velocityCurveIndex", "noteToNoteLockTime",
                                             "noteToAfterTouchLockTime", "afterTouchPeriod", "modPitchPeriod",
                                             "smoothNoteTriggerTime", "noteOnToOffLockTime", "noiseFloor",
                                             "adcFilter", "onOffCurveValue" };
        if (! isValidIndex (index))             return {};
        if (index <= userCurve4)                return "userCurve" + juce::String (index + 1);
        if (index <= keyGain27)                 return "keyGain" + juce::String (index - keyGain0);
        if (index <= onOffCurveValue)           return fixed[index - globalOptions];
        return "assignment" + juce::String (index - assignment0);
    }

    Page getOwner (int index) noexcept
    {
        if (index <= userCurve4 || index == velocityCurveIndex || index == onOffCurveValue)
            return Page::velocityCurves;
        if ((index >= keyGain0 && index <= keyGain27) || index == noiseFloor || index == adcFilter)
            return Page::sensitivity;
        if (index >= noteToNoteLockTime && index <= noteOnToOffLockTime)
            return Page::timings;
        return Page::assignments;
    }

    int checkReadRequest (int index, int count) noexcept
    {
        if (! isValidIndex (index))
            return 15;
        if (count != paramLengthTable[index])
            return 14;
        if ((juce::uint64) getAddress (index) + 4u * (juce::uint64) count > paramAddressLimit)
            return 15;
        return 0;
    }

    Validation validateParam (const uint32* values, int index, int count, float firmwareVersion)
    {
        if (values == nullptr)
            return refuse (15, "Missing parameter value !");
        if (index < 0 || index >= numParams)
            return refuse (15, "Wrong parameter address (out of range)");
        if (count != paramLengthTable[index])
            return refuse (14, "Wrong parameter length (should be " + juce::String ((int) paramLengthTable[index]) + ")");

        if (index <= userCurve4)
        {
            for (int w = 0; w < count; ++w)
                if ((values[w] & 0x80808080u) != 0)
                    return refuse (13, "User curve value is out of range (must be 0-127)");
            return {};
        }

        if (index <= keyGain27)
            return values[0] <= 1023u ? Validation {} : refuse (13, "Keys gain is out of range");

        if (index == globalOptions)
        {
            if (Capabilities::forFirmware (firmwareVersion).afterTouchTypeAndTranspose && ((values[0] >> 4) & 0x0Fu) > 3u)
                return refuse (13, "Selected After touch message is unknown");
            return {};
        }

        for (const auto& range : signedRanges)
            if (range.index == index)
                return inSignedRange (values[0], range.low, range.high) ? Validation {} : refuse (13, range.message);

        if (index == adcFilter)
        {
            const auto speed = (values[0] >> 2) & 0x0Fu;
            if (Capabilities::forFirmware (firmwareVersion).adcSpeedSetting && (speed < 4u || speed > 7u))
                return refuse (13, "AD speed is out of range");
            return {};
        }

        if (index == onOffCurveValue)
            return values[0] <= 127u ? Validation {} : refuse (13, "On/Off curve value is out of range");

        return {};
    }

    //==============================================================================
    void packCurveRow (const uint8* points, uint32* words) noexcept
    {
        for (int w = 0; w < curveWords; ++w)
        {
            const auto* p = points + 4 * w;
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
