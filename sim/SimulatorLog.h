#pragma once

#include <juce_core/juce_core.h>

namespace tovi::sim
{
    // Appends one line per message to a text file: "> " for what the editor sent the
    // keyboard, "< " for what the keyboard sent back, then every byte from F0 to F7 in
    // upper-case hexadecimal, separated by single spaces. Safe to call from any thread.
    class SimulatorLog final
    {
    public:
        SimulatorLog() = default;

        // An empty path turns logging off.
        void setFile (const juce::File& file);
        juce::File getFile() const;

        void logToKeyboard (const void* data, size_t size)      { append ('>', data, size); }
        void logFromKeyboard (const void* data, size_t size)    { append ('<', data, size); }

        static juce::String formatLine (char direction, const void* data, size_t size);

    private:
        void append (char direction, const void* data, size_t size);

        juce::CriticalSection lock;
        juce::File file;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SimulatorLog)
    };
}
