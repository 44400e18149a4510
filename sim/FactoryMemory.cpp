/*
 * Builds the parameter memory a simulated keyboard starts from. makeMemory fills a zeroed word
 * array step by step: the four user curves packed four points a word, the factory gain of each
 * sensing control, then the global options, curve index and display-row defaults for the given
 * firmware version, then a few fixed words, and last each control's assignment record.
 * getUserCurve and getAssignment hand out the same shipped data the memory is built from, so a
 * test can compare them with what the memory holds. The steps run in order, so a later write to
 * the same parameter replaces an earlier one.
 */
#include "sim/FactoryMemory.h"
#include "model/ControlTable.h"
#include "model/ParamTable.h"

namespace tovi::sim::factory
{
    using juce::uint8;
    using juce::uint32;
    using namespace protocol;

    namespace
    {
        // Four curves of 128 points: 1 and 3 above the straight line, 2 and 4 below it.
        constexpr uint8 userCurves[4][128] {
            {   // user curve 1
                  0,   2,   4,   6,   8,  10,  12,  14,  15,  17,  19,  21,  23,  25,  26,  28,
                 30,  32,  33,  35,  37,  38,  40,  42,  43,  45,  47,  48,  50,  51,  53,  54,
                 56,  57,  59,  60,  62,  63,  64,  66,  67,  69,  70,  71,  73,  74,  75,  76,
                 78,  79,  80,  81,  82,  84,  85,  86,  87,  88,  89,  90,  91,  92,  93,  95,
                 96,  96,  97,  98,  99, 100, 101, 102, 103, 104, 105, 105, 106, 107, 108, 109,
                109, 110, 111, 112, 112, 113, 114, 114, 115, 115, 116, 117, 117, 118, 118, 119,
                119, 120, 120, 121, 121, 122, 122, 122, 123, 123, 123, 124, 124, 124, 125, 125,
                125, 125, 126, 126, 126, 126, 126, 126, 127, 127, 127, 127, 127, 127, 127, 127
            },
            {   // user curve 2
                  0,   1,   2,   2,   3,   4,   4,   5,   5,   5,   6,   6,   7,   8,   9,   9,
                 10,  10,  10,  10,  11,  12,  13,  13,  14,  15,  15,  15,  16,  17,  18,  18,
                 19,  20,  20,  21,  21,  22,  22,  23,  24,  25,  25,  26,  26,  27,  29,  29,
                 30,  30,  30,  32,  32,  33,  34,  34,  35,  36,  37,  37,  38,  40,  40,  41,
                 42,  43,  44,  45,  46,  46,  47,  49,  49,  50,  51,  51,  53,  54,  55,  56,
                 56,  58,  59,  61,  61,  62,  63,  64,  65,  66,  67,  68,  69,  71,  71,  72,
                 73,  75,  76,  76,  77,  78,  80,  81,  82,  83,  84,  87,  88,  90,  92,  93,
                 96,  97,  98, 100, 102, 105, 107, 108, 111, 112, 117, 118, 120, 122, 126, 127
            },
            {   // user curve 3
                  0,  12,  20,  27,  30,  37,  40,  44,  46,  49,  54,  57,  59,  61,  64,  68,
                 70,  72,  73,  75,  78,  80,  81,  82,  83,  86,  87,  89,  90,  91,  93,  95,
                 96,  97,  97,  99, 100, 101, 102, 102, 104, 105, 105, 106, 107, 107, 108, 108,
                109, 109, 110, 111, 112, 112, 112, 112, 113, 114, 114, 114, 114, 115, 116, 116,
                116, 117, 117, 117, 117, 117, 118, 118, 119, 119, 119, 119, 120, 120, 120, 121,
                121, 121, 121, 121, 121, 122, 122, 122, 122, 122, 122, 122, 122, 122, 123, 123,
                123, 123, 123, 123, 123, 123, 124, 124, 124, 124, 124, 124, 125, 125, 125, 125,
                125, 125, 125, 126, 126, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127
            },
            {   // user curve 4
                  0,   0,   0,   0,   0,   1,   1,   1,   1,   2,   2,   2,   2,   3,   3,   3,
                  3,   4,   4,   4,   4,   5,   5,   5,   5,   5,   6,   6,   6,   6,   7,   7,
                  7,   8,   8,   8,   9,   9,   9,   9,  10,  10,  10,  10,  11,  11,  11,  12,
                 12,  12,  13,  14,  14,  15,  15,  15,  16,  16,  17,  17,  18,  19,  19,  20,
                 20,  21,  22,  22,  23,  23,  24,  25,  25,  26,  27,  27,  29,  30,  30,  31,
                 32,  33,  34,  35,  36,  37,  38,  40,  40,  42,  42,  44,  46,  47,  48,  49,
                 51,  53,  54,  56,  57,  58,  61,  63,  64,  66,  67,  71,  73,  75,  76,  78,
                 82,  84,  86,  88,  91,  95,  97,  99, 102, 105, 109, 113, 116, 118, 122, 127
            }
        };

        // Fixed words that makeMemory stores: the velocity curve index, the on/off curve value,
        // the noise floor, and the two fields of the filter parameter.
        constexpr uint32 linearCurve = 4;
        constexpr uint32 onOffValue = 127;
        constexpr uint32 noiseFloorValue = 4;
        constexpr uint32 filterMedium = 2;
        constexpr uint32 speedNormalCode = 5;
    }

    const uint8* getUserCurve (int curve) noexcept
    {
        // Out-of-range curve numbers are clamped rather than rejected: -1 returns curve 0 and 7
        // returns curve 3.
        return userCurves[juce::jlimit (0, 3, curve)];
    }

    Record getAssignment (int control) noexcept
    {
        // Copies the control table's factory record byte by byte; makeMemory packs exactly these
        // five bytes into each control's record parameter.
        const auto& bytes = controls::control (control).factoryRecord.bytes;
        return { bytes[0], bytes[1], bytes[2], bytes[3], bytes[4] };
    }

    // firmwareVersion reaches the global options word, every display-row default and the filter's
    // speed field. That field is set only when isAbove holds for v155: then the filter word is 2 |
    // 5 << 2 = 22, otherwise it is 2.
    Memory makeMemory (float firmwareVersion)
    {
        // Value-initialised, so every word starts at zero, and any field that no step below writes
        // stays zero, as it does for a firmware that does not know that field.
        Memory words {};
        // Points at the first word of a parameter, so param (i)[k] is word k of parameter i.
        auto param = [&words] (int index) { return words.data() + wordOffset (index); };

        // A curve's word k holds points 4k .. 4k+3, the first in the top byte.
        for (int curve = 0; curve < 4; ++curve)
            for (int k = 0; k < 32; ++k)
            {
                const auto* p = userCurves[curve] + 4 * k;
                // Example: points 1, 2, 3, 4 pack to 0x01020304.
                param (curve)[k] = ((uint32) p[0] << 24) | ((uint32) p[1] << 16) | ((uint32) p[2] << 8) | p[3];
            }

        // Only sensing controls have a gain word; the switches are skipped.
        for (const auto& control : controls::table())
            if (control.isSensing())
                *param (control.gainParam) = control.factoryGain;

        // The editor's own factory table: the fields this firmware knows.
        *param (globalOptions) = tovi::factoryGlobalOptionsWord (firmwareVersion);

        *param (velocityCurveIndex) = linearCurve;

        // The editor's own rows: the factory default of every parameter a page shows as one number.
        for (const auto& row : params::rowsInReadOrder())
            if (row.display != nullptr)
                *param (row.first) = (uint32) (juce::int32) params::factoryDefault (*row.display, firmwareVersion);

        *param (noiseFloor) = noiseFloorValue;
        *param (adcFilter) = filterMedium | (isAbove (firmwareVersion, v155) ? speedNormalCode << 2 : 0u);
        *param (onOffCurveValue) = onOffValue;

        // A record's word 0 holds bytes 0..3, the first in the low byte; word 1 byte 4.
        for (int control = 0; control < numControls; ++control)
        {
            // Runs last, so the record parameters always end up holding the shipped assignments,
            // whatever the display rows wrote before.
            const auto r = getAssignment (control);
            auto* record = param (controls::control (control).recordParam);
            // Example: record bytes 1, 2, 3, 4, 5 give word 0 = 0x04030201 and word 1 = 5.
            // recordOf in KeyPlayer.cpp unpacks them the same way.
            record[0] = (uint32) r[0] | ((uint32) r[1] << 8) | ((uint32) r[2] << 16) | ((uint32) r[3] << 24);
            record[1] = r[4];
        }

        return words;
    }
}
