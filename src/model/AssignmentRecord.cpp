/*
 * Holds the record helpers that need the control table or the parameter packing: key colour,
 * factory records, a per-field difference mask, and conversion to and from the two parameter
 * words.
 */
#include "model/AssignmentRecord.h"
#include "model/ControlTable.h"
#include "model/Capabilities.h"

namespace tovi
{
    bool isBlackKey (int control) noexcept
    {
        // Only numbers 0..24 reach the table lookup; buttons and out-of-range numbers are never
        // black keys.
        return isKey (control) && controls::control (control).kind == controls::Kind::blackKey;
    }

    AssignmentRecord getDefaultAssignment (int control) noexcept
    {
        // An out-of-range number gives the all-zero record, which checkAssignment reports as
        // allZero.
        return juce::isPositiveAndBelow (control, numControls) ? controls::control (control).factoryRecord : AssignmentRecord {};
    }

    uint8 compareAssignments (const AssignmentRecord& a, const AssignmentRecord& b) noexcept
    {
        uint8 mask = 0;
        // Getters never read the spare bits, so records that differ only there give 0 here while
        // operator== calls them unequal.
        const auto differs = [&mask] (int x, int y, uint8 bit) { if (x != y) mask |= bit; };

        differs (a.getMinimum(), b.getMinimum(), fieldBits::minimum);
        differs (a.getChannel(), b.getChannel(), fieldBits::channel);
        differs (a.getKind(), b.getKind(), fieldBits::kind);
        differs (a.getNumber(), b.getNumber(), fieldBits::number);
        differs (a.getMode(), b.getMode(), fieldBits::mode);
        differs (a.getMaximum(), b.getMaximum(), fieldBits::maximum);
        differs (a.getInitialValue(), b.getInitialValue(), fieldBits::initialValue);
        differs (a.getCurve(), b.getCurve(), fieldBits::curve);
        return mask;
    }

    void packAssignment (const AssignmentRecord& record, uint32* words) noexcept
    {
        params::packAssignmentRecord (record.bytes, words);
    }

    AssignmentRecord unpackAssignment (const uint32* words) noexcept
    {
        AssignmentRecord record;
        params::unpackAssignmentRecord (words, record.bytes);
        return record;
    }
}
