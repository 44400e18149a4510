// What the MIDI monitor costs: reading all 73 parameters through the editor's content with
// the monitor's window closed, then open (its view taking the link's traffic ten times a
// second on the message thread), on a simulated keyboard that answers at once and on one
// that answers 1 ms late; then the monitor's memory under a flood of notes for a minute's
// worth of traffic. Prints medians and ratios. Run it under Xvfb.

#include "BenchSupport.h"
#include "app/MainContent.h"
#include "app/MidiMonitor.h"
#include "device/MidiController.h"

#include <cstdio>

#include "support/WindowManagerAtoms.h"

using namespace tovi;
using namespace tovi::bench;

namespace
{
    constexpr int runs = 9;

    juce::int64 residentKiB()
    {
        juce::StringArray lines;
        lines.addLines (juce::File ("/proc/self/status").loadFileAsString());
        for (auto& line : lines)
            if (line.startsWith ("VmRSS:"))
                return line.fromFirstOccurrenceOf (":", false, false).trim().getLargeIntValue();
        return 0;
    }
}

int main()
{
    tovi::test::prepareWindowManagerAtoms();
    juce::ScopedJuceInitialiser_GUI juce;

    for (const auto delayMs : { 0, 1 })
    {
        SimulatedWorld rig;
        rig.simulated->setReplyDelay (delayMs);
        auto content = startConnectedContent (rig);
        if (content == nullptr)
            return 1;

        const auto closed = timeReadAlls (*content, runs);
        content->showMidiMonitor();
        const auto open = timeReadAlls (*content, runs);
        if (closed.empty() || open.empty())
            return 1;

        std::printf ("read all, replies %d ms late, median of %d runs: monitor closed %.2f ms, open %.2f ms, ratio %.2f (%d lines shown)\n",
                     delayMs, runs, median (closed), median (open), median (open) / median (closed),
                     content->getMidiMonitor()->getView().getNumShownLines());
    }

    // A minute of a player at 1,000 notes a second, recorded and shown.
    {
        MidiTraffic traffic;
        MidiMonitorView view (traffic);
        const auto before = residentKiB();
        const auto started = now();
        for (int second = 0; second < 60; ++second)
        {
            for (int i = 0; i < 1000; ++i)
            {
                const juce::uint8 note[] { (juce::uint8) (i % 2 == 0 ? 0x90 : 0x80), (juce::uint8) (48 + i % 25), 0x50 };
                traffic.record (MidiTraffic::Direction::fromKeyboard, note, 3);
            }
            view.takeNewTraffic();
        }
        std::printf ("a minute of 1,000 notes a second: %d lines kept, %.1f MB more resident memory, %.0f ms to record and show it all\n",
                     view.getNumShownLines(), (double) (residentKiB() - before) / 1024.0, now() - started);
    }

    return 0;
}
