#pragma once

#include "device/MidiController.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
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

    // A connected keyboard with nothing outstanding.
    inline bool linkIdle()
    {
        auto* link = MidiController::getInstance();
        return link != nullptr && link->connectedNormal && ! link->isBusy();
    }

    // HOME points at a fresh folder, so the settings file of a real user is never touched.
    inline juce::File makeTemporaryHome()
    {
        const auto home = juce::File::createTempFile ("tovi-bench");
        home.createDirectory();
        setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
        return home;
    }
}
