/*
 * Builds the control table once, at compile time. makeTable fills the 25 key rows from the name
 * list and a pitch-class pattern, then overwrites the six button rows. A static_assert checks
 * every row against the numbering helpers, so a wrong row stops the build. The lookups read that
 * one constant array, and controlOfGain and controlOfRecord scan it in control order.
 */
#include "model/ControlTable.h"
#include "model/SensitivityParams.h"

namespace tovi::controls
{
    namespace
    {
        // Every record leaves the factory with maximum 127, initial value "Min" and the linear curve.
        constexpr AssignmentRecord factoryRecord (uint8 numberAndMode, uint8 minimum, uint8 kind) noexcept
        {
            return { { numberAndMode, minimum, kind, 0x7F, 0x04 } };
        }

        constexpr bool isBlack (int key) noexcept
        {
            // Pitch classes counted from C: 1, 3, 6, 8 and 10 are the sharps, so key 13 (C#2) is
            // black and key 12 (C2) is white.
            const auto pitchClass = key % 12;
            return pitchClass == 1 || pitchClass == 3 || pitchClass == 6 || pitchClass == 8 || pitchClass == 10;
        }

        // Indexed by control number, so the order must match keys 0..24.
        constexpr const char* keyNames[numKeys] {
            "C1", "C#1", "D1", "D#1", "E1", "F1", "F#1", "G1", "G#1", "A1", "A#1", "B1",
            "C2", "C#2", "D2", "D#2", "E2", "F2", "F#2", "G2", "G#2", "A2", "A#2", "B2",
            "C3"
        };

        constexpr Control sensingButton (int n, const char* name, AssignmentRecord record) noexcept
        {
            // The gain parameter continues the keys' run. The check below requires sensing gains
            // to be consecutive from keyGain0 in control order.
            return { name, Kind::sensingButton, params::keyGain0 + n, params::assignment0 + n,
                     sensitivity::defaultButtonGain, record };
        }

        constexpr Control switchButton (int n, const char* name, AssignmentRecord record) noexcept
        {
            // No gain parameter and a factory gain of 0. isSensing and the check below rely on
            // both.
            return { name, Kind::switchButton, noGain, params::assignment0 + n, 0, record };
        }

        constexpr Table makeTable() noexcept
        {
            // Value-initialised, so any row left unassigned keeps a null name, which
            // rowsAgreeWithNumbering rejects.
            Table rows {};
            // Keys play notes from C3 (48) up, "Single" mode, minimum 1.
            for (int key = 0; key < numKeys; ++key)
                rows[(size_t) key] = { keyNames[key], isBlack (key) ? Kind::blackKey : Kind::whiteKey,
                                       params::keyGain0 + key, params::assignment0 + key,
                                       sensitivity::defaultKeyGain, factoryRecord ((uint8) (48 + key), 0x01, kindNote) };

            // The loop filled only the key rows; these six assignments fill the rest, indexed by
            // their control numbers.
            rows[pitchDownButton]  = sensingButton (pitchDownButton, "Pitch -", factoryRecord (0x80, 0x00, kindPitchDown));
            rows[pitchUpButton]    = sensingButton (pitchUpButton, "Pitch +", factoryRecord (0x80, 0x00, kindPitchUp));
            rows[modulationButton] = sensingButton (modulationButton, "Mod", factoryRecord (0x81, 0x00, kindControlChange));  // controller 1
            rows[octaveUpButton]   = switchButton (octaveUpButton, "OCT+", factoryRecord (0x80, 0x00, kindNone));             // "Push"
            rows[octaveDownButton] = switchButton (octaveDownButton, "OCT-", factoryRecord (0x80, 0x00, kindNone));
            rows[sustainButton]    = switchButton (sustainButton, "SUSTAIN", factoryRecord (0xC0, 0x00, kindControlChange)); // controller 64, "Push"
            return rows;
        }

        constexpr Table rows = makeTable();

        // The rows agree with the numbering the rest of the editor counts with.
        constexpr bool rowsAgreeWithNumbering() noexcept
        {
            // Counts the sensing rows seen so far. The n-th sensing row must carry keyGain0 + n.
            int sensing = 0;
            for (int n = 0; n < numControls; ++n)
            {
                const auto& row = rows[(size_t) n];
                if (row.isKey() != tovi::isKey (n) || row.isSwitch() != tovi::isSwitch (n)
                     || row.recordParam != getAssignmentParam (n) || row.name == nullptr)
                    return false;
                if (row.isSensing())
                {
                    if (row.isSwitch() || row.gainParam != params::keyGain0 + sensing || row.factoryGain == 0)
                        return false;
                    ++sensing;
                }
            }
            // The last gain must land exactly on keyGain27 and the last record on assignment30,
            // which fixes both run lengths.
            return sensing == numSensingControls && params::keyGain0 + sensing - 1 == params::keyGain27
                && rows[numControls - 1].recordParam == params::assignment30;
        }

        static_assert (rowsAgreeWithNumbering());
    }

    const Table& table() noexcept
    {
        return rows;
    }

    const Control& control (int n) noexcept
    {
        jassert (juce::isPositiveAndBelow (n, numControls));
        // The clamp keeps release builds in bounds: n = 40 returns row 30, and n = -3 returns row
        // 0.
        return rows[(size_t) juce::jlimit (0, numControls - 1, n)];
    }

    int controlOfGain (int paramIndex) noexcept
    {
        // Needed because every switch row's gainParam is noGain; without this, -1 would return the
        // first switch.
        if (paramIndex == noGain)
            return -1;
        for (int n = 0; n < numControls; ++n)
            if (rows[(size_t) n].gainParam == paramIndex)
                return n;
        return -1;
    }

    int controlOfRecord (int paramIndex) noexcept
    {
        for (int n = 0; n < numControls; ++n)
            if (rows[(size_t) n].recordParam == paramIndex)
                return n;
        // Any parameter that is no control's record.
        return -1;
    }
}
