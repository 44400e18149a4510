#include "device/MidiController.h"
#include "device/FirmwareVersion.h"
#include "device/SystemMidiPortBackend.h"
#include "app/MainContent.h"
#include "pages/assignments/AssignmentRecord.h"
#include "pages/assignments/AssignmentsClass.h"
#include "pages/info/ToviClass.h"
#include "pages/sensitivity/SensitivityClass.h"
#include "pages/timings/TimingClass.h"
#include "pages/velocity/VelocityCurvesClass.h"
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
    {
        setName ("midiController");
        paramList[0] = params::endOfList;

        {
            const std::lock_guard<std::mutex> guard (factoryLock());
            if (auto& factory = backendFactory())
                ports = factory();
        }

        if (ports == nullptr)
            ports = std::make_unique<SystemMidiPortBackend>();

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

        connected = connectedBootLoader = connectedNormal = false;
        firmwareReady = transferFinished = scanBusy = false;
        upgradeInProgress = writeInProgress = readInProgress = factoryResetInProgress = false;
        listCount = 0;
        paramList[0] = params::endOfList;

        if (! isTimerRunning())
        {
            probeBootLoader = true;
            startTimer (scanPeriodMs);
        }

        watchdog.startTimer (100);
    }

    //==============================================================================
    void MidiController::timerCallback()
    {
        auto* info = mainContent != nullptr ? mainContent->getInfoPage() : nullptr;

        if (isWindowsXp && info != nullptr && (info->getMidiInItems().isEmpty() || info->getMidiOutItems().isEmpty()))
        {
            refreshInputPortList();
            refreshOutputPortList();
            return;
        }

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

        if (isWindowsXp && connected)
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
        if (isWindowsXp)
        {
            auto* info = mainContent != nullptr ? mainContent->getInfoPage() : nullptr;
            return info != nullptr && ! info->getMidiInItems().isEmpty() ? info->getMidiInSelectedIndex() : -1;
        }

        return ports->getInputNames().indexOf (name, false);
    }

    int MidiController::findOutputPort (const juce::String& name)
    {
        if (isWindowsXp)
        {
            auto* info = mainContent != nullptr ? mainContent->getInfoPage() : nullptr;
            return info != nullptr && ! info->getMidiOutItems().isEmpty() ? info->getMidiOutSelectedIndex() : -1;
        }

        return ports->getOutputNames().indexOf (name, false);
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
        if (auto* info = mainContent != nullptr ? mainContent->getInfoPage() : nullptr)
            info->fillMidiInList (ports->getInputNames());
    }

    void MidiController::refreshOutputPortList()
    {
        if (auto* info = mainContent != nullptr ? mainContent->getInfoPage() : nullptr)
            info->fillMidiOutList (ports->getOutputNames());
    }

    //==============================================================================
    void MidiController::handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& message)
    {
        const auto* raw = message.getRawData();
        const auto length = message.getRawDataSize();

        if (raw == nullptr || length < 3 || raw[0] != 0xF0)
            return;

        // Longer than any reply the keyboard sends: dropped without touching the buffer.
        if (length > sysex::bufferSize)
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

            case sysex::cmdFactoryResetAck:
            {
                if (! claimReply (Awaiting::factoryReset))
                    return;

                juce::uint8 scope = 0;
                const auto result = sysex::parseFactoryResetAck (receiveBuffer, length, identity.firmwareVersion, scope);
                factoryResetInProgress = false;

                const ScopedReplyLock lock (replyGate);
                if (lock.wasGained() && mainContent != nullptr && scope == sysex::scopeEverything)
                    mainContent->getInfoPage()->handleFactoryReset (result);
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
            if (transferState != 0)
            {
                scanBusy = false;
                return;
            }

            transferState = 1;
        }
        else
        {
            transferState = 0;
        }

        identity = received;
        identityReceived();

        connected = true;
        scanBusy = false;
    }

    void MidiController::identityReceived()
    {
        connectedBootLoader = identity.bootLoaderMode;
        connectedNormal = ! identity.bootLoaderMode;

        {
            const ScopedReplyLock lock (replyGate);
            if (! lock.wasGained() || mainContent == nullptr)
                return;

            mainContent->updateConnectionState();
            auto* info = mainContent->getInfoPage();

            if (identity.bootLoaderMode)
            {
                if (transferState == 1)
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
                transferState = 0;
                auto* settings = mainContent->settings;
                const auto stored = settings != nullptr ? settings->getValue (MainContent::resetKey, "NoSerial") : juce::String ("NoSerial");

                if (stored != "NoSerial" && stored == identity.serial)
                {
                    settings->removeValue (MainContent::resetKey);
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
            mainContent->checkDone = false;

        if (report)
        {
            if (writeInProgress && claimReply (Awaiting::write))
                writeCompleted (sysex::keyboardNotFound);
            else if (readInProgress && claimReply (Awaiting::read))
                readCompleted (sysex::keyboardNotFound);
        }

        identity = {};
        transferState = 0;

        const ScopedReplyLock lock (replyGate);
        if (lock.wasGained() && mainContent != nullptr)
            mainContent->updateConnectionState();
    }

    //==============================================================================
    void MidiController::expectReply (Awaiting what, int timeoutMs)
    {
        const std::lock_guard<std::mutex> guard (awaitingLock);
        awaiting = what;
        replyDeadline = nowMs() + timeoutMs;
    }

    bool MidiController::claimReply (Awaiting what)
    {
        const std::lock_guard<std::mutex> guard (awaitingLock);
        if (awaiting != what)
            return false;

        awaiting = Awaiting::nothing;
        return true;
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
        Awaiting expired = Awaiting::nothing;
        {
            const std::lock_guard<std::mutex> guard (awaitingLock);
            if (awaiting == Awaiting::nothing || nowMs() < replyDeadline)
                return;

            expired = awaiting;
            awaiting = Awaiting::nothing;
        }

        switch (expired)
        {
            case Awaiting::identity:    scanBusy = false; break;    // probe again at the next tick
            case Awaiting::read:        readCompleted (sysex::noAnswer); break;
            case Awaiting::write:       writeCompleted (sysex::noAnswer); break;

            case Awaiting::factoryReset:
                factoryResetInProgress = false;
                if (mainContent != nullptr)
                    mainContent->getInfoPage()->handleFactoryReset (sysex::noAnswer);
                break;

            case Awaiting::bootLoader:
            case Awaiting::nothing:
                break;
        }
    }

    //==============================================================================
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
        if (mainContent != nullptr)
            mainContent->hideProgress();
    }

    void MidiController::readParamList()
    {
        const ScopedReplyLock lock (replyGate);
        if (! lock.wasGained() || ! beginListStep())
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
    }

    void MidiController::paramRead (int code, const juce::uint32* values)
    {
        const ScopedReplyLock lock (replyGate);
        if (! lock.wasGained() || mainContent == nullptr)
            return;

        updateInfoActions();
        setPagesEnabled (true);

        if (code != 0)
        {
            mainContent->hideProgress();
            return;
        }

        if (params::isValidIndex (currentParam))
        {
            switch (params::getOwner (currentParam))
            {
                case params::Page::velocityCurves:  mainContent->getVelocityPage()->handleParamRead (values); break;
                case params::Page::sensitivity:     mainContent->getSensitivityPage()->handleParamRead (values); break;
                case params::Page::assignments:     mainContent->getAssignmentsPage()->handleParamRead (values); break;
                case params::Page::timings:         mainContent->getTimingPage()->handleParamRead (values); break;
            }
        }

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

        const ScopedReplyLock lock (replyGate);
        if (! lock.wasGained())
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
            std::copy (writeWords, writeWords + writeWordCount, paramMirror[currentParam]);

        // Cleared before the page hears of it: paramWritten may already send the next write.
        writeInProgress = false;

        paramWritten (code);

        if (code != 0)
            showErrorBox (" Param update error", code);
    }

    void MidiController::paramWritten (int code)
    {
        const ScopedReplyLock lock (replyGate);
        if (! lock.wasGained() || mainContent == nullptr)
            return;

        updateInfoActions();
        setPagesEnabled (true);

        switch (params::getOwner (currentParam))
        {
            case params::Page::velocityCurves:  mainContent->getVelocityPage()->handleParamWritten (code); break;
            case params::Page::sensitivity:     mainContent->getSensitivityPage()->handleParamWritten (code); break;
            case params::Page::assignments:     mainContent->getAssignmentsPage()->handleParamWritten (code); break;
            case params::Page::timings:         mainContent->getTimingPage()->handleParamWritten (code); break;
        }

        if (code == 0)
            advanceWriteList();
        else
            mainContent->hideProgress();
    }

    void MidiController::writeParamList()
    {
        const ScopedReplyLock lock (replyGate);
        if (lock.wasGained() && beginListStep())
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
        using namespace params;
        const auto version = identity.firmwareVersion;
        const auto count = getWordCount (index);

        std::fill (words, words + maxWords, 0u);
        if (mainContent == nullptr || count == 0)
            return count;

        const auto truncated = [] (double value) { return (juce::uint32) (juce::int32) value; };

        if (index <= userCurve4)
        {
            mainContent->getVelocityPage()->prepareCurveForWrite (index);
            packCurveRow (curveTable[index], words);
        }
        else if (index <= keyGain27)
        {
            words[0] = (juce::uint32) mainContent->getSensitivityPage()->getGain (index);
        }
        else if (index == globalOptions)
        {
            words[0] = mainContent->getAssignmentsPage()->getGlobalOptionsWord (version);
        }
        else if (index == velocityCurveIndex)
        {
            words[0] = firmware::isBelow (version, firmware::v115)
                           ? (juce::uint32) mainContent->getVelocityPage()->getCurveSelectorIndex()
                           : mainContent->getAssignmentsPage()->getVelocityCurveIndexWord();
        }
        else if (index <= noteOnToOffLockTime)
        {
            words[0] = truncated (mainContent->getTimingPage()->getTimingValue (index));
        }
        else if (index == noiseFloor)
        {
            words[0] = truncated (mainContent->getSensitivityPage()->getNoiseFloor());
        }
        else if (index == adcFilter)
        {
            auto* page = mainContent->getSensitivityPage();
            words[0] = (juce::uint32) page->getFilterTypeIndex() & 3u;
            if (firmware::isAbove (version, firmware::v155))
                words[0] += (((juce::uint32) page->getAdcSpeedIndex() + 4u) & 0x0Fu) << 2;
        }
        else if (index == onOffCurveValue)
        {
            words[0] = (juce::uint32) mainContent->getVelocityPage()->getOnOffValue() & 0xFFu;
        }
        else
        {
            packAssignmentRecord (assignmentTable[index - assignment0].bytes, words);
        }

        return count;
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
        const ScopedReplyLock lock (replyGate);
        if (! lock.wasGained() || mainContent == nullptr)
            return;

        mainContent->getVelocityPage()->setPageEnabled (shouldBeEnabled);
        mainContent->getAssignmentsPage()->setPageEnabled (shouldBeEnabled);
        mainContent->getSensitivityPage()->setPageEnabled (shouldBeEnabled);
        mainContent->getTimingPage()->setPageEnabled (shouldBeEnabled);
    }

    void MidiController::disableInfoActions()
    {
        const ScopedReplyLock lock (replyGate);
        if (lock.wasGained() && mainContent != nullptr)
            mainContent->getInfoPage()->disableActions();
    }

    void MidiController::updateInfoActions()
    {
        const ScopedReplyLock lock (replyGate);
        if (lock.wasGained() && mainContent != nullptr)
            mainContent->getInfoPage()->updateActionButtons();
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
