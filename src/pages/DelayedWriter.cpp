#include "pages/DelayedWriter.h"
#include "device/MidiController.h"

#include <algorithm>

namespace tovi
{
    DelayedWriter::DelayedWriter (int quietPeriod) : quietPeriodMs (quietPeriod) {}

    DelayedWriter::~DelayedWriter()
    {
        stopTimer();
    }

    void DelayedWriter::changed (int index)
    {
        if (! isPending (index))
            pending.push_back (index);

        startTimer (quietPeriodMs);
    }

    void DelayedWriter::cancel (int index)
    {
        pending.erase (std::remove (pending.begin(), pending.end(), index), pending.end());
        if (pending.empty())
            stopTimer();
    }

    void DelayedWriter::cancelAll()
    {
        pending.clear();
        stopTimer();
    }

    bool DelayedWriter::isPending (int index) const
    {
        return std::find (pending.begin(), pending.end(), index) != pending.end();
    }

    void DelayedWriter::timerCallback()
    {
        stopTimer();
        writeWhenIdle();
    }

    void DelayedWriter::writeWhenIdle()
    {
        auto* link = MidiController::getInstance();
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
                                    if (weakThis != nullptr && ! weakThis->isTimerRunning())
                                        weakThis->writeWhenIdle();
                                });
            return;
        }

        const auto toWrite = std::move (pending);
        pending.clear();

        if (toWrite.size() == 1)
            link->writeSingle (toWrite.front());
        else
            link->startWriteList (toWrite);
    }
}
