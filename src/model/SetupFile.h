#pragma once

#include "model/ParamTable.h"

#include <map>
#include <vector>

// A keyboard's setup as a standard .syx file: the write requests (command 9) for its
// parameters, one after another, so any SysEx tool can send the file as it is. Plain
// functions over bytes; nothing here touches the link or a page.
namespace tovi::setupfile
{
    using juce::uint32;

    struct Entry
    {
        int index = 0;
        std::vector<uint32> words;
    };

    // Files larger than this are refused unread; a whole setup takes about 2 KB.
    inline constexpr size_t maxFileSize = 64 * 1024;

    // The write request of each entry, in the given order. Entries that are not valid
    // write requests (unknown index, wrong word count) are left out.
    juce::MemoryBlock build (const std::vector<Entry>& entries);

    struct Parsed
    {
        juce::String error;             // empty when the whole file passed
        std::vector<Entry> entries;     // what to write, in file order (empty on error)
        std::vector<int> skipped;       // parameters the connected firmware does not have
        bool ok() const noexcept        { return error.isEmpty(); }
    };

    // Checks every message before anything may be sent: frame, header, command, index,
    // word count, value bytes, checksum, end byte, then the same value checks as a page's
    // write for `firmwareVersion`. The first failing message is named in `error` by its
    // number (from 1) and the reason. Parameters the firmware does not have (outside its
    // read order, readorder::wholeKeyboard) are moved to `skipped`, not written.
    Parsed parse (const void* data, size_t size, float firmwareVersion);

    // A setup file from disk, read and parsed as above. A missing, oversized or unreadable
    // file is refused in `error`, and so is one that holds nothing this firmware has.
    Parsed load (const juce::File& file, float firmwareVersion);

    // "userCurve1, keyGain5, ..." for the message that lists skipped parameters.
    juce::String describe (const std::vector<int>& indexes);

    // What to tell the user about parameters that were skipped; empty when none were.
    juce::String skippedText (const std::vector<int>& skipped);

    // The writes of a parsed file: each parameter once, where it first appears, with the
    // words it is given last.
    struct WritePlan
    {
        std::vector<int> order;
        std::map<int, std::vector<uint32>> words;
    };

    WritePlan planWrites (const std::vector<Entry>& entries);

    // The firmware versions a setup can be read for, newest first.
    const juce::StringArray& firmwareVersions();

    // The newest firmware whose checks the whole file passes without skipping any of its
    // parameters, else the newest it passes at all; the first check's complaint when the
    // file passes none (as `error`). `entries` are the file's parameters as checked for the
    // chosen firmware.
    struct FirmwareChoice
    {
        juce::String firmware, error;
        std::vector<Entry> entries;
    };

    FirmwareChoice chooseFirmware (const juce::MemoryBlock& data);

    // A file from disk, refused as load() refuses it (missing, oversized, unreadable), else
    // read for the firmware chooseFirmware picks.
    FirmwareChoice loadForAnyFirmware (const juce::File& file);
}
