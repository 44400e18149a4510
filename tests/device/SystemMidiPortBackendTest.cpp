#include "device/SystemMidiPortBackend.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <unistd.h>

using namespace tovi;

namespace
{
    // Whatever the process writes to its standard error while `action` runs.
    juce::String stderrDuring (const std::function<void()>& action)
    {
        const auto capture = juce::File::createTempFile ("stderr");
        const auto fd = ::open (capture.getFullPathName().toRawUTF8(), O_CREAT | O_RDWR | O_TRUNC, 0600);
        std::fflush (stderr);
        const auto saved = ::dup (2);
        ::dup2 (fd, 2);

        action();

        std::fflush (stderr);
        ::dup2 (saved, 2);
        ::close (saved);
        ::close (fd);

        const auto text = capture.loadFileAsString();
        capture.deleteFile();
        return text;
    }

    bool hasSequencer()     { return ::access ("/dev/snd/seq", R_OK | W_OK) == 0; }
}

// The scan asks every second; alsa-lib's own error lines must not reach the terminal.
TEST (SystemMidiPorts, AskingWhetherMidiIsAvailablePrintsNothing)
{
    SystemMidiPortBackend ports;
    juce::String first, second;

    EXPECT_EQ (stderrDuring ([&] { first = ports.getUnavailableReason(); second = ports.getUnavailableReason(); }), "");
    EXPECT_EQ (first, second);

    if (hasSequencer())
    {
        EXPECT_EQ (first, "");
    }
    else
    {
        EXPECT_TRUE (first.startsWith ("the ALSA sequencer cannot be opened (")) << first;

        // What the scan avoids by asking first: every listing prints alsa-lib's complaint.
        EXPECT_TRUE (stderrDuring ([&] { ports.getInputNames(); }).contains ("ALSA lib"));
    }
}
