#pragma once

#include "platform/PortsLock.h"

#include <juce_events/juce_events.h>

#include <functional>

namespace tovi
{
    // Keeps the editor away from the system's MIDI ports while tovi-rivi-cli runs a command on
    // them: it takes the ports lock before the link may scan, and while the command holds
    // the lock it says so and tries again every retryMs, touching no port. Once it has the
    // lock it keeps it for as long as it lives. With no lock name (a simulated keyboard,
    // tests) the gate is open at once. Message thread.
    class PortsGate final : private juce::Timer
    {
    public:
        // onOpen runs once, when the lock is taken (inside the constructor when it is free);
        // onWaiting runs with waitingText while it waits, and with an empty text when it stops.
        PortsGate (const juce::String& lockName, std::function<void()> onOpen,
                   std::function<void (const juce::String&)> onWaiting);
        ~PortsGate() override;

        bool isOpen() const noexcept        { return open; }

        static constexpr int retryMs = 500;
        static constexpr const char* waitingText =
            "tovi-rivi-cli is using the Tovi: Tovi Rivi leaves the MIDI ports to it until the command has finished.";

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
