#pragma once

#include "model/GlobalOptionsWord.h"
#include "model/ParamTable.h"

#include <array>

// What one key or button sends, as the keyboard stores it (the global options word, with
// its factory word, is GlobalOptionsWord.h).
// Plain structures and functions; the assignments page, the velocity page and the device
// link use them on the message thread.
namespace tovi
{
    using juce::uint8;
    using juce::uint32;

    //==============================================================================
    // Control numbers: keys 0..24 chromatically from the lowest C, then the six buttons.
    inline constexpr int numControls = 31;
    inline constexpr int numKeys = 25;
    inline constexpr int numSensingControls = 28;          // controls with a gain of their own
    inline constexpr int pitchDownButton = 25;
    inline constexpr int pitchUpButton = 26;
    inline constexpr int modulationButton = 27;
    inline constexpr int octaveUpButton = 28;
    inline constexpr int octaveDownButton = 29;
    inline constexpr int sustainButton = 30;

    inline constexpr bool isKey (int control) noexcept          { return control >= 0 && control < numKeys; }
    inline constexpr bool isSwitch (int control) noexcept       { return control >= octaveUpButton && control < numControls; }
    inline constexpr int getAssignmentParam (int control) noexcept { return params::assignment0 + control; }

    bool isBlackKey (int control) noexcept;

    // The message kinds a record can name; the page never produces 6..15.
    enum MessageKind : int { kindNone = 0, kindNote, kindControlChange, kindProgramChange, kindPitchUp, kindPitchDown };

    //==============================================================================
    // Five packed bytes:
    //   b0: number (bits 0-6), mode (bit 7)
    //   b1: minimum (bits 0-6), spare (bit 7)
    //   b2: message kind (bits 0-3), MIDI channel - 1 (bits 4-7)
    //   b3: maximum (bits 0-6), initial value (bit 7: 0 "Min", 1 "Max")
    //   b4: velocity curve index (bits 0-3), spare (bits 4-7)
    // Setting a field rewrites only its bits.
    struct AssignmentRecord
    {
        uint8 bytes[params::recordBytes] {};

        static AssignmentRecord of (uint8 b0, uint8 b1, uint8 b2, uint8 b3, uint8 b4) noexcept
        {
            return { { b0, b1, b2, b3, b4 } };
        }

        int getNumber() const noexcept          { return bytes[0] & 0x7F; }
        int getMode() const noexcept            { return bytes[0] >> 7; }
        int getMinimum() const noexcept         { return bytes[1] & 0x7F; }
        int getKind() const noexcept            { return bytes[2] & 0x0F; }
        int getChannel() const noexcept         { return bytes[2] >> 4; }
        int getMaximum() const noexcept         { return bytes[3] & 0x7F; }
        int getInitialValue() const noexcept    { return bytes[3] >> 7; }
        int getCurve() const noexcept           { return bytes[4] & 0x0F; }

        void setNumber (int v) noexcept         { setBits (0, 0x7F, 0, v); }
        void setMode (int v) noexcept           { setBits (0, 0x80, 7, v); }
        void setMinimum (int v) noexcept        { setBits (1, 0x7F, 0, v); }
        void setKind (int v) noexcept           { setBits (2, 0x0F, 0, v); }
        void setChannel (int v) noexcept        { setBits (2, 0xF0, 4, v); }
        void setMaximum (int v) noexcept        { setBits (3, 0x7F, 0, v); }
        void setInitialValue (int v) noexcept   { setBits (3, 0x80, 7, v); }
        void setCurve (int v) noexcept          { setBits (4, 0x0F, 0, v); }

        bool operator== (const AssignmentRecord& other) const noexcept
        {
            return std::equal (bytes, bytes + params::recordBytes, other.bytes);
        }

        bool operator!= (const AssignmentRecord& other) const noexcept   { return ! operator== (other); }

    private:
        void setBits (int byte, int mask, int shift, int value) noexcept
        {
            bytes[byte] = (uint8) ((bytes[byte] & ~mask) | ((value << shift) & mask));
        }
    };

    // The record a control leaves the factory with (numbers 0..30).
    AssignmentRecord getDefaultAssignment (int control) noexcept;

    // One bit per field that differs; spare bits take no part. 0 means equal.
    namespace fieldBits
    {
        inline constexpr uint8 minimum = 0x01, channel = 0x02, kind = 0x04, number = 0x08,
                               mode = 0x10, maximum = 0x20, initialValue = 0x40, curve = 0x80;
    }

    uint8 compareAssignments (const AssignmentRecord& a, const AssignmentRecord& b) noexcept;

    // The two words of parameter 43 + n, and back.
    void packAssignment (const AssignmentRecord& record, uint32* words) noexcept;
    AssignmentRecord unpackAssignment (const uint32* words) noexcept;

    // One record per control, indexed by control number as the pages count them (int).
    struct AssignmentTable : std::array<AssignmentRecord, numControls>
    {
        AssignmentRecord& operator[] (int control) noexcept               { return std::array<AssignmentRecord, numControls>::operator[] ((size_t) control); }
        const AssignmentRecord& operator[] (int control) const noexcept   { return std::array<AssignmentRecord, numControls>::operator[] ((size_t) control); }
    };
}
