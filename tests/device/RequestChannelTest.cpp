#include "device/RequestChannel.h"

#include "support/Pump.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

namespace tovi
{
    namespace
    {
        struct NoPorts final : MidiPortBackend
        {
            juce::StringArray getInputNames() override                  { return {}; }
            juce::StringArray getOutputNames() override                 { return {}; }
            bool openInput (int, juce::MidiInputCallback*) override     { return false; }
            bool openOutput (int) override                              { return false; }
            void closeInput() override                                  {}
            void closeOutput() override                                 {}
            bool isInputOpen() const override                           { return false; }
            bool isOutputOpen() const override                          { return false; }
            bool send (const juce::MidiMessage&) override               { return false; }
        };

        struct BusyOwner final : RequestChannel::Owner
        {
            bool isLinkBusy() const override                            { return busy.load(); }
            bool canStartWaitingRequests() const override               { return true; }
            float getRequestFirmwareVersion() const override            { return 1.6f; }
            void startRequest (RequestQueue::Request) override          {}

            std::atomic<bool> busy { true };
        };
    }

    // A reply ends the running transaction on the input thread while the window's wait for an
    // idle link is about to run and waits for the link's lock. Whoever waits for the idle link
    // hears of it after the window has heard the transaction's end (an undo waiting for the
    // newest edit's step must find that step recorded).
    TEST (RequestChannel, AnIdleCallbackComesAfterWhatTheTransactionsEndToldTheWindow)
    {
        NoPorts ports;
        LinkLock lock;
        LinkEvents events;
        BusyOwner owner;
        RequestChannel channel (ports, LinkClock::system(), lock, events, owner);

        bool endHeard = false, idleCalled = false, endHeardWhenIdle = false;
        {
            const LinkLock::Scoped hold (lock);
            channel.callWhenIdle ([&] { idleCalled = true; endHeardWhenIdle = endHeard; });
        }

        std::promise<void> held;
        std::thread reply ([&]
        {
            const LinkLock::ForReply hold (lock);
            held.set_value();
            // Long enough for the message thread to be waiting for the lock.
            std::this_thread::sleep_for (std::chrono::milliseconds (200));
            owner.busy = false;
            events.post ([&] { endHeard = true; });
            channel.transactionEnded();
        });

        held.get_future().wait();
        const auto called = test::pumpMessagesUntil ([&] { return idleCalled; }, 5000);
        reply.join();

        ASSERT_TRUE (called);
        EXPECT_TRUE (endHeardWhenIdle);
    }
}
