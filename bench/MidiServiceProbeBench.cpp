// What the port scan pays each tick, while no keyboard port is open, to learn whether the
// system's MIDI service can be used, next to the port listing it does anyway. Prints the
// median time per call of each over several runs, on this machine's MIDI (with or without
// an ALSA sequencer). alsa-lib's error lines from the listing go to /dev/null here.

#include "device/SystemMidiPortBackend.h"

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

using namespace tovi;

namespace
{
    constexpr int runs = 9, callsPerRun = 200;

    double now()    { return juce::Time::getMillisecondCounterHiRes(); }

    template <typename Call>
    double medianMicroseconds (Call&& call)
    {
        std::vector<double> perCall;
        for (int run = 0; run < runs; ++run)
        {
            const auto start = now();
            for (int i = 0; i < callsPerRun; ++i)
                call();
            perCall.push_back ((now() - start) * 1000.0 / callsPerRun);
        }

        std::sort (perCall.begin(), perCall.end());
        return perCall[perCall.size() / 2];
    }
}

int main()
{
    const juce::ScopedJuceInitialiser_GUI juce;
    SystemMidiPortBackend ports;

    const auto reason = ports.getUnavailableReason();
    const auto probe = medianMicroseconds ([&] { ports.getUnavailableReason(); });

    std::fflush (stderr);
    const auto savedStderr = ::dup (2);
    const auto devNull = ::open ("/dev/null", O_WRONLY);
    ::dup2 (devNull, 2);
    const auto listing = medianMicroseconds ([&] { ports.getInputNames(); });
    std::fflush (stderr);
    ::dup2 (savedStderr, 2);
    ::close (devNull);
    ::close (savedStderr);

    std::printf ("MIDI service: %s\n", reason.isEmpty() ? "available" : reason.toRawUTF8());
    std::printf ("availability check: %.1f us per call (median of %d runs of %d)\n", probe, runs, callsPerRun);
    std::printf ("input port listing: %.1f us per call\n", listing);
    return 0;
}
