#include "device/KeyboardScan.h"
#include "platform/RunLog.h"
#include "device/LinkTexts.h"
#include "device/PortSwitch.h"
#include "platform/PlatformFacts.h"

namespace tovi
{
    KeyboardScan::KeyboardScan (MidiPortBackend& portsToScan, PortSwitch* portSwitchToAsk, LinkLock& linkLock,
                                LinkEvents& eventsToPost, juce::MidiInputCallback& input, RequestChannel& channelToProbeThrough, LinkClock& clockToUse,
                                Listener& listenerToTell)
        : ports (portsToScan), portSwitch (portSwitchToAsk), lock (linkLock), events (eventsToPost), inputCallback (input),
          channel (channelToProbeThrough), clock (clockToUse), listener (listenerToTell)
    {
        portChoice = PortScanStrategy::byName (ports);
        // A tick comes after whatever the window has still to hear of earlier replies.
        scanTimer.onTick = [this]
        {
            events.post ([this]
            {
                const LinkLock::Scoped hold (lock);
                scanTick();
            });
        };
    }

    void KeyboardScan::initialise()
    {
        windowsXp = platform::isWindowsXp (platform::getFacts());
        // Ports the user chose before the link began are kept.
        const auto chosen = portChoice != nullptr ? portChoice->getChosenPorts() : PortScanStrategy::ChosenPorts();
        portChoice = windowsXp ? PortScanStrategy::chosenByUser (ports, [this] { return host; })
                               : PortScanStrategy::byName (ports);
        portChoice->choosePorts (chosen);

        connected = connectedBootLoader = connectedNormal = false;
        scanBusy = false;

        // The first scan runs as soon as the message loop does, right after the window shows;
        // the first tick then sets the regular period.
        if (! scanTimer.isRunning())
        {
            probeBootLoader = true;
            scanTimer.start (clock, firstScanDelayMs);
        }
    }

    // The scan, once a second on the message thread: finds the keyboard's ports, opens them,
    // asks who is there and notices when it goes.

    void KeyboardScan::scanTick()
    {
        if (scanTimer.getInterval() != scanPeriodMs)
            scanTimer.start (clock, scanPeriodMs);

        if (released)
        {
            scanTimer.stop();
            return;
        }

        if (! checkMidiService())
            return;

        if (! portChoice->readyToProbe())
            return;

        if (scanBusy)
            return;

        // A keyboard unplugged and plugged in again between two ticks is back under its
        // name, but the ports held belong to the connection that went: drop them and probe
        // its name again in this tick, so that it is reopened, identified and read.
        if ((connectedNormal || connectedBootLoader) && ports.hasLostDevice())
        {
            const auto lostBootLoader = connectedBootLoader;
            connected = false;
            connectionLost (true);
            closePorts();
            probeBootLoader = ! lostBootLoader;
        }

        scanBusy = true;
        probeBootLoader = ! probeBootLoader;

        if (portChoice->keepsConnection() && connected)
            return;

        const juce::String name (probeBootLoader ? bootLoaderPortName : normalPortName);
        connected = probeBootLoader ? connectedBootLoader : connectedNormal;

        if (! connected)
            noteSystemPorts();
        const auto in = findInputPort (name);
        const auto out = in < 0 ? -1 : findOutputPort (name);

        if (in < 0 || out < 0)
        {
            setPortsHeld (false);

            if (connected)
            {
                connected = false;
                connectionLost (true);
            }

            scanBusy = false;
            return;
        }

        if (connected)
        {
            scanBusy = false;
            return;
        }

        // Where a port goes to one program at a time, another may hold either of them: both
        // are closed again, and the scan tries again at the next tick.
        const auto inputOpened = openInputPort (in) >= 0;
        if (! inputOpened || openOutputPort (out) < 0)
        {
            const auto held = inputOpened ? ports.isHeldByAnotherProgram (false, out)
                                          : ports.isHeldByAnotherProgram (true, in);
            closePorts();
            setPortsHeld (held);
            scanBusy = false;
            return;
        }

        setPortsHeld (false);
        probedPortNames = { ports.getInputNames()[in], ports.getOutputNames()[out], in, out };
        probedPorts = "\"" + probedPortNames.input + "\" and \"" + probedPortNames.output + "\"";

        if (channel.buildMessage (sysex::cmdIdentity, 0, nullptr, 0) == 0 && channel.sendAwaitingReply (Awaiting::identity, identityTimeoutMs) == 0)
            return;

        scanBusy = false;
    }

    KeyboardScan::Connection KeyboardScan::getConnection() const noexcept
    {
        if (connectedBootLoader)
            return Connection::bootLoader;
        if (! connectedNormal)
            return Connection::none;
        return portSwitch != nullptr && portSwitch->isOnStandIn() ? Connection::standIn : Connection::normal;
    }

    int KeyboardScan::findInputPort (const juce::String& name)
    {
        return portChoice->findInput (name);
    }

    int KeyboardScan::findOutputPort (const juce::String& name)
    {
        return portChoice->findOutput (name);
    }

    int KeyboardScan::openInputPort (int index)
    {
        // A reply waiting for the link's lock would otherwise block the close.
        lock.stop();
        ports.closeInput();
        lock.restart();

        return ports.openInput (index, &inputCallback) ? 1 : -1;
    }

    int KeyboardScan::openOutputPort (int index)
    {
        return ports.openOutput (index) ? 1 : -1;
    }

    void KeyboardScan::closePorts()
    {
        // A reply waiting for the link's lock would otherwise block the close.
        lock.stop();
        ports.closeInput();
        lock.restart();
        ports.closeOutput();
    }

    void KeyboardScan::setPortsHeld (bool held)
    {
        const auto wasHeld = arePortsHeldElsewhere();
        (probeBootLoader ? heldBootLoader : heldNormal) = held;
        if (arePortsHeldElsewhere() == wasHeld)
            return;

        juce::Logger::writeToLog (wasHeld ? juce::String ("The Tovi's MIDI ports are free again.") : linkTexts::portsHeldText());
        if (auto* info = host != nullptr ? host->getInfoView() : nullptr)
            info->showPortsHeld (wasHeld ? juce::String() : linkTexts::portsHeldText());
    }

    void KeyboardScan::scanNow()
    {
        if (! scanBusy && ! released)
            scanTimer.start (clock, firstScanDelayMs);
    }

    void KeyboardScan::release()
    {
        if (released)
            return;

        released = true;
        scanTimer.stop();
        juce::Logger::writeToLog ("The Tovi is released: other programs can use it.");

        if (connectedNormal || connectedBootLoader)
        {
            connected = false;
            connectionLost (true);
        }

        connected = scanBusy = false;
        closePorts();

        // Held or not, the ports are no longer the link's business until it connects again.
        const auto wasHeld = arePortsHeldElsewhere();
        heldNormal = heldBootLoader = false;
        if (auto* info = host != nullptr ? host->getInfoView() : nullptr)
            if (wasHeld)
                info->showPortsHeld ({});

        if (host != nullptr)
            host->updateConnectionState();
    }

    void KeyboardScan::connectAgain()
    {
        if (! released)
            return;

        released = false;
        scanBusy = false;
        probeBootLoader = true;         // the next tick probes the normal mode first
        juce::Logger::writeToLog ("Connecting to the Tovi again.");

        if (host != nullptr)
            host->updateConnectionState();

        scanTimer.start (clock, firstScanDelayMs);
    }

    void KeyboardScan::refreshInputPortList()
    {
        if (auto* info = host != nullptr ? host->getInfoView() : nullptr)
            info->fillMidiInList (ports.getInputNames());
    }

    void KeyboardScan::refreshOutputPortList()
    {
        if (auto* info = host != nullptr ? host->getInfoView() : nullptr)
            info->fillMidiOutList (ports.getOutputNames());
    }

    bool KeyboardScan::checkMidiService()
    {
        const auto reason = ports.getUnavailableReason();

        if (reason != midiUnavailableReason)
        {
            const auto wasUnavailable = midiUnavailableReason.isNotEmpty();
            midiUnavailableReason = reason;

            const auto message = reason.isEmpty() ? juce::String() : linkTexts::midiUnavailable (reason);
            if (message.isNotEmpty())
                juce::Logger::writeToLog (message);
            else if (wasUnavailable)
                juce::Logger::writeToLog ("MIDI is available again");

            if (auto* info = host != nullptr ? host->getInfoView() : nullptr)
                info->showMidiUnavailable (message);
        }

        if (reason.isEmpty())
            return true;

        if (connectedNormal || connectedBootLoader)
        {
            connected = false;
            connectionLost (true);
        }

        return false;
    }

    void KeyboardScan::getPortNames (juce::StringArray& inputs, juce::StringArray& outputs)
    {
        inputs.clear();
        outputs.clear();

        if (midiUnavailableReason.isNotEmpty())
            return;

        inputs = ports.getInputNames();
        outputs = ports.getOutputNames();
    }

    void KeyboardScan::handleIdentityReply (const juce::uint8* reply, int length)
    {
        if (! channel.claimReply (Awaiting::identity))
            return;

        takeIdentity (reply, length);
    }

    void KeyboardScan::takeIdentity (const juce::uint8* reply, int length)
    {
        DeviceIdentity received;
        if (sysex::parseIdentity (reply, length, received) != 0)
        {
            identityUnanswered();
            return;
        }

        if (portChoice->isProbingChosen())
        {
            RunLog::note ("The chosen ports " + probedPorts + " answered as a Tovi");
            listener.chosenPortsProbed (true);
        }

        if (passesOver (received))
            return;

        // The boot loader started again in the middle of an upgrade.
        if (listener.interruptsUpgrade (received))
        {
            scanBusy = false;
            listener.upgradeInterrupted();
            return;
        }

        listener.identityArrived (received);
        identity = received;
        openPorts = probedPortNames;
        RunLog::note ("A Tovi answered on the ports " + probedPorts + ": serial " + identity.serial
                      + ", firmware " + DeviceIdentity::formatVersion (identity.firmwareVersion)
                      + ", boot loader " + DeviceIdentity::formatVersion (identity.bootLoaderVersion)
                      + (identity.bootLoaderMode ? ", in its boot loader" : ""));

        channel.dropWaiting (sysex::keyboardNotFound);     // made for whatever keyboard was there before
        connectedBootLoader = identity.bootLoaderMode;
        connectedNormal = ! identity.bootLoaderMode;
        listener.keyboardIdentified();

        connected = true;
        scanBusy = false;
    }

    void KeyboardScan::wantKeyboard (const juce::String& serial, Wanted how)
    {
        wantedSerial = serial.trim().toUpperCase();
        wanted = how;
        passedOver.clear();
    }

    // Another keyboard than the one wanted: closed again, and the next tick probes the next
    // ports. A serial seen a second time means the wanted keyboard is not there: the one
    // answering now is taken instead where any will do, or where it is the only Tovi listed.
    bool KeyboardScan::passesOver (const DeviceIdentity& received)
    {
        if (wantedSerial.isEmpty() || received.serial.toUpperCase() == wantedSerial)
        {
            passedOver.clear();
            return false;
        }

        const auto takeInstead = wanted == Wanted::orFirstFound
                              || (wanted == Wanted::orTheOnlyTovi && KeyboardSurvey::countCandidatePairs (ports) == 1);
        if (takeInstead && passedOver.contains (received.serial))
        {
            RunLog::note ("The Tovi " + wantedSerial + " did not answer on any port: taking " + received.serial);
            wantedSerial.clear();
            passedOver.clear();
            return false;
        }

        passedOver.addIfNotAlreadyThere (received.serial);
        RunLog::note ("Another Tovi answered on the ports " + probedPorts + " (serial " + received.serial
                      + "): passed over for " + wantedSerial);
        listener.otherKeyboardAnswered ({ received, probedPortNames.input, probedPortNames.output,
                                          probedPortNames.inputIndex, probedPortNames.outputIndex });

        closePorts();
        portChoice->probeUnanswered();
        scanBusy = false;
        return true;
    }

    // The ports the system lists, into the log whenever they change.
    void KeyboardScan::noteSystemPorts()
    {
        const auto seen = "inputs \"" + ports.getInputNames().joinIntoString ("\", \"") + "\"; outputs \""
                        + ports.getOutputNames().joinIntoString ("\", \"") + "\"";
        if (seen != portsNoted)
            RunLog::note ("MIDI ports: " + (portsNoted = seen));
    }

    void KeyboardScan::identityUnanswered()
    {
        // probe again at the next tick, on the next ports named like the keyboard's
        if (portChoice->isProbingChosen())
        {
            RunLog::note ("The chosen ports " + probedPorts + " did not answer as a Tovi; they are forgotten");
            listener.chosenPortsProbed (false);
        }
        portChoice->probeUnanswered();
        scanBusy = false;
    }

    void KeyboardScan::resumeAfterRestart()
    {
        if (! scanTimer.isRunning())
        {
            probeBootLoader = false;
            scanTimer.start (clock, scanPeriodMs);
        }
    }

    void KeyboardScan::forgetKeyboard()
    {
        connected = connectedBootLoader = connectedNormal = false;
        identity = {};
    }
}
