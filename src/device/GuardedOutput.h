#pragma once

#include "device/MidiPortBackend.h"

#include <memory>
#include <thread>

namespace tovi
{
    // A port backend whose output is driven from a thread of its own. A system MIDI driver may
    // not return from a send (a SysEx send that hangs, a send to a device just unplugged that
    // blocks for seconds): that holds this thread, never the caller's. Sends and closes are
    // handed over in order. A send waits for the driver to take its message at most
    // `sendWithinMs`, so with a driver that works it returns once the message is gone, as a
    // direct send does, and with one that hangs it returns soon after all the same; a close
    // never waits; an open waits for its answer at most `openWithinMs`, as the caller needs to
    // know. While the driver has been in one call for longer than `stuckAfterMs`,
    // isOutputStuck() says so and new sends are refused rather than sent late; once the driver
    // returns, the output works again, and a close asked for meanwhile is done then.
    //
    // The inputs and the port lists go straight to the driver, on the caller's thread.
    // Output calls come from the message thread and the MIDI input thread, one at a time
    // (the link's lock).
    class GuardedOutput final : public MidiPortBackend
    {
    public:
        static constexpr int defaultStuckAfterMs = 1000;
        static constexpr int defaultOpenWithinMs = 2000;
        static constexpr int sendWithinMs = 250;

        explicit GuardedOutput (std::unique_ptr<MidiPortBackend> driver,
                                int stuckAfterMs = defaultStuckAfterMs, int openWithinMs = defaultOpenWithinMs);
        ~GuardedOutput() override;

        juce::StringArray getInputNames() override;
        juce::StringArray getOutputNames() override;
        bool openInput (int index, juce::MidiInputCallback* callback) override;
        void closeInput() override;
        bool isInputOpen() const override;
        juce::String getUnavailableReason() override;
        bool hasLostDevice() const override;
        bool isHeldByAnotherProgram (bool input, int index) override;

        bool openOutput (int index) override;
        void closeOutput() override;
        bool isOutputOpen() const override;
        bool send (const juce::MidiMessage& message) override;
        bool isOutputStuck() const override;
        std::unique_ptr<MidiPortBackend> createSibling() const override;

    private:
        struct Shared;

        static void serve (std::shared_ptr<Shared> shared);

        // The driver and what the output thread shares with the callers; the thread holds it
        // too, so a driver that returns after the link has gone still finds it.
        std::shared_ptr<Shared> shared;
        const int stuckAfterMs, openWithinMs;
        std::thread thread;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GuardedOutput)
    };
}
