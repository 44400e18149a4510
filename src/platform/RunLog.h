#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace tovi
{
    // The log of one run of the editor, in a file of its own in the user's log folder, for
    // when something went wrong where nobody watched standard error (a Windows program started
    // from the Start menu has none). Installed as JUCE's current logger, it gets every line the
    // editor writes with juce::Logger::writeToLog, gives it the time of day and passes it on
    // to standard error as before.
    //
    // A line is only queued on the thread that writes it; a thread of the log's own appends
    // it to the file, so neither the link nor the window ever waits for the disk. A log that
    // cannot be written is skipped: the editor runs as well without it. Each file is bounded
    // (a last line says where it stopped); the folder keeps this run and the few before it,
    // older runs' files are removed when a run starts.
    class RunLog final : public juce::Logger
    {
    public:
        struct Limits
        {
            juce::int64 maxFileBytes = 2 * 1024 * 1024;
            int runsKept = 5;               // this run's file included
            size_t maxQueuedLines = 20000;  // beyond, lines are counted and dropped
        };

        RunLog (const juce::File& folder, const juce::String& firstLine, Limits limits);
        RunLog (const juce::File& folder, const juce::String& firstLine) : RunLog (folder, firstLine, Limits {}) {}
        ~RunLog() override;

        // The user's log folder: "Tovi Rivi/logs" in the application data folder.
        static juce::File defaultFolder();

        // The runs' logs in a folder, oldest first (their names start with their start time).
        static juce::Array<juce::File> runFiles (const juce::File& folder);

        // This run's file; none when the folder could not be made.
        juce::File getFile() const                      { return file; }

        // A line for the file alone, when a run log is JUCE's current logger (details a user
        // looking at standard error, or a command's output, does not need); any thread.
        static void note (const juce::String& line);

        // Waits until every line logged so far is in the file (tests, the report for support).
        void flush();

        // Also to standard error; on by default (tests turn it off to keep their output).
        void setEchoToStandardError (bool shouldEcho)   { echo = shouldEcho; }

        static constexpr const char* fileSuffix = ".log";

    protected:
        void logMessage (const juce::String& message) override;

    private:
        void queueLine (const juce::String& message);
        void writeLoop();
        void append (const juce::String& text);

        const Limits limits;
        juce::File file;
        std::unique_ptr<juce::FileOutputStream> out;
        juce::int64 written = 0;
        bool full = false;
        bool opened = false;        // set before the writer starts, read only after

        std::mutex queueLock;
        std::condition_variable wake, drained;
        std::deque<juce::String> queue;
        size_t dropped = 0;
        bool writing = false, stopping = false;
        std::atomic<bool> echo { true };
        std::thread writer;

        JUCE_DECLARE_NON_COPYABLE (RunLog)
    };
}
