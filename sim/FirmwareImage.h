#pragma once

#include <juce_core/juce_core.h>

namespace tovi::sim
{
    // A firmware image the simulated boot loader accepts: a valid first word, the version
    // bytes at 0xBF00 (zero, digit after the point, point, digit before it) and a fixed
    // pseudo-random filling, so that the same size and version always give the same bytes.
    // Images shorter than 0xBF04 bytes carry no version.
    juce::MemoryBlock makeFirmwareImage (size_t size, const juce::String& version = "1.7",
                                         juce::uint32 firstWord = 0x20005000u);

    // The sum of every byte, modulo 256: what the server announces as the checksum.
    int byteSum (const juce::MemoryBlock& image);
}
