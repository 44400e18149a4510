#pragma once

#include "device/MidiPortBackend.h"

namespace tovi
{
    // The real keyboard, through JUCE's MIDI devices.
    class SystemMidiPortBackend final : public MidiPortBackend
    {
    public:
        SystemMidiPortBackend() = default;
        ~SystemMidiPortBackend() override;

        std::unique_ptr<MidiPortBackend> createSibling() const override    { return std::make_unique<SystemMidiPortBackend>(); }

        juce::StringArray getInputNames() override;
        juce::StringArray getOutputNames() override;
        bool openInput (int index, juce::MidiInputCallback* callback) override;
        bool openOutput (int index) override;
        void closeInput() override;
        void closeOutput() override;
        bool isInputOpen() const override       { return input != nullptr; }
        bool isOutputOpen() const override      { return output != nullptr; }
        bool send (const juce::MidiMessage& message) override;
        bool hasLostDevice() const override;

        // On Windows: asks the system's MIDI service directly whether the port refuses to open
        // because it is allocated to another program (JUCE drops that reason). Elsewhere a
        // port is never held.
        bool isHeldByAnotherProgram (bool input, int index) override;

        // On Linux: whether the ALSA sequencer opens. alsa-lib would print a line for every
        // failed open, and JUCE opens it again for every port listing; this check keeps
        // those lines to itself, so the scan can skip the listing and say it once.
        juce::String getUnavailableReason() override;

    private:
        // The system's identifiers of the open devices; a device plugged in again gets a
        // new one.
        juce::String inputIdentifier, outputIdentifier;

        std::unique_ptr<juce::MidiInput> input;
        std::unique_ptr<juce::MidiOutput> output;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SystemMidiPortBackend)
    };
}
