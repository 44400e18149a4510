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
        // Two ports the user chose as a Tovi's, by their names as the system lists them.
        struct ChosenPorts
        {
            juce::String input, output;
            bool isEmpty() const noexcept   { return input.isEmpty() || output.isEmpty(); }
        };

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

        // Ports to probe for a Tovi in normal mode while no port carries the keyboard's name
        // (ports renamed by the system or the user). A probe there that goes unanswered forgets
        // them. Strategies that find no ports by name ignore them.
        virtual void choosePorts (ChosenPorts) {}
        virtual ChosenPorts getChosenPorts() const                  { return {}; }

        // True when the ports of the probe under way are the chosen ones.
        virtual bool isProbingChosen() const                        { return false; }

        // Ports found by the keyboard's names.
        static std::unique_ptr<PortScanStrategy> byName (MidiPortBackend& ports);

        // Ports the user picks on the information page; `getHost` gives the window, if any.
        static std::unique_ptr<PortScanStrategy> chosenByUser (MidiPortBackend& ports, std::function<LinkHost*()> getHost);
    };
}
