#pragma once

#include "device/LinkClock.h"
#include "device/LinkEvents.h"
#include "device/LinkLock.h"
#include "device/MidiTraffic.h"
#include "device/MidiPortBackend.h"
#include "device/RequestQueue.h"
#include "model/SysExCodec.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <vector>

namespace tovi::test
{
    struct MidiControllerTestAccess;
}

namespace tovi
{
    // The link's way to the keyboard and its turns: builds a request's message and sends it,
    // arms and claims the one awaited reply (through RequestQueue), keeps the requests made
    // while the link is busy in order and starts the next once it is idle, and calls whoever
    // waits for an idle link. The scan's identity probe, the parameter transactions and the
    // long operations all send through it; it knows none of them, only its Owner.
    //
    // Threads: requests are built and sent on the message thread, or on the MIDI input thread
    // when a reply sends the next step, always with the link's lock held; the awaited reply
    // is claimed once, by its reply, its time-out or a lost keyboard, under RequestQueue's own
    // mutex. The waiting requests and the idle callbacks are used with the link's lock held;
    // they are started from handleAsyncUpdate, on the message thread. A box it shows goes
    // through the link's events, so to the message thread.
    class RequestChannel final : private juce::AsyncUpdater
    {
    public:
        using Awaiting = RequestQueue::Awaiting;
        using Completion = RequestQueue::Completion;

        // What the channel asks of the link that owns it.
        class Owner
        {
        public:
            virtual ~Owner() = default;

            // A list, a read, a write, a factory reset or an upgrade is running.
            virtual bool isLinkBusy() const = 0;
            // Waiting requests go out only to a keyboard connected in normal mode.
            virtual bool canStartWaitingRequests() const = 0;
            // The firmware of the keyboard the requests are built for.
            virtual float getRequestFirmwareVersion() const = 0;
            // A waiting request's turn has come (message thread).
            virtual void startRequest (RequestQueue::Request request) = 0;
        };

        RequestChannel (MidiPortBackend& portsToSendTo, LinkClock& clockToUse, LinkLock& linkLock,
                        LinkEvents& eventsToPost, Owner& ownerToAsk);
        ~RequestChannel() override;

        //==============================================================================
        // Builds the message of a request into the pending message: 0, or the error (a value
        // the parameter table refuses is shown in a box and not built).
        int buildMessage (int code, int index, const juce::uint32* values, int count);

        // Sends the pending message without awaiting a reply; false when the port cannot send.
        bool sendPendingMessage();

        // Sends the pending message and waits for its reply; 17 when the port cannot send, and
        // wrongSequence (nothing sent) while another request's reply is still awaited.
        int sendAwaitingReply (Awaiting what, int timeoutMs);

        // Why a request's reply did not come in time: no answer, or a driver that never took
        // the message.
        int unansweredCode() const;

        // True once, for the reply, time-out or loss that ends the outstanding request.
        bool claimReply (Awaiting what);

        // The outstanding request whose deadline has passed, claimed; nothing otherwise.
        Awaiting takeExpired();

        //==============================================================================
        // A request waits while the link is busy, a reply is awaited or others wait before it.
        bool mustWaitForTurn() const;
        void addWaiting (RequestQueue::Request request)         { requests.add (std::move (request)); }
        int getNumWaiting() const noexcept                      { return requests.getNumWaiting(); }

        // Drops every waiting request; each completion hears the code, through the link's
        // events, after what the window has still to hear of earlier requests.
        void dropWaiting (int code);

        // Starts the request now when it need not wait, else queues it.
        void startWhenIdle (RequestQueue::Request request);

        // A transaction ended: the next waiting request or the idle callbacks get their turn.
        void transactionEnded();

        // Every message sent and received on the link, for the monitor.
        MidiTraffic& getTraffic() noexcept                      { return traffic; }

        // See MidiController::callWhenIdle.
        void callWhenIdle (std::function<void()> callback);

    private:
        friend struct test::MidiControllerTestAccess;

        bool mustWait() const;
        bool expectReply (Awaiting what, int timeoutMs);
        void callIdleCallbacks();
        void handleAsyncUpdate() override;
        void postTurn();
        void takeTurn();

        MidiPortBackend& ports;
        LinkClock& clock;
        LinkLock& lock;
        LinkEvents& events;
        Owner& owner;

        // The outstanding request and the ones waiting for it to end.
        RequestQueue requests;

        // Waiting for the link to be idle (callWhenIdle); called from handleAsyncUpdate.
        std::vector<std::function<void()>> idleCallbacks;

        MidiTraffic traffic;
        juce::MidiMessage pendingMessage;
        juce::uint8 sendBuffer[sysex::bufferSize] {};

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RequestChannel)
    };
}
