/*
 * Turns parameter entries into a .syx file of write requests and back. build frames each entry
 * through the codec. parse walks the bytes message by message, handing each to checkMessage, which
 * rebuilds an Entry or returns why it refuses it. Only once every message has passed are the
 * entries split by the firmware's read order. load and loadForAnyFirmware share readSetupBytes,
 * then parse for one firmware or let chooseFirmware try each listed version, newest first.
 */
#include "model/SetupFile.h"
#include "model/ModelTexts.h"
#include "model/ReadOrder.h"
#include "model/SysExCodec.h"

#include <algorithm>

namespace tovi::setupfile
{
    // Each appended message is the body plus F0 and F7, so length + 2 bytes. An entry that
    // buildBody refuses (invalid index or word count) adds nothing and leaves no gap.
    juce::MemoryBlock build (const std::vector<Entry>& entries)
    {
        juce::MemoryBlock file;

        for (const auto& entry : entries)
        {
            sysex::Request request;
            request.code = sysex::cmdWriteParam;
            request.index = entry.index;
            request.values = entry.words.data();
            request.count = (int) entry.words.size();

            juce::uint8 body[sysex::bufferSize];
            int length = 0;
            if (sysex::buildBody (request, body, length) == sysex::ok)
                file.append (sysex::frame (body, length).getData(), (size_t) length + 2);
        }

        return file;
    }

    namespace
    {
        // A write request: F0, five header bytes, command, index, count, five bytes per
        // word, checksum, F7.
        constexpr int indexOffset = sysex::commandOffset + 1;
        constexpr int countOffset = sysex::commandOffset + 2;
        constexpr int groupsOffset = sysex::commandOffset + 3;

        // Groups start at byte 9, and the checksum and F7 follow the last one: a word count of 1
        // gives 9 + 5 + 2 = 16 bytes.
        constexpr size_t messageLength (int count) noexcept   { return (size_t) (groupsOffset + sysex::groupSize * count + 2); }

        // Checks in the order the bytes arrive and returns the first complaint, so entry is
        // meaningful only when the returned text is empty. The header comparison covers F0 as
        // well, since F0 is the header's first byte.
        juce::String checkMessage (const juce::uint8* m, size_t length, float firmwareVersion, Entry& entry)
        {
            if (length < (size_t) sysex::headerSize || ! std::equal (sysex::header, sysex::header + sysex::headerSize, m))
                return modelTexts::wrongHeader();
            if (length <= (size_t) countOffset)
                return modelTexts::tooShortForWrite();
            if (m[sysex::commandOffset] != sysex::cmdWriteParam)
                return modelTexts::notAWrite ((int) m[sysex::commandOffset]);

            const int index = m[indexOffset];
            if (! params::isValidIndex (index))
                return modelTexts::indexAbove (index, params::numParams - 1);

            const int count = m[countOffset];
            if (count != params::getWordCount (index))
                return modelTexts::wrongWordCount (count, params::getName (index), params::getWordCount (index));
            if (length != messageLength (count))
                return modelTexts::wrongLength ((int) length, (int) messageLength (count));

            entry.index = index;
            entry.words.resize ((size_t) count);

            for (int w = 0; w < count; ++w)
            {
                const auto* group = m + groupsOffset + sysex::groupSize * w;
                entry.words[(size_t) w] = sysex::decodeValue (group);

                // decodeValue drops the high bits of each byte, so several byte patterns give the
                // same word. Encoding it again and comparing refuses all but the codec's own
                // pattern: a first byte of 0x1F decodes like 0x0F but fails here.
                juce::uint8 again[sysex::groupSize];
                sysex::encodeValue (entry.words[(size_t) w], again);
                if (! std::equal (again, again + sysex::groupSize, group))
                    return modelTexts::malformedValue (w + 1);
            }

            // The groups are now known to be the codec's own encoding, so the checksum of the
            // decoded words equals the received bytes' sum modulo 128.
            if (m[groupsOffset + sysex::groupSize * count] != sysex::checksum (entry.words.data(), count))
                return modelTexts::checksumMismatch();

            const auto validation = params::validateParam (entry.words.data(), index, count, firmwareVersion);
            if (validation.code != 0)
                return modelTexts::refusedValue (params::getName (index), validation.message);

            return {};
        }
    }

    Parsed parse (const void* data, size_t size, float firmwareVersion)
    {
        Parsed result;
        // The read order is applied only after every message has passed, so a parameter this
        // firmware lacks must still be a well-formed, valid write.
        const auto supported = readorder::wholeKeyboard (firmwareVersion);

        if (data == nullptr || size == 0)
        {
            result.error = modelTexts::fileIsEmpty();
            return result;
        }
        if (size > maxFileSize)
        {
            result.error = modelTexts::setupTooLarge ((juce::int64) size);
            return result;
        }

        const auto* bytes = static_cast<const juce::uint8*> (data);
        std::vector<Entry> entries;
        size_t pos = 0;

        for (int number = 1; pos < size; ++number)
        {
            // Returns a copy of result with only the error set. The checked entries sit in the
            // local vector, so a refused file yields no entries. number counts messages from 1.
            const auto fail = [&] (const juce::String& reason)
            {
                result.error = modelTexts::messageFault (number, reason);
                return result;
            };

            if (bytes[pos] != 0xF0)
                return fail (number == 1 ? modelTexts::notSysEx() : modelTexts::strayBytes());

            const auto* end = std::find (bytes + pos + 1, bytes + size, (juce::uint8) 0xF7);
            if (end == bytes + size)
                return fail (modelTexts::truncated());

            const auto length = (size_t) (end - (bytes + pos)) + 1;

            // A byte of 0x80 or above between F0 and F7, such as another F0, means one message
            // stopped and the next began before its end.
            for (size_t i = 1; i + 1 < length; ++i)
                if (bytes[pos + i] >= 0x80)
                    return fail (modelTexts::truncatedBeforeNext());

            Entry entry;
            const auto reason = checkMessage (bytes + pos, length, firmwareVersion, entry);
            if (reason.isNotEmpty())
                return fail (reason);

            entries.push_back (std::move (entry));
            pos += length;
        }

        // Entries the firmware has keep file order; the others are listed once each in skipped, in
        // the order first met.
        for (auto& entry : entries)
        {
            if (std::find (supported.begin(), supported.end(), entry.index) != supported.end())
                result.entries.push_back (std::move (entry));
            else if (std::find (result.skipped.begin(), result.skipped.end(), entry.index) == result.skipped.end())
                result.skipped.push_back (entry.index);
        }

        return result;
    }

    juce::String describe (const std::vector<int>& indexes)
    {
        juce::StringArray names;
        for (auto index : indexes)
            names.add (params::getName (index));
        return names.joinIntoString (", ");
    }

    // A setup file's bytes, or why they cannot be had: missing, too large or unreadable.
    static juce::String readSetupBytes (const juce::File& file, juce::MemoryBlock& data)
    {
        if (! file.existsAsFile())
            return modelTexts::fileDoesNotExist();
        if (file.getSize() > (juce::int64) maxFileSize)
            return modelTexts::setupTooLarge (file.getSize());
        if (! file.loadFileAsData (data))
            return modelTexts::fileNotRead();
        return {};
    }

    Parsed load (const juce::File& file, float firmwareVersion)
    {
        juce::MemoryBlock data;
        Parsed refused;
        refused.error = readSetupBytes (file, data);
        if (! refused.ok())
            return refused;

        auto parsed = parse (data.getData(), data.getSize(), firmwareVersion);
        // A file that passes yet leaves nothing to write is refused. The error names the skipped
        // parameters if there are any, else says the file holds none; skipped stays filled either
        // way.
        if (parsed.ok() && parsed.entries.empty())
        {
            const auto skipped = skippedText (parsed.skipped);
            parsed.error = skipped.isNotEmpty() ? skipped : modelTexts::setupHoldsNoParameter();
        }
        return parsed;
    }

    juce::String skippedText (const std::vector<int>& skipped)
    {
        return skipped.empty() ? juce::String()
                               : modelTexts::parametersSkipped (describe (skipped));
    }

    WritePlan planWrites (const std::vector<Entry>& entries)
    {
        WritePlan plan;
        for (const auto& entry : entries)
        {
            // order keeps each index's first place, and the map assignment lets a later entry's
            // words replace earlier ones. For example, entries for 5, 3, 5 give the order 5, 3,
            // with the second 5's words.
            if (plan.words.count (entry.index) == 0)
                plan.order.push_back (entry.index);
            plan.words[entry.index] = entry.words;
        }
        return plan;
    }

    const juce::StringArray& firmwareVersions()
    {
        static const juce::StringArray versions { "1.6", "1.55", "1.35", "1.25", "1.15", "1.1" };
        return versions;
    }

    FirmwareChoice chooseFirmware (const juce::MemoryBlock& data)
    {
        FirmwareChoice choice;
        for (auto& version : firmwareVersions())
        {
            const auto number = version.getFloatValue();
            auto parsed = parse (data.getData(), data.getSize(), number);
            // The first failure is kept, and only while no firmware is chosen, so when all fail
            // the error is the newest version's complaint.
            if (! parsed.ok())
            {
                if (choice.error.isEmpty() && choice.firmware.isEmpty())
                    choice.error = parsed.error;
                continue;
            }

            if (parsed.entries.empty())
                continue;

            // A version that skips nothing wins at once. Otherwise the newest one that keeps some
            // entries is held, and assigning it clears any earlier error.
            if (parsed.skipped.empty())
                return { version, {}, std::move (parsed.entries) };
            if (choice.firmware.isEmpty())
                choice = { version, {}, std::move (parsed.entries) };
        }

        if (choice.firmware.isEmpty() && choice.error.isEmpty())
            choice.error = modelTexts::setupHoldsNoToviParameter();
        return choice;
    }

    FirmwareChoice loadForAnyFirmware (const juce::File& file)
    {
        juce::MemoryBlock data;
        FirmwareChoice refused;
        refused.error = readSetupBytes (file, data);
        if (refused.error.isNotEmpty())
            return refused;

        return chooseFirmware (data);
    }
}
