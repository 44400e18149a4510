#include "pages/DelayedWriter.h"
#include "device/MidiController.h"

#include <algorithm>

namespace tovi
{
    DelayedWriter::DelayedWriter (int quietPeriodMs) : quietPeriod (quietPeriodMs) {}

    DelayedWriter::~DelayedWriter()
    {
        stopTimer();
    }

    void DelayedWriter::changed (int index)
    {
        if (! isPending (index))
            pending.push_back (index);
        startTimer (quietPeriod);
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
        auto* link = MidiController::getInstance();
        if (link == nullptr || pending.empty())
        {
            stopTimer();
            return;
        }

        if (link->isBusy())
            return;         // the timer keeps running: try again after another period

        stopTimer();
        const auto toWrite = pending;
        pending.clear();

        if (toWrite.size() == 1)
            link->writeSingle (toWrite.front());
        else
            link->startWriteList (toWrite);
    }
}
