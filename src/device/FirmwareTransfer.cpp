/*
 * Drives a firmware transfer from the keyboard's status replies. handleStatus moves from init to
 * erase, then to sending blocks, then to end and finish, and returns what to send next.
 * takeNextBlock packs the next block of the image into little-endian words and advances
 * currentAddress. handleStatus reads that address to know when the blocks are done, so each
 * block's status must come back before the next block is taken.
 */
#include "device/FirmwareTransfer.h"

namespace tovi
{
    void FirmwareTransfer::setImage (juce::MemoryBlock newImage)
    {
        image = std::move (newImage);
        // A new image starts from its first byte.
        currentAddress = 0;
    }

    FirmwareTransfer::Step FirmwareTransfer::handleStatus (int status)
    {
        if (state == idle)
            return {};

        // Any non-zero status finishes the transfer with that code, whatever the state.
        if (status != 0)
            return { Next::finish, status };

        switch (state)
        {
            case initExpected:
                state = eraseRequested;
                return { Next::sendErase, 0 };

            case eraseRequested:
                currentAddress = 0;
                // Without an image, the erase goes straight to end.
                if (! hasImage())
                {
                    state = endRequested;
                    return { Next::sendEnd, 0 };
                }
                state = sendingBlocks;
                return { Next::sendBlock, 0 };

            case sendingBlocks:
                // Blocks go on while takeNextBlock has not yet reached the image's end.
                if (currentAddress < image.getSize())
                    return { Next::sendBlock, 0 };
                state = endRequested;
                return { Next::sendEnd, 0 };

            case endRequested:
                return { Next::finish, 0 };

            default:
                return {};
        }
    }

    int FirmwareTransfer::takeNextBlock (juce::uint32* words, bool& showProgress)
    {
        const auto size = image.getSize();
        const auto remaining = currentAddress < size ? size - currentAddress : 0;
        // At most blockBytes bytes, fewer for the last block and none past the end.
        const auto count = (int) juce::jmin ((size_t) blockBytes, remaining);

        // Only whole words go out; verified images never leave a partial one.
        const auto* bytes = static_cast<const juce::uint8*> (image.getData()) + currentAddress;
        const auto wordCount = count / 4;

        for (int k = 0; k < wordCount; ++k)
            words[k] = (juce::uint32) bytes[4 * k] | ((juce::uint32) bytes[4 * k + 1] << 8)
                       | ((juce::uint32) bytes[4 * k + 2] << 16) | ((juce::uint32) bytes[4 * k + 3] << 24);

        // Advances by count, including any trailing bytes not packed into a word.
        currentAddress += (juce::uint32) count;
        // Progress is flagged only when bytes went out and bit 0x80 of the new address is clear.
        // For example, address 0x100 shows progress and 0x180 does not.
        showProgress = count > 0 && (currentAddress & 0x80u) == 0;
        return wordCount;
    }
}
