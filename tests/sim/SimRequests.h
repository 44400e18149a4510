/*
 * Builds the byte lists that the simulated keyboard's tests send. Editor-style requests are
 * encoded through the shared SysEx codec and then framed. Raw bodies can be placed behind the
 * header by hand. Firmware images are cut into the word blocks that a boot loader takes. Every
 * request helper fills a Request and goes through request(), so one codec path serves all of them.
 */
#pragma once

#include "model/ConfirmationCodes.h"
#include "model/ParamTable.h"
#include "model/SysExCodec.h"

#include <gtest/gtest.h>
#include <vector>

// Requests as the editor builds them, and raw byte lists, for the simulator's tests.
namespace tovi::sim::testing
{
    using Bytes = std::vector<juce::uint8>;

    inline Bytes bytesOf (const juce::MemoryBlock& block)
    {
        const auto* data = static_cast<const juce::uint8*> (block.getData());
        return { data, data + block.getSize() };
    }

    inline Bytes request (const sysex::Request& r)
    {
        juce::uint8 body[sysex::bufferSize];
        int length = 0;
        // A nonzero status from buildBody fails the calling test but does not stop it, and the
        // frame is still built from whatever length was set.
        EXPECT_EQ (sysex::buildBody (r, body, length), 0);
        return bytesOf (sysex::frame (body, length));
    }

    inline Bytes identityRequest()                          { return request ({ sysex::cmdIdentity }); }
    // The word count comes from the parameter table, so a read asks for exactly the number of
    // words that parameter holds.
    inline Bytes readRequest (int index)                    { return request ({ sysex::cmdReadParam, index, nullptr, params::getWordCount (index) }); }
    inline Bytes commandRequest (juce::uint8 code)          { return request ({ code }); }

    inline Bytes writeRequest (int index, const std::vector<juce::uint32>& words)
    {
        return request ({ sysex::cmdWriteParam, index, words.data(), (int) words.size() });
    }

    inline Bytes blockRequest (const std::vector<juce::uint32>& words)
    {
        return request ({ sysex::cmdFirmwareBlock, 0, words.data(), (int) words.size() });
    }

    inline Bytes factoryResetRequest (float firmwareVersion)
    {
        // Only the firmware version field is filled; the index, data pointer and count stay empty.
        return request ({ sysex::cmdFactoryReset, 0, nullptr, 0, firmwareVersion });
    }

    // Any body between the header and F7.
    inline Bytes rawRequest (std::initializer_list<juce::uint8> afterHeader)
    {
        Bytes bytes (std::begin (sysex::header), std::end (sysex::header));
        bytes.insert (bytes.end(), afterHeader);
        bytes.push_back (0xF7);
        return bytes;
    }

    // A firmware image the boot loader accepts: a plausible first word and the version
    // digits at 0xBF00, every other byte counting up.
    inline Bytes firmwareImage (char major, char minor, size_t size = 0xBF80)
    {
        Bytes image (size);
        // Each byte starts as the low 8 bits of i * 7, so byte 40 is 280 mod 256 = 24. The first
        // word and the version bytes then overwrite their places.
        for (size_t i = 0; i < size; ++i)
            image[i] = (juce::uint8) (i * 7);

        const juce::uint8 firstWord[] { 0x00, 0x50, 0x00, 0x20 };     // 0x20005000
        std::copy (std::begin (firstWord), std::end (firstWord), image.begin());

        // Images shorter than 0xBF04 bytes get no version bytes at all. An image of 0xBF00 bytes,
        // for example, ends right where they would start.
        if (size >= 0xBF04)
        {
            image[0xBF00] = 0;
            image[0xBF01] = (juce::uint8) minor;
            image[0xBF02] = '.';
            image[0xBF03] = (juce::uint8) major;
        }

        return image;
    }

    // Image bytes from `offset`, up to 128, as the words of one block.
    inline std::vector<juce::uint32> blockWords (const Bytes& image, size_t offset)
    {
        std::vector<juce::uint32> words;
        // Four bytes make one word, lowest byte first, so the bytes 00 50 00 20 give 0x20005000. A
        // block holds at most 32 words (128 bytes), and a tail of fewer than four bytes after the
        // last full word is dropped.
        for (size_t i = offset; i + 3 < image.size() && i < offset + 128; i += 4)
            words.push_back ((juce::uint32) image[i] | ((juce::uint32) image[i + 1] << 8)
                             | ((juce::uint32) image[i + 2] << 16) | ((juce::uint32) image[i + 3] << 24));
        return words;
    }
}
