// tovi-rivi-cli's backup of a simulated keyboard that answers at once, against the editor's
// read-all of the same keyboard: the editor reading every parameter of a connected keyboard,
// the command line's whole backup in-process (finding the keyboard, reading, writing the
// file), and the real program from start to exit. Prints the median of several runs.

#include "BenchSupport.h"
#include "cli/Session.h"

#include <cstdio>

using namespace tovi;
using namespace tovi::bench;

namespace
{
    constexpr int runs = 9;
}

int main()
{
    juce::ScopedJuceInitialiser_GUI juce;
    SimulatedWorld rig;

    std::vector<double> editorTimes;
    {
        auto content = startConnectedContent (rig);
        if (content == nullptr)
            return 1;

        editorTimes = timeReadAlls (*content, runs);
        if (editorTimes.empty())
            return 1;
    }

    const auto setup = rig.home.getChildFile ("setup.syx");
    std::vector<double> sessionTimes;
    for (int run = 0; run < runs; ++run)
    {
        cli::Session::Options options;
        options.out = options.err = [] (const juce::String&) {};
        options.ports = [keyboard = rig.simulated] { return std::make_unique<sim::SimulatedMidiPortBackend> (keyboard); };
        options.checkEditorLock = false;
        options.backupRoot = rig.home.getChildFile ("backups");

        const auto start = now();
        cli::Session session (std::move (options));
        if (session.run (cli::parse ({ "backup", setup.getFullPathName() })) != cli::ok)
        {
            std::printf ("a backup failed\n");
            return 1;
        }
        sessionTimes.push_back (now() - start);
    }

    std::vector<double> programTimes;
    for (int run = 0; run < runs; ++run)
    {
        juce::ChildProcess program;
        const auto start = now();
        if (! program.start (juce::StringArray { TOVI_CLI_PATH, "--simulated", "1.6", "backup", setup.getFullPathName() })
             || ! program.waitForProcessToFinish (20000) || program.getExitCode() != 0)
        {
            std::printf ("tovi-rivi-cli backup failed\n");
            return 1;
        }
        programTimes.push_back (now() - start);
    }

    const auto editor = median (editorTimes);
    std::printf ("backup of a simulated keyboard (firmware 1.6, 73 parameters), median of %d runs\n", runs);
    std::printf ("  editor's read-all:                 %8.2f ms\n", editor);
    std::printf ("  tovi-rivi-cli backup, in-process:  %8.2f ms  (%.2f x the read-all)\n", median (sessionTimes), median (sessionTimes) / editor);
    std::printf ("  tovi-rivi-cli backup, whole run:   %8.2f ms  (%.2f x the read-all)\n", median (programTimes), median (programTimes) / editor);
    return 0;
}
