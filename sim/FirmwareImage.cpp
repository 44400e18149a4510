/*
 * Makes repeatable fake firmware images, and the modulo-256 byte sum they are checked with.
 */
#include "sim/FirmwareImage.h"

namespace tovi::sim
{
    juce::MemoryBlock makeFirmwareImage (size_t size, const juce::String& version, juce::uint32 firstWord)
    {
        juce::MemoryBlock image (size, true);
        auto* bytes = static_cast<juce::uint8*> (image.getData());

        juce::uint32 state = 0x12345678u;
        for (size_t i = 0; i < size; ++i)
        {
            // Each byte takes the top byte of the next linear congruential state.
            state = state * 1664525u + 1013904223u;
            bytes[i] = (juce::uint8) (state >> 24);
        }

        // firstWord goes in low byte first: 0x20005000 gives 00 50 00 20. Images shorter than four
        // bytes take only what fits.
        for (size_t i = 0; i < 4 && i < size; ++i)
            bytes[i] = (juce::uint8) (firstWord >> (8 * i));

        constexpr size_t versionOffset = 0xBF00;
        if (size >= versionOffset + 4 && version.length() >= 3)
        {
            bytes[versionOffset] = 0;
            bytes[versionOffset + 1] = (juce::uint8) version[2];
            bytes[versionOffset + 2] = '.';
            bytes[versionOffset + 3] = (juce::uint8) version[0];
        }

        return image;
    }

    int byteSum (const juce::MemoryBlock& image)
    {
        int sum = 0;
        for (size_t i = 0; i < image.getSize(); ++i)
            sum = (sum + (juce::uint8) image[i]) & 0xFF;
        return sum;
    }
}
