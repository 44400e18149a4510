/*
 * Looks for the keyboard's ports on a timer on the message thread, opens them and sends an
 * identity request, then turns the reply into a normal or boot-loader connection. Each tick probes
 * one port name, and the next tick probes the other one. scanBusy stays set from the request until
 * handleIdentityReply clears it, so no tick starts a second probe in between. connected holds the
 * state of the mode being probed, while connectedNormal and connectedBootLoader hold what the
 * keyboard said. connectionLost ends every transaction still running, and release and connectAgain
 * stop and restart the scan.
 */
#include "device/MidiController.h"
#include "device/LinkTexts.h"
#include "device/PortSwitch.h"

namespace tovi
{
    // The scan, once a second on the message thread: finds the keyboard's ports, opens them,
    // asks who is there and notices when it goes.

    void MidiController::timerCallback()
    {
        // scanNow and connectAgain start the timer with firstScanDelayMs, so the first tick after
        // them puts back the regular period.
        if (getTimerInterval() != scanPeriodMs)
            startTimer (scanPeriodMs);

        // A tick that comes after release only stops the timer.
        if (released)
        {
            stopTimer();
            return;
        }

        if (! checkMidiService())
            return;

        if (! portChoice->readyToProbe())
            return;

        // Set while an identity request waits for its reply, so ticks in that time do nothing.
        if (scanBusy)
            return;

        // A keyboard unplugged and plugged in again between two ticks is back under its
        // name, but the ports held belong to the connection that went: drop them and probe
        // its name again in this tick, so that it is reopened, identified and read.
        if ((connectedNormal || connectedBootLoader) && ports->hasLostDevice())
        {
            // Read before connectionLost clears the mode flags. Example: a lost boot loader sets
            // probeBootLoader to false, the flip below makes it true, and this same tick probes
            // the boot-loader name.
            const auto lostBootLoader = connectedBootLoader;
            connected = false;
            connectionLost (true);
            closePorts();
            probeBootLoader = ! lostBootLoader;
        }

        scanBusy = true;
        // Alternates the two names from tick to tick.
        probeBootLoader = ! probeBootLoader;

        if (portChoice->keepsConnection() && connected)
            return;

        const juce::String name (probeBootLoader ? bootLoaderPortName : normalPortName);
        // From here on, connected means connected in the mode this tick probes.
        connected = probeBootLoader ? connectedBootLoader : connectedNormal;

        const auto in = findInputPort (name);
        // The output is looked up only when the input was found, and -1 stands for not found.
        const auto out = in < 0 ? -1 : findOutputPort (name);

        if (in < 0 || out < 0)
        {
            // With no ports present, nothing can hold them, so this mode's held flag is cleared.
            setPortsHeld (false);

            if (connected)
            {
                connected = false;
                connectionLost (true);
            }

            scanBusy = false;
            return;
        }

        // The mode is already connected and its ports are still present, so there is nothing to
        // open.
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
            // Whichever port failed to open is the one checked: the output if the input opened,
            // the input otherwise.
            const auto held = inputOpened ? ports->isHeldByAnotherProgram (false, out)
                                          : ports->isHeldByAnotherProgram (true, in);
            closePorts();
            setPortsHeld (held);
            scanBusy = false;
            return;
        }

        setPortsHeld (false);

        // Both calls return 0 on success, and then scanBusy stays set for the reply handler to
        // clear. Any failure falls through and frees the scan for the next tick.
        if (buildMessage (sysex::cmdIdentity, 0, nullptr, 0) == 0 && sendAwaitingReply (Awaiting::identity, identityTimeoutMs) == 0)
            return;

        scanBusy = false;
    }

    MidiController::Connection MidiController::getConnection() const noexcept
    {
        if (connectedBootLoader)
            return Connection::bootLoader;
        if (! connectedNormal)
            return Connection::none;
        return portSwitch != nullptr && portSwitch->isOnStandIn() ? Connection::standIn : Connection::normal;
    }

    int MidiController::findInputPort (const juce::String& name)
    {
        return portChoice->findInput (name);
    }

    int MidiController::findOutputPort (const juce::String& name)
    {
        return portChoice->findOutput (name);
    }

    int MidiController::openInputPort (int index)
    {
        // A handler still waiting for the message thread would otherwise block the close.
        replyGate.stop();
        // Any input already open is closed first, so only one input is ever held.
        ports->closeInput();
        replyGate.restart();

        return ports->openInput (index, this) ? 1 : -1;
    }

    int MidiController::openOutputPort (int index)
    {
        return ports->openOutput (index) ? 1 : -1;
    }

    void MidiController::closePorts()
    {
        // A handler still waiting for the message thread would otherwise block the close.
        replyGate.stop();
        ports->closeInput();
        replyGate.restart();
        ports->closeOutput();
    }

    void MidiController::setPortsHeld (bool held)
    {
        // The message is logged and shown only when arePortsHeldElsewhere changes, so ticks that
        // find the ports still held do not repeat it.
        const auto wasHeld = arePortsHeldElsewhere();
        (probeBootLoader ? heldBootLoader : heldNormal) = held;
        if (arePortsHeldElsewhere() == wasHeld)
            return;

        juce::Logger::writeToLog (wasHeld ? juce::String ("The Tovi's MIDI ports are free again.") : linkTexts::portsHeldText());
        if (auto* info = host != nullptr ? host->getInfoView() : nullptr)
            info->showPortsHeld (wasHeld ? juce::String() : linkTexts::portsHeldText());
    }

    void MidiController::scanNow()
    {
        // Ignored while a probe waits for its reply or after release, because the timer would only
        // be stopped or skipped.
        if (! scanBusy && ! released)
            startTimer (firstScanDelayMs);
    }

    void MidiController::release()
    {
        if (released)
            return;

        released = true;
        stopTimer();
        juce::Logger::writeToLog ("The Tovi is released: other programs can use it.");

        // Only a keyboard that was connected is reported lost.
        if (connectedNormal || connectedBootLoader)
        {
            connected = false;
            connectionLost (true);
        }

        // Both flags are cleared either way, so connectAgain starts from an idle scan.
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

    void MidiController::connectAgain()
    {
        if (! released)
            return;

        released = false;
        scanBusy = false;
        probeBootLoader = true;         // the next tick probes the normal mode first
        juce::Logger::writeToLog ("Connecting to the Tovi again.");

        if (host != nullptr)
            host->updateConnectionState();

        // Once connectAgain has run, release works again, because released is false.
        startTimer (firstScanDelayMs);
    }

    void MidiController::refreshInputPortList()
    {
        if (auto* info = host != nullptr ? host->getInfoView() : nullptr)
            info->fillMidiInList (ports->getInputNames());
    }

    void MidiController::refreshOutputPortList()
    {
        if (auto* info = host != nullptr ? host->getInfoView() : nullptr)
            info->fillMidiOutList (ports->getOutputNames());
    }

    bool MidiController::checkMidiService()
    {
        // An empty reason means MIDI is available.
        const auto reason = ports->getUnavailableReason();

        // A reason is logged only when it changes, so a lasting outage is reported once.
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

        // While MIDI is unavailable, any connection counts as lost and the tick goes no further.
        if (connectedNormal || connectedBootLoader)
        {
            connected = false;
            connectionLost (true);
        }

        return false;
    }

    void MidiController::getPortNames (juce::StringArray& inputs, juce::StringArray& outputs)
    {
        inputs.clear();
        outputs.clear();

        // No port names are listed while MIDI is unavailable.
        if (midiUnavailableReason.isNotEmpty())
            return;

        inputs = ports->getInputNames();
        outputs = ports->getOutputNames();
    }

    void MidiController::handleIdentityReply (int length)
    {
        // A reply that is not awaited as an identity reply is ignored.
        if (! claimReply (Awaiting::identity))
            return;

        DeviceIdentity received;
        // An unreadable answer frees the scan for the next tick.
        if (sysex::parseIdentity (receiveBuffer, length, received) != 0)
        {
            portChoice->probeUnanswered();
            scanBusy = false;
            return;
        }

        if (received.bootLoaderMode)
        {
            // The boot loader started again in the middle of an upgrade.
            if (transfer.getState() != FirmwareTransfer::idle && upgradeInProgress)
            {
                scanBusy = false;
                firmwareUpgradeFinished (sysex::wrongSequence);
                return;
            }

            // A boot loader that is met fresh waits for the first step of a transfer.
            transfer.setState (FirmwareTransfer::initExpected);
        }
        else
        {
            transfer.setState (FirmwareTransfer::idle);
        }

        identity = received;
        identityReceived();

        // Set only after identityReceived has chosen the mode flags.
        connected = true;
        scanBusy = false;
    }

    void MidiController::identityReceived()
    {
        requests.dropWaiting (sysex::keyboardNotFound);     // made for whatever keyboard was there before
        connectedBootLoader = identity.bootLoaderMode;
        connectedNormal = ! identity.bootLoaderMode;

        {
            // Without a host, the online check below is skipped too.
            if (host == nullptr)
                return;

            host->updateConnectionState();
            auto* info = host->getInfoView();

            if (identity.bootLoaderMode)
            {
                // Only a boot loader that waits for a transfer starts one, or first checks for new
                // firmware.
                if (transfer.getState() == FirmwareTransfer::initExpected)
                {
                    if (firmwareReady)
                    {
                        info->startBootLoader();
                    }
                    else
                    {
                        info->disableActions();
                        info->checkForNewFirmware();
                    }
                }
            }
            else
            {
                transfer.setState (FirmwareTransfer::idle);
                auto* settings = host->getSettings();
                // "NoSerial" marks that no reset is stored, both when the key is missing and when
                // there are no settings.
                const auto stored = settings != nullptr ? settings->getValue (LinkHost::resetKey, "NoSerial") : juce::String ("NoSerial");

                // A reset stored for this serial runs once. The key is removed first, so the next
                // connection reads the keyboard instead.
                if (stored != "NoSerial" && stored == identity.serial)
                {
                    settings->removeValue (LinkHost::resetKey);
                    info->startFactoryReset();
                }
                else
                {
                    info->requestReadAll();
                }
            }
        }

        if (host != nullptr)
            host->checkOnline();
    }

    void MidiController::forgetKeyboard()
    {
        // Clears the keyboard's state without reporting anything or ending a transaction.
        connected = connectedBootLoader = connectedNormal = firmwareReady = false;
        identity = {};
        transfer.setState (FirmwareTransfer::idle);
    }

    void MidiController::connectionLost (bool report)
    {
        // The mode flags are cleared first, so the completions below see no connection.
        connectedBootLoader = connectedNormal = firmwareReady = false;
        if (host != nullptr)
            host->resetOnlineCheck();

        if (report)
        {
            // At most one running transaction is reported. A read or write is reported only if its
            // reply can still be claimed, so one that was already answered is not completed twice.
            if (upgradeInProgress)
                firmwareUpgradeFinished (sysex::keyboardNotFound);
            else if (writeInProgress && claimReply (Awaiting::write))
                writeCompleted (sysex::keyboardNotFound);
            else if (readInProgress && claimReply (Awaiting::read))
                readCompleted (sysex::keyboardNotFound);
        }

        // Whatever else was under way ends here too: nothing is left waiting for a keyboard
        // that has gone, and nothing meant for it goes to the next one.
        requests.dropWaiting (sysex::keyboardNotFound);

        if (factoryResetInProgress)
        {
            // Claimed whether or not a reply was awaited, so a late reset reply is ignored.
            claimReply (Awaiting::factoryReset);
            factoryReset.keyboardLost (report);
            endReset (sysex::keyboardNotFound);
        }

        // An unfinished list ends with keyboardNotFound, and its progress display is hidden.
        if (listActive)
        {
            listActive = false;
            clearParamList();
            if (host != nullptr)
                host->hideProgress();
            notifyListEnded (sysex::keyboardNotFound);
        }

        identity = {};
        transfer.setState (FirmwareTransfer::idle);

        if (host != nullptr)
            host->updateConnectionState();

        // Lets handleAsyncUpdate drop waiting requests, since connectedNormal is now false, and
        // call the idle callbacks.
        transactionEnded();
    }
}
