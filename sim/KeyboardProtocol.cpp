/*
 * Implements the keyboard-side helpers declared in the header: packing a 32-bit word into a
 * five-byte group and back, the 7-bit checksum, version parsing, and mapping parameter indexes
 * onto word positions in the parameter memory.
 */
#include "sim/KeyboardProtocol.h"
#include "model/SysExCodec.h"

#include <charconv>
#include <cmath>

namespace tovi::sim::protocol
{
    // The first byte carries bits 0–3 and each later byte seven more, so the shifts 4, 11, 18 and
    // 25 cover all 32 bits; 300 becomes 12, 18, 0, 0, 0.
    void encodeGroup (uint32 value, uint8* group) noexcept
    {
        group[0] = (uint8) (value & 0x0F);
        for (int i = 1; i < groupSize; ++i)
            group[i] = (uint8) ((value >> (4 + 7 * (i - 1))) & 0x7F);
    }

    uint32 decodeGroup (const uint8* group) noexcept
    {
        uint32 value = group[0] & 0x0Fu;
        for (int i = 1; i < groupSize; ++i)
            value |= (uint32) (group[i] & 0x7F) << (4 + 7 * (i - 1));
        return value;
    }

    uint8 checksum (const uint8* groups, int numGroups) noexcept
    {
        unsigned sum = 0;
        for (int i = 0; i < groupSize * numGroups; ++i)
            sum += groups[i];
        return (uint8) (sum & 0x7F);
    }

    float versionNumber (const uint8* text) noexcept
    {
        // Version texts are read exactly as the editor reads them, whatever the locale.
        return sysex::parseVersion (text);
    }

    bool isParam (int index) noexcept
    {
        return index >= 0 && index < numParams;
    }

    int wordCount (int index) noexcept
    {
        if (! isParam (index))      return 0;
        if (index < firstKeyGain)   return 32;      // user curves
        if (index < firstAssignment) return 1;
        return 2;
    }

    // The offsets follow the table in order: index 4 starts at word 128, index 43 at 167, and
    // index 73 at 227, whose two words end exactly at totalWords (229).
    int wordOffset (int index) noexcept
    {
        if (index < firstKeyGain)
            return 32 * juce::jmax (0, index);
        if (index < firstAssignment)
            return 32 * firstKeyGain + (index - firstKeyGain);
        return 32 * firstKeyGain + (firstAssignment - firstKeyGain) + 2 * (index - firstAssignment);
    }
}
