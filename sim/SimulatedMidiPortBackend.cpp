#include "sim/SimulatedMidiPortBackend.h"

namespace tovi::sim
{
    // Delivers the keyboard's replies on its own connection to one callback.
    class SimulatedMidiPortBackend::InputThread final : public juce::Thread
    {
    public:
        InputThread (std::shared_ptr<SimulatedKeyboard> source, int readerId, juce::MidiInputCallback* target)
            : juce::Thread ("Simulated Tovi MIDI input"), keyboard (std::move (source)), reader (readerId), callback (target)
        {
        }

        ~InputThread() override
        {
            stop (inputStopTimeoutMs);
            keyboard->detachInput (reader);
        }

        // Also releases a reply handler that waits for the message-manager lock with this
        // thread as the one to check.
        int getReader() const noexcept      { return reader; }

        void stop (int timeoutMs)
        {
            signalThreadShouldExit();
            keyboard->wakeWaitingReaders();
            stopThread (timeoutMs);
        }

        void run() override
        {
            // The keyboard wakes the wait when anything changes; the bound only caps how
            // long an unnoticed exit request can go unseen.
            constexpr int waitMs = 100;

            while (! threadShouldExit())
            {
                juce::MemoryBlock reply;

                if (keyboard->waitForReply (reader, reply, waitMs) && ! threadShouldExit())
                {
                    const juce::MidiMessage message (reply.getData(), (int) reply.getSize(),
                                                     juce::Time::getMillisecondCounterHiRes() * 0.001);
                    callback->handleIncomingMidiMessage (nullptr, message);
                }
            }
        }

    private:
        const std::shared_ptr<SimulatedKeyboard> keyboard;
        const int reader;
        juce::MidiInputCallback* const callback;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InputThread)
    };

    //==============================================================================
    SimulatedMidiPortBackend::SimulatedMidiPortBackend (std::shared_ptr<SimulatedKeyboard> k)
        : keyboard (std::move (k))
    {
        jassert (keyboard != nullptr);
    }

    SimulatedMidiPortBackend::~SimulatedMidiPortBackend()
    {
        closeInput();
        closeOutput();
        stopRetiredInputs();
    }

    std::unique_ptr<SimulatedMidiPortBackend> SimulatedMidiPortBackend::createFromEnvironment()
    {
        auto version = juce::SystemStats::getEnvironmentVariable (keyboardVariable, {}).trim();
        if (version.isEmpty())
            return nullptr;

        // "1.60" or "1.15" do not fit the identity reply's three characters: keep what
        // the keyboard could report.
        if (! SimulatedKeyboard::isValidVersionText (version))
            version = juce::String (version.getFloatValue(), 1).substring (0, 3);

        auto keyboard = std::make_shared<SimulatedKeyboard> (version);
        keyboard->setReplyDelay (juce::SystemStats::getEnvironmentVariable (replyDelayVariable, "0").getIntValue());
        if (juce::SystemStats::getEnvironmentVariable (unpluggedVariable, {}).isNotEmpty())
            keyboard->unplug();
        const auto held = juce::SystemStats::getEnvironmentVariable (heldVariable, {}).trim();
        keyboard->holdPortsElsewhere (held == "input" || held == "both", held == "output" || held == "both");
        keyboard->showPortsAs (juce::SystemStats::getEnvironmentVariable (portNameVariable, {}));

        auto backend = std::make_unique<SimulatedMidiPortBackend> (keyboard);

        const auto controlPath = juce::SystemStats::getEnvironmentVariable (SimulatorControl::controlVariable, {});
        if (juce::File::isAbsolutePath (controlPath))
            backend->control = std::make_unique<SimulatorControl> (keyboard, juce::File (controlPath));

        return backend;
    }

    void SimulatedMidiPortBackend::addOtherPort (const juce::String& name)
    {
        const juce::ScopedLock sl (lock);
        otherPorts.add (name);
    }

    void SimulatedMidiPortBackend::showKeyboardAs (NameDecoration decoration)
    {
        const juce::ScopedLock sl (lock);
        decorate = std::move (decoration);
    }

    void SimulatedMidiPortBackend::holdByAnotherProgram (bool input, bool output)
    {
        keyboard->holdPortsElsewhere (input, output);
    }

    bool SimulatedMidiPortBackend::isHeldByAnotherProgram (bool isInput, int index)
    {
        const auto names = getPortNames();
        const juce::ScopedLock sl (lock);
        return juce::isPositiveAndBelow (index, names.size()) && index >= otherPorts.size()
               && keyboard->isPortHeldElsewhere (isInput);
    }

    //==============================================================================
    juce::StringArray SimulatedMidiPortBackend::getPortNames() const
    {
        juce::StringArray names;
        NameDecoration decoration;
        {
            const juce::ScopedLock sl (lock);
            names = otherPorts;
            decoration = decorate;
        }

        const auto keyboardName = keyboard->getPortName();
        if (keyboardName.isNotEmpty())
            names.add (decoration != nullptr ? decoration (keyboardName) : keyboardName);

        return names;
    }

    juce::StringArray SimulatedMidiPortBackend::getInputNames()     { return getPortNames(); }
    juce::StringArray SimulatedMidiPortBackend::getOutputNames()    { return getPortNames(); }

    bool SimulatedMidiPortBackend::openInput (int index, juce::MidiInputCallback* callback)
    {
        closeInput();
        stopRetiredInputs();

        const auto names = getPortNames();
        if (callback == nullptr || ! juce::isPositiveAndBelow (index, names.size()))
            return false;

        const juce::ScopedLock sl (lock);

        if (index < otherPorts.size())
        {
            inputPort = Port::other;
            return true;
        }

        if (keyboard->isPortHeldElsewhere (true) || keyboard->takeOpenFailure())
            return false;

        const auto connection = keyboard->getConnection();
        const auto reader = keyboard->attachInput();
        if (reader < 0)
            return false;

        inputConnection = connection;
        input = std::make_unique<InputThread> (keyboard, reader, callback);
        inputPort = Port::keyboard;
        input->startThread();
        return true;
    }

    bool SimulatedMidiPortBackend::openOutput (int index)
    {
        closeOutput();

        const auto names = getPortNames();
        if (! juce::isPositiveAndBelow (index, names.size()))
            return false;

        const juce::ScopedLock sl (lock);

        if (index < otherPorts.size())
        {
            outputPort = Port::other;
            return true;
        }

        if (! keyboard->isPluggedIn() || keyboard->isPortHeldElsewhere (false) || keyboard->takeOpenFailure())
            return false;

        outputConnection = keyboard->getConnection();
        outputPort = Port::keyboard;
        return true;
    }

    void SimulatedMidiPortBackend::closeInput()
    {
        std::unique_ptr<InputThread> closing;
        {
            const juce::ScopedLock sl (lock);
            closing = std::move (input);
            inputPort = Port::none;
        }

        if (closing == nullptr)
            return;

        // Replies still on their way are lost with the port.
        keyboard->detachInput (closing->getReader());

        if (juce::Thread::getCurrentThread() == closing.get())
        {
            // Closed from its own reply handler: the thread cannot wait for itself, so it
            // is told to finish and is reaped by the next open, close or destruction.
            closing->signalThreadShouldExit();
            const juce::ScopedLock sl (lock);
            retiredInputs.push_back (std::move (closing));
            return;
        }

        closing->stop (inputStopTimeoutMs);
    }

    void SimulatedMidiPortBackend::stopRetiredInputs()
    {
        std::vector<std::unique_ptr<InputThread>> retired;
        {
            const juce::ScopedLock sl (lock);
            for (auto it = retiredInputs.begin(); it != retiredInputs.end();)
            {
                if (juce::Thread::getCurrentThread() == it->get())
                {
                    ++it;
                    continue;
                }

                retired.push_back (std::move (*it));
                it = retiredInputs.erase (it);
            }
        }

        for (auto& thread : retired)
            thread->stop (inputStopTimeoutMs);
    }

    void SimulatedMidiPortBackend::closeOutput()
    {
        const juce::ScopedLock sl (lock);
        outputPort = Port::none;
    }

    bool SimulatedMidiPortBackend::isInputOpen() const
    {
        const juce::ScopedLock sl (lock);
        return inputPort != Port::none;
    }

    bool SimulatedMidiPortBackend::isOutputOpen() const
    {
        const juce::ScopedLock sl (lock);
        return outputPort != Port::none;
    }

    bool SimulatedMidiPortBackend::hasLostDevice() const
    {
        Port in, out;
        SimulatedKeyboard::Connection inConnection, outConnection;
        {
            const juce::ScopedLock sl (lock);
            in = inputPort;
            out = outputPort;
            inConnection = inputConnection;
            outConnection = outputConnection;
        }

        const auto current = keyboard->getConnection();
        return (in == Port::keyboard && inConnection != current) || (out == Port::keyboard && outConnection != current);
    }

    bool SimulatedMidiPortBackend::send (const juce::MidiMessage& message)
    {
        Port port;
        SimulatedKeyboard::Connection connection;
        {
            const juce::ScopedLock sl (lock);
            port = outputPort;
            connection = outputConnection;
        }

        if (port == Port::none)
            return false;

        // A driver that hangs holds the sender, then lets the message go.
        if (port == Port::keyboard)
            if (const auto blockMs = keyboard->takeSendBlock(); blockMs > 0)
                juce::Thread::sleep (blockMs);

        // A port whose device has gone accepts the message and loses it.
        if (port == Port::keyboard)
            keyboard->receive (connection, message.getRawData(), (size_t) message.getRawDataSize());

        return true;
    }
}
