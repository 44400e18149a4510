/*
 * push filters and queues messages from any thread, and handleAsyncUpdate drains the queue on the
 * message thread and hands each message to the listeners.
 */
#include "device/ChannelMessageRelay.h"

namespace tovi
{
    ChannelMessageRelay::~ChannelMessageRelay()
    {
        // No callback is left pending for a destroyed relay.
        cancelPendingUpdate();
    }

    bool ChannelMessageRelay::push (const juce::MidiMessage& message)
    {
        const auto size = message.getRawDataSize();
        const auto status = size > 0 ? message.getRawData()[0] : 0;
        // Only status bytes 0x80 to 0xEF pass. Empty, data-byte and system messages give false.
        if (status < 0x80 || status >= 0xF0)
            return false;

        {
            const std::lock_guard<std::mutex> guard (lock);
            // A full list drops the message, yet push still returns true and triggers.
            if (waiting.size() < capacity)
                waiting.push_back (message);
        }

        triggerAsyncUpdate();
        return true;
    }

    void ChannelMessageRelay::handleAsyncUpdate()
    {
        std::vector<juce::MidiMessage> messages;
        {
            const std::lock_guard<std::mutex> guard (lock);
            // The lock is held only for the swap, not while listeners run.
            messages.swap (waiting);
        }

        for (auto& m : messages)
            listeners.call ([&m] (Listener& l) { l.channelMessageReceived (m); });
    }
}
