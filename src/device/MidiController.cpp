#include "device/MidiController.h"
#include "platform/RunLog.h"
#include "device/GuardedOutput.h"
#include "device/LinkHostCalls.h"
#include "device/PortSwitch.h"
#include "model/FirmwareVersion.h"
#include "device/ParameterPage.h"
#include "device/SystemMidiPortBackend.h"
#include "platform/MessageBoxes.h"

namespace tovi
{
    namespace
    {
        std::unique_ptr<MidiPortBackend> withStandIn (std::unique_ptr<MidiPortBackend> ports)
        {
            if (ports == nullptr)
                ports = std::make_unique<SystemMidiPortBackend>();

            // The driver's output is driven from a thread of its own, so a driver that hangs
            // never holds the link; a setup file edited without the keyboard is offered as a
            // keyboard of its own.
            return std::make_unique<PortSwitch> (std::make_unique<GuardedOutput> (std::move (ports)));
        }
    }

    //==============================================================================
    MidiController::MidiController (std::unique_ptr<MidiPortBackend> portsToUse, LinkClock& clockToUse)
        : clock (clockToUse),
          ports (withStandIn (std::move (portsToUse)))
    {
        watchdog.onTick = [this]
        {
            events.post ([this]
            {
                const LinkLock::Scoped hold (lock);
                checkReplyTimeout();
            });
        };
    }

    PortSwitch* MidiController::asPortSwitch (MidiPortBackend& wrapped)
    {
        return static_cast<PortSwitch*> (&wrapped);     // withStandIn made it
    }

    MidiController::~MidiController()
    {
        stop();
        {
            const LinkLock::Scoped hold (lock);
            ports->closeOutput();
        }
        events.discard();
        ports = nullptr;
    }

    void MidiController::stop()
    {
        const LinkLock::Scoped hold (lock);
        scan.stop();
        watchdog.stop();

        // A reply waiting for the link's lock gives up before the input closes.
        lock.stop();
        ports->closeInput();
    }

    void MidiController::initialise()
    {
        const LinkLock::Scoped hold (lock);
        lock.restart();
        operations.reset();
        transactions.reset();
        scan.initialise();

        watchdog.start (clock, watchdogPeriodMs);
    }

    void MidiController::setHost (LinkHost* newHost) noexcept
    {
        const LinkLock::Scoped hold (lock);
        host = newHost;
        transactions.setHost (newHost);
        scan.setHost (newHost);
        operations.setHost (newHost);
    }

    void MidiController::forgetKeyboard()
    {
        const LinkLock::Scoped hold (lock);
        scan.forgetKeyboard();
        operations.disarmFirmware();
        operations.forgetTransfer();
    }

    //==============================================================================
    void MidiController::handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& message)
    {
        channel.getTraffic().record (MidiTraffic::Direction::fromKeyboard, message.getRawData(), message.getRawDataSize());

        // What the player plays goes to the message thread on its own path.
        if (channelMessages.push (message))
            return;

        const auto* raw = message.getRawData();
        const auto length = message.getRawDataSize();

        if (raw == nullptr || length < 3 || raw[0] != 0xF0)
            return;

        // Longer than any reply the keyboard sends: dropped without touching the buffer.
        if (length > sysex::bufferSize)
            return;

        // Framed as a reply whatever closed the message in the driver.
        std::array<juce::uint8, sysex::bufferSize> reply {};
        reply[0] = 0xF0;
        std::memcpy (reply.data() + 1, raw + 1, (size_t) length - 2);
        reply[(size_t) length - 1] = 0xF7;

        if (! sysex::isReply (reply.data(), length))
            return;

        // A read's or a write's reply is taken here, under the link's own lock, so the next
        // step of a list goes out at once whatever the window is doing; the window hears of it
        // through the link's events. The scan's, the boot loader's and the reset's replies are
        // rare and start the window's work: they go to the message thread whole.
        const auto code = sysex::commandCode (reply.data());
        if (code == sysex::cmdReadParam || code == sysex::cmdWriteAck)
        {
            const LinkLock::ForReply hold (lock);
            if (hold.wasGained())
                handleReply (reply.data(), length);
            return;
        }

        events.post ([this, whole = std::vector<juce::uint8> (reply.data(), reply.data() + length)]
        {
            const LinkLock::Scoped hold (lock);
            handleReply (whole.data(), (int) whole.size());
        });
    }

    void MidiController::handleReply (const juce::uint8* reply, int length)
    {
        switch (sysex::commandCode (reply))
        {
            case sysex::cmdIdentity:    scan.handleIdentityReply (reply, length); break;
            case sysex::cmdReadParam:   transactions.handleReadReply (reply, length); break;
            case sysex::cmdWriteAck:    transactions.handleWriteAck (reply, length); break;
            case sysex::cmdBootLoaderStatus: operations.handleBootLoaderStatus (reply, length); break;

            case sysex::cmdFactoryResetAck: operations.handleFactoryResetAck (reply, length); break;

            default:
                break;      // unknown codes and boot-loader status outside a transfer are dropped
        }
    }

    //==============================================================================
    void MidiController::checkReplyTimeout()
    {
        switch (channel.takeExpired())
        {
            case Awaiting::identity:    scan.identityUnanswered(); break;
            case Awaiting::read:        transactions.readCompleted (channel.unansweredCode()); break;
            case Awaiting::write:       transactions.writeCompleted (channel.unansweredCode()); break;

            case Awaiting::factoryReset:   operations.factoryResetTimedOut(); break;
            case Awaiting::bootLoader:     operations.bootLoaderTimedOut(); break;

            case Awaiting::nothing:
                break;
        }
    }

    //==============================================================================
    void MidiController::useChosenPorts (ChosenPorts chosen, std::function<void (bool answered)> heard)
    {
        const LinkLock::Scoped hold (lock);
        RunLog::note (chosen.isEmpty() ? juce::String ("No ports chosen as the Tovi's")
                                       : "Ports chosen as the Tovi's: \"" + chosen.input + "\" and \"" + chosen.output + "\"");
        scan.choosePorts (std::move (chosen));
        chosenPortsHeard = std::move (heard);
        scan.scanNow();
    }

    MidiController::ChosenPorts MidiController::getChosenPorts() const
    {
        const LinkLock::Scoped hold (lock);
        return scan.getChosenPorts();
    }

    void MidiController::wantKeyboard (const juce::String& serial, bool onlyThatOne)
    {
        const LinkLock::Scoped hold (lock);
        if (serial.isNotEmpty() || scan.getWantedKeyboard().isNotEmpty())
            RunLog::note (serial.isEmpty() ? juce::String ("Any Tovi will do")
                                           : "The Tovi wanted: " + serial + (onlyThatOne ? ", no other" : ", or the first found"));
        scan.wantKeyboard (serial, onlyThatOne ? KeyboardScan::Wanted::only : KeyboardScan::Wanted::orFirstFound);
    }

    void MidiController::keepKeyboard (const juce::String& serial)
    {
        // A keyboard wanted alone (chosen by the user, or being upgraded) stays so: a spare
        // found while it restarts must never take its place.
        const LinkLock::Scoped hold (lock);
        if (scan.getWantedKeyboard() == serial.toUpperCase() && scan.getWantedHow() == KeyboardScan::Wanted::only)
            return;
        if (serial.toUpperCase() != scan.getWantedKeyboard())
            RunLog::note ("The Tovi kept: " + serial);
        scan.wantKeyboard (serial, KeyboardScan::Wanted::orTheOnlyTovi);
    }

    juce::String MidiController::getWantedKeyboard() const
    {
        const LinkLock::Scoped hold (lock);
        return scan.getWantedKeyboard();
    }

    KeyboardSurvey::Skip MidiController::getOpenPorts() const
    {
        const LinkLock::Scoped hold (lock);
        return scan.getOpenPorts();
    }

    std::unique_ptr<KeyboardSurvey> MidiController::createSurvey() const
    {
        auto sibling = ports->createSibling();
        return sibling != nullptr ? std::make_unique<KeyboardSurvey> (std::move (sibling)) : nullptr;
    }

    void MidiController::otherKeyboardAnswered (const FoundKeyboard& other)
    {
        events.post ([this, other]
        {
            if (onOtherKeyboard != nullptr)
                onOtherKeyboard (other);
        });
    }

    int MidiController::restartInBootLoader (Completion completion)
    {
        {
            const LinkLock::Scoped hold (lock);
            const auto& serial = scan.getIdentity().serial;
            if (serial.isNotEmpty() && serial != DeviceIdentity::noSerial)
                scan.wantKeyboard (serial, KeyboardScan::Wanted::only);
        }
        return operations.restartInBootLoader (std::move (completion));
    }

    void MidiController::chosenPortsProbed (bool answered)
    {
        if (chosenPortsHeard != nullptr)
            events.post ([heard = chosenPortsHeard, answered] { heard (answered); });
    }

    //==============================================================================
    void MidiController::setPagesEnabled (bool shouldBeEnabled)
    {
        hostcalls::setPagesEnabled (host, shouldBeEnabled);
    }

    //==============================================================================
    // The link's requests, in turn through the channel.
    void MidiController::startReadList (const std::vector<int>& indexes, Completion completion, Failures failures)
    {
        const LinkLock::Scoped hold (lock);
        channel.startWhenIdle ({ indexes, false, false, {}, std::move (completion), failures == Failures::toldByRequester });
    }

    void MidiController::startWriteList (const std::vector<int>& indexes, Completion completion)
    {
        const LinkLock::Scoped hold (lock);
        channel.startWhenIdle ({ indexes, true, false, {}, std::move (completion) });
    }

    void MidiController::writeSingle (int index, Completion completion)
    {
        const LinkLock::Scoped hold (lock);
        channel.startWhenIdle ({ { index }, true, true, {}, std::move (completion) });
    }

    void MidiController::startWriteList (const std::vector<int>& indexes, std::map<int, std::vector<juce::uint32>> words,
                                         Completion completion, Failures failures)
    {
        const LinkLock::Scoped hold (lock);
        channel.startWhenIdle ({ indexes, true, false, std::move (words), std::move (completion), failures == Failures::toldByRequester });
    }

    void MidiController::callWhenIdle (std::function<void()> callback)
    {
        const LinkLock::Scoped hold (lock);
        channel.callWhenIdle (std::move (callback));
    }

    bool MidiController::isBusy() const noexcept
    {
        const LinkLock::Scoped hold (lock);
        return transactions.isBusy() || operations.isBusy();
    }

    void MidiController::startRequest (RequestQueue::Request request)
    {
        transactions.setFailuresToldByRequester (request.quiet);

        if (request.kind == RequestQueue::Kind::factoryReset)
        {
            // A reset that cannot go out when its turn comes ends there, as a failed one does.
            if (const auto code = operations.startFactoryResetNow (std::move (request.completion)); code != 0 && host != nullptr)
                host->getInfoView()->handleFactoryReset (code);
            return;
        }

        if (request.kind == RequestQueue::Kind::bootLoaderRestart)
            return operations.restartNow (std::move (request.completion));

        transactions.start (std::move (request));
    }

    //==============================================================================
    void MidiController::connectionLost (bool report)
    {
        if (scan.getIdentity().serial != DeviceIdentity::noSerial)
            RunLog::note ("The Tovi " + scan.getIdentity().serial + " is gone (unplugged, restarted or its ports closed)");

        scan.markDisconnected();
        operations.disarmFirmware();

        // The window hears of the loss after what it has still to hear of the replies before.
        events.post ([this] { if (host != nullptr) host->resetOnlineCheck(); });

        if (report)
        {
            if (operations.isUpgradeInProgress())
                operations.firmwareUpgradeFinished (sysex::keyboardNotFound);
            else
                transactions.endReadOrWriteOnLoss();
        }

        // Whatever else was under way ends here too: nothing is left waiting for a keyboard
        // that has gone, and nothing meant for it goes to the next one.
        channel.dropWaiting (sysex::keyboardNotFound);

        operations.endResetOnLoss (report);
        transactions.endListOnLoss();

        scan.clearIdentity();
        operations.forgetTransfer();

        events.post ([this] { if (host != nullptr) host->updateConnectionState(); });

        channel.transactionEnded();
    }
}
