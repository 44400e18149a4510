#pragma once

#include "app/MainContent.h"
#include "device/MidiController.h"
#include "pages/info/ToviClass.h"
#include "platform/MessageBoxes.h"
#include "sim/SimulatedMidiPortBackend.h"
#include "support/SimulatedWorld.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

// The step of JUCE's own message loop: waits for the next event and dispatches it. The
// editor's loop wakes as soon as a reply handler asks for the message thread;
// runDispatchLoopUntil would add a 1 ms sleep whenever the queue is empty.
namespace juce { bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages); }

// What every benchmark needs: a clock, medians, a message pump and a settings folder of its own.
namespace tovi::bench
{
    inline double now()    { return juce::Time::getMillisecondCounterHiRes(); }

    inline double median (std::vector<double> values)
    {
        std::sort (values.begin(), values.end());
        return values[values.size() / 2];
    }

    inline bool pumpUntil (const std::function<bool()>& condition, double timeoutMs)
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

    // The content's keyboard is connected, with nothing outstanding.
    inline bool linkIdle (const MainContent& content)
    {
        auto* link = content.getLink();
        return link != nullptr && link->isConnectedNormal() && ! link->isBusy();
    }

    // HOME points at a fresh folder, so the settings file of a real user is never touched.
    inline juce::File makeTemporaryHome()
    {
        const auto home = juce::File::createTempFile ("tovi-bench");
        home.createDirectory();
        setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
        return home;
    }

    // A link on this simulated keyboard's ports.
    inline std::unique_ptr<MidiController> linkTo (const std::shared_ptr<sim::SimulatedKeyboard>& keyboard)
    {
        return std::make_unique<MidiController> (std::make_unique<sim::SimulatedMidiPortBackend> (keyboard));
    }

    // A benchmark's world is a test's (tests/support/SimulatedWorld.h): a home of its own,
    // boxes recorded, no update server, a simulated keyboard; declare it before any content.
    using test::SimulatedWorld;

    // The main window's content once it has found and read the plugged-in keyboard; null
    // (and a message) when that never happens.
    inline std::unique_ptr<MainContent> startConnectedContent (const SimulatedWorld& world)
    {
        auto content = std::make_unique<MainContent> (world.makeLink());
        if (pumpUntil ([&content] { return linkIdle (*content); }, 20000))
            return content;

        std::printf ("the simulated keyboard was not read at connection\n");
        return nullptr;
    }

    // The editor's read-all of the connected keyboard, `runs` times over, started by the
    // information page as after a connection. One time per run; empty (and a message) when a
    // read-all does not finish. `afterFirstStart` runs once, while the first read-all is under way.
    inline std::vector<double> timeReadAlls (MainContent& content, int runs, const std::function<void()>& afterFirstStart = {})
    {
        std::vector<double> times;
        for (int run = 0; run < runs; ++run)
        {
            const auto start = now();
            content.getInfoPage()->requestReadAll();
            if (run == 0 && afterFirstStart != nullptr)
                afterFirstStart();
            if (! pumpUntil ([&content] { return linkIdle (content); }, 20000))
            {
                std::printf ("a read-all did not finish\n");
                return {};
            }
            times.push_back (now() - start);
        }
        return times;
    }

    // The bare loop a link is measured against: each request sent on the keyboard's own
    // ports and its reply awaited, `runs` times over. One time per run; empty (and a
    // message) when the ports cannot be opened or the keyboard stops answering.
    inline std::vector<double> timeBareRoundTrips (const std::shared_ptr<sim::SimulatedKeyboard>& keyboard,
                                                   const std::vector<juce::MidiMessage>& requests, int runs,
                                                   const char* portName = MidiController::normalPortName)
    {
        struct ReplyCounter final : public juce::MidiInputCallback
        {
            juce::WaitableEvent replied;
            void handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage&) override { replied.signal(); }
        };

        sim::SimulatedMidiPortBackend ports (keyboard);
        ReplyCounter counter;
        const auto in = ports.getInputNames().indexOf (portName);
        const auto out = ports.getOutputNames().indexOf (portName);
        if (! ports.openInput (in, &counter) || ! ports.openOutput (out))
        {
            std::printf ("the simulated ports could not be opened\n");
            return {};
        }

        std::vector<double> times;
        for (int run = 0; run < runs; ++run)
        {
            const auto start = now();
            for (auto& request : requests)
            {
                ports.send (request);
                if (! counter.replied.wait (2000))
                {
                    std::printf ("the simulated keyboard did not answer the bare loop\n");
                    ports.closeInput();
                    return {};
                }
            }
            times.push_back (now() - start);
        }

        ports.closeInput();
        return times;
    }
}
