/*
 * Delays parameter writes until edits pause, then sends them through the host's link. Each writer
 * keeps a list of pending parameter indices in first-change order, plus a quiet-period timer.
 * changed adds an index and restarts the timer. When the timer fires, writeWhenIdle either sends
 * the list or asks the link to call back once it is idle. A registry of live writers lets the
 * static anyPending and writeAllPendingNow find every writer bound to a given link.
 */
#include "pages/DelayedWriter.h"
#include "pages/PageHost.h"

#include <algorithm>

namespace tovi
{
    namespace
    {
        // The live writers; message thread only.
        std::vector<DelayedWriter*>& allWriters()
        {
            // The constructor adds and the destructor removes, so every pointer here belongs to a
            // live writer.
            static std::vector<DelayedWriter*> writers;
            return writers;
        }
    }

    DelayedWriter::DelayedWriter (int quietPeriodToWait, const PageHost* pageHost)
        : quietPeriodMs (quietPeriodToWait), host (pageHost)
    {
        quietPeriod.onTick = [this]
        {
            // Stops first, so the timer fires once per quiet period.
            quietPeriod.stop();
            writeWhenIdle();
        };

        allWriters().push_back (this);
    }

    DelayedWriter::~DelayedWriter()
    {
        quietPeriod.stop();
        auto& writers = allWriters();
        writers.erase (std::remove (writers.begin(), writers.end(), this), writers.end());
    }

    bool DelayedWriter::writesThrough (const PageLink& link) const
    {
        return host != nullptr && host->getLink() == &link;
    }

    bool DelayedWriter::anyPending (const PageLink& link)
    {
        auto& writers = allWriters();
        return std::any_of (writers.begin(), writers.end(), [&link] (auto* w) { return w->writesThrough (link) && w->hasPending(); });
    }

    void DelayedWriter::writeAllPendingNow (const PageLink& link)
    {
        // Iterates a copy, so writers added or removed during the writes cannot invalidate the
        // loop. A writer whose period is not running is already waiting on the link's idle
        // callback and is left to it.
        for (auto* w : std::vector<DelayedWriter*> (allWriters()))
            if (w->writesThrough (link) && w->hasPending() && w->quietPeriod.isRunning())
            {
                w->quietPeriod.stop();
                w->writeWhenIdle();
            }
    }

    void DelayedWriter::changed (int index)
    {
        // A repeated change keeps its first position in the list.
        if (! isPending (index))
            pending.push_back (index);

        auto* link = host != nullptr ? host->getLink() : nullptr;
        quietPeriod.start (link != nullptr ? link->getClock() : LinkClock::system(), quietPeriodMs);
    }

    void DelayedWriter::cancel (int index)
    {
        pending.erase (std::remove (pending.begin(), pending.end(), index), pending.end());
        if (pending.empty())
            quietPeriod.stop();
    }

    void DelayedWriter::cancelAll()
    {
        pending.clear();
        quietPeriod.stop();
    }

    bool DelayedWriter::isPending (int index) const
    {
        return std::find (pending.begin(), pending.end(), index) != pending.end();
    }

    void DelayedWriter::writeWhenIdle()
    {
        auto* link = host != nullptr ? host->getLink() : nullptr;
        // Without a link the pending writes are dropped rather than kept.
        if (link == nullptr || pending.empty())
        {
            cancelAll();
            return;
        }

        if (link->isBusy())
        {
            // A change meanwhile restarts the quiet period, which then decides when to write.
            link->callWhenIdle ([weakThis = juce::WeakReference<DelayedWriter> (this)]
                                {
                                    // The weak reference skips a destroyed writer. A running quiet
                                    // period means a newer change will write when that period
                                    // ends.
                                    if (weakThis != nullptr && ! weakThis->quietPeriod.isRunning())
                                        weakThis->writeWhenIdle();
                                });
            return;
        }

        // Clearing after the move leaves pending empty, whatever state the move left it in.
        const auto toWrite = std::move (pending);
        pending.clear();

        // Pending {3} goes out as writeSingle (3); {3, 7} goes out as one list.
        if (toWrite.size() == 1)
            link->writeSingle (toWrite.front());
        else
            link->startWriteList (toWrite);
    }
}
