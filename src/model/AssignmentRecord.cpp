#include "model/AssignmentRecord.h"

namespace tovi
{
    bool isBlackKey (int control) noexcept
    {
        if (! isKey (control))
            return false;

        switch (control % 12)
        {
            case 1: case 3: case 6: case 8: case 10:  return true;
            default:                                  return false;
        }
    }

    AssignmentRecord getDefaultAssignment (int control) noexcept
    {
        // Maximum 127 with initial value "Min", and the linear curve, for every control.
        constexpr uint8 b3 = 0x7F, b4 = 0x04;

        if (isKey (control))
            return AssignmentRecord::of ((uint8) (48 + control), 0x01, kindNote, b3, b4);

        switch (control)
        {
            case pitchDownButton:   return AssignmentRecord::of (0x80, 0x00, kindPitchDown, b3, b4);
            case pitchUpButton:     return AssignmentRecord::of (0x80, 0x00, kindPitchUp, b3, b4);
            case modulationButton:  return AssignmentRecord::of (0x81, 0x00, kindControlChange, b3, b4);
            case octaveUpButton:
            case octaveDownButton:  return AssignmentRecord::of (0x80, 0x00, kindNone, b3, b4);
            case sustainButton:     return AssignmentRecord::of (0xC0, 0x00, kindControlChange, b3, b4);
            default:                return {};
        }
    }

    uint8 compareAssignments (const AssignmentRecord& a, const AssignmentRecord& b) noexcept
    {
        uint8 mask = 0;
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
