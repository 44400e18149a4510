/*
 * Shows a command only the ports that matter for its keyboard: each name listing asks the wrapped
 * backend, keeps the pinned port (or every port of its name once the list has shifted) and, when
 * asked, every boot-loader port, and records where each kept port sits in the full list. The open
 * and held-by calls turn the caller's index into that full-list place through the record of the
 * last listing, so the names must be listed before a port is opened by index. Everything else is
 * passed straight to the wrapped backend.
 */
#include "cli/PinnedPorts.h"
#include "model/PortNames.h"

namespace tovi::cli
{
    PinnedPorts::PinnedPorts (std::unique_ptr<MidiPortBackend> s, PortPair p, bool bootLoaders)
        : system (std::move (s)), pair (std::move (p)), withBootLoaders (bootLoaders)
    {
        jassert (system != nullptr);
    }

    std::vector<int> PinnedPorts::shownPorts (const juce::StringArray& names, const juce::String& name, int index, bool withBootLoaders)
    {
        // The pinned place counts only while it still holds the same name. For example, names
        // A,B,A with name A at index 2 show only 2. If the list became B,A, index 2 is out of
        // range, so every A is shown, here 1.
        const auto stillThere = juce::isPositiveAndBelow (index, names.size()) && names[index] == name;

        std::vector<int> shown;
        for (int i = 0; i < names.size(); ++i)
            if ((stillThere ? i == index : names[i] == name) || (withBootLoaders && portnames::matches (names[i], portnames::bootLoaderPortName)))
                shown.push_back (i);
        return shown;
    }

    int PinnedPorts::systemIndex (const std::vector<int>& shown, int index)
    {
        // A negative index, one past the end, or any index before a listing (empty vector) gives
        // -1, so the open and held-by calls return false without asking the wrapped backend.
        return juce::isPositiveAndBelow (index, (int) shown.size()) ? shown[(size_t) index] : -1;
    }

    juce::StringArray PinnedPorts::show (const juce::StringArray& names, const juce::String& name, int index, std::vector<int>& shown) const
    {
        // Each listing replaces the record, so later indexes refer to the most recent listing.
        shown = shownPorts (names, name, index, withBootLoaders);

        juce::StringArray result;
        for (auto i : shown)
            result.add (names[i]);
        return result;
    }

    juce::StringArray PinnedPorts::getInputNames()
    {
        return show (system->getInputNames(), pair.input, pair.inputIndex, inputs);
    }

    juce::StringArray PinnedPorts::getOutputNames()
    {
        return show (system->getOutputNames(), pair.output, pair.outputIndex, outputs);
    }

    bool PinnedPorts::openInput (int index, juce::MidiInputCallback* callback)
    {
        const auto i = systemIndex (inputs, index);
        return i >= 0 && system->openInput (i, callback);
    }

    bool PinnedPorts::openOutput (int index)
    {
        const auto i = systemIndex (outputs, index);
        return i >= 0 && system->openOutput (i);
    }

    bool PinnedPorts::isHeldByAnotherProgram (bool input, int index)
    {
        const auto i = systemIndex (input ? inputs : outputs, index);
        return i >= 0 && system->isHeldByAnotherProgram (input, i);
    }

    std::unique_ptr<MidiPortBackend> PinnedPorts::createSibling() const
    {
        auto sibling = system->createSibling();
        // The sibling keeps the same pair and boot-loader choice; a backend that makes no sibling
        // yields none here either.
        return sibling != nullptr ? std::make_unique<PinnedPorts> (std::move (sibling), pair, withBootLoaders) : nullptr;
    }
}
