/*
 * Tests drive a SimulatedMidiPortBackend over a shared SimulatedKeyboard. The fixture finds the
 * keyboard's ports by name, opens them and sends raw bytes as a MidiMessage. A Recorder callback
 * stores each delivery under its lock, notes which thread delivered it, and signals a
 * WaitableEvent, so a test waits with a time limit. The tests cover port names across a mode
 * change and an unplug, the thread that delivers replies, closing the input from outside and from
 * inside the handler, ports left dead by a restart, two backends on one keyboard, bad indexes, and
 * the environment variables that build a backend.
 */
#include "sim/SimulatedMidiPortBackend.h"
#include "SimRequests.h"

#include <juce_events/juce_events.h>
#include <gtest/gtest.h>

#include <cstdlib>

using namespace tovi;
using namespace tovi::sim;
using namespace tovi::sim::testing;

namespace
{
    // A bound on waiting for the input thread, so that a fault fails the test instead of
    // hanging it. Nothing is expected to come near it.
    constexpr int patienceMs = 10000;

    // Records what the input delivers, on which thread, and wakes the test.
    class Recorder final : public juce::MidiInputCallback
    {
    public:
        // The message is stored before the hook runs and the signal comes last, so a test woken by
        // delivered sees both the message and whatever the hook did.
        void handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& message) override
        {
            {
                const juce::ScopedLock sl (lock);
                messages.push_back (Bytes (message.getRawData(), message.getRawData() + message.getRawDataSize()));
                // onMessageThread stays true once any delivery came on the message thread, while
                // onJuceThread reflects only the latest one. getCurrentThread gives null on
                // threads not started as a juce::Thread.
                onMessageThread = onMessageThread || juce::MessageManager::getInstance()->isThisTheMessageThread();
                onJuceThread = juce::Thread::getCurrentThread() != nullptr;
            }

            // The hook runs outside the lock, so a hook that blocks or closes the input never
            // holds the recorder's lock meanwhile.
            if (whileHandling)
                whileHandling();

            delivered.signal();
        }

        // Returns a copy, so a test can compare it while the input thread may still push.
        std::vector<Bytes> getMessages() const
        {
            const juce::ScopedLock sl (lock);
            return messages;
        }

        // Tests change this only while no delivery can be running.
        std::function<void()> whileHandling;
        juce::WaitableEvent delivered;
        bool onMessageThread = false;
        bool onJuceThread = false;

    private:
        juce::CriticalSection lock;
        std::vector<Bytes> messages;
    };

    class SimBackend : public ::testing::Test
    {
    protected:
        // Shared so that a test can steer and inspect the keyboard while the backend holds it too.
        std::shared_ptr<SimulatedKeyboard> keyboard = std::make_shared<SimulatedKeyboard> ("1.6");
        SimulatedMidiPortBackend backend { keyboard };
        Recorder recorder;

        void openKeyboardPorts()
        {
            // Looks the port up by name because other ports may be listed ahead of the keyboard's.
            const auto index = backend.getInputNames().indexOf (keyboard->getPortName());
            ASSERT_GE (index, 0);
            ASSERT_TRUE (backend.openInput (index, &recorder));
            ASSERT_TRUE (backend.openOutput (backend.getOutputNames().indexOf (keyboard->getPortName())));
        }

        bool send (const Bytes& bytes)
        {
            return backend.send (juce::MidiMessage (bytes.data(), (int) bytes.size()));
        }
    };
}

// Other ports keep their order ahead of the keyboard's port. Entering the boot loader renames that
// port in place, and unplugging removes it alone.
TEST_F (SimBackend, PortsCarryTheKeyboardsNameForItsMode)
{
    backend.addOtherPort ("Tovi");
    backend.addOtherPort ("Microsoft GS Wavetable Synth");

    EXPECT_EQ (backend.getInputNames(), juce::StringArray ({ "Tovi", "Microsoft GS Wavetable Synth", "Tovi  " }));
    EXPECT_EQ (backend.getOutputNames(), backend.getInputNames());

    openKeyboardPorts();
    ASSERT_TRUE (send (commandRequest (sysex::cmdEnterBootLoader)));
    EXPECT_EQ (backend.getInputNames(), juce::StringArray ({ "Tovi", "Microsoft GS Wavetable Synth", "MOX BL" }));

    keyboard->unplug();
    EXPECT_EQ (backend.getInputNames(), juce::StringArray ({ "Tovi", "Microsoft GS Wavetable Synth" }));
}

// The backend must deliver from its own juce::Thread.
TEST_F (SimBackend, RepliesArriveOnTheInputThreadNeverTheMessageThread)
{
    openKeyboardPorts();
    ASSERT_TRUE (send (identityRequest()));

    ASSERT_TRUE (recorder.delivered.wait (patienceMs));
    const auto messages = recorder.getMessages();
    ASSERT_EQ (messages.size(), 1u);
    // Byte 6 is compared again after a restart in PortsOpenedBeforeARestartGoDead, where it reads
    // differently.
    EXPECT_EQ (messages[0].size(), 30u);
    EXPECT_EQ (messages[0][6], 0x40);
    EXPECT_FALSE (recorder.onMessageThread);
    EXPECT_TRUE (recorder.onJuceThread);
}

TEST_F (SimBackend, ClosingTheInputReleasesAHandlerWaitingForTheMessageThread)
{
    // The test itself is the message thread and does not dispatch while it waits, so the
    // handler cannot get the lock: only the close can set it free.
    juce::WaitableEvent handlerWaiting;
    // Starts true, so a handler that never reaches the assignment also fails the check.
    bool lockGained = true;

    recorder.whileHandling = [&]
    {
        handlerWaiting.signal();
        // Passing the input thread lets the lock give up once that thread is told to exit, which
        // is what closeInput must bring about.
        const juce::MessageManagerLock mml (juce::Thread::getCurrentThread());
        lockGained = mml.lockWasGained();
    };

    openKeyboardPorts();
    ASSERT_TRUE (send (identityRequest()));
    ASSERT_TRUE (handlerWaiting.wait (patienceMs));

    // closeInput must not return before the handler is done, or lockGained could be read before
    // its write.
    backend.closeInput();

    EXPECT_FALSE (lockGained);
    EXPECT_FALSE (backend.isInputOpen());

    // Nothing is delivered once the close has returned.
    recorder.whileHandling = nullptr;
    // The output is still open, so the send succeeds; the closed input leaves no reply queued and
    // none delivered, and the count stays at the first message.
    ASSERT_TRUE (send (identityRequest()));
    EXPECT_EQ (keyboard->getNumQueuedReplies(), 0);
    EXPECT_EQ (recorder.getMessages().size(), 1u);
}

TEST_F (SimBackend, AHandlerMayCloseItsOwnInput)
{
    // The handler closes from the input thread itself; if that close waited on its own thread,
    // delivered would never be signalled and the wait below would time out.
    recorder.whileHandling = [this] { backend.closeInput(); };

    openKeyboardPorts();
    ASSERT_TRUE (send (identityRequest()));
    ASSERT_TRUE (recorder.delivered.wait (patienceMs));
    EXPECT_FALSE (backend.isInputOpen());

    // Reopening reaps the closed thread and delivers again.
    recorder.whileHandling = nullptr;
    openKeyboardPorts();
    ASSERT_TRUE (send (identityRequest()));
    ASSERT_TRUE (recorder.delivered.wait (patienceMs));
    // The count includes the first reply from before the close.
    EXPECT_EQ (recorder.getMessages().size(), 2u);
}

TEST_F (SimBackend, PortsOpenedBeforeARestartGoDead)
{
    openKeyboardPorts();
    // The keyboard restarts, so the port names change and the ports opened before go dead.
    ASSERT_TRUE (send (commandRequest (sysex::cmdEnterBootLoader)));
    ASSERT_EQ (keyboard->getNumReceivedMessages(), 1);

    // The old output still takes messages, and loses them.
    EXPECT_TRUE (send (identityRequest()));
    // Still one: the message sent through the dead port never reached the keyboard.
    EXPECT_EQ (keyboard->getNumReceivedMessages(), 1);

    // Looking the names up again finds the restarted keyboard's ports.
    openKeyboardPorts();
    ASSERT_TRUE (send (identityRequest()));
    ASSERT_TRUE (recorder.delivered.wait (patienceMs));
    const auto messages = recorder.getMessages();
    ASSERT_EQ (messages.size(), 1u);
    EXPECT_EQ (messages[0][6], 0x60);
}

TEST_F (SimBackend, InputsOfTwoBackendsBothHearTheKeyboard)
{
    SimulatedMidiPortBackend second { keyboard };
    Recorder secondRecorder;
    // The second backend has no other ports, so index 0 is the keyboard's.
    ASSERT_TRUE (second.openInput (0, &secondRecorder));

    openKeyboardPorts();
    ASSERT_TRUE (send (identityRequest()));
    ASSERT_TRUE (recorder.delivered.wait (patienceMs));
    ASSERT_TRUE (secondRecorder.delivered.wait (patienceMs));
    EXPECT_EQ (secondRecorder.getMessages(), recorder.getMessages());

    // One closing leaves the other listening.
    second.closeInput();
    ASSERT_TRUE (send (identityRequest()));
    // WaitableEvent resets itself after a wait, so this waits for the second reply, not the first
    // signal.
    ASSERT_TRUE (recorder.delivered.wait (patienceMs));
    EXPECT_EQ (recorder.getMessages().size(), 2u);
    EXPECT_EQ (secondRecorder.getMessages().size(), 1u);
}

TEST_F (SimBackend, OtherPortsAndBadIndexes)
{
    backend.addOtherPort ("Tovi 2");
    EXPECT_FALSE (send (identityRequest()));
    // Two ports are listed here, so 2 is out of range, and so is -1.
    EXPECT_FALSE (backend.openInput (2, &recorder));
    EXPECT_FALSE (backend.openOutput (-1));

    // Index 0 is the other port: it opens and takes sends, but the keyboard receives nothing.
    ASSERT_TRUE (backend.openInput (0, &recorder));
    ASSERT_TRUE (backend.openOutput (0));
    EXPECT_TRUE (backend.isInputOpen());
    EXPECT_TRUE (send (identityRequest()));
    EXPECT_EQ (keyboard->getNumReceivedMessages(), 0);

    backend.closeOutput();
    EXPECT_FALSE (backend.isOutputOpen());
    EXPECT_FALSE (send (identityRequest()));
}

// createFromEnvironment builds nothing when the variable is unset or empty. A version text gives a
// plugged-in keyboard of that firmware, and the unplugged variable starts it unplugged with no
// ports listed. Both variables are cleared at the end so the rest of the process is unaffected.
TEST (SimEnvironment, TheVariableChoosesTheFirmwareVersion)
{
    const char* variable = SimulatedMidiPortBackend::keyboardVariable;

    ::unsetenv (variable);
    EXPECT_EQ (SimulatedMidiPortBackend::createFromEnvironment(), nullptr);

    ::setenv (variable, "", 1);
    EXPECT_EQ (SimulatedMidiPortBackend::createFromEnvironment(), nullptr);

    ::setenv (variable, "1.3", 1);
    const auto backend = SimulatedMidiPortBackend::createFromEnvironment();
    ASSERT_NE (backend, nullptr);
    EXPECT_EQ (backend->getKeyboard().getFirmwareVersionText(), "1.3");
    EXPECT_EQ (backend->getInputNames(), juce::StringArray ({ "Tovi  " }));
    EXPECT_EQ (backend->getKeyboard().getParam (params::globalOptions), std::vector<juce::uint32> { 1552 });

    // A user starting the editor before plugging the keyboard in.
    ::setenv (SimulatedMidiPortBackend::unpluggedVariable, "1", 1);
    const auto unplugged = SimulatedMidiPortBackend::createFromEnvironment();
    ASSERT_NE (unplugged, nullptr);
    EXPECT_FALSE (unplugged->getKeyboard().isPluggedIn());
    EXPECT_TRUE (unplugged->getInputNames().isEmpty());

    ::unsetenv (SimulatedMidiPortBackend::unpluggedVariable);
    ::unsetenv (variable);
}
