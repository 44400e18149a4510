#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_events/juce_events.h>

#include <mutex>
#include <vector>

namespace tovi
{
    // Hands the keyboard's channel messages (notes, controllers, aftertouch, pitch bend) from
    // the MIDI input thread to the message thread. The input thread only appends to a list
    // under a lock of its own and asks for a callback: it never waits for the message thread,
    // so a flood of notes cannot hold up a SysEx reply behind it.
    class ChannelMessageRelay final : private juce::AsyncUpdater
    {
    public:
        struct Listener
        {
            virtual ~Listener() = default;
            // Message thread, in the order the messages came.
            virtual void channelMessageReceived (const juce::MidiMessage& message) = 0;
        };

        ~ChannelMessageRelay() override;

        // Message thread.
        void addListener (Listener* listener)           { listeners.add (listener); }
        void removeListener (Listener* listener)        { listeners.remove (listener); }

        // Any thread: true when the message is a channel message and was taken.
        bool push (const juce::MidiMessage& message);

        // Messages waiting at most; more are dropped (a stalled message thread must not let
        // the list grow without end).
        static constexpr size_t capacity = 4096;

    private:
        void handleAsyncUpdate() override;

        std::mutex lock;
        std::vector<juce::MidiMessage> waiting;
        juce::ListenerList<Listener> listeners;
    };
}
