#pragma once

#include <juce_core/juce_core.h>

// The one way the editor and the command line write a file the user relies on (setups,
// backups, kept edits): whole or not at all. The bytes go to a temporary file beside the
// target, which is written, flushed to the disk and checked, then renamed over the target.
// A failure leaves the target as it was and removes the temporary file. Any thread.
namespace tovi::files
{
    // Ok, or why the file was not written, in words for the user.
    juce::Result writeWhole (const juce::File& target, const void* data, size_t size);

    inline juce::Result writeWhole (const juce::File& target, const juce::MemoryBlock& bytes)
    {
        return writeWhole (target, bytes.getData(), bytes.getSize());
    }

    // The same write, but a failure says only why ("the disk may be full"), for a caller that
    // names the file in a sentence of its own.
    juce::Result writeWholeSayingWhy (const juce::File& target, const void* data, size_t size);

    inline juce::Result writeWholeSayingWhy (const juce::File& target, const juce::MemoryBlock& bytes)
    {
        return writeWholeSayingWhy (target, bytes.getData(), bytes.getSize());
    }

    // A write past the process's file-size limit (ulimit -f) then fails and is reported as one
    // on a full disk is, instead of ending the program (POSIX sends SIGXFSZ) with the user's
    // edits. The editor and the command line call it once, at start.
    void failWritesPastTheSizeLimit();
}
