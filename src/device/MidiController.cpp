#include "device/MidiController.h"
#include "device/PortSwitch.h"
#include "device/FirmwareVersion.h"
#include "device/ParameterPage.h"
#include "device/SystemMidiPortBackend.h"
#include "platform/MessageBoxes.h"
#include "platform/PlatformFacts.h"

namespace tovi
{
    namespace
    {
        std::mutex instanceLock;
        MidiController* instance = nullptr;
        bool instanceCreated = false;
        bool instanceBeingCreated = false;

        // Function-local, so that a factory installed during static initialisation stays.
        std::mutex& factoryLock()                           { static std::mutex m; return m; }
        MidiController::BackendFactory& backendFactory()    { static MidiController::BackendFactory f; return f; }

        juce::int64 nowMs()     { return (juce::int64) juce::Time::getMillisecondCounterHiRes(); }
    }

    //==============================================================================
    MidiController* MidiController::getInstance()
    {
        const std::lock_guard<std::mutex> guard (instanceLock);

        if (instance == nullptr && ! instanceCreated && ! instanceBeingCreated)
        {
            instanceBeingCreated = true;
            instance = new MidiController();
            instanceCreated = true;
            instanceBeingCreated = false;
        }

        return instance;
    }

    void MidiController::deleteInstance()
    {
        MidiController* link = nullptr;
        {
            const std::lock_guard<std::mutex> guard (instanceLock);
            link = instance;
        }

        if (link == nullptr)
            return;

        // Stopped while still reachable: a reply handler finishing on the input thread
        // may still ask for the instance.
        link->stop();

        {
            const std::lock_guard<std::mutex> guard (instanceLock);
            instance = nullptr;
        }

        delete link;
    }

    void MidiController::allowRecreationForTesting()
    {
        deleteInstance();
        const std::lock_guard<std::mutex> guard (instanceLock);
        instanceCreated = false;
    }

    void MidiController::setBackendFactory (BackendFactory factory)
    {
        const std::lock_guard<std::mutex> guard (factoryLock());
        backendFactory() = std::move (factory);
    }

    MidiController::MidiController()
        : upgrade (transfer, *this, [this] (int command, const juce::uint32* words, int count)
                   {
                       auto code = buildMessage (command, 0, words, count);
                       if (code == 0)
                           code = sendAwaitingReply (Awaiting::bootLoader, bootLoaderTimeoutMs);
                       return code;
                   })
    {
        paramList[0] = params::endOfList;

        {
            const std::lock_guard<std::mutex> guard (factoryLock());
            if (auto& factory = backendFactory())
                ports = factory();
        }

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
        portChoice = isWindowsXp ? PortScanStrategy::chosenByUser (*ports, [this] { return mainContent; })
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
    void MidiController::timerCallback()
    {
        if (getTimerInterval() != scanPeriodMs)
            startTimer (scanPeriodMs);

        if (! checkMidiService())
            return;

        if (! portChoice->readyToProbe())
            return;

        if (scanBusy)
            return;

        // A keyboard unplugged and plugged in again between two ticks is back under its
        // name, but the ports held belong to the connection that went: drop them and probe
        // its name again in this tick, so that it is reopened, identified and read.
        if ((connectedNormal || connectedBootLoader) && ports->hasLostDevice())
        {
            const auto lostBootLoader = connectedBootLoader;
            connected = false;
            connectionLost (true);
            replyGate.stop();
            ports->closeInput();
            replyGate.restart();
            ports->closeOutput();
            probeBootLoader = ! lostBootLoader;
        }

        scanBusy = true;
        probeBootLoader = ! probeBootLoader;

        if (portChoice->keepsConnection() && connected)
            return;

        const juce::String name (probeBootLoader ? bootLoaderPortName : normalPortName);
        connected = probeBootLoader ? connectedBootLoader : connectedNormal;

        const auto in = findInputPort (name);
        const auto out = in < 0 ? -1 : findOutputPort (name);

        if (in < 0 || out < 0)
        {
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

        if (openInputPort (in) < 0 || openOutputPort (out) < 0)
        {
            scanBusy = false;
            return;
        }

        if (buildMessage (sysex::cmdIdentity, 0, nullptr, 0) == 0 && sendAwaitingReply (Awaiting::identity, identityTimeoutMs) == 0)
            return;

        scanBusy = false;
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
        ports->closeInput();
        replyGate.restart();

        return ports->openInput (index, this) ? 1 : -1;
    }

    int MidiController::openOutputPort (int index)
    {
        return ports->openOutput (index) ? 1 : -1;
    }

    void MidiController::refreshInputPortList()
    {
        if (auto* info = mainContent != nullptr ? mainContent->getInfoView() : nullptr)
            info->fillMidiInList (ports->getInputNames());
    }

    void MidiController::refreshOutputPortList()
    {
        if (auto* info = mainContent != nullptr ? mainContent->getInfoView() : nullptr)
            info->fillMidiOutList (ports->getOutputNames());
    }

    bool MidiController::checkMidiService()
    {
        const auto reason = ports->getUnavailableReason();

        if (reason != midiUnavailableReason)
        {
            const auto wasUnavailable = midiUnavailableReason.isNotEmpty();
            midiUnavailableReason = reason;

            const auto message = reason.isEmpty() ? juce::String() : midiUnavailablePrefix + reason;
            if (message.isNotEmpty())
                juce::Logger::writeToLog (message);
            else if (wasUnavailable)
                juce::Logger::writeToLog ("MIDI is available again");

            if (auto* info = mainContent != nullptr ? mainContent->getInfoView() : nullptr)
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

    void MidiController::getPortNames (juce::StringArray& inputs, juce::StringArray& outputs)
    {
        inputs.clear();
        outputs.clear();

        if (midiUnavailableReason.isNotEmpty())
            return;

        inputs = ports->getInputNames();
        outputs = ports->getOutputNames();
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
                if (! claimReply (Awaiting::factoryReset))
                    return;

                juce::uint8 scope = 0;
                const auto result = sysex::parseFactoryResetAck (receiveBuffer, length, identity.firmwareVersion, scope);
                factoryResetEnded();

                if (mainContent == nullptr)
                    break;

                if (scope == sysex::scopeAssignments)
                {
                    updateInfoActions();
                    mainContent->assignmentsResetDone (result);
                }
                else
                {
                    // The editor asks for a full reset only: an acknowledge it cannot place
                    // still ends that reset, as a malformed reply, so the page never waits.
                    mainContent->getInfoView()->handleFactoryReset (scope == sysex::scopeEverything ? result : sysex::corruptedSysex);
                }
                break;
            }

            default:
                break;      // unknown codes and boot-loader status outside a transfer are dropped
        }
    }

    void MidiController::handleIdentityReply (int length)
    {
        if (! claimReply (Awaiting::identity))
            return;

        DeviceIdentity received;
        if (sysex::parseIdentity (receiveBuffer, length, received) != 0)
        {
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

            transfer.setState (FirmwareTransfer::initExpected);
        }
        else
        {
            transfer.setState (FirmwareTransfer::idle);
        }

        identity = received;
        identityReceived();

        connected = true;
        scanBusy = false;
    }

    void MidiController::identityReceived()
    {
        requests.dropWaiting (sysex::keyboardNotFound);     // made for whatever keyboard was there before
        connectedBootLoader = identity.bootLoaderMode;
        connectedNormal = ! identity.bootLoaderMode;

        {
            if (mainContent == nullptr)
                return;

            mainContent->updateConnectionState();
            auto* info = mainContent->getInfoView();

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
                auto* settings = mainContent->getSettings();
                const auto stored = settings != nullptr ? settings->getValue (LinkHost::resetKey, "NoSerial") : juce::String ("NoSerial");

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

        if (mainContent != nullptr)
            mainContent->checkOnline();
    }

    void MidiController::connectionLost (bool report)
    {
        connectedBootLoader = connectedNormal = firmwareReady = false;
        if (mainContent != nullptr)
            mainContent->resetOnlineCheck();

        if (report)
        {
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
            claimReply (Awaiting::factoryReset);
            factoryResetEnded();
            if (report && mainContent != nullptr)
                mainContent->getInfoView()->handleFactoryReset (sysex::keyboardNotFound);
        }

        if (listActive)
        {
            listActive = false;
            clearParamList();
            if (mainContent != nullptr)
                mainContent->hideProgress();
            notifyListEnded (sysex::keyboardNotFound);
        }

        identity = {};
        transfer.setState (FirmwareTransfer::idle);

        if (mainContent != nullptr)
            mainContent->updateConnectionState();
    }

    //==============================================================================
    void MidiController::expectReply (Awaiting what, int timeoutMs)
    {
        requests.expect (what, nowMs() + timeoutMs);
    }

    bool MidiController::claimReply (Awaiting what)
    {
        return requests.claim (what);
    }

    int MidiController::sendAwaitingReply (Awaiting what, int timeoutMs)
    {
        // Armed before sending: the reply may arrive on the input thread at once.
        expectReply (what, timeoutMs);
        if (sendPendingMessage())
            return 0;

        claimReply (what);
        return sysex::keyboardNotFound;
    }

    void MidiController::checkReplyTimeout()
    {
        switch (requests.takeExpired (nowMs()))
        {
            case Awaiting::identity:    scanBusy = false; break;    // probe again at the next tick
            case Awaiting::read:        readCompleted (sysex::noAnswer); break;
            case Awaiting::write:       writeCompleted (sysex::noAnswer); break;

            case Awaiting::factoryReset:
                factoryResetEnded();
                if (mainContent != nullptr)
                    mainContent->getInfoView()->handleFactoryReset (sysex::noAnswer);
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
    void MidiController::startReadList (const std::vector<int>& indexes, Completion completion)
    {
        startWhenIdle ({ indexes, false, false, {}, std::move (completion) });
    }

    void MidiController::startWriteList (const std::vector<int>& indexes, Completion completion)
    {
        startWhenIdle ({ indexes, true, false, {}, std::move (completion) });
    }

    void MidiController::writeSingle (int index, Completion completion)
    {
        startWhenIdle ({ { index }, true, true, {}, std::move (completion) });
    }

    void MidiController::startWriteList (const std::vector<int>& indexes, std::map<int, std::vector<juce::uint32>> words,
                                         Completion completion)
    {
        startWhenIdle ({ indexes, true, false, std::move (words), std::move (completion) });
    }

    bool MidiController::mustWait()
    {
        return isBusy() || requests.isAwaiting();
    }

    void MidiController::startWhenIdle (RequestQueue::Request request)
    {
        if (request.indexes.empty())
            return;

        if (mustWait() || requests.hasWaiting())
        {
            requests.add (std::move (request));
            return;
        }

        startRequest (std::move (request));
    }

    void MidiController::startRequest (RequestQueue::Request request)
    {
        if (request.single)
        {
            clearParamList();
            if (! params::isValidIndex (request.indexes.front()))
            {
                if (request.completion != nullptr)
                    request.completion (sysex::wrongParamIndex);     // nothing was sent
                return;
            }

            singleWriteCompletion = std::move (request.completion);
            writeParam (request.indexes.front());
            return;
        }

        listWords = std::move (request.words);
        listCompletion = std::move (request.completion);
        startList (request.indexes, request.write);
        if (! listActive)
        {
            listWords.clear();
            if (auto completion = std::exchange (listCompletion, nullptr))
                completion (0);     // nothing to do: a list without a valid entry
        }
    }

    void MidiController::transactionEnded()
    {
        if (requests.hasWaiting())
            triggerAsyncUpdate();
    }

    // Message thread: the next waiting request, once nothing is outstanding.
    void MidiController::handleAsyncUpdate()
    {
        if (! requests.hasWaiting() || mustWait())
            return;     // the end of the running transaction tries again

        if (! connectedNormal)
        {
            requests.dropWaiting (sysex::keyboardNotFound);
            return;
        }

        startRequest (requests.takeNext());
        transactionEnded();     // a request that failed at once leaves the link idle again
    }

    void MidiController::notifyListEnded (int code)
    {
        listWords.clear();
        if (auto callback = std::exchange (onListFinished, nullptr))
            callback (code);
        if (auto completion = std::exchange (listCompletion, nullptr))
            completion (code);
    }

    void MidiController::startList (const std::vector<int>& indexes, bool write)
    {
        if (indexes.empty())
            return;

        size_t n = 0;
        for (; n < indexes.size() && n < (size_t) params::numParams; ++n)
            paramList[n] = (juce::uint8) indexes[n];
        paramList[n] = params::endOfList;
        listPos = 0;
        listCount = -1;
        listActive = true;

        if (write)
            writeParamList();
        else
            readParamList();
    }

    bool MidiController::isBusy() const noexcept
    {
        return listActive || readInProgress || writeInProgress || factoryResetInProgress || upgradeInProgress;
    }

    void MidiController::clearParamList()
    {
        paramList[0] = params::endOfList;
        listPos = 0;
        listCount = -1;
    }

    bool MidiController::beginListStep()
    {
        if (listCount == listPos || paramList[listPos] == params::endOfList)
        {
            finishList();
            return false;
        }

        if (listCount == -1)
        {
            listCount = 0;
            while (listCount < params::numParams && paramList[listCount] != params::endOfList)
                ++listCount;

            if (mainContent != nullptr)
                mainContent->setProgress (0);
        }

        return true;
    }

    bool MidiController::advanceList()
    {
        if (listCount != listPos && paramList[listPos] != params::endOfList)
        {
            ++listPos;
            if (listCount != -1 && mainContent != nullptr)
                mainContent->setProgress (listPos);
            return true;
        }

        finishList();
        return false;
    }

    void MidiController::finishList()
    {
        clearParamList();
        listActive = false;
        if (mainContent != nullptr)
            mainContent->hideProgress();
        updateInfoActions();        // actions that wait for an idle link
        notifyListEnded (0);
        transactionEnded();
    }

    void MidiController::readParamList()
    {
        if (! beginListStep())
            return;

        currentParam = paramList[listPos];
        disableInfoActions();
        setPagesEnabled (false);
        sendReadRequest (currentParam);
    }

    void MidiController::sendReadRequest (int index)
    {
        pendingReadParam = (juce::uint8) index;
        int code = sysex::keyboardNotFound;

        if (connectedNormal)
        {
            readInProgress = true;
            code = buildMessage (sysex::cmdReadParam, index, nullptr, params::getWordCount (index));

            if (code == 0 && (code = sendAwaitingReply (Awaiting::read, paramReplyTimeoutMs)) == 0)
                return;
        }

        readCompleted (code);
    }

    void MidiController::handleReadReply (int length)
    {
        if (! claimReply (Awaiting::read))
            return;

        readCompleted (sysex::parseReadReply (receiveBuffer, length, params::getWordCount (pendingReadParam), readValues));
    }

    void MidiController::readCompleted (int code)
    {
        // Cleared first: paramRead may already have sent the next read of a list.
        readInProgress = false;
        paramRead (code, readValues);

        if (code != 0)
            showErrorBox (" Param read error", code);
        transactionEnded();
    }

    void MidiController::paramRead (int code, const juce::uint32* values)
    {
        if (code != 0 && listActive)
        {
            listActive = false;     // a failed step ends its list
            notifyListEnded (code);
        }

        // The keyboard's words become the confirmed ones, with or without a window.
        auto differs = false;
        if (code == 0 && values != nullptr && params::isValidIndex (currentParam))
        {
            const auto count = params::getWordCount (currentParam);
            differs = ! std::equal (values, values + count, paramMirror[currentParam]);
            deviceState.confirmRead (currentParam, values, count);
        }

        if (mainContent == nullptr)
            return;

        updateInfoActions();
        setPagesEnabled (true);

        if (code != 0)
        {
            mainContent->hideProgress();
            return;
        }

        if (differs)
            mainContent->paramReadDiffers (currentParam);

        if (auto* page = getOwningPage (currentParam))
            page->handleParamRead (currentParam, values);

        advanceReadList();
    }

    void MidiController::advanceReadList()
    {
        if (advanceList())
            readParamList();
    }

    //==============================================================================
    void MidiController::writeParam (int index)
    {
        if (! params::isValidIndex (index))
            return;

        currentParam = (juce::uint8) index;
        writeWordCount = gatherParamWords (index, writeWords);

        disableInfoActions();
        setPagesEnabled (false);

        int code = sysex::keyboardNotFound;

        if (connectedNormal)
        {
            writeInProgress = true;
            code = buildMessage (sysex::cmdWriteParam, index, writeWords, writeWordCount);

            if (code == 0 && (code = sendAwaitingReply (Awaiting::write, paramReplyTimeoutMs)) == 0)
                return;
        }

        writeCompleted (code);
    }

    void MidiController::handleWriteAck (int length)
    {
        if (! claimReply (Awaiting::write))
            return;

        writeCompleted (sysex::parseWriteAck (receiveBuffer, length));
    }

    void MidiController::writeCompleted (int code)
    {
        // Only words the keyboard confirmed become the mirror, before the page hears of it.
        if (code == 0 && params::isValidIndex (currentParam))
        {
            juce::uint32 before[params::maxWords] {};
            std::copy (paramMirror[currentParam], paramMirror[currentParam] + params::maxWords, before);
            deviceState.confirmWrite (currentParam, writeWords, writeWordCount);
            if (mainContent != nullptr)
                mainContent->paramConfirmed (currentParam, before, paramMirror[currentParam], writeWordCount);
        }

        // Cleared before the page hears of it: paramWritten may already send the next write.
        writeInProgress = false;

        paramWritten (code);

        if (code != 0)
            showErrorBox (" Param update error", code);
        if (auto completion = std::exchange (singleWriteCompletion, nullptr))
            completion (code);
        transactionEnded();
    }

    void MidiController::paramWritten (int code)
    {
        if (code != 0 && listActive)
        {
            listActive = false;     // a failed step ends its list
            notifyListEnded (code);
        }

        if (mainContent == nullptr)
            return;

        updateInfoActions();
        setPagesEnabled (true);

        if (auto* page = getOwningPage (currentParam))
            page->handleParamWritten (currentParam, code);

        if (code == 0)
            advanceWriteList();
        else
            mainContent->hideProgress();
    }

    void MidiController::writeParamList()
    {
        if (beginListStep())
            writeParam (paramList[listPos]);
    }

    void MidiController::advanceWriteList()
    {
        if (advanceList())
            writeParamList();
    }

    //==============================================================================
    int MidiController::gatherParamWords (int index, juce::uint32* words)
    {
        std::fill (words, words + params::maxWords, 0u);

        if (const auto given = listWords.find (index); listActive && given != listWords.end())
        {
            std::copy_n (given->second.begin(), std::min ((int) given->second.size(), params::maxWords), words);
            return params::getWordCount (index);
        }

        auto* page = getOwningPage (index);
        if (page == nullptr || params::getWordCount (index) == 0)
            return params::getWordCount (index);

        return page->packParamWords (index, identity.firmwareVersion, words);
    }

    ParameterPage* MidiController::getOwningPage (int index) const
    {
        if (mainContent == nullptr || ! params::isValidIndex (index))
            return nullptr;

        return mainContent->getParameterPage (params::getOwner (index));
    }

    //==============================================================================
    void MidiController::setFirmwareImage (juce::MemoryBlock image)
    {
        transfer.setImage (std::move (image));
        firmwareReady = true;
    }

    int MidiController::restartInBootLoader()
    {
        transferFinished = false;

        if (! connectedNormal && ! connectedBootLoader)
            return sysex::keyboardNotFound;

        upgradeInProgress = true;

        if (connectedBootLoader)
            return 0;

        stopTimer();
        buildMessage (sysex::cmdEnterBootLoader, 0, nullptr, 0);

        if (mainContent != nullptr)
        {
            mainContent->updateConnectionState();

            if (isWindowsXp)
                mainContent->getInfoView()->setStatus ("Waiting Tovi Boot Loader mode ... Please re-scan MIDI IN & OUT devices if required", 0xffff7300);
            else
                mainContent->getInfoView()->setStatus ("Restarting Tovi in Boot Loader mode ...", 0xffffffff);
        }

        connectedNormal = connectedBootLoader = false;

        // No reply is awaited: the keyboard leaves normal mode and comes back as "MOX BL".
        sendPendingMessage();

        // Nothing may be written to a keyboard that is restarting.
        setPagesEnabled (false);

        if (isWindowsXp && mainContent != nullptr)
        {
            mainContent->getInfoView()->clearPortLists();
            connectionLost (false);
            mainContent->getInfoView()->showStatusArea();
            mainContent->getInfoView()->enableRescan();
        }

        if (! isTimerRunning())
        {
            probeBootLoader = false;
            startTimer (scanPeriodMs);
        }

        return 0;
    }

    int MidiController::sendBootLoaderInit()
    {
        if (const auto code = buildMessage (sysex::cmdBootLoaderInit, 0, nullptr, 0))
            return code;

        // A second upgrade in the same boot-loader session starts from the beginning too.
        transfer.setState (FirmwareTransfer::initExpected);
        return sendAwaitingReply (Awaiting::bootLoader, bootLoaderTimeoutMs);
    }

    void MidiController::handleBootLoaderStatus (int length)
    {
        // Runs on the MIDI input thread, inside the reply gate. Statuses after the end, from the normal firmware
        // or with no transfer under way are not the transfer's.
        if (transferFinished || (receiveBuffer[sysex::commandOffset] & sysex::bootLoaderBit) == 0
             || transfer.getState() == FirmwareTransfer::idle || ! claimReply (Awaiting::bootLoader))
            return;

        upgrade.handleStatus (sysex::parseBootLoaderStatus (receiveBuffer, length));
    }

    void MidiController::upgradeErasing()
    {
        if (mainContent != nullptr)
            mainContent->getInfoView()->showErasing();
    }

    void MidiController::upgradeProgressed()
    {
        if (mainContent != nullptr)
            mainContent->getInfoView()->showProgrammingProgress();
    }

    void MidiController::firmwareUpgradeFinished (int code)
    {
        // Whatever was awaited from the boot loader is no longer.
        claimReply (Awaiting::bootLoader);

        if (mainContent == nullptr)
        {
            transferFinished = true;
            upgradeInProgress = false;
            return;
        }

        auto* info = mainContent->getInfoView();
        juce::String message;

        if (code == 0)
        {
            info->setStatus ("TOVI SUCCESSFULLY UPGRADED", 0xff009e37);
            if (auto* settings = mainContent->getSettings())
                settings->setValue (LinkHost::resetKey, identity.serial);
            message = "TOVI SUCCESSFULLY UPGRADED\n\nDisconnect USB cable";
        }
        else
        {
            info->setStatus ("ERROR WHILE UPGRADING TOVI", 0xffde0000);
            message = "ERROR WHILE UPGRADING DEVICE\n\n" + errorText (code) + "\n\nDisconnect USB cable and try again";
        }

        // Still upgrading here, so the actions stay disabled until the next connection change.
        info->updateActionButtons();
        showInfo (message);

        transferFinished = true;
        upgradeInProgress = false;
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
        transactionEnded();
    }

    int MidiController::sendFactoryReset()
    {
        if (! connectedNormal && ! connectedBootLoader)
            return sysex::keyboardNotFound;

        if (const auto code = buildMessage (sysex::cmdFactoryReset, 0, nullptr, 0))
            return code;

        disableInfoActions();
        factoryResetInProgress = true;
        setPagesEnabled (false);        // no page write may come between the reset and its acknowledge

        if (const auto code = sendAwaitingReply (Awaiting::factoryReset, factoryResetTimeoutMs))
        {
            factoryResetEnded();
            return code;
        }

        return 0;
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
        if (mainContent == nullptr)
            return;

        for (auto owner : { params::Page::velocityCurves, params::Page::assignments,
                            params::Page::sensitivity, params::Page::timings })
            if (auto* page = mainContent->getParameterPage (owner))
                page->setPageEnabled (shouldBeEnabled);
    }

    void MidiController::disableInfoActions()
    {
        if (mainContent != nullptr)
            mainContent->getInfoView()->disableActions();
    }

    void MidiController::updateInfoActions()
    {
        if (mainContent != nullptr)
            mainContent->getInfoView()->updateActionButtons();
    }

    void MidiController::showInfo (const juce::String& text)
    {
        boxes::show ({ boxes::Icon::info, "Tovi Info", text });
    }

    void MidiController::showErrorBox (const juce::String& titleSuffix, int code)
    {
        boxes::show ({ boxes::Icon::warning, "Tovi" + titleSuffix, errorText (code) });
    }
}
