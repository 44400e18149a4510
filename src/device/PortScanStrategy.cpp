/*
 * Builds the two port-finding strategies behind PortScanStrategy's factories. PortsByName looks
 * ports up among the backend's current names through portnames::candidates, moves on through
 * same-named candidates as probes go unanswered, and falls back to a user-chosen pair only when
 * asking for the normal port name finds nothing. findInput must run before findOutput in a probe,
 * since it decides whether that probe uses the chosen pair. PortsChosenByUser takes the selections
 * of the information view, filling its selectors from the backend until both hold ports.
 */
#include "device/PortScanStrategy.h"
#include "model/PortNames.h"

#include <map>

namespace tovi
{
    namespace
    {
        class PortsByName final : public PortScanStrategy
        {
        public:
            explicit PortsByName (MidiPortBackend& p) : ports (p) {}

            bool readyToProbe() override                            { return true; }
            bool keepsConnection() const override                   { return false; }

            int findInput (const juce::String& name) override
            {
                const auto names = ports.getInputNames();
                const auto byName = pick (names, name, lastInputs);
                // The chosen pair is probed only when the name finds no port at all, the name is
                // the normal-mode one, both chosen names are set and the chosen input is listed
                // now; e.g. no candidate and chosen.input at position 2 of names returns 2.
                probingChosen = byName < 0 && name == portnames::normalPortName && ! chosen.isEmpty()
                                && names.contains (chosen.input);
                return probingChosen ? names.indexOf (chosen.input) : byName;
            }

            int findOutput (const juce::String& name) override
            {
                const auto names = ports.getOutputNames();
                // Set by the findInput of the same probe, so the output follows the input's
                // choice; a chosen output no longer listed gives -1.
                if (probingChosen)
                    return names.indexOf (chosen.output);
                return pick (names, name, lastOutputs);
            }

            void probeUnanswered() override
            {
                // An unanswered chosen pair is forgotten outright; otherwise the name last picked
                // gets one more attempt, so its next pick moves to the next candidate.
                if (std::exchange (probingChosen, false))
                    chosen = {};
                else
                    ++attempts[probedName];
            }

            void choosePorts (ChosenPorts pair) override            { chosen = std::move (pair); probingChosen = false; }
            ChosenPorts getChosenPorts() const override             { return chosen; }
            bool isProbingChosen() const override                   { return probingChosen; }

        private:
            // Several ports may carry the keyboard's name (another device, a name the system
            // decorated, another Tovi): each unanswered probe moves on to the next of that
            // name, counted apart for each name, and a changed list of ports starts again
            // from the likeliest.
            int pick (const juce::StringArray& names, const juce::String& name, juce::StringArray& last)
            {
                // Either list changing clears the counts for every name, so the next probe starts
                // again at each name's first candidate.
                if (names != last)
                {
                    last = names;
                    attempts.clear();
                }

                // Remembered for probeUnanswered, which counts the miss against the name the
                // latest pick used.
                probedName = name;
                const auto found = portnames::candidates (names, name);
                // Attempts wrap around the candidates: with candidates {2, 5, 7} and 4 attempts, 4
                // % 3 = 1 picks port 5; operator[] starts an unseen name at 0.
                return found.empty() ? -1 : found[attempts[name] % found.size()];
            }

            MidiPortBackend& ports;
            std::map<juce::String, size_t> attempts;
            juce::String probedName;
            juce::StringArray lastInputs, lastOutputs;
            ChosenPorts chosen;
            bool probingChosen = false;
        };

        class PortsChosenByUser final : public PortScanStrategy
        {
        public:
            PortsChosenByUser (MidiPortBackend& p, std::function<LinkHost*()> host)
                : ports (p), getHost (std::move (host)) {}

            // Until both selectors hold ports, each tick fills them and probes nothing.
            bool readyToProbe() override
            {
                auto* info = getInfo();
                // With no window there is nothing to fill, so the tick goes ahead and findInput
                // and findOutput both give -1.
                if (info == nullptr || (! info->getMidiInItems().isEmpty() && ! info->getMidiOutItems().isEmpty()))
                    return true;

                // Both selectors are refilled from the backend's current names; the probe waits
                // for a later tick, when both lists are no longer empty.
                info->fillMidiInList (ports.getInputNames());
                info->fillMidiOutList (ports.getOutputNames());
                return false;
            }

            bool keepsConnection() const override                   { return true; }

            int findInput (const juce::String&) override
            {
                auto* info = getInfo();
                // The selected index is used directly as the port index, so it matches the backend
                // only while the selector's items stay in the order readyToProbe filled them.
                return info != nullptr && ! info->getMidiInItems().isEmpty() ? info->getMidiInSelectedIndex() : -1;
            }

            int findOutput (const juce::String&) override
            {
                auto* info = getInfo();
                return info != nullptr && ! info->getMidiOutItems().isEmpty() ? info->getMidiOutSelectedIndex() : -1;
            }

        private:
            InfoView* getInfo() const
            {
                auto* host = getHost != nullptr ? getHost() : nullptr;
                return host != nullptr ? host->getInfoView() : nullptr;
            }

            MidiPortBackend& ports;
            std::function<LinkHost*()> getHost;
        };
    }

    std::unique_ptr<PortScanStrategy> PortScanStrategy::byName (MidiPortBackend& ports)
    {
        return std::make_unique<PortsByName> (ports);
    }

    std::unique_ptr<PortScanStrategy> PortScanStrategy::chosenByUser (MidiPortBackend& ports, std::function<LinkHost*()> getHost)
    {
        return std::make_unique<PortsChosenByUser> (ports, std::move (getHost));
    }
}
