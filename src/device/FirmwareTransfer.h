#pragma once

#include <juce_core/juce_core.h>

namespace tovi
{
    // The boot loader's side of an upgrade as a state machine over its status replies:
    // init, erase, blocks of 128 bytes, end of programming. It decides what the link sends
    // next and holds the image being sent; it sends nothing and shows nothing itself.
    // The device link owns it and calls it with its lock held.
    class FirmwareTransfer final
    {
    public:
        enum State
        {
            idle            = 0,    // no transfer
            initExpected    = 1,    // boot loader identified, init acknowledge expected
            eraseRequested  = 2,
            sendingBlocks   = 3,
            endRequested    = 4
        };

        static constexpr int blockBytes = 128;
        static constexpr int maxBlockWords = blockBytes / 4;

        // What the link does after a status reply.
        enum class Next { nothing, sendErase, sendBlock, sendEnd, finish };

        struct Step
        {
            Next next = Next::nothing;
            int code = 0;           // the upgrade's result when next is finish
        };

        // The verified image, handed over by value. Its size is a whole number of words.
        void setImage (juce::MemoryBlock image);
        size_t getImageSize() const noexcept                { return image.getSize(); }
        bool hasImage() const noexcept                      { return image.getSize() > 0; }

        int getState() const noexcept                       { return state; }
        void setState (int newState) noexcept               { state = newState; }
        juce::uint32 getCurrentAddress() const noexcept     { return currentAddress; }

        // A status reply (0 = done). Every non-zero status ends the upgrade with it, in
        // every state: the boot loader does not go on after a refused init or erase.
        Step handleStatus (int status);

        // Fills the next block's words (each four image bytes, least significant first) and
        // moves past them. Returns the word count; showProgress is set when the offset is
        // now a multiple of 256.
        int takeNextBlock (juce::uint32* words, bool& showProgress);

    private:
        juce::MemoryBlock image;
        int state = idle;
        juce::uint32 currentAddress = 0;
    };
}
