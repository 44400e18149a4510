#pragma once

#include "platform/PortsLock.h"

#include <juce_events/juce_events.h>

#include <functional>

namespace tovi
{
    // Keeps the editor away from the system's MIDI ports while tovi-rivi-cli runs a command on
    // them: it takes the ports lock before the link may scan, and while the command holds
    // the lock it says so and tries again every retryMs, touching no port. It keeps the lock
    // until it lets go (the Tovi released for other programs) or goes, and takes it again
    // the same way when asked. With no lock name (a simulated keyboard, tests) the gate
    // opens at once. Message thread.
    class PortsGate final : private juce::Timer
    {
    public:
        // onOpen runs each time the lock is taken (inside the constructor or openAgain when it
        // is free); onWaiting runs with waitingText when a wait starts, and with an empty text
        // when it stops.
        PortsGate (const juce::String& lockName, std::function<void()> onOpen,
                   std::function<void (const juce::String&)> onWaiting);
        ~PortsGate() override;

        // Lets the lock go, once the link has closed the ports, or stops waiting for it.
        void letGo();
        // After letGo: takes the lock again as the constructor does. Nothing while it is
        // open or waiting.
        void openAgain();

        bool isOpen() const noexcept        { return open; }
        bool isWaiting() const noexcept     { return isTimerRunning(); }

        static constexpr int retryMs = 500;

    private:
        void timerCallback() override;
        bool tryOpen();

        std::unique_ptr<platform::PortsLock> lock;
        std::function<void()> onOpen;
        std::function<void (const juce::String&)> onWaiting;
        bool open = false;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PortsGate)
    };
}
