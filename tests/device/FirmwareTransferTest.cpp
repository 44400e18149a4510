/*
 * Runs FirmwareTransfer as a state machine against a boot loader that accepts every status. Each
 * handleStatus says what to send next, and takeNextBlock packs up to 32 words of the image and
 * flags progress. The tests check block sizes, progress offsets and byte order, and that any
 * non-zero status ends the upgrade.
 */
#include "device/FirmwareTransfer.h"

#include <gtest/gtest.h>

using namespace tovi;
using Next = FirmwareTransfer::Next;

namespace
{
    juce::MemoryBlock counting (size_t size)
    {
        // Byte i holds i & 0xFF, so the first word shows the packing order.
        juce::MemoryBlock image (size);
        for (size_t i = 0; i < size; ++i)
            image[i] = (char) (i & 0xFF);
        return image;
    }

    struct Sent
    {
        std::vector<int> wordCounts;
        std::vector<juce::uint32> progressAt;       // offsets after the blocks that show progress
        juce::uint32 firstWord = 0;
        int ends = 0;
    };

    // Runs a transfer with every status 0, as a boot loader that accepts everything.
    Sent runTransfer (size_t size)
    {
        FirmwareTransfer transfer;
        transfer.setImage (counting (size));
        // Starts as if the boot loader had just answered the init, so the first status asks for
        // the erase.
        transfer.setState (FirmwareTransfer::initExpected);

        Sent sent;
        EXPECT_EQ (transfer.handleStatus (0).next, Next::sendErase);

        // Each accepted status yields the next step; the end command is counted and the loop stops
        // at finish.
        for (auto step = transfer.handleStatus (0); step.next != Next::finish; step = transfer.handleStatus (0))
        {
            if (step.next == Next::sendEnd)
            {
                ++sent.ends;
                continue;
            }

            EXPECT_EQ (step.next, Next::sendBlock);
            juce::uint32 words[FirmwareTransfer::maxBlockWords] {};
            bool progress = false;
            sent.wordCounts.push_back (transfer.takeNextBlock (words, progress));
            if (sent.wordCounts.size() == 1)
                sent.firstWord = words[0];
            if (progress)
                sent.progressAt.push_back (transfer.getCurrentAddress());
        }

        return sent;
    }
}

TEST (FirmwareTransfer, Image300GoesOutAs32And32And11Words)
{
    const auto sent = runTransfer (300);
    // 300 bytes in 128-byte blocks are 128, 128 and 44 bytes, and 44 bytes are 11 words.
    EXPECT_EQ (sent.wordCounts, (std::vector<int> { 32, 32, 11 }));
    // Progress is expected at 256, after every second block, and at 300, after the last block.
    EXPECT_EQ (sent.progressAt, (std::vector<juce::uint32> { 256, 300 }));
    EXPECT_EQ (sent.ends, 1);
    EXPECT_EQ (sent.firstWord, 0x03020100u);        // least significant byte first
}

TEST (FirmwareTransfer, Image256GoesOutAsTwoFullBlocks)
{
    const auto sent = runTransfer (256);
    EXPECT_EQ (sent.wordCounts, (std::vector<int> { 32, 32 }));
    EXPECT_EQ (sent.progressAt, (std::vector<juce::uint32> { 256 }));
    EXPECT_EQ (sent.ends, 1);
}

TEST (FirmwareTransfer, ProgressEvery256BytesOf48000)
{
    const auto sent = runTransfer (48000);
    ASSERT_GE (sent.progressAt.size(), 2u);
    EXPECT_EQ (sent.progressAt[0], 256u);
    EXPECT_EQ (sent.progressAt[1], 512u);
    EXPECT_EQ (sent.progressAt.back(), 47872u);     // 48000 = 0xBB80 has bit 7 set: no progress after the last block
    // 48000 / 128 = 375 blocks.
    EXPECT_EQ (sent.wordCounts.size(), 375u);
}

TEST (FirmwareTransfer, AnyNonZeroStatusEndsTheUpgradeInEveryState)
{
    for (int state : { FirmwareTransfer::initExpected, FirmwareTransfer::eraseRequested,
                       FirmwareTransfer::sendingBlocks, FirmwareTransfer::endRequested })
    {
        SCOPED_TRACE (state);
        FirmwareTransfer transfer;
        transfer.setImage (counting (256));
        transfer.setState (state);

        const auto step = transfer.handleStatus (7);
        EXPECT_EQ (step.next, Next::finish);
        EXPECT_EQ (step.code, 7);
    }

    // A transfer never given a state answers every status with nothing.
    FirmwareTransfer idle;
    EXPECT_EQ (idle.handleStatus (0).next, Next::nothing);
    EXPECT_EQ (idle.handleStatus (7).next, Next::nothing);
}
