#include "device/MidiController.h"
#include "device/LinkTexts.h"
#include "device/ParameterPage.h"

namespace tovi
{
    // Reads and writes of parameters: the requests pages make, the lists they run as, and
    // every step's reply.

    void MidiController::startReadList (const std::vector<int>& indexes, Completion completion, Failures failures)
    {
        startWhenIdle ({ indexes, false, false, {}, std::move (completion), failures == Failures::toldByRequester });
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
                                         Completion completion, Failures failures)
    {
        startWhenIdle ({ indexes, true, false, std::move (words), std::move (completion), failures == Failures::toldByRequester });
    }

    bool MidiController::mustWait()
    {
        return isBusy() || requests.isAwaiting();
    }

    void MidiController::startWhenIdle (RequestQueue::Request request)
    {
        if (request.kind == RequestQueue::Kind::parameters && request.indexes.empty())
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
        failuresToldByRequester = request.quiet;

        if (request.kind == RequestQueue::Kind::factoryReset)
        {
            // A reset that cannot go out when its turn comes ends there, as a failed one does.
            if (const auto code = startFactoryResetNow (std::move (request.completion)); code != 0 && host != nullptr)
                host->getInfoView()->handleFactoryReset (code);
            return;
        }

        if (request.kind == RequestQueue::Kind::bootLoaderRestart)
            return restartNow (std::move (request.completion));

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
        if (requests.hasWaiting() || ! idleCallbacks.empty())
            triggerAsyncUpdate();
    }

    // Message thread: the next waiting request, once nothing is outstanding; once nothing is
    // waiting either, whoever waits for the link to be idle.
    void MidiController::handleAsyncUpdate()
    {
        if (mustWait())
            return;     // the end of the running transaction tries again

        if (requests.hasWaiting())
        {
            if (connectedNormal)
            {
                startRequest (requests.takeNext());
                transactionEnded();     // a request that failed at once leaves the link idle again
                return;
            }

            requests.dropWaiting (sysex::keyboardNotFound);
        }

        callIdleCallbacks();
    }

    void MidiController::callWhenIdle (std::function<void()> callback)
    {
        idleCallbacks.push_back (std::move (callback));
        triggerAsyncUpdate();
    }

    void MidiController::callIdleCallbacks()
    {
        // A callback may start a request, or wait again.
        auto callbacks = std::exchange (idleCallbacks, {});
        for (auto& callback : callbacks)
            if (callback != nullptr)
                callback();
    }

    void MidiController::notifyListEnded (int code)
    {
        listWords.clear();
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

    std::vector<int> MidiController::getListStepsLeft() const
    {
        std::vector<int> left;
        if (! juce::isPositiveAndNotGreaterThan (listPos, params::numParams))
            return left;

        for (int pos = listPos; pos <= params::numParams && paramList[pos] != params::endOfList; ++pos)
            left.push_back (paramList[pos]);
        return left;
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

            if (host != nullptr)
                host->setProgress (0);
        }

        return true;
    }

    bool MidiController::advanceList()
    {
        if (listCount != listPos && paramList[listPos] != params::endOfList)
        {
            ++listPos;
            if (listCount != -1 && host != nullptr)
                host->setProgress (listPos);
            return true;
        }

        finishList();
        return false;
    }

    void MidiController::finishList()
    {
        clearParamList();
        listActive = false;
        if (host != nullptr)
            host->hideProgress();
        updateInfoActions();        // actions that wait for an idle link
        failuresToldByRequester = false;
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
        currentParam = (juce::uint8) index;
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
        // Cleared first: paramRead may already have sent the next read of a list. Whether the
        // box is the link's belongs to this request, not to one its end has started.
        readInProgress = false;
        const auto quiet = failuresToldByRequester;
        paramRead (code, readValues);

        if (code != 0 && ! quiet)
            showErrorBox (linkTexts::paramReadErrorTitle(), code);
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
            differs = ! std::equal (values, values + count, deviceState.getConfirmed (currentParam));
            deviceState.confirmRead (currentParam, values, count);
        }

        if (host == nullptr)
            return;

        updateInfoActions();
        setPagesEnabled (true);

        if (code != 0)
        {
            host->hideProgress();
            return;
        }

        if (differs)
            host->paramReadDiffers (currentParam);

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
        // A list that fails after its first writes changed the keyboard in part: the box says
        // how far it got.
        const auto written = listActive ? listPos : 0;
        const auto listed = listActive ? listCount : 0;
        const auto quiet = failuresToldByRequester;

        // Only words the keyboard confirmed become the mirror, and a refused write's edits go
        // back to them, before the page hears of it.
        if (code == 0 && params::isValidIndex (currentParam))
        {
            juce::uint32 before[params::maxWords] {};
            std::copy (deviceState.getConfirmed (currentParam), deviceState.getConfirmed (currentParam) + params::maxWords, before);
            deviceState.confirmWrite (currentParam, writeWords, writeWordCount);
            if (host != nullptr)
                host->paramConfirmed (currentParam, before, deviceState.getConfirmed (currentParam), writeWordCount);
        }
        else if (code != 0)
        {
            revertUnwrittenEdits();
        }

        // Cleared before the page hears of it: paramWritten may already send the next write.
        writeInProgress = false;

        paramWritten (code);

        if (code != 0 && ! quiet)
            showErrorBox (linkTexts::paramUpdateErrorTitle(), code, written > 0 ? partlyWrittenText (written, listed) : juce::String());
        if (auto completion = std::exchange (singleWriteCompletion, nullptr))
            completion (code);
        transactionEnded();
    }

    void MidiController::revertUnwrittenEdits()
    {
        // The write that failed and the steps its list had yet to write: their edits go back
        // to what the keyboard holds, and the pages show it through the device state. A list
        // of the caller's own words (a setup, an undo) carried no edit: an edit waiting for a
        // write of its own stays.
        const auto unwritten = listActive ? getListStepsLeft() : std::vector<int> { currentParam };
        for (auto index : unwritten)
            if (! (listActive && listWords.count (index) > 0))
                deviceState.revert (index);
    }

    void MidiController::paramWritten (int code)
    {
        if (code != 0 && listActive)
        {
            listActive = false;     // a failed step ends its list

            // What the keyboard took of it comes back to the pages (through the requester's own
            // read-back, when it tells of the failure itself).
            if (host != nullptr && listPos > 0 && code != sysex::keyboardNotFound && ! failuresToldByRequester)
                requests.add ({ std::vector<int> (paramList, paramList + juce::jmax (0, listCount)), false, false, {}, {}, true });

            notifyListEnded (code);
        }

        if (host == nullptr)
            return;

        updateInfoActions();
        setPagesEnabled (true);

        if (auto* page = getOwningPage (currentParam))
            page->handleParamWritten (currentParam, code);

        if (code == 0)
            advanceWriteList();
        else
            host->hideProgress();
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

    juce::String MidiController::partlyWrittenText (int written, int listed)
    {
        return linkTexts::partlyWritten (written, listed);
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

        // The pages record what the user edits in the device state as it happens.
        const auto count = params::getWordCount (index);
        if (const auto* edited = deviceState.getEdited (index))
            std::copy_n (edited, count, words);
        return count;
    }

    ParameterPage* MidiController::getOwningPage (int index) const
    {
        if (host == nullptr || ! params::isValidIndex (index))
            return nullptr;

        return host->getParameterPage (params::getOwner (index));
    }
}
