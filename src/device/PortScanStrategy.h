#pragma once

#include "device/LinkHost.h"
#include "device/MidiPortBackend.h"

#include <functional>
#include <memory>

namespace tovi
{
    // How the link's scan finds the keyboard's ports at each tick. Normally by the names the
    // keyboard gives its ports; on Windows XP, whose driver gives them no name of the
    // keyboard's, the user picks them on the information page and the scan takes that choice.
    // Message thread only.
    class PortScanStrategy
    {
    public:
        virtual ~PortScanStrategy() = default;

        // False when this tick probes nothing (the strategy may prepare the next one).
        virtual bool readyToProbe() = 0;

        // True when a connected keyboard is kept without probing its name again.
        virtual bool keepsConnection() const = 0;

        // The index of the port to open for a keyboard named `name`, or -1.
        virtual int findInput (const juce::String& name) = 0;
        virtual int findOutput (const juce::String& name) = 0;

        // The ports opened at the last probe gave no identity: the next probe tries the next
        // ports that may be the keyboard's, if there are others.
        virtual void probeUnanswered() {}

        // Ports found by the keyboard's names.
        static std::unique_ptr<PortScanStrategy> byName (MidiPortBackend& ports);

        // Ports the user picks on the information page; `getHost` gives the window, if any.
        static std::unique_ptr<PortScanStrategy> chosenByUser (MidiPortBackend& ports, std::function<LinkHost*()> getHost);
    };
}
