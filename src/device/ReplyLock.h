#pragma once

#include <juce_events/juce_events.h>

#include <memory>
#include <mutex>
#include <set>

namespace tovi
{
    // Lets reply handlers running on the MIDI input thread take the message-manager lock
    // without ever deadlocking a shutdown: once stop() is called, every handler waiting
    // for the lock gives up, so the input can be closed from the message thread.
    class ReplyLockGate final
    {
    public:
        ReplyLockGate() = default;

        void stop();
        void restart();
        bool isStopping() const noexcept        { return stopping.load(); }

    private:
        friend class ScopedReplyLock;

        bool enterWaiting (const juce::MessageManager::Lock&);
        void leaveWaiting (const juce::MessageManager::Lock&);

        std::mutex waitingLock;
        std::set<const juce::MessageManager::Lock*> waiting;
        std::atomic<bool> stopping { false };

        JUCE_DECLARE_NON_COPYABLE (ReplyLockGate)
    };

    // Holds the message-manager lock for its lifetime (immediately on the message thread,
    // re-entrant on one thread). Check wasGained(): false means the link is stopping.
    //
    // The lock object outlives the scope: the message thread may still be signalling it after
    // this thread has seen the lock granted, used it and let it go (JUCE's BlockingMessage
    // finishes its signal after the waiter can already return), so it is handed to the
    // message thread and deleted there, after that signal has certainly ended.
    class ScopedReplyLock final
    {
    public:
        explicit ScopedReplyLock (ReplyLockGate& gate);
        ~ScopedReplyLock();

        bool wasGained() const noexcept         { return gained; }

    private:
        std::shared_ptr<juce::MessageManager::Lock> lock;
        bool gained = false;

        JUCE_DECLARE_NON_COPYABLE (ScopedReplyLock)
    };
}
