#pragma once

#include "device/MidiPortBackend.h"

#include <memory>
#include <mutex>

namespace tovi
{
    // The ports the link sees: the system's (or a test's) ports, and beside them, while no
    // Tovi is plugged in, the ports of a stand-in keyboard that holds a setup file being
    // edited without the keyboard. As soon as a real Tovi's port appears the stand-in's
    // ports leave the lists and its open ports count as lost, so the link drops it and finds
    // the real keyboard on its next scan; the stand-in stays until it is taken away.
    //
    // Message thread, as the link calls every port operation, but for send(), which the MIDI
    // input thread calls too (with the link's lock held) and which takes a lock of its own
    // against setStandIn(); the stand-in's input delivers on a thread of its own like any
    // backend.
    class PortSwitch final : public MidiPortBackend
    {
    public:
        explicit PortSwitch (std::unique_ptr<MidiPortBackend> system);
        ~PortSwitch() override;

        // Offers the stand-in's ports while no Tovi is plugged in; null takes it away (it is
        // deleted once its ports are closed).
        void setStandIn (std::unique_ptr<MidiPortBackend> standIn);
        bool hasStandIn() const noexcept                    { return standIn != nullptr; }
        // True while the stand-in's ports are in the lists.
        bool isStandInShown();
        // True while the link holds the stand-in's ports (or those of one taken away and not
        // yet closed), whatever the lists show now.
        bool isOnStandIn() const noexcept       { return inputSide == Side::standIn || outputSide == Side::standIn; }

        MidiPortBackend& getSystemPorts() noexcept          { return *system; }

        juce::StringArray getInputNames() override;
        juce::StringArray getOutputNames() override;
        bool openInput (int index, juce::MidiInputCallback* callback) override;
        bool openOutput (int index) override;
        void closeInput() override;
        void closeOutput() override;
        bool isInputOpen() const override;
        bool isOutputOpen() const override;
        bool send (const juce::MidiMessage& message) override;
        juce::String getUnavailableReason() override;
        bool hasLostDevice() const override;
        bool isHeldByAnotherProgram (bool input, int index) override;
        bool isOutputStuck() const override;
        // The system's side's: the stand-in is no keyboard among ports.
        std::unique_ptr<MidiPortBackend> createSibling() const override;

    private:
        enum class Side { none, system, standIn };

        MidiPortBackend* openStandIn() const noexcept;
        void dropRetired();

        std::unique_ptr<MidiPortBackend> system, standIn, retired;
        Side inputSide = Side::none, outputSide = Side::none;
        bool shown = false;         // as of the last listing
        std::mutex sendLock;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PortSwitch)
    };
}
