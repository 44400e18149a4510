#pragma once

#include <juce_core/juce_core.h>

// A message to or from the keyboard in the editor's words, for the MIDI monitor: what the
// editor asked ("read Note interval time"), what the keyboard answered ("Note interval time
// is 60 ms"), what the player played ("Note on C3, velocity 87, channel 1"). A read's reply
// names no parameter, so it is read with the request before it: one TrafficWords follows one
// link's messages in the order they went.
namespace tovi
{
    class TrafficWords final
    {
    public:
        enum class Kind { editor, played, other };

        // What the message is: the editor's own requests and the keyboard's replies, what is
        // played (channel messages), anything else.
        static Kind kindOf (const juce::uint8* bytes, int size) noexcept;

        juce::String describe (bool toKeyboard, const juce::uint8* bytes, int size);

        // One monitor line: "  1234.5 ms  →  F0 00 20 …  read Note interval time".
        static juce::String lineOf (double timeMs, bool toKeyboard, const juce::String& hex, const juce::String& words);

        // The bytes in hexadecimal; past maxShown of them, the first ones, "…" and the last.
        static juce::String hex (const juce::uint8* bytes, int size, int maxShown = 24);

    private:
        juce::String request (const juce::uint8* bytes, int size);
        juce::String reply (const juce::uint8* bytes, int size);
        static juce::String played (const juce::uint8* bytes, int size);

        int readIndex = -1, readWords = 0, writeIndex = -1;
        float firmwareVersion = 0.0f;
    };
}
