#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

namespace tovi
{
    // The device link's only view of the system's MIDI ports. The system backend wraps
    // JUCE's MIDI devices; the simulated backend presents the keyboard simulator under
    // the keyboard's real port names. Both deliver incoming messages on a thread of
    // their own, never the message thread.
    class MidiPortBackend
    {
    public:
        virtual ~MidiPortBackend() = default;

        virtual juce::StringArray getInputNames() = 0;
        virtual juce::StringArray getOutputNames() = 0;

        // Closes any open input, then opens and starts the input at `index`, delivering
        // to `callback`. False when there is no such port or it cannot be opened.
        virtual bool openInput (int index, juce::MidiInputCallback* callback) = 0;
        virtual bool openOutput (int index) = 0;

        // Stops the input; when this returns, no callback is running or will run.
        virtual void closeInput() = 0;
        virtual void closeOutput() = 0;

        virtual bool isInputOpen() const = 0;
        virtual bool isOutputOpen() const = 0;

        // Sends on the open output; false when none is open.
        virtual bool send (const juce::MidiMessage& message) = 0;

        // Why the system's MIDI service cannot be used now (no sequencer, no permission),
        // or empty when it can. The scan asks on every tick, on the message thread, so it
        // must stay cheap and print nothing of its own.
        virtual juce::String getUnavailableReason()         { return {}; }

        // True when the open ports belong to a device connection that has gone, even if the
        // device has come back under the same name since (a cable re-seated between two
        // scans): they will never carry anything again and must be reopened.
        virtual bool hasLostDevice() const      { return false; }

        // Asked after an open failed: true when the port at `index` is listed but another
        // program holds it (where the system gives a MIDI port to one program at a time, as
        // Windows does); false when it has gone or failed for another reason.
        virtual bool isHeldByAnotherProgram (bool /*input*/, int /*index*/)     { return false; }

        // True while the driver has not returned from a call on the output for longer than a
        // send ever takes (a driver that hangs): messages given now would not go out.
        virtual bool isOutputStuck() const      { return false; }

        // Ports of their own onto the same system, listed alike (a survey beside the link
        // finds the other keyboards through them); none where the backend cannot make them.
        virtual std::unique_ptr<MidiPortBackend> createSibling() const     { return nullptr; }
    };
}
