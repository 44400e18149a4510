#include "device/MidiController.h"
#include "device/LinkHostCalls.h"

namespace tovi
{
    // The firmware upgrade and the factory reset, started on the message thread by the
    // information page; every later step runs where the keyboard's reply arrives.

    void MidiController::setFirmwareImage (juce::MemoryBlock image)
    {
        transfer.setImage (std::move (image));
        firmwareReady = true;
    }

    int MidiController::restartInBootLoader (Completion completion)
    {
        if (! connectedNormal && ! connectedBootLoader)
            return sysex::keyboardNotFound;

        if (connectedBootLoader)
        {
            transferFinished = false;
            upgradeInProgress = true;
            if (completion != nullptr)
                completion (0);
            return 0;
        }

        RequestQueue::Request request;
        request.kind = RequestQueue::Kind::bootLoaderRestart;
        request.completion = std::move (completion);
        channel.startWhenIdle (std::move (request));
        return 0;
    }

    void MidiController::restartNow (Completion completion)
    {
        transferFinished = false;
        upgradeInProgress = true;

        scanTimer.stop();
        channel.buildMessage (sysex::cmdEnterBootLoader, 0, nullptr, 0);

        if (host != nullptr)
        {
            host->updateConnectionState();

            host->getInfoView()->showUpgradeStatus (isWindowsXp ? InfoView::UpgradeStatus::waitingForBootLoaderPorts
                                                                : InfoView::UpgradeStatus::restarting);
        }

        connectedNormal = connectedBootLoader = false;

        // No reply is awaited: the keyboard leaves normal mode and comes back as "MOX BL".
        const auto sent = channel.sendPendingMessage();

        // Nothing may be written to a keyboard that is restarting.
        setPagesEnabled (false);

        if (isWindowsXp && host != nullptr)
        {
            host->getInfoView()->clearPortLists();
            connectionLost (false);
            host->getInfoView()->showStatusArea();
            host->getInfoView()->enableRescan();
        }

        if (! scanTimer.isRunning())
        {
            probeBootLoader = false;
            scanTimer.start (clock, scanPeriodMs);
        }

        if (completion != nullptr)
            completion (sent ? 0 : (int) sysex::keyboardNotFound);
    }

    int MidiController::sendBootLoaderInit()
    {
        if (const auto code = channel.buildMessage (sysex::cmdBootLoaderInit, 0, nullptr, 0))
            return code;

        // A second upgrade in the same boot-loader session starts from the beginning too.
        transfer.setState (FirmwareTransfer::initExpected);
        return channel.sendAwaitingReply (Awaiting::bootLoader, bootLoaderTimeoutMs);
    }

    void MidiController::handleBootLoaderStatus (int length)
    {
        // Runs on the MIDI input thread, inside the reply gate. Statuses after the end, from the normal firmware
        // or with no transfer under way are not the transfer's.
        if (transferFinished || (receiveBuffer[sysex::commandOffset] & sysex::bootLoaderBit) == 0
             || transfer.getState() == FirmwareTransfer::idle || ! channel.claimReply (Awaiting::bootLoader))
            return;

        upgrade.handleStatus (sysex::parseBootLoaderStatus (receiveBuffer, length));
    }

    void MidiController::upgradeErasing()
    {
        if (host != nullptr)
            host->getInfoView()->showErasing();
    }

    void MidiController::upgradeProgressed()
    {
        if (host != nullptr)
            host->getInfoView()->showProgrammingProgress();
    }

    void MidiController::firmwareUpgradeFinished (int code)
    {
        // Whatever was awaited from the boot loader is no longer.
        channel.claimReply (Awaiting::bootLoader);

        if (host == nullptr)
        {
            transferFinished = true;
            upgradeInProgress = false;
            channel.transactionEnded();
            return;
        }

        // Still upgrading while the page tells of the end, so its actions stay disabled
        // until the next connection change.
        auto* info = host->getInfoView();
        info->upgradeEnded (code, identity.serial);

        transferFinished = true;
        upgradeInProgress = false;
        channel.transactionEnded();
        info->hideCableWarning();

        if (isWindowsXp)
        {
            info->clearPortLists();
            connectionLost (false);
            info->showStatusArea();
            info->enableRescan();
        }
    }

    void MidiController::factoryResetEnded()
    {
        factoryResetInProgress = false;
        setPagesEnabled (connectedNormal);
        channel.transactionEnded();
    }

    void MidiController::keyboardResetFinished (int code)
    {
        if (host != nullptr)
            host->getInfoView()->handleFactoryReset (code);
        endReset (code);
    }

    void MidiController::assignmentsResetFinished (int code)
    {
        if (host != nullptr)
        {
            hostcalls::updateInfoActions (host);
            host->assignmentsResetDone (code);
        }
        endReset (code);
    }

    void MidiController::endReset (int code)
    {
        if (auto completion = std::exchange (resetCompletion, nullptr))
            completion (code);
    }

    int MidiController::sendFactoryReset (Completion completion)
    {
        if (! connectedNormal && ! connectedBootLoader)
            return sysex::keyboardNotFound;

        RequestQueue::Request request;
        request.kind = RequestQueue::Kind::factoryReset;
        request.completion = std::move (completion);

        if (channel.mustWaitForTurn())
        {
            channel.addWaiting (std::move (request));
            return 0;
        }

        return startFactoryResetNow (std::move (request.completion));
    }

    int MidiController::startFactoryResetNow (Completion completion)
    {
        resetCompletion = std::move (completion);

        if (const auto code = channel.buildMessage (sysex::cmdFactoryReset, 0, nullptr, 0))
        {
            endReset (code);
            return code;
        }

        hostcalls::disableInfoActions (host);
        factoryResetInProgress = true;
        setPagesEnabled (false);        // no page write may come between the reset and its acknowledge

        if (const auto code = channel.sendAwaitingReply (Awaiting::factoryReset, factoryResetTimeoutMs))
        {
            factoryReset.notSent();
            endReset (code);
            return code;
        }

        return 0;
    }
}
