#pragma once

#include "device/MidiPortBackend.h"
#include "sim/SimulatedKeyboard.h"
#include "sim/SimulatorControl.h"

#include <functional>
#include <memory>

namespace tovi::sim
{
    // The simulated keyboard under its real port names ("Tovi  " in normal mode, "MOX BL"
    // in its boot loader), beside any other ports a test adds. Like a MIDI driver, an open
    // input delivers on a thread of its own, never the message thread; each open input has
    // its own thread, and closing the input stops it. A reply handler waiting for the
    // message-manager lock on that thread gives up when the input closes, because closing
    // signals the thread to exit before it waits for it.
    class SimulatedMidiPortBackend final : public MidiPortBackend
    {
    public:
        static constexpr const char* keyboardVariable = "TOVI_SIMULATED_KEYBOARD";
        static constexpr const char* replyDelayVariable = "TOVI_SIMULATOR_REPLY_DELAY";   // milliseconds
        static constexpr const char* unpluggedVariable = "TOVI_SIMULATED_KEYBOARD_UNPLUGGED";   // any text: starts unplugged
        static constexpr const char* heldVariable = "TOVI_SIMULATED_PORTS_HELD";   // input, output or both: held elsewhere
        static constexpr const char* portNameVariable = "TOVI_SIMULATED_PORT_NAME";   // the name the system shows its ports under

        explicit SimulatedMidiPortBackend (std::shared_ptr<SimulatedKeyboard> keyboard);
        ~SimulatedMidiPortBackend() override;

        // A backend with a keyboard of the firmware version named by TOVI_SIMULATED_KEYBOARD
        // ("1.6"), answering TOVI_SIMULATOR_REPLY_DELAY milliseconds late when that is set,
        // or nothing when the version is unset or empty. TOVI_SIMULATED_KEYBOARD_UNPLUGGED
        // keeps that keyboard unplugged, as a user starting the editor without it, and
        // TOVI_SIMULATED_PORTS_HELD has another program hold its ports, and
        // TOVI_SIMULATED_PORT_NAME shows its ports under another name. With
        // TOVI_SIMULATOR_CONTROL set, it also obeys the commands appended to that file
        // (SimulatorControl).
        static std::unique_ptr<SimulatedMidiPortBackend> createFromEnvironment();

        // Ports of their own onto the same keyboards, listed alike: a second program, or a
        // survey beside the link, on the same system.
        std::unique_ptr<MidiPortBackend> createSibling() const override;

        SimulatedKeyboard& getKeyboard() const noexcept                         { return *keyboard; }
        const std::shared_ptr<SimulatedKeyboard>& getSharedKeyboard() const noexcept { return keyboard; }

        // A port pair that is not the keyboard: listed before it, opens, and stays silent.
        void addOtherPort (const juce::String& name);

        // Another Tovi of the same model, listed after the first as a system lists identical
        // devices, its number in front ("2- Tovi  "). Steered by the test or the control file.
        void addKeyboard (std::shared_ptr<SimulatedKeyboard> another);
        int getNumKeyboards() const;
        std::shared_ptr<SimulatedKeyboard> getKeyboardNumber (int index) const;     // 0: the first

        // How the system shows the keyboard's port names (a number in front, a port number
        // behind); as the keyboard gives them when not set.
        using NameDecoration = std::function<juce::String (const juce::String&)>;
        void showKeyboardAs (NameDecoration decoration);

        // Another program holds the keyboard's input, its output, or both, as Windows lets one
        // program at a time have a port: they stay listed but refuse to open. The keyboard
        // keeps this, so its control file can change it too.
        void holdByAnotherProgram (bool input, bool output);

        juce::StringArray getInputNames() override;
        juce::StringArray getOutputNames() override;
        bool openInput (int index, juce::MidiInputCallback* callback) override;
        bool openOutput (int index) override;
        void closeInput() override;
        void closeOutput() override;
        bool isInputOpen() const override;
        bool isOutputOpen() const override;
        bool send (const juce::MidiMessage& message) override;
        // The keyboard's ports were opened on a connection that has ended since.
        bool hasLostDevice() const override;
        bool isHeldByAnotherProgram (bool input, int index) override;

    private:
        class InputThread;

        enum class Port { none, other, keyboard };

        // The ports as listed, and for each the keyboard it belongs to (-1: another device).
        struct Listing
        {
            juce::StringArray names;
            std::vector<int> owners;
        };
        Listing getListing() const;
        juce::StringArray getPortNames() const      { return getListing().names; }
        void stopRetiredInputs();

        // Longer than any reply handler should take; a handler stuck beyond it is killed
        // rather than left to hang the editor's shutdown.
        static constexpr int inputStopTimeoutMs = 10000;

        std::shared_ptr<SimulatedKeyboard> keyboard;                    // the first
        std::vector<std::shared_ptr<SimulatedKeyboard>> keyboards;      // the first, then the others
        std::unique_ptr<SimulatorControl> control;      // when TOVI_SIMULATOR_CONTROL names a file

        mutable juce::CriticalSection lock;
        juce::StringArray otherPorts;
        NameDecoration decorate;
        Port inputPort = Port::none;
        Port outputPort = Port::none;
        std::shared_ptr<SimulatedKeyboard> inputKeyboard, outputKeyboard;     // while open on a keyboard
        SimulatedKeyboard::Connection inputConnection = 0;
        SimulatedKeyboard::Connection outputConnection = 0;
        std::unique_ptr<InputThread> input;
        std::vector<std::unique_ptr<InputThread>> retiredInputs;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SimulatedMidiPortBackend)
    };
}
