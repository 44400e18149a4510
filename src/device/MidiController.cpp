#include "device/MidiController.h"
#include "device/LinkTexts.h"
#include "device/PortSwitch.h"
#include "model/FirmwareVersion.h"
#include "device/ParameterPage.h"
#include "device/SystemMidiPortBackend.h"
#include "platform/MessageBoxes.h"
#include "platform/PlatformFacts.h"

namespace tovi
{
    namespace
    {
        juce::int64 nowMs()     { return (juce::int64) juce::Time::getMillisecondCounterHiRes(); }
    }

    //==============================================================================
    MidiController::MidiController (std::unique_ptr<MidiPortBackend> portsToUse)
        : upgrade (transfer, *this, [this] (int command, const juce::uint32* words, int count)
                   {
                       auto code = buildMessage (command, 0, words, count);
                       if (code == 0)
                           code = sendAwaitingReply (Awaiting::bootLoader, bootLoaderTimeoutMs);
                       return code;
                   })
    {
        paramList[0] = params::endOfList;

        ports = std::move (portsToUse);
        if (ports == nullptr)
            ports = std::make_unique<SystemMidiPortBackend>();

        // A setup file edited without the keyboard is offered as a keyboard of its own.
        auto switched = std::make_unique<PortSwitch> (std::move (ports));
        portSwitch = switched.get();
        ports = std::move (switched);

        portChoice = PortScanStrategy::byName (*ports);
        watchdog.onTick = [this] { checkReplyTimeout(); };
    }

    MidiController::~MidiController()
    {
        stop();
        ports->closeOutput();
        ports = nullptr;
    }

    void MidiController::stop()
    {
        stopTimer();
        watchdog.stopTimer();

        // Reply handlers waiting for the message thread give up before the input closes.
        replyGate.stop();
        ports->closeInput();
    }

    void MidiController::initialise()
    {
        isWindowsXp = platform::isWindowsXp (platform::getFacts());
        portChoice = isWindowsXp ? PortScanStrategy::chosenByUser (*ports, [this] { return host; })
                                 : PortScanStrategy::byName (*ports);

        connected = connectedBootLoader = connectedNormal = false;
        firmwareReady = transferFinished = scanBusy = false;
        upgradeInProgress = writeInProgress = readInProgress = factoryResetInProgress = false;
        listCount = 0;
        listActive = false;
        paramList[0] = params::endOfList;

        // The first scan runs as soon as the message loop does, right after the window shows;
        // the first tick then sets the regular period.
        if (! isTimerRunning())
        {
            probeBootLoader = true;
            startTimer (firstScanDelayMs);
        }

        watchdog.startTimer (100);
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
            case sysex::cmdIdentity:    handleIdentityReply (length); break;
            case sysex::cmdReadParam:   handleReadReply (length); break;
            case sysex::cmdWriteAck:    handleWriteAck (length); break;
            case sysex::cmdBootLoaderStatus: handleBootLoaderStatus (length); break;

            case sysex::cmdFactoryResetAck:
            {
                if (claimReply (Awaiting::factoryReset))
                    factoryReset.acknowledged (receiveBuffer, length, identity.firmwareVersion);
                break;
            }

            default:
                break;      // unknown codes and boot-loader status outside a transfer are dropped
        }
    }

    //==============================================================================
    bool MidiController::expectReply (Awaiting what, int timeoutMs)
    {
        return requests.expect (what, nowMs() + timeoutMs);
    }

    bool MidiController::claimReply (Awaiting what)
    {
        return requests.claim (what);
    }

    int MidiController::sendAwaitingReply (Awaiting what, int timeoutMs)
    {
        // Armed before sending: the reply may arrive on the input thread at once. A request
        // started out of turn never takes the place of the one awaiting its reply.
        if (! expectReply (what, timeoutMs))
            return sysex::wrongSequence;

        if (sendPendingMessage())
            return 0;

        claimReply (what);
        return sysex::keyboardNotFound;
    }

    void MidiController::checkReplyTimeout()
    {
        switch (requests.takeExpired (nowMs()))
        {
            case Awaiting::identity:    // probe again at the next tick, on the next ports named like the keyboard's
                portChoice->probeUnanswered();
                scanBusy = false;
                break;
            case Awaiting::read:        readCompleted (sysex::noAnswer); break;
            case Awaiting::write:       writeCompleted (sysex::noAnswer); break;

            case Awaiting::factoryReset:
                factoryReset.timedOut();
                break;

            case Awaiting::bootLoader:
                if (upgradeInProgress)
                    firmwareUpgradeFinished (sysex::noAnswer);
                break;

            case Awaiting::nothing:
                break;
        }
    }

    //==============================================================================
    int MidiController::buildMessage (int code, int index, const juce::uint32* values, int count)
    {
        if (code == sysex::cmdWriteParam)
        {
            const auto validation = params::validateParam (values, index, count, identity.firmwareVersion);
            if (validation.code != 0)
            {
                showInfo (validation.message);
                return validation.code;
            }
        }

        sysex::Request request;
        request.code = (juce::uint8) juce::jlimit (0, 255, code);
        request.index = index;
        request.values = values;
        request.count = count;
        request.firmwareVersion = identity.firmwareVersion;

        int length = 0;
        if (code < 0 || code > 0x1F)
            return sysex::unknownCommand;

        if (const auto error = sysex::buildBody (request, sendBuffer, length))
            return error;

        // Copied in, never moved: JUCE 7.0.5's move assignment takes the new message's
        // buffer without freeing the one pendingMessage already holds.
        const auto built = juce::MidiMessage::createSysExMessage (sendBuffer, length);
        pendingMessage = built;
        return 0;
    }

    bool MidiController::sendPendingMessage()
    {
        return ports->send (pendingMessage);
    }

    void MidiController::setPagesEnabled (bool shouldBeEnabled)
    {
        if (host == nullptr)
            return;

        for (auto owner : { params::Page::velocityCurves, params::Page::assignments,
                            params::Page::sensitivity, params::Page::timings })
            if (auto* page = host->getParameterPage (owner))
                page->setPageEnabled (shouldBeEnabled);
    }

    void MidiController::disableInfoActions()
    {
        if (host != nullptr)
            host->getInfoView()->disableActions();
    }

    void MidiController::updateInfoActions()
    {
        if (host != nullptr)
            host->getInfoView()->updateActionButtons();
    }

    void MidiController::showInfo (const juce::String& text)
    {
        boxes::show ({ boxes::Icon::info, linkTexts::infoTitle(), text });
    }

    void MidiController::showErrorBox (const juce::String& title, int code, const juce::String& detail)
    {
        boxes::show ({ boxes::Icon::warning, title, detail.isEmpty() ? errorText (code) : errorText (code) + "\n\n" + detail });
    }
}
