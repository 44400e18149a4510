/*
 * Runs the keyboard's parameter requests one step at a time through the request channel. A request
 * is either a single write or a list of reads or writes. A step sends a request and waits for a
 * reply; handleReadReply or handleWriteAck then claims the reply and hands its code to
 * readCompleted or writeCompleted. Those call paramRead or paramWritten, which start the next step
 * of the list. The list state is paramList (ended by endOfList), listPos, listCount (-1 until it
 * is counted) and listActive. Changes to the device state, host calls, completions and message
 * boxes are posted through the events, never made inline.
 */
#include "device/ParameterTransactions.h"
#include "platform/RunLog.h"
#include "device/LinkHostCalls.h"
#include "device/LinkTexts.h"
#include "model/ModelTexts.h"
#include "device/ParameterPage.h"
#include "platform/MessageBoxes.h"

namespace tovi
{
    // Reads and writes of parameters: the requests pages make, the lists they run as, and
    // every step's reply.

    ParameterTransactions::ParameterTransactions (RequestChannel& channelToSendThrough, LinkEvents& eventsToPost,
                                                  std::function<bool()> keyboardConnected)
        : channel (channelToSendThrough), events (eventsToPost), isKeyboardConnected (std::move (keyboardConnected))
    {
        // beginListStep reads slot 0 first, so an empty list must hold the end marker there.
        paramList[0] = params::endOfList;
    }

    void ParameterTransactions::reset()
    {
        // Returns the state to idle without posting any completion or host call.
        writeInProgress = readInProgress = false;
        listCount = 0;
        listActive = false;
        paramList[0] = params::endOfList;
    }

    void ParameterTransactions::start (RequestQueue::Request request)
    {
        if (request.single)
        {
            // A single write leaves no list entries behind, so getListStepsLeft and beginListStep
            // see an empty list.
            clearParamList();
            if (! params::isValidIndex (request.indexes.front()))
            {
                tellCompletion (std::move (request.completion), sysex::wrongParamIndex);     // nothing was sent
                return;
            }

            // Held until writeCompleted hands it the code from the reply.
            singleWriteCompletion = std::move (request.completion);
            writeParam (request.indexes.front());
            return;
        }

        // The caller's own words, such as a setup file's. startList snapshots them into stepWords
        // while listActive is set.
        listWords = std::move (request.words);
        listCompletion = std::move (request.completion);
        startList (request.indexes, request.write);
        // listActive is false here when indexes was empty, or when the list already ended inside
        // startList (an end marker first, or a failed first step). In those later cases
        // notifyListEnded has already taken listCompletion, so the call below posts nothing.
        if (! listActive)
        {
            listWords.clear();
            tellCompletion (std::exchange (listCompletion, nullptr), 0);     // nothing to do: a list without a valid entry
        }
    }

    // std::exchange empties listCompletion, so the completion is posted only once even if the list
    // ends twice.
    void ParameterTransactions::notifyListEnded (int code)
    {
        RunLog::note (juce::String (listWrites ? "Writing" : "Reading") + " ended: "
                      + (code == 0 ? juce::String ("done") : modelTexts::errorEntry (code)));
        listWords.clear();
        stepWords.clear();
        tellCompletion (std::exchange (listCompletion, nullptr), code);
    }

    // Posted rather than called, so the requester's code runs after the current step's bookkeeping
    // instead of in the middle of it.
    void ParameterTransactions::tellCompletion (Completion completion, int code)
    {
        if (completion != nullptr)
            events.post ([completion = std::move (completion), code] { completion (code); });
    }

    void ParameterTransactions::tellHost (std::function<void (LinkHost&)> call)
    {
        // host is read when the posted call runs, not when it is posted, so a host detached in
        // between hears nothing.
        events.post ([this, call = std::move (call)]
        {
            if (host != nullptr)
                call (*host);
        });
    }

    void ParameterTransactions::startList (const std::vector<int>& indexes, bool write)
    {
        if (indexes.empty())
            return;

        size_t n = 0;
        // At most numParams indexes are copied, and the end marker goes right after them; for
        // example, 3 indexes fill slots 0 to 2 and slot 3 ends the list.
        for (; n < indexes.size() && n < (size_t) params::numParams; ++n)
            paramList[n] = (juce::uint8) indexes[n];
        paramList[n] = params::endOfList;
        listPos = 0;
        // -1 tells beginListStep to count the list and report progress 0 of total on the first
        // step.
        listCount = -1;
        // Set before the words are gathered: gatherParamWords takes listWords only while a list is
        // active.
        listActive = true;
        listWrites = write;
        RunLog::note ((write ? "Writing " : "Reading ") + juce::String ((int) n) + (n == 1 ? " parameter" : " parameters"));

        // A write list sends the words it has now: later steps go out from the input thread,
        // which never reads the pages' edits.
        stepWords.clear();
        if (write)
        {
            for (size_t i = 0; i < n; ++i)
            {
                // Sized for the largest parameter, then cut to this parameter's own count; a
                // 2-word parameter keeps 2 words.
                std::vector<juce::uint32> words ((size_t) params::maxWords, 0u);
                words.resize ((size_t) gatherParamWords (paramList[i], words.data()));
                stepWords[paramList[i]] = std::move (words);
            }

            writeParamList();
        }
        else
            readParamList();
    }

    void ParameterTransactions::clearParamList()
    {
        paramList[0] = params::endOfList;
        listPos = 0;
        listCount = -1;
    }

    std::vector<int> ParameterTransactions::getListStepsLeft() const
    {
        std::vector<int> left;
        // Empty when listPos is out of range. After clearParamList, slot 0 holds the end marker,
        // so the result is empty then too.
        if (! juce::isPositiveAndNotGreaterThan (listPos, params::numParams))
            return left;

        for (int pos = listPos; pos <= params::numParams && paramList[pos] != params::endOfList; ++pos)
            left.push_back (paramList[pos]);
        return left;
    }

    bool ParameterTransactions::beginListStep()
    {
        // The list ends when the position reaches the counted length or the end marker.
        if (listCount == listPos || paramList[listPos] == params::endOfList)
        {
            finishList();
            return false;
        }

        if (listCount == -1)
        {
            listCount = 0;
            // The count stops at numParams even if no end marker comes first.
            while (listCount < params::numParams && paramList[listCount] != params::endOfList)
                ++listCount;

            tellHost ([total = listCount] (LinkHost& h) { h.setProgress (0, total); });
        }

        return true;
    }

    bool ParameterTransactions::advanceList()
    {
        // Example with 3 entries: after the last step (listPos 2) the position moves to 3,
        // progress shows 3 of 3, and this returns true; the next beginListStep sees listCount ==
        // listPos and finishes the list.
        if (listCount != listPos && paramList[listPos] != params::endOfList)
        {
            ++listPos;
            if (listCount != -1)
                tellHost ([pos = listPos, total = listCount] (LinkHost& h) { h.setProgress (pos, total); });
            return true;
        }

        finishList();
        return false;
    }

    void ParameterTransactions::finishList()
    {
        // Only a complete list arrives here, so it always reports 0. Failed steps end their list
        // in paramRead or paramWritten instead.
        clearParamList();
        listActive = false;
        tellHost ([] (LinkHost& h)
        {
            h.hideProgress();
            hostcalls::updateInfoActions (&h);      // actions that wait for an idle link
        });
        // A requester's choice to tell of failures itself lasts for one list only.
        failuresToldByRequester = false;
        notifyListEnded (0);
        channel.transactionEnded();
    }

    void ParameterTransactions::readParamList()
    {
        if (! beginListStep())
            return;

        currentParam = paramList[listPos];
        tellPagesBusy();
        sendReadRequest (currentParam);
    }

    void ParameterTransactions::sendReadRequest (int index)
    {
        currentParam = (juce::uint8) index;
        pendingReadParam = (juce::uint8) index;
        // Any failure before the send (no keyboard, or a message that cannot be built or sent)
        // completes the step at once with its code, as a reply would.
        int code = sysex::keyboardNotFound;

        if (isKeyboardConnected())
        {
            readInProgress = true;
            // A read carries no words, only the number of words the reply should hold.
            code = channel.buildMessage (sysex::cmdReadParam, index, nullptr, params::getWordCount (index));

            if (code == 0 && (code = channel.sendAwaitingReply (Awaiting::read, paramReplyTimeoutMs)) == 0)
                return;
        }

        readCompleted (code);
    }

    void ParameterTransactions::handleReadReply (const juce::uint8* reply, int length)
    {
        // Ignored unless the channel still awaits a read, so a reply to a read already ended, for
        // example by endReadOrWriteOnLoss, does nothing.
        if (! channel.claimReply (Awaiting::read))
            return;

        readCompleted (sysex::parseReadReply (reply, length, params::getWordCount (pendingReadParam), readValues));
    }

    void ParameterTransactions::readCompleted (int code)
    {
        // Cleared first: paramRead may already have sent the next read of a list. Whether the
        // box is the link's belongs to this request, not to one its end has started.
        readInProgress = false;
        const auto quiet = failuresToldByRequester;
        paramRead (code, readValues);

        if (code != 0 && ! quiet)
            showErrorBox (linkTexts::paramReadErrorTitle(), code);
        channel.transactionEnded();
    }

    void ParameterTransactions::paramRead (int code, const juce::uint32* values)
    {
        // Ending the list here means the remaining steps never go out, and the completion hears
        // the failing code.
        if (code != 0 && listActive)
        {
            listActive = false;     // a failed step ends its list
            notifyListEnded (code);
        }

        // Copied into the posted call because readValues takes the next read's reply once
        // advanceReadList has sent it.
        Words read {};
        const auto hasWords = code == 0 && values != nullptr && params::isValidIndex (currentParam);
        if (hasWords)
            std::copy_n (values, params::maxWords, read.begin());

        events.post ([this, index = (int) currentParam, code, hasWords, read]
        {
            // The keyboard's words become the confirmed ones, with or without a window.
            auto differs = false;
            if (hasWords)
            {
                const auto count = params::getWordCount (index);
                // Compared with the confirmed words before confirmRead replaces them, so
                // paramReadDiffers fires only when the keyboard held something other than the
                // mirror.
                differs = ! std::equal (read.begin(), read.begin() + count, deviceState.getConfirmed (index));
                deviceState.confirmRead (index, read.data(), count);
            }

            if (host == nullptr)
                return;

            hostcalls::updateInfoActions (host);
            hostcalls::setPagesEnabled (host, true);

            if (code != 0)
            {
                host->hideProgress();
                return;
            }

            if (differs)
                host->paramReadDiffers (index);

            if (auto* page = getOwningPage (index))
                page->handleParamRead (index, read.data());
        });

        // A list moves on only after a successful step and only while a host is attached.
        if (host == nullptr || code != 0)
            return;

        advanceReadList();
    }

    void ParameterTransactions::advanceReadList()
    {
        if (advanceList())
            readParamList();
    }

    //==============================================================================
    void ParameterTransactions::writeParam (int index)
    {
        if (! params::isValidIndex (index))
            return;

        currentParam = (juce::uint8) index;
        // writeWords stays filled until writeCompleted, which confirms exactly these words.
        writeWordCount = gatherParamWords (index, writeWords);

        tellPagesBusy();

        int code = sysex::keyboardNotFound;

        if (isKeyboardConnected())
        {
            writeInProgress = true;
            code = channel.buildMessage (sysex::cmdWriteParam, index, writeWords, writeWordCount);

            if (code == 0 && (code = channel.sendAwaitingReply (Awaiting::write, paramReplyTimeoutMs)) == 0)
                return;
        }

        writeCompleted (code);
    }

    void ParameterTransactions::handleWriteAck (const juce::uint8* reply, int length)
    {
        if (! channel.claimReply (Awaiting::write))
            return;

        writeCompleted (sysex::parseWriteAck (reply, length));
    }

    void ParameterTransactions::writeCompleted (int code)
    {
        // A list that fails after its first writes changed the keyboard in part: the box says
        // how far it got.
        const auto written = listActive ? listPos : 0;
        // Example: a 5-entry list that fails at its third step (listPos 2) reports 2 of 5 written.
        const auto listed = listActive ? listCount : 0;
        const auto quiet = failuresToldByRequester;

        // Only words the keyboard confirmed become the mirror, and a refused write's edits go
        // back to them, before the page hears of it.
        if (code == 0 && params::isValidIndex (currentParam))
        {
            Words written {};
            // Copied into the posted call because the next step's writeParam refills writeWords,
            // possibly before the call runs.
            std::copy_n (writeWords, params::maxWords, written.begin());

            events.post ([this, index = (int) currentParam, written, count = writeWordCount]
            {
                Words before {};
                // The old confirmed words are kept so paramConfirmed can set them beside the new
                // ones.
                std::copy_n (deviceState.getConfirmed (index), params::maxWords, before.begin());
                deviceState.confirmWrite (index, written.data(), count);
                if (host != nullptr)
                    host->paramConfirmed (index, before.data(), deviceState.getConfirmed (index), count);
            });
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
        tellCompletion (std::exchange (singleWriteCompletion, nullptr), code);
        channel.transactionEnded();
    }

    void ParameterTransactions::revertUnwrittenEdits()
    {
        // The write that failed and the steps its list had yet to write: their edits go back
        // to what the keyboard holds, and the pages show it through the device state. A list
        // of the caller's own words (a setup, an undo) carried no edit: an edit waiting for a
        // write of its own stays.
        std::vector<int> toRevert;
        // During a list, this covers the failed step and every later one; otherwise only the
        // single parameter. Entries that carry caller-given words are skipped.
        for (auto index : listActive ? getListStepsLeft() : std::vector<int> { currentParam })
            if (! (listActive && listWords.count (index) > 0))
                toRevert.push_back (index);

        events.post ([this, toRevert]
        {
            for (auto index : toRevert)
                deviceState.revert (index);
        });
    }

    void ParameterTransactions::paramWritten (int code)
    {
        if (code != 0 && listActive)
        {
            listActive = false;     // a failed step ends its list

            // What the keyboard took of it comes back to the pages (through the requester's own
            // read-back, when it tells of the failure itself).
            if (host != nullptr && listPos > 0 && code != sysex::keyboardNotFound && ! failuresToldByRequester)
                channel.addWaiting ({ std::vector<int> (paramList, paramList + juce::jmax (0, listCount)), false, false, {}, {}, true });

            notifyListEnded (code);
        }

        if (host == nullptr)
            return;

        events.post ([this, index = (int) currentParam, code]
        {
            if (host == nullptr)
                return;

            hostcalls::updateInfoActions (host);
            hostcalls::setPagesEnabled (host, true);

            if (auto* page = getOwningPage (index))
                page->handleParamWritten (index, code);

            if (code != 0)
                host->hideProgress();
        });

        // Only a success moves a write list on; a failure has already ended the list above.
        if (code == 0)
            advanceWriteList();
    }

    void ParameterTransactions::writeParamList()
    {
        if (beginListStep())
            writeParam (paramList[listPos]);
    }

    void ParameterTransactions::advanceWriteList()
    {
        if (advanceList())
            writeParamList();
    }

    juce::String ParameterTransactions::partlyWrittenText (int written, int listed)
    {
        return linkTexts::partlyWritten (written, listed);
    }

    //==============================================================================
    int ParameterTransactions::gatherParamWords (int index, juce::uint32* words)
    {
        // Every slot up to maxWords is zeroed first, so any word past the parameter's count goes
        // out as 0.
        std::fill (words, words + params::maxWords, 0u);

        // The words are chosen in this order: the list's snapshot, then the caller's words, then
        // the edits. The first two apply only while a list is active. The count returned is always
        // the parameter's own.
        if (const auto taken = stepWords.find (index); listActive && taken != stepWords.end())
        {
            std::copy_n (taken->second.begin(), std::min ((int) taken->second.size(), params::maxWords), words);
            return params::getWordCount (index);
        }

        if (const auto given = listWords.find (index); listActive && given != listWords.end())
        {
            std::copy_n (given->second.begin(), std::min ((int) given->second.size(), params::maxWords), words);
            return params::getWordCount (index);
        }

        // The pages record what the user edits in the device state as it happens.
        const auto count = params::getWordCount (index);
        // When getEdited gives null, the count is still returned and the words stay zero.
        if (const auto* edited = deviceState.getEdited (index))
            std::copy_n (edited, count, words);
        return count;
    }

    ParameterPage* ParameterTransactions::getOwningPage (int index) const
    {
        if (host == nullptr || ! params::isValidIndex (index))
            return nullptr;

        // The owner column of the parameter table decides which page hears of the parameter.
        return host->getParameterPage (params::getOwner (index));
    }

    //==============================================================================
    void ParameterTransactions::endReadOrWriteOnLoss()
    {
        // Ends whichever request is outstanding with keyboardNotFound, but only when the channel
        // still awaits that kind of reply.
        if (writeInProgress && channel.claimReply (Awaiting::write))
            writeCompleted (sysex::keyboardNotFound);
        else if (readInProgress && channel.claimReply (Awaiting::read))
            readCompleted (sysex::keyboardNotFound);
    }

    void ParameterTransactions::endListOnLoss()
    {
        // Ends the list without going through finishList, so no success is reported and no channel
        // call is made here.
        if (listActive)
        {
            listActive = false;
            clearParamList();
            tellHost ([] (LinkHost& h) { h.hideProgress(); });
            notifyListEnded (sysex::keyboardNotFound);
        }
    }

    void ParameterTransactions::showErrorBox (const juce::String& title, int code, const juce::String& detail)
    {
        // The error's own text comes first; a detail, such as the partly-written note, follows
        // after a blank line.
        events.post ([box = boxes::Box { boxes::Icon::warning, title, detail.isEmpty() ? modelTexts::errorText (code)
                                                                                       : modelTexts::errorText (code) + "\n\n" + detail }]
        {
            boxes::show (box);
        });
    }

    void ParameterTransactions::tellPagesBusy()
    {
        // Runs before every read or write step, so the pages refuse edits while a request is
        // outstanding; paramRead and paramWritten enable them again.
        tellHost ([] (LinkHost& h)
        {
            hostcalls::disableInfoActions (&h);
            hostcalls::setPagesEnabled (&h, false);
        });
    }
}
