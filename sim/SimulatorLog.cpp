/*
 * Appends one hex line per message to a file. setFile, getFile and append share one lock, so the
 * file can change while other threads log.
 */
#include "sim/SimulatorLog.h"

namespace tovi::sim
{
    void SimulatorLog::setFile (const juce::File& newFile)
    {
        const juce::ScopedLock sl (lock);
        file = newFile;
    }

    juce::File SimulatorLog::getFile() const
    {
        const juce::ScopedLock sl (lock);
        return file;
    }

    juce::String SimulatorLog::formatLine (char direction, const void* data, size_t size)
    {
        return juce::String::charToString (direction) + " "
             + juce::String::toHexString (data, (int) size, 1).toUpperCase() + "\n";
    }

    void SimulatorLog::append (char direction, const void* data, size_t size)
    {
        const juce::ScopedLock sl (lock);

        // A default File turns logging off. Otherwise each append opens the file anew and writes
        // at its end.
        if (file == juce::File())
            return;

        juce::FileOutputStream out (file);
        if (out.openedOk())
            out.writeText (formatLine (direction, data, size), false, false, nullptr);
    }
}
