#pragma once

#include <atomic>
#include <mutex>

namespace tovi
{
    // The link's own lock: every field of the link and its collaborators is written and read
    // with it held. The message thread takes it for each call into the link (Scoped); the MIDI
    // input thread takes it for a reply (ForReply), and gives up while the link is stopping, so
    // that the message thread can close the input (which waits for the input's callback to
    // return) while it holds the lock itself. No code of the window runs on the input thread,
    // so the lock is only ever held for the link's own short steps.
    class LinkLock final
    {
    public:
        LinkLock() = default;

        // Message thread: held for its lifetime; re-entrant.
        class Scoped final
        {
        public:
            explicit Scoped (LinkLock& l) : lock (l)        { lock.mutex.lock(); }
            ~Scoped()                                       { lock.mutex.unlock(); }

        private:
            LinkLock& lock;
            Scoped (const Scoped&) = delete;
            Scoped& operator= (const Scoped&) = delete;
        };

        // MIDI input thread: holds the lock unless the link stops first (wasGained() false).
        class ForReply final
        {
        public:
            explicit ForReply (LinkLock& l);
            ~ForReply()                                     { if (gained) lock.mutex.unlock(); }
            bool wasGained() const noexcept                 { return gained; }

        private:
            LinkLock& lock;
            bool gained = false;
            ForReply (const ForReply&) = delete;
            ForReply& operator= (const ForReply&) = delete;
        };

        // Before the input closes: a reply waiting for the lock gives up, and none takes it
        // until restart().
        void stop() noexcept                                { stopping = true; }
        void restart() noexcept                             { stopping = false; }
        bool isStopping() const noexcept                    { return stopping.load(); }

    private:
        std::recursive_mutex mutex;
        std::atomic<bool> stopping { false };

        LinkLock (const LinkLock&) = delete;
        LinkLock& operator= (const LinkLock&) = delete;
    };
}
