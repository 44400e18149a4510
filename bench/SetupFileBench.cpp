// Saving and loading a whole setup with a simulated keyboard (firmware 1.6) that answers
// each request 1 ms late: the save (read-all, then the file), the load (the whole file
// checked, 73 writes, then the read-all back) and, for scale, a read-all alone. Also the
// time to check a setup file without the keyboard. Prints medians of several runs.

#include "BenchSupport.h"
#include "device/MidiController.h"
#include "model/SetupFile.h"
#include "pages/info/ToviClass.h"
#include "platform/MessageBoxes.h"
#include "sim/SimulatedMidiPortBackend.h"
#include "model/ReadOrder.h"

#include <cstdio>

using namespace tovi;
using namespace tovi::bench;

namespace
{
    constexpr int runs = 7;
    constexpr int parseRuns = 2000;
    constexpr int replyDelayMs = 1;

    // One run of `start`, until the link is idle again and `done` holds; its time, or -1.
    double timeOne (const MainContent& content, const std::function<void()>& start, const std::function<bool()>& done)
    {
        const auto begin = now();
        start();
        if (! pumpUntil ([&] { return linkIdle (content) && done(); }, 30000))
            return -1.0;
        return now() - begin;
    }
}

int main()
{
    juce::ScopedJuceInitialiser_GUI juce;

    SimulatedWorld rig ("1.6");
    rig.simulated->setReplyDelay (replyDelayMs);
    const auto& keyboard = rig.simulated;
    setenv ("TOVI_UPDATE_SERVER_URL", "http://127.0.0.1:9/", 1);

    auto content = startConnectedContent (rig);
    if (content == nullptr)
        return 1;

    auto& info = *content->getInfoPage();
    const auto file = rig.home.getChildFile ("bench.syx");
    std::vector<double> readAll, save, load, parse;

    for (int run = 0; run < runs; ++run)
    {
        readAll.push_back (timeOne (*content, [&] { info.requestReadAll(); }, [] { return true; }));

        rig.recorder->clear();
        save.push_back (timeOne (*content, [&] { info.saveSetupTo (file); }, [&] { return rig.recorder->size() > 0; }));

        const auto writesBefore = keyboard->getNumReceivedMessages();
        load.push_back (timeOne (*content, [&] { info.loadSetupFrom (file); },
                                 [&] { return keyboard->getNumReceivedMessages() >= writesBefore + 2 * 73; }));
    }

    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    const auto list = readorder::wholeKeyboard (1.6f);
    for (int run = 0; run < parseRuns; ++run)
    {
        const auto begin = now();
        const auto parsed = setupfile::parse (bytes.getData(), bytes.getSize(), 1.6f);
        parse.push_back (now() - begin);
        if (! parsed.ok() || parsed.entries.size() != list.size())
        {
            std::printf ("the saved setup did not pass its own check\n");
            return 1;
        }
    }

    for (auto* times : { &readAll, &save, &load })
        if (std::find (times->begin(), times->end(), -1.0) != times->end())
        {
            std::printf ("a run did not finish\n");
            return 1;
        }

    std::printf ("setup of a firmware 1.6 keyboard (%zu bytes, 73 parameters), replies %d ms late, median of %d runs\n",
                 bytes.getSize(), replyDelayMs, runs);
    std::printf ("  read-all alone:                 %8.1f ms\n", median (readAll));
    std::printf ("  save (read-all, file):          %8.1f ms\n", median (save));
    std::printf ("  load (check, 73 writes, read):  %8.1f ms\n", median (load));
    std::printf ("  check of the file alone:        %8.1f us (median of %d)\n", median (parse) * 1000.0, parseRuns);

    return 0;
}
