/*
 * Runs the keyboard-wide commands and reacts to a keyboard's arrival. An upgrade goes
 * restartInBootLoader, restartNow when its turn comes, then sendBootLoaderInit; each boot-loader
 * status then passes through handleBootLoaderStatus to the FirmwareUpgradeOperation, whose
 * observer calls end in firmwareUpgradeFinished. A factory reset goes sendFactoryReset,
 * startFactoryResetNow and the acknowledge handed to FactoryResetOperation, ending in endReset.
 * The flags firmwareReady, upgradeInProgress, factoryResetInProgress and transferFinished are
 * shared by these paths and decide which replies are taken and what the information page is told.
 */
#include "device/KeyboardOperations.h"
#include "platform/RunLog.h"
#include "model/ModelTexts.h"
#include "device/LinkHostCalls.h"

namespace tovi
{
    KeyboardOperations::KeyboardOperations (RequestChannel& channelToSendThrough, KeyboardScan& scanToAsk, std::function<void()> loseConnection)
        : channel (channelToSendThrough), scan (scanToAsk), connectionLost (std::move (loseConnection)),
          upgrade (transfer, *this, [this] (int command, const juce::uint32* words, int count)
                   {
                       // A build error is returned unsent; otherwise the send's own result is
                       // returned, and the status arrives later through handleBootLoaderStatus.
                       auto code = channel.buildMessage (command, 0, words, count);
                       if (code == 0)
                           code = channel.sendAwaitingReply (Awaiting::bootLoader, bootLoaderTimeoutMs);
                       return code;
                   })
    {
    }

    void KeyboardOperations::reset()
    {
        // The image stays in the transfer, but keyboardIdentified starts no upgrade while
        // firmwareReady is false.
        firmwareReady = transferFinished = false;
        upgradeInProgress = factoryResetInProgress = false;
    }

    // The firmware upgrade and the factory reset, started on the message thread by the
    // information page; every later step runs where the keyboard's reply arrives.

    void KeyboardOperations::setFirmwareImage (juce::MemoryBlock image)
    {
        transfer.setImage (std::move (image));
        firmwareReady = true;
    }

    int KeyboardOperations::restartInBootLoader (Completion completion)
    {
        if (! scan.isConnectedNormal() && ! scan.isConnectedBootLoader())
            return sysex::keyboardNotFound;

        RunLog::note (scan.isConnectedBootLoader() ? "Firmware upgrade started, in the boot loader"
                                                   : "Firmware upgrade started: the Tovi restarts in its boot loader");
        // Already in the boot loader, no restart is needed: the upgrade counts as running and the
        // completion hears success at once.
        if (scan.isConnectedBootLoader())
        {
            transferFinished = false;
            upgradeInProgress = true;
            if (completion != nullptr)
                completion (0);
            return 0;
        }

        // Otherwise the restart waits until the channel is idle; restartNow sends it once its turn
        // comes.
        RequestQueue::Request request;
        request.kind = RequestQueue::Kind::bootLoaderRestart;
        request.completion = std::move (completion);
        channel.startWhenIdle (std::move (request));
        return 0;
    }

    void KeyboardOperations::restartNow (Completion completion)
    {
        // Set before anything is sent, so a later boot-loader time-out or identity counts as part
        // of the upgrade.
        transferFinished = false;
        upgradeInProgress = true;

        scan.pauseForRestart();
        // The build result is not checked; sendPendingMessage's result decides what the completion
        // hears.
        channel.buildMessage (sysex::cmdEnterBootLoader, 0, nullptr, 0);

        if (host != nullptr)
        {
            host->updateConnectionState();

            host->getInfoView()->showUpgradeStatus (scan.isWindowsXp() ? InfoView::UpgradeStatus::waitingForBootLoaderPorts
                                                                : InfoView::UpgradeStatus::restarting);
        }

        scan.leaveNormalMode();

        // No reply is awaited: the keyboard leaves normal mode and comes back as "MOX BL".
        const auto sent = channel.sendPendingMessage();

        // Nothing may be written to a keyboard that is restarting.
        hostcalls::setPagesEnabled (host, false);

        // On Windows XP the ports are picked again, so the lists are cleared and the connection
        // dropped without a report before a rescan is offered.
        if (scan.isWindowsXp() && host != nullptr)
        {
            host->getInfoView()->clearPortLists();
            connectionLost();
            host->getInfoView()->showStatusArea();
            host->getInfoView()->enableRescan();
        }

        scan.resumeAfterRestart();

        // No reply is awaited, so the completion runs here: a failed send gives keyboardNotFound.
        if (completion != nullptr)
            completion (sent ? 0 : (int) sysex::keyboardNotFound);
    }

    int KeyboardOperations::sendBootLoaderInit()
    {
        if (const auto code = channel.buildMessage (sysex::cmdBootLoaderInit, 0, nullptr, 0))
            return code;

        // A second upgrade in the same boot-loader session starts from the beginning too.
        transfer.setState (FirmwareTransfer::initExpected);
        // The acknowledge comes through handleBootLoaderStatus, where initExpected moves the
        // transfer on.
        return channel.sendAwaitingReply (Awaiting::bootLoader, bootLoaderTimeoutMs);
    }

    void KeyboardOperations::handleBootLoaderStatus (const juce::uint8* reply, int length)
    {
        // Runs on the message thread, with the link's lock held. Statuses after the end, from the normal firmware
        // or with no transfer under way are not the transfer's.
        if (transferFinished || (reply[sysex::commandOffset] & sysex::bootLoaderBit) == 0
             || transfer.getState() == FirmwareTransfer::idle || ! channel.claimReply (Awaiting::bootLoader))
            return;

        // The claim is tested last, so a status failing the other checks leaves the boot-loader
        // wait standing.
        upgrade.handleStatus (sysex::parseBootLoaderStatus (reply, length));
    }

    void KeyboardOperations::upgradeErasing()
    {
        if (host != nullptr)
            host->getInfoView()->showErasing();
    }

    void KeyboardOperations::upgradeProgressed()
    {
        if (host != nullptr)
            host->getInfoView()->showProgrammingProgress();
    }

    void KeyboardOperations::firmwareUpgradeFinished (int code)
    {
        RunLog::note ("Firmware upgrade ended: " + (code == 0 ? juce::String ("done") : modelTexts::errorEntry (code)));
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
        info->upgradeEnded (code, scan.getIdentity().serial);

        // From here handleBootLoaderStatus ignores every further status.
        transferFinished = true;
        upgradeInProgress = false;
        channel.transactionEnded();
        info->hideCableWarning();

        if (scan.isWindowsXp())
        {
            info->clearPortLists();
            connectionLost();
            info->showStatusArea();
            info->enableRescan();
        }
    }

    void KeyboardOperations::factoryResetEnded()
    {
        factoryResetInProgress = false;
        hostcalls::setPagesEnabled (host, scan.isConnectedNormal());
        channel.transactionEnded();
    }

    void KeyboardOperations::keyboardResetFinished (int code)
    {
        if (host != nullptr)
            host->getInfoView()->handleFactoryReset (code);
        endReset (code);
    }

    void KeyboardOperations::assignmentsResetFinished (int code)
    {
        if (host != nullptr)
        {
            hostcalls::updateInfoActions (host);
            host->assignmentsResetDone (code);
        }
        endReset (code);
    }

    void KeyboardOperations::endReset (int code)
    {
        // Logged only when a reset was running or a completion waits, so a call with neither stays
        // silent.
        if (resetCompletion != nullptr || factoryResetInProgress)
            RunLog::note ("Factory reset ended: " + (code == 0 ? juce::String ("done") : modelTexts::errorEntry (code)));
        // exchange empties resetCompletion before the call, so the completion runs once even if it
        // starts another reset.
        if (auto completion = std::exchange (resetCompletion, nullptr))
            completion (code);
    }

    int KeyboardOperations::sendFactoryReset (Completion completion)
    {
        if (! scan.isConnectedNormal() && ! scan.isConnectedBootLoader())
            return sysex::keyboardNotFound;

        RequestQueue::Request request;
        request.kind = RequestQueue::Kind::factoryReset;
        request.completion = std::move (completion);

        // While another transaction holds the channel, the request waits and 0 is returned now.
        if (channel.mustWaitForTurn())
        {
            channel.addWaiting (std::move (request));
            return 0;
        }

        return startFactoryResetNow (std::move (request.completion));
    }

    int KeyboardOperations::startFactoryResetNow (Completion completion)
    {
        // Stored first, so endReset hands each failure code below to it.
        resetCompletion = std::move (completion);

        if (const auto code = channel.buildMessage (sysex::cmdFactoryReset, 0, nullptr, 0))
        {
            endReset (code);
            return code;
        }

        RunLog::note ("Factory reset sent");
        hostcalls::disableInfoActions (host);
        factoryResetInProgress = true;
        hostcalls::setPagesEnabled (host, false);        // no page write may come between the reset and its acknowledge

        // A failed send tells factoryReset it never went out, and the completion gets the error.
        if (const auto code = channel.sendAwaitingReply (Awaiting::factoryReset, factoryResetTimeoutMs))
        {
            factoryReset.notSent();
            endReset (code);
            return code;
        }

        return 0;
    }

    //==============================================================================
    void KeyboardOperations::handleFactoryResetAck (const juce::uint8* reply, int length)
    {
        if (channel.claimReply (Awaiting::factoryReset))
            factoryReset.acknowledged (reply, length, scan.getIdentity().firmwareVersion);
    }

    void KeyboardOperations::bootLoaderTimedOut()
    {
        // A time-out with no upgrade running is dropped.
        if (upgradeInProgress)
            firmwareUpgradeFinished (sysex::noAnswer);
    }

    void KeyboardOperations::endResetOnLoss (bool report)
    {
        if (factoryResetInProgress)
        {
            channel.claimReply (Awaiting::factoryReset);
            factoryReset.keyboardLost (report);
            endReset (sysex::keyboardNotFound);
        }
    }

    //==============================================================================
    bool KeyboardOperations::interruptsUpgrade (const DeviceIdentity& received) const
    {
        return received.bootLoaderMode && transfer.getState() != FirmwareTransfer::idle && upgradeInProgress;
    }

    void KeyboardOperations::identityArrived (const DeviceIdentity& received)
    {
        // A boot-loader identity sets initExpected, so keyboardIdentified can start an armed
        // upgrade.
        transfer.setState (received.bootLoaderMode ? FirmwareTransfer::initExpected : FirmwareTransfer::idle);
    }

    void KeyboardOperations::keyboardIdentified()
    {
        const auto& identity = scan.getIdentity();

        {
            if (host == nullptr)
                return;

            host->updateConnectionState();
            auto* info = host->getInfoView();

            if (identity.bootLoaderMode)
            {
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
                const auto stored = settings != nullptr ? settings->getValue (LinkHost::resetKey, "NoSerial") : juce::String ("NoSerial");

                // The key is removed before the reset starts, so a matching serial triggers it
                // once.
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

        // Reached after either branch; without a host the early return skips it.
        if (host != nullptr)
            host->checkOnline();
    }
}
