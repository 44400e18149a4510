#include "device/ReplyLock.h"

namespace tovi
{
    void ReplyLockGate::stop()
    {
        const std::lock_guard<std::mutex> guard (waitingLock);
        stopping = true;

        for (auto* lock : waiting)
            lock->abort();
    }

    void ReplyLockGate::restart()
    {
        const std::lock_guard<std::mutex> guard (waitingLock);
        stopping = false;
    }

    bool ReplyLockGate::enterWaiting (const juce::MessageManager::Lock& lock)
    {
        const std::lock_guard<std::mutex> guard (waitingLock);
        if (stopping)
            return false;

        waiting.insert (&lock);
        return true;
    }

    void ReplyLockGate::leaveWaiting (const juce::MessageManager::Lock& lock)
    {
        const std::lock_guard<std::mutex> guard (waitingLock);
        waiting.erase (&lock);
    }

    ScopedReplyLock::ScopedReplyLock (ReplyLockGate& gate)
    {
        auto* mm = juce::MessageManager::getInstanceWithoutCreating();
        if (mm == nullptr)
            return;

        if (mm->currentThreadHasLockedMessageManager())
        {
            gained = true;      // message thread, or nested inside a lock this thread holds
            return;
        }

        lock = std::make_shared<juce::MessageManager::Lock>();
        if (! gate.enterWaiting (*lock))
            return;

        // tryEnter can return false spuriously; only a stop ends the wait.
        while (! gate.isStopping())
        {
            if (lock->tryEnter())
            {
                gained = true;
                break;
            }
        }

        gate.leaveWaiting (*lock);

        if (gained && gate.isStopping())
        {
            lock->exit();
            gained = false;
        }
    }

    ScopedReplyLock::~ScopedReplyLock()
    {
        if (lock == nullptr)
            return;     // the message thread's own hold, or no message manager: nothing to release

        if (gained)
            lock->exit();

        // Deleted by the message thread once it gets to this message, so never while it is
        // still inside the signal that granted the lock. Without a message loop the post fails
        // and the lock goes here, as nothing can be signalling it then.
        juce::MessageManager::callAsync ([keep = std::move (lock)] {});
    }
}
