#include "device/MidiController.h"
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

            // A setup file edited without the keyboard is offered as a keyboard of its own.
            return std::make_unique<PortSwitch> (std::move (ports));
        }
    }

    //==============================================================================
    MidiController::MidiController (std::unique_ptr<MidiPortBackend> portsToUse, LinkClock& clockToUse)
        : clock (clockToUse),
          ports (withStandIn (std::move (portsToUse)))
    {
        watchdog.onTick = [this] { checkReplyTimeout(); };
    }

    PortSwitch* MidiController::asPortSwitch (MidiPortBackend& wrapped)
    {
        return static_cast<PortSwitch*> (&wrapped);     // withStandIn made it
    }

    MidiController::~MidiController()
    {
        stop();
        ports->closeOutput();
        ports = nullptr;
    }

    void MidiController::stop()
    {
        scan.stop();
        watchdog.stop();

        // Reply handlers waiting for the message thread give up before the input closes.
        replyGate.stop();
        ports->closeInput();
    }

    void MidiController::initialise()
    {
        operations.reset();
        transactions.reset();
        scan.initialise();

        watchdog.start (clock, watchdogPeriodMs);
    }

    void MidiController::setHost (LinkHost* newHost) noexcept
    {
        host = newHost;
        transactions.setHost (newHost);
        scan.setHost (newHost);
        operations.setHost (newHost);
    }

    void MidiController::forgetKeyboard()
    {
        scan.forgetKeyboard();
        operations.disarmFirmware();
        operations.forgetTransfer();
    }

    //==============================================================================
    void MidiController::handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& message)
    {
        // What the player plays goes to the message thread on its own path, past the reply gate.
        if (channelMessages.push (message))
            return;

        const auto* raw = message.getRawData();
        const auto length = message.getRawDataSize();

        if (raw == nullptr || length < 3 || raw[0] != 0xF0)
            return;

        // Longer than any reply the keyboard sends: dropped without touching the buffer.
        if (length > sysex::bufferSize)
            return;

        // Everything from here on runs inside the gate: the message thread is held while the
        // reply changes the link's state and the pages, and a stopping link lets go at once.
        const ScopedReplyLock lock (replyGate);
        if (! lock.wasGained())
            return;

        receiveBuffer[0] = 0xF0;
        std::memcpy (receiveBuffer + 1, raw + 1, (size_t) length - 2);
        receiveBuffer[length - 1] = 0xF7;

        if (sysex::isReply (receiveBuffer, length))
            handleReply (length);
    }

    void MidiController::handleReply (int length)
    {
        switch (sysex::commandCode (receiveBuffer))
        {
            case sysex::cmdIdentity:    scan.handleIdentityReply (receiveBuffer, length); break;
            case sysex::cmdReadParam:   transactions.handleReadReply (receiveBuffer, length); break;
            case sysex::cmdWriteAck:    transactions.handleWriteAck (receiveBuffer, length); break;
            case sysex::cmdBootLoaderStatus: operations.handleBootLoaderStatus (receiveBuffer, length); break;

            case sysex::cmdFactoryResetAck: operations.handleFactoryResetAck (receiveBuffer, length); break;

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
            case Awaiting::read:        transactions.readCompleted (sysex::noAnswer); break;
            case Awaiting::write:       transactions.writeCompleted (sysex::noAnswer); break;

            case Awaiting::factoryReset:   operations.factoryResetTimedOut(); break;
            case Awaiting::bootLoader:     operations.bootLoaderTimedOut(); break;

            case Awaiting::nothing:
                break;
        }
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
        channel.startWhenIdle ({ indexes, false, false, {}, std::move (completion), failures == Failures::toldByRequester });
    }

    void MidiController::startWriteList (const std::vector<int>& indexes, Completion completion)
    {
        channel.startWhenIdle ({ indexes, true, false, {}, std::move (completion) });
    }

    void MidiController::writeSingle (int index, Completion completion)
    {
        channel.startWhenIdle ({ { index }, true, true, {}, std::move (completion) });
    }

    void MidiController::startWriteList (const std::vector<int>& indexes, std::map<int, std::vector<juce::uint32>> words,
                                         Completion completion, Failures failures)
    {
        channel.startWhenIdle ({ indexes, true, false, std::move (words), std::move (completion), failures == Failures::toldByRequester });
    }

    void MidiController::callWhenIdle (std::function<void()> callback)
    {
        channel.callWhenIdle (std::move (callback));
    }

    bool MidiController::isBusy() const noexcept
    {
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
        scan.markDisconnected();
        operations.disarmFirmware();
        if (host != nullptr)
            host->resetOnlineCheck();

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

        if (host != nullptr)
            host->updateConnectionState();

        channel.transactionEnded();
    }
}
