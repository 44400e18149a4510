// tovi-rivi-cli restore --all: one setup restored to twenty simulated keyboards at once, against
// the same restore to one keyboard, each the real program from start to exit. The keyboards
// answer at once (the program's own work alone) and as late as a keyboard on USB does. Prints
// the median of several runs and how many times the one keyboard's time twenty take.

#include "BenchSupport.h"

#include <cstdio>

using namespace tovi;
using namespace tovi::bench;

namespace
{
    constexpr int runs = 5;
    constexpr int manyKeyboards = 20;
    constexpr int replyDelaysMs[] { 0, 1, 3 };

    // The whole run's time in milliseconds, or -1 when it failed.
    double timeRun (const juce::StringArray& arguments)
    {
        juce::ChildProcess program;
        juce::StringArray command { TOVI_CLI_PATH };
        command.addArray (arguments);

        const auto start = now();
        if (! program.start (command) || ! program.waitForProcessToFinish (60000))
            return -1;
        const auto elapsed = now() - start;
        program.readAllProcessOutput();
        return program.getExitCode() == 0 ? elapsed : -1;
    }

    double medianOf (const juce::StringArray& arguments)
    {
        std::vector<double> times;
        for (int run = 0; run < runs; ++run)
        {
            const auto t = timeRun (arguments);
            if (t < 0)
                return -1;
            times.push_back (t);
        }
        return median (times);
    }
}

int main()
{
    const auto home = makeTemporaryHome();
    const auto setup = home.getChildFile ("setup.syx").getFullPathName();

    juce::StringArray versions;
    for (int i = 0; i < manyKeyboards; ++i)
        versions.add ("1.6");
    const auto many = versions.joinIntoString (",");

    if (timeRun ({ "--simulated", "1.6", "backup", setup }) < 0)
    {
        std::printf ("the setup could not be saved\n");
        return 1;
    }

    std::printf ("tovi-rivi-cli restore of one setup (firmware 1.6, 73 parameters), whole runs, median of %d, %d cores\n",
                 runs, juce::SystemStats::getNumCpus());
    for (auto delay : replyDelaysMs)
    {
        // The programs started inherit it, and with it every keyboard they simulate.
        setenv ("TOVI_SIMULATOR_REPLY_DELAY", juce::String (delay).toRawUTF8(), 1);

        const auto one = medianOf ({ "--simulated", "1.6", "restore", setup });
        const auto oneAll = medianOf ({ "--simulated", "1.6", "restore", "--all", setup });
        const auto all = medianOf ({ "--simulated", many, "restore", "--all", setup });
        if (one < 0 || oneAll < 0 || all < 0)
        {
            std::printf ("a restore failed (replies %d ms late)\n", delay);
            return 1;
        }

        std::printf ("  replies %d ms late:  one keyboard %7.1f ms,  --all on one %7.1f ms,  --all on %d %7.1f ms"
                     "  (%.2f x one keyboard, %.2f x --all on one)\n",
                     delay, one, oneAll, manyKeyboards, all, all / one, all / oneAll);
    }

    home.deleteRecursively();
    return 0;
}
