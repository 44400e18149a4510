#include "device/LinkLock.h"

#include <chrono>
#include <thread>

namespace tovi
{
    LinkLock::ForReply::ForReply (LinkLock& l) : lock (l)
    {
        // Tries in short turns so that a stop is seen at once; the message thread holds the
        // lock only for the link's own short steps. (A plain try_lock, not a timed one: the
        // thread sanitizer sees every acquisition of it.)
        for (int attempt = 0; ! lock.isStopping(); ++attempt)
        {
            if (lock.mutex.try_lock())
            {
                if (! lock.isStopping())
                {
                    gained = true;
                    return;
                }

                lock.mutex.unlock();
                return;
            }

            if (attempt < 64)
                std::this_thread::yield();
            else
                std::this_thread::sleep_for (std::chrono::microseconds (100));
        }
    }
}
