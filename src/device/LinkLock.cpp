#include "device/LinkLock.h"

namespace tovi
{
    LinkLock::ForReply::ForReply (LinkLock& l) : lock (l)
    {
        // Waits in short slices so that a stop is seen within one of them.
        while (! lock.isStopping())
        {
            if (lock.mutex.try_lock_for (std::chrono::milliseconds (2)))
            {
                if (! lock.isStopping())
                {
                    gained = true;
                    return;
                }

                lock.mutex.unlock();
                return;
            }
        }
    }
}
