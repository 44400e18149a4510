// From the editor's window showing to the end of the read-all of a keyboard that is already
// plugged in: the simulated keyboard (firmware 1.6) answers every request 1 ms late, as a
// USB keyboard roughly does. Each run builds the real main window, as the application does,
// on a fresh device link. Prints the median of several runs: the time until the keyboard is
// identified, and until every parameter has been read. Needs a display (xvfb-run).

#include "app/ToviDuvuApplication.h"
#include "device/MidiController.h"
#include "device/SysExCodec.h"
#include "pages/info/ToviClass.h"
#include "platform/MessageBoxes.h"
#include "sim/SimulatedMidiPortBackend.h"

#include <algorithm>
#include <cstdio>

#include <X11/Xlib.h>

// The step of JUCE's own message loop: waits for the next event and dispatches it, as the
// application's loop does (runDispatchLoopUntil would sleep 1 ms whenever the queue is empty).
namespace juce { bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages); }

using namespace tovi;

namespace
{
    constexpr int runs = 7;
    constexpr int replyDelayMs = 1;

    double now()    { return juce::Time::getMillisecondCounterHiRes(); }

    double median (std::vector<double> values)
    {
        std::sort (values.begin(), values.end());
        return values[values.size() / 2];
    }

    bool pumpUntil (const std::function<bool()>& condition, double timeoutMs)
    {
        const auto end = now() + timeoutMs;
        while (! condition())
        {
            if (now() > end)
                return false;
            juce::dispatchNextMessageOnSystemQueue (false);
        }
        return true;
    }

    // JUCE looks these window-manager atoms up without creating them, and a bare Xvfb has no
    // window manager that made them: interned here, on a connection that stays open.
    void prepareWindowManagerAtoms()
    {
        static Display* display = XOpenDisplay (nullptr);
        if (display == nullptr)
            return;

        for (auto* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "WM_CHANGE_STATE", "WM_STATE",
                            "_NET_WM_PING", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN", "_NET_WM_STATE_FULLSCREEN",
                            "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_COMBO",
                            "_NET_WM_ALLOWED_ACTIONS", "_NET_FRAME_EXTENTS", "_NET_WORKAREA", "_MOTIF_WM_HINTS",
                            "_WIN_HINTS", "KWM_WIN_DECORATION", "_KDE_NET_WM_WINDOW_TYPE_OVERRIDE" })
            XInternAtom (display, name, False);

        XSync (display, False);
    }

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
    prepareWindowManagerAtoms();
    juce::ScopedJuceInitialiser_GUI juce;

    const auto home = juce::File::createTempFile ("tovi-bench");
    home.createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);

    boxes::Recorder quietBoxes;
    const auto readAllSize = (int) ToviClass::buildReadAllList (1.6f).size();

    std::vector<double> identifiedTimes, readTimes;
    for (int run = 0; run < runs; ++run)
    {
        auto keyboard = std::make_shared<sim::SimulatedKeyboard> ("1.6");
        keyboard->setReplyDelay (replyDelayMs);
        MidiController::setBackendFactory ([keyboard] { return std::make_unique<sim::SimulatedMidiPortBackend> (keyboard); });
        MidiController::allowRecreationForTesting();

        auto window = std::make_unique<ToviDuvuApplication::MainWindow>();
        const auto shown = now();

        const auto identified = [] { auto* link = MidiController::getInstance(); return link != nullptr && link->connectedNormal; };
        if (! pumpUntil (identified, 20000))
        {
            std::printf ("the simulated keyboard was not identified\n");
            return 1;
        }
        identifiedTimes.push_back (now() - shown);

        const auto readAll = [&] { return countReads (*keyboard) >= readAllSize && ! MidiController::getInstance()->isBusy(); };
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

    MidiController::setBackendFactory ({});
    home.deleteRecursively();
    return 0;
}
