// From the editor's window showing to the end of the read-all of a keyboard that is already
// plugged in: the simulated keyboard (firmware 1.6) answers every request 1 ms late, as a
// USB keyboard roughly does. Each run builds the real main window, as the application does,
// on a fresh device link. Prints the median of several runs: the time until the keyboard is
// identified, and until every parameter has been read. Needs a display (xvfb-run).

#include "BenchSupport.h"
#include "app/ToviDuvuApplication.h"
#include "device/MidiController.h"
#include "model/SysExCodec.h"
#include "pages/info/ToviClass.h"
#include "platform/MessageBoxes.h"
#include "sim/SimulatedMidiPortBackend.h"

#include <algorithm>
#include <cstdio>

#include "support/WindowManagerAtoms.h"
#include "model/ReadOrder.h"

// The step of JUCE's own message loop: waits for the next event and dispatches it, as the
// application's loop does (runDispatchLoopUntil would sleep 1 ms whenever the queue is empty).
using namespace tovi;
using namespace tovi::bench;

namespace
{
    constexpr int runs = 7;
    constexpr int replyDelayMs = 1;


    int countReads (const sim::SimulatedKeyboard& keyboard)
    {
        int reads = 0;
        for (auto& message : keyboard.getReceivedMessages())
            if (message.getSize() > 6 && static_cast<const juce::uint8*> (message.getData())[6] == sysex::cmdReadParam)
                ++reads;
        return reads;
    }
}

int main()
{
    tovi::test::prepareWindowManagerAtoms();
    juce::ScopedJuceInitialiser_GUI juce;

    const auto home = makeTemporaryHome();

    boxes::Recorder quietBoxes;
    const auto readAllSize = (int) readorder::wholeKeyboard (1.6f).size();

    std::vector<double> identifiedTimes, readTimes;
    for (int run = 0; run < runs; ++run)
    {
        auto keyboard = std::make_shared<sim::SimulatedKeyboard> ("1.6");
        keyboard->setReplyDelay (replyDelayMs);
        auto window = std::make_unique<ToviDuvuApplication::MainWindow> (linkTo (keyboard), juce::String());
        auto* link = dynamic_cast<MainContent&> (*window->getContentComponent()).getLink();
        const auto shown = now();

        const auto identified = [link] { return link->isConnectedNormal(); };
        if (! pumpUntil (identified, 20000))
        {
            std::printf ("the simulated keyboard was not identified\n");
            return 1;
        }
        identifiedTimes.push_back (now() - shown);

        const auto readAll = [&] { return countReads (*keyboard) >= readAllSize && ! link->isBusy(); };
        if (! pumpUntil (readAll, 20000))
        {
            std::printf ("the read-all did not finish\n");
            return 1;
        }
        readTimes.push_back (now() - shown);

        window = nullptr;
    }

    std::printf ("window shown to keyboard read, %d parameters, replies %d ms late, median of %d runs\n",
                 readAllSize, replyDelayMs, runs);
    std::printf ("  keyboard identified:  %8.2f ms\n", median (identifiedTimes));
    std::printf ("  read-all finished:    %8.2f ms\n", median (readTimes));
    std::printf ("  (first scan after %d ms, later scans every %d ms)\n", MidiController::firstScanDelayMs, MidiController::scanPeriodMs);

    home.deleteRecursively();
    return 0;
}
