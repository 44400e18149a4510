/*
 * Connects the editor's port interface to simulated keyboards. Port names are built fresh on each
 * call from the added other ports and the keyboards that are plugged in, so an index passed to
 * openInput or openOutput must come from the names as they are listed now. An open input attaches
 * a reader to its keyboard and runs an InputThread that pulls replies and hands them to the
 * callback. An open output only remembers the keyboard and its connection, so send forwards to
 * receive on that connection. An input closed from its own reply handler is parked among the
 * retired inputs until openInput or the destructor stops it.
 */
#include "sim/SimulatedMidiPortBackend.h"

namespace tovi::sim
{
    // Delivers the keyboard's replies on its own connection to one callback.
    class SimulatedMidiPortBackend::InputThread final : public juce::Thread
    {
    public:
        // Shares ownership of the keyboard so the reader can still be detached after the backend
        // has let the keyboard go; readerId must come from that keyboard's attachInput.
        InputThread (std::shared_ptr<SimulatedKeyboard> source, int readerId, juce::MidiInputCallback* target)
            : juce::Thread ("Simulated Tovi MIDI input"), keyboard (std::move (source)), reader (readerId), callback (target)
        {
        }

        ~InputThread() override
        {
            // Stopping comes first, so run has left waitForReply before its reader is detached.
            stop (inputStopTimeoutMs);
            keyboard->detachInput (reader);
        }

        // Also releases a reply handler that waits for the message-manager lock with this
        // thread as the one to check.
        int getReader() const noexcept      { return reader; }
        // Lets closeInput detach the reader through the thread, because the backend has cleared
        // its own inputKeyboard by then.
        SimulatedKeyboard& getKeyboard() const noexcept     { return *keyboard; }

        void stop (int timeoutMs)
        {
            // The exit flag is set before the wake, so a reader woken out of waitForReply sees it
            // on its next loop test instead of waiting out another bound.
            signalThreadShouldExit();
            keyboard->wakeWaitingReaders();
            // Waits up to timeoutMs; beyond that JUCE kills the thread.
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

                // The second exit check drops a reply taken while the port was closing, so the
                // callback of a closing port gets nothing more.
                if (keyboard->waitForReply (reader, reply, waitMs) && ! threadShouldExit())
                {
                    // The timestamp is in seconds: 12345.6 ms on the high-resolution counter
                    // becomes 12.3456. The source is null because there is no juce::MidiInput
                    // behind this port.
                    const juce::MidiMessage message (reply.getData(), (int) reply.getSize(),
                                                     juce::Time::getMillisecondCounterHiRes() * 0.001);
                    callback->handleIncomingMidiMessage (nullptr, message);
                }
            }
        }

    private:
        const std::shared_ptr<SimulatedKeyboard> keyboard;
        const int reader;
        // Not owned; it is called only while the thread runs, and closing the port stops the
        // thread.
        juce::MidiInputCallback* const callback;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InputThread)
    };

    //==============================================================================
    SimulatedMidiPortBackend::SimulatedMidiPortBackend (std::shared_ptr<SimulatedKeyboard> k)
        : keyboard (std::move (k))
    {
        jassert (keyboard != nullptr);
        // The first keyboard is always at index 0 of keyboards, so getKeyboardNumber (0) returns
        // it.
        keyboards.push_back (keyboard);
    }

    SimulatedMidiPortBackend::~SimulatedMidiPortBackend()
    {
        closeInput();
        closeOutput();
        stopRetiredInputs();
    }

    std::unique_ptr<SimulatedMidiPortBackend> SimulatedMidiPortBackend::createFromEnvironment()
    {
        // One keyboard per version: "1.6", or "1.6,1.5" for two.
        juce::StringArray versions;
        // Splits on commas and drops blanks: "1.6, 1.5" gives two keyboards, while "" or ",,"
        // gives none, and then no backend.
        versions.addTokens (juce::SystemStats::getEnvironmentVariable (keyboardVariable, {}), ",", {});
        versions.trim();
        versions.removeEmptyStrings();
        if (versions.isEmpty())
            return nullptr;

        std::unique_ptr<SimulatedMidiPortBackend> backend;
        for (int i = 0; i < versions.size(); ++i)
        {
            // "1.60" or "1.15" do not fit the identity reply's three characters: keep what
            // the keyboard could report.
            auto version = versions[i];
            if (! SimulatedKeyboard::isValidVersionText (version))
                version = juce::String (version.getFloatValue(), 1).substring (0, 3);

            auto keyboard = std::make_shared<SimulatedKeyboard> (version);
            // A missing or non-numeric delay reads as 0.
            keyboard->setReplyDelay (juce::SystemStats::getEnvironmentVariable (replyDelayVariable, "0").getIntValue());

            // Only the first keyboard takes the unplugged, held and port-name variables and
            // creates the backend. Every later keyboard is added to that backend, so it is never
            // null after the first pass.
            if (i == 0)
            {
                if (juce::SystemStats::getEnvironmentVariable (unpluggedVariable, {}).isNotEmpty())
                    keyboard->unplug();
                const auto held = juce::SystemStats::getEnvironmentVariable (heldVariable, {}).trim();
                keyboard->holdPortsElsewhere (held == "input" || held == "both", held == "output" || held == "both");
                keyboard->showPortsAs (juce::SystemStats::getEnvironmentVariable (portNameVariable, {}));
                backend = std::make_unique<SimulatedMidiPortBackend> (keyboard);
                continue;
            }

            // The others: serials of their own, and logs of their own beside the first's
            // ("simulator-2.log").
            keyboard->setSerial (0x00350041u, 0x32385107u, 0x20363934u + (juce::uint32) i);
            const auto logPath = juce::SystemStats::getEnvironmentVariable (SimulatedKeyboard::logVariable, {});
            if (logPath.isNotEmpty())
            {
                const auto first = juce::File::getCurrentWorkingDirectory().getChildFile (logPath);
                // A relative path is taken against the working directory: "logs/sim.log" gives
                // "logs/sim-2.log" for i = 1.
                keyboard->setLogFile (first.getSiblingFile (first.getFileNameWithoutExtension() + "-" + juce::String (i + 1)
                                                            + first.getFileExtension()));
            }
            backend->addKeyboard (keyboard);
        }

        const auto controlPath = juce::SystemStats::getEnvironmentVariable (SimulatorControl::controlVariable, {});
        // An empty or relative path starts no control. The control gets the keyboards as they
        // stand after every one has been added.
        if (juce::File::isAbsolutePath (controlPath))
            backend->control = std::make_unique<SimulatorControl> (backend->keyboards, juce::File (controlPath));

        return backend;
    }

    std::unique_ptr<MidiPortBackend> SimulatedMidiPortBackend::createSibling() const
    {
        const juce::ScopedLock sl (lock);
        // The sibling drives the same keyboard objects, but it gets copies of the lists and none
        // of the open ports or the control. A keyboard or port added later to one backend does not
        // reach the other.
        auto sibling = std::make_unique<SimulatedMidiPortBackend> (keyboard);
        sibling->keyboards = keyboards;
        sibling->otherPorts = otherPorts;
        sibling->decorate = decorate;
        return sibling;
    }

    void SimulatedMidiPortBackend::addKeyboard (std::shared_ptr<SimulatedKeyboard> another)
    {
        jassert (another != nullptr);
        const juce::ScopedLock sl (lock);
        keyboards.push_back (std::move (another));
    }

    int SimulatedMidiPortBackend::getNumKeyboards() const
    {
        const juce::ScopedLock sl (lock);
        return (int) keyboards.size();
    }

    std::shared_ptr<SimulatedKeyboard> SimulatedMidiPortBackend::getKeyboardNumber (int index) const
    {
        const juce::ScopedLock sl (lock);
        return juce::isPositiveAndBelow (index, (int) keyboards.size()) ? keyboards[(size_t) index] : nullptr;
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
        const auto listing = getListing();
        // The index is checked against the listing as it is now; ports of other devices (owner -1)
        // are never held.
        if (! juce::isPositiveAndBelow (index, listing.names.size()) || listing.owners[(size_t) index] < 0)
            return false;
        const auto owner = getKeyboardNumber (listing.owners[(size_t) index]);
        return owner != nullptr && owner->isPortHeldElsewhere (isInput);
    }

    //==============================================================================
    SimulatedMidiPortBackend::Listing SimulatedMidiPortBackend::getListing() const
    {
        Listing listing;
        NameDecoration decoration;
        std::vector<std::shared_ptr<SimulatedKeyboard>> all;
        {
            // Copies are taken under the lock, and the keyboards are then asked for their names
            // outside it.
            const juce::ScopedLock sl (lock);
            listing.names = otherPorts;
            decoration = decorate;
            all = keyboards;
        }
        // owners runs parallel to names: the other ports come first, each with -1.
        listing.owners.assign ((size_t) listing.names.size(), -1);

        for (size_t i = 0; i < all.size(); ++i)
        {
            const auto name = all[i]->getPortName();
            // An unplugged keyboard is left out, which shifts later entries. With one other port
            // and keyboard 0 unplugged, keyboard 1 is listed at index 1 as "2- Tovi  ".
            if (name.isEmpty())
                continue;

            // A system numbers identical devices after the first.
            listing.names.add (i > 0 ? juce::String ((int) i + 1) + "- " + name
                                     : decoration != nullptr ? decoration (name) : name);
            listing.owners.push_back ((int) i);
        }

        return listing;
    }

    juce::StringArray SimulatedMidiPortBackend::getInputNames()     { return getPortNames(); }
    juce::StringArray SimulatedMidiPortBackend::getOutputNames()    { return getPortNames(); }

    bool SimulatedMidiPortBackend::openInput (int index, juce::MidiInputCallback* callback)
    {
        closeInput();
        // The current input is closed first, so a failed open leaves no input open.
        stopRetiredInputs();

        const auto listing = getListing();
        if (callback == nullptr || ! juce::isPositiveAndBelow (index, listing.names.size()))
            return false;

        const auto owner = listing.owners[(size_t) index];
        const auto k = owner >= 0 ? getKeyboardNumber (owner) : nullptr;
        const juce::ScopedLock sl (lock);

        if (k == nullptr)
        {
            // A port of another device gets no thread, and its callback is never called.
            inputPort = Port::other;
            return true;
        }

        // Because of short-circuiting, a pending open failure is used up only when the port is not
        // held elsewhere.
        if (k->isPortHeldElsewhere (true) || k->takeOpenFailure())
            return false;

        const auto connection = k->getConnection();
        // attachInput gives -1 while unplugged. If the keyboard replugs between these two calls,
        // the stored connection is the older one and hasLostDevice reports the loss.
        const auto reader = k->attachInput();
        if (reader < 0)
            return false;

        inputConnection = connection;
        inputKeyboard = k;
        input = std::make_unique<InputThread> (k, reader, callback);
        inputPort = Port::keyboard;
        // The thread starts only after the port state is set.
        input->startThread();
        return true;
    }

    bool SimulatedMidiPortBackend::openOutput (int index)
    {
        closeOutput();

        const auto listing = getListing();
        if (! juce::isPositiveAndBelow (index, listing.names.size()))
            return false;

        const auto owner = listing.owners[(size_t) index];
        const auto k = owner >= 0 ? getKeyboardNumber (owner) : nullptr;
        const juce::ScopedLock sl (lock);

        if (k == nullptr)
        {
            outputPort = Port::other;
            return true;
        }

        // Unlike the input, which learns this from attachInput, the output checks the plug itself.
        if (! k->isPluggedIn() || k->isPortHeldElsewhere (false) || k->takeOpenFailure())
            return false;

        // Sends keep going to this connection. After an unplug and replug they reach a connection
        // that has gone.
        outputConnection = k->getConnection();
        outputKeyboard = k;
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
            inputKeyboard = nullptr;
        }

        if (closing == nullptr)
            return;

        // Replies still on their way are lost with the port.
        closing->getKeyboard().detachInput (closing->getReader());

        // A thread cannot wait for itself to stop, so a close made from inside the reply handler
        // takes the branch below.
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
                // The calling thread is skipped for the same reason and stays parked for a later
                // call.
                if (juce::Thread::getCurrentThread() == it->get())
                {
                    ++it;
                    continue;
                }

                retired.push_back (std::move (*it));
                it = retiredInputs.erase (it);
            }
        }

        // Stopping runs outside the lock, so a handler that is still running can call into the
        // backend without deadlocking.
        for (auto& thread : retired)
            thread->stop (inputStopTimeoutMs);
    }

    void SimulatedMidiPortBackend::closeOutput()
    {
        const juce::ScopedLock sl (lock);
        // An output has no thread, so closing it only forgets the port.
        outputPort = Port::none;
        outputKeyboard = nullptr;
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
        std::shared_ptr<SimulatedKeyboard> inKeyboard, outKeyboard;
        {
            const juce::ScopedLock sl (lock);
            in = inputPort;
            out = outputPort;
            inConnection = inputConnection;
            outConnection = outputConnection;
            inKeyboard = inputKeyboard;
            outKeyboard = outputKeyboard;
        }

        // Only keyboard ports can be lost. A plug-in after an unplug starts a new connection, so
        // the one stored at open no longer matches.
        return (in == Port::keyboard && inKeyboard != nullptr && inConnection != inKeyboard->getConnection())
            || (out == Port::keyboard && outKeyboard != nullptr && outConnection != outKeyboard->getConnection());
    }

    bool SimulatedMidiPortBackend::send (const juce::MidiMessage& message)
    {
        Port port;
        SimulatedKeyboard::Connection connection;
        std::shared_ptr<SimulatedKeyboard> k;
        {
            const juce::ScopedLock sl (lock);
            port = outputPort;
            connection = outputConnection;
            k = outputKeyboard;
        }

        // With no output open the send fails. A port of another device takes the message and drops
        // it.
        if (port == Port::none)
            return false;

        if (port == Port::keyboard && k != nullptr)
        {
            // A driver that hangs holds the sender, then lets the message go.
            if (const auto blockMs = k->takeSendBlock(); blockMs > 0)
                juce::Thread::sleep (blockMs);

            // A port whose device has gone accepts the message and loses it.
            k->receive (connection, message.getRawData(), (size_t) message.getRawDataSize());
        }

        return true;
    }
}
