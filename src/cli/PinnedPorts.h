#pragma once

#include "device/KeyboardSurvey.h"
#include "device/MidiPortBackend.h"

namespace tovi::cli
{
    // The system's ports as a command on one of several Tovis sees them: the pair a survey
    // found that keyboard on, and the ports of any keyboard in its boot loader (where the
    // keyboard goes during an upgrade), nothing else. The link then finds its keyboard at its
    // first probe instead of passing over the others one scan tick at a time; which keyboard
    // answers is still checked by its serial.
    //
    // Threads: as the ports it wraps (the names and the opening on the message thread).
    class PinnedPorts final : public MidiPortBackend
    {
    public:
        // `withBootLoaders`: the ports of every keyboard in its boot loader too (a command's
        // keyboard may restart into its boot loader); without, the pair alone (a survey's).
        PinnedPorts (std::unique_ptr<MidiPortBackend> system, PortPair pair, bool withBootLoaders = true);

        juce::StringArray getInputNames() override;
        juce::StringArray getOutputNames() override;
        bool openInput (int index, juce::MidiInputCallback* callback) override;
        bool openOutput (int index) override;
        void closeInput() override                              { system->closeInput(); }
        void closeOutput() override                             { system->closeOutput(); }
        bool isInputOpen() const override                       { return system->isInputOpen(); }
        bool isOutputOpen() const override                      { return system->isOutputOpen(); }
        bool send (const juce::MidiMessage& message) override   { return system->send (message); }
        juce::String getUnavailableReason() override            { return system->getUnavailableReason(); }
        bool hasLostDevice() const override                     { return system->hasLostDevice(); }
        bool isHeldByAnotherProgram (bool input, int index) override;
        bool isOutputStuck() const override                     { return system->isOutputStuck(); }
        std::unique_ptr<MidiPortBackend> createSibling() const override;

        // The places in `names` shown for a port called `name` found at `index`: that one while
        // it is still there under that name, otherwise every port of that name (the list changed
        // since), and every boot-loader port when asked.
        static std::vector<int> shownPorts (const juce::StringArray& names, const juce::String& name, int index, bool withBootLoaders);
        // The names of the ports shown, their places in the system's list into `shown`.
        juce::StringArray show (const juce::StringArray& names, const juce::String& name, int index, std::vector<int>& shown) const;

    private:
        static int systemIndex (const std::vector<int>& shown, int index);

        std::unique_ptr<MidiPortBackend> system;
        const PortPair pair;
        const bool withBootLoaders;
        std::vector<int> inputs, outputs;       // the places of the ports shown, as last listed

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PinnedPorts)
    };
}
