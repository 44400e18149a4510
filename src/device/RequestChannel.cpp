#include "device/RequestChannel.h"
#include "device/LinkTexts.h"
#include "model/ParamTable.h"
#include "platform/MessageBoxes.h"

namespace tovi
{
    RequestChannel::RequestChannel (MidiPortBackend& portsToSendTo, LinkClock& clockToUse, LinkLock& linkLock,
                                    LinkEvents& eventsToPost, Owner& ownerToAsk)
        : ports (portsToSendTo), clock (clockToUse), lock (linkLock), events (eventsToPost), owner (ownerToAsk)
    {
    }

    RequestChannel::~RequestChannel()
    {
        cancelPendingUpdate();
    }

    //==============================================================================
    bool RequestChannel::expectReply (Awaiting what, int timeoutMs)
    {
        return requests.expect (what, clock.nowMs() + timeoutMs);
    }

    bool RequestChannel::claimReply (Awaiting what)
    {
        return requests.claim (what);
    }

    RequestChannel::Awaiting RequestChannel::takeExpired()
    {
        return requests.takeExpired (clock.nowMs());
    }

    int RequestChannel::sendAwaitingReply (Awaiting what, int timeoutMs)
    {
        // Armed before sending: the reply may arrive on the input thread at once. A request
        // started out of turn never takes the place of the one awaiting its reply.
        if (! expectReply (what, timeoutMs))
            return sysex::wrongSequence;

        if (sendPendingMessage())
            return 0;

        claimReply (what);
        return ports.isOutputStuck() ? (int) sysex::driverNotAnswering : (int) sysex::keyboardNotFound;
    }

    int RequestChannel::unansweredCode() const
    {
        // A message the driver never let go of was never seen by the keyboard either.
        return ports.isOutputStuck() ? (int) sysex::driverNotAnswering : (int) sysex::noAnswer;
    }

    //==============================================================================
    int RequestChannel::buildMessage (int code, int index, const juce::uint32* values, int count)
    {
        const auto firmwareVersion = owner.getRequestFirmwareVersion();

        if (code == sysex::cmdWriteParam)
        {
            const auto validation = params::validateParam (values, index, count, firmwareVersion);
            if (validation.code != 0)
            {
                events.post ([message = validation.message] { boxes::show ({ boxes::Icon::info, linkTexts::infoTitle(), message }); });
                return validation.code;
            }
        }

        sysex::Request request;
        request.code = (juce::uint8) juce::jlimit (0, 255, code);
        request.index = index;
        request.values = values;
        request.count = count;
        request.firmwareVersion = firmwareVersion;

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

    bool RequestChannel::sendPendingMessage()
    {
        // Recorded first: the reply may come on the input thread before the send returns.
        traffic.record (MidiTraffic::Direction::toKeyboard, pendingMessage.getRawData(), pendingMessage.getRawDataSize());
        return ports.send (pendingMessage);
    }

    //==============================================================================
    bool RequestChannel::mustWait() const
    {
        return owner.isLinkBusy() || requests.isAwaiting();
    }

    bool RequestChannel::mustWaitForTurn() const
    {
        return mustWait() || requests.hasWaiting();
    }

    void RequestChannel::startWhenIdle (RequestQueue::Request request)
    {
        if (request.kind == RequestQueue::Kind::parameters && request.indexes.empty())
            return;

        if (mustWait() || requests.hasWaiting())
        {
            requests.add (std::move (request));
            return;
        }

        owner.startRequest (std::move (request));
    }

    void RequestChannel::transactionEnded()
    {
        if (requests.hasWaiting() || ! idleCallbacks.empty())
            triggerAsyncUpdate();
    }

    // Message thread: the turn goes behind whatever the window has still to hear of the
    // transaction that ended, so a completion always comes before the next request starts.
    void RequestChannel::handleAsyncUpdate()
    {
        postTurn();
    }

    // A reply may end a transaction on the input thread while the turn waits for the link's
    // lock; its events are posted under that lock, so once the turn holds it, whatever the
    // window has not yet heard is queued behind the turn. The turn then goes behind them
    // again: an idle callback (an undo waiting for the newest edit's step) must see the
    // transaction's end as the window hears it, not only as the link moved on.
    void RequestChannel::postTurn()
    {
        events.post ([this]
        {
            const LinkLock::Scoped hold (lock);
            if (events.hasWaiting())
                postTurn();
            else
                takeTurn();
        });
    }

    // The next waiting request, once nothing is outstanding; once nothing is waiting either,
    // whoever waits for the link to be idle.
    void RequestChannel::takeTurn()
    {
        if (mustWait())
            return;     // the end of the running transaction tries again

        if (requests.hasWaiting())
        {
            if (owner.canStartWaitingRequests())
            {
                owner.startRequest (requests.takeNext());
                transactionEnded();     // a request that failed at once leaves the link idle again
                return;
            }

            dropWaiting (sysex::keyboardNotFound);
        }

        callIdleCallbacks();
    }

    void RequestChannel::dropWaiting (int code)
    {
        for (auto& request : requests.takeWaiting())
            if (request.completion != nullptr)
                events.post ([completion = std::move (request.completion), code] { completion (code); });
    }

    void RequestChannel::callWhenIdle (std::function<void()> callback)
    {
        idleCallbacks.push_back (std::move (callback));
        triggerAsyncUpdate();
    }

    void RequestChannel::callIdleCallbacks()
    {
        // A callback may start a request, or wait again.
        auto callbacks = std::exchange (idleCallbacks, {});
        for (auto& callback : callbacks)
            if (callback != nullptr)
                callback();
    }
}
