#pragma once

#include <juce_core/juce_core.h>

#include <deque>
#include <atomic>
#include <mutex>
#include <vector>

namespace tovi
{
    // What went to the keyboard and came from it, newest last, for the MIDI monitor and the
    // report for support: the link records every message it sends and every one its input
    // delivers. Bounded: past the capacity the oldest go, so a flood of notes keeps the
    // memory flat. Recording copies the bytes under a short lock of its own and does nothing
    // else, so any thread records (the MIDI input thread, the link's sends) at almost no cost;
    // the words for a message are found only when a monitor shows it.
    class MidiTraffic final
    {
    public:
        enum class Direction { toKeyboard, fromKeyboard };

        struct Entry
        {
            juce::int64 number = 0;         // counts from 1 over the traffic's life
            double timeMs = 0.0;            // since the traffic began
            Direction direction = Direction::toKeyboard;
            std::vector<juce::uint8> bytes;     // the first maxBytesKept of them
            int size = 0;                       // the whole message's
        };

        // A longer message (no Tovi sends one) keeps its start, so one entry stays small.
        static constexpr int maxBytesKept = 512;

        explicit MidiTraffic (size_t capacity = 4000);

        // Any thread.
        void record (Direction direction, const void* data, int size);

        // The entries after `number` still held, oldest first (0: all of them).
        std::vector<Entry> since (juce::int64 number) const;
        juce::int64 getLastNumber() const;
        size_t getCapacity() const noexcept             { return capacity; }

        // Forgets every entry; the numbers go on counting.
        void clear();

        // Also writes every message to the log (juce::Logger: the run's log file in the editor,
        // standard error in the command line), for support; off by default.
        void setLogging (bool shouldLog) noexcept       { logging = shouldLog; }
        bool isLogging() const noexcept                 { return logging; }

    private:
        const size_t capacity;
        const double startMs;
        mutable std::mutex lock;
        std::deque<Entry> entries;
        juce::int64 lastNumber = 0;
        std::atomic<bool> logging { false };

        JUCE_DECLARE_NON_COPYABLE (MidiTraffic)
    };

    class TrafficWords;

    // One entry as the monitor prints it (time, direction, bytes, meaning); `words` follows
    // the entries in order, so that a reply is read with its request.
    juce::String monitorLine (const MidiTraffic::Entry& entry, TrafficWords& words);
}
