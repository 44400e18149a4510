/*
 * Keeps a bounded, numbered record of MIDI messages in both directions, and turns one entry into a
 * monitor line. record takes the time and copies the bytes before it takes the lock, then numbers
 * and stores the entry under the lock, so the numbers held are always consecutive. since finds
 * entries by that number. clear empties the deque but keeps the counter, so a reader holding an
 * old number only gets newer entries.
 */
#include "device/MidiTraffic.h"
#include "model/TrafficWords.h"

namespace tovi
{
    // A capacity of 0 becomes 1, so record's pop before push always leaves room for the new entry.
    MidiTraffic::MidiTraffic (size_t capacityToKeep)
        : capacity (juce::jmax ((size_t) 1, capacityToKeep)),
          startMs (juce::Time::getMillisecondCounterHiRes())
    {
    }

    void MidiTraffic::record (Direction direction, const void* data, int size)
    {
        if (data == nullptr || size <= 0)
            return;

        Entry entry;
        entry.timeMs = juce::Time::getMillisecondCounterHiRes() - startMs;
        entry.direction = direction;
        entry.size = size;
        // At most maxBytesKept bytes are copied while size keeps the full length; for example, a
        // 600-byte message stores 512 bytes and a size of 600.
        entry.bytes.assign (static_cast<const juce::uint8*> (data), static_cast<const juce::uint8*> (data) + juce::jmin (size, maxBytesKept));

        if (logging)
            juce::Logger::writeToLog ((direction == Direction::toKeyboard ? "MIDI to the Tovi: " : "MIDI from the Tovi: ")
                                      + juce::String::toHexString (entry.bytes.data(), (int) entry.bytes.size())
                                      + (size > maxBytesKept ? " ... (" + juce::String (size) + " bytes)" : juce::String()));

        const std::lock_guard<std::mutex> guard (lock);
        entry.number = ++lastNumber;
        if (entries.size() >= capacity)
            entries.pop_front();
        entries.push_back (std::move (entry));
    }

    std::vector<MidiTraffic::Entry> MidiTraffic::since (juce::int64 number) const
    {
        const std::lock_guard<std::mutex> guard (lock);
        if (entries.empty() || entries.back().number <= number)
            return {};

        // The numbers are consecutive, so the first one wanted is found by arithmetic.
        const auto first = juce::jmax ((juce::int64) 0, number + 1 - entries.front().number);
        return { entries.begin() + (std::ptrdiff_t) first, entries.end() };
    }

    juce::int64 MidiTraffic::getLastNumber() const
    {
        const std::lock_guard<std::mutex> guard (lock);
        return lastNumber;
    }

    void MidiTraffic::clear()
    {
        const std::lock_guard<std::mutex> guard (lock);
        entries.clear();
    }

    juce::String monitorLine (const MidiTraffic::Entry& entry, TrafficWords& words)
    {
        const auto toKeyboard = entry.direction == MidiTraffic::Direction::toKeyboard;
        const auto* bytes = entry.bytes.data();
        const auto kept = (int) entry.bytes.size();
        return TrafficWords::lineOf (entry.timeMs, toKeyboard, TrafficWords::hex (bytes, kept), words.describe (toKeyboard, bytes, kept));
    }
}
