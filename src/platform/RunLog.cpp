/*
 * Writes each run's lines to a timestamped file of its own through a background writer thread. The
 * constructor prunes older run files, opens the new file, and starts the writer only when that
 * file opened. logMessage and note format a line and queue it under queueLock. writeLoop takes the
 * whole queue, writes it with the lock released, and signals drained so flush can wait. The
 * destructor sets stopping and joins the writer, which empties the queue before it leaves.
 */
#include "platform/RunLog.h"

#include <algorithm>

namespace tovi
{
    namespace
    {
        constexpr const char* filePrefix = "tovi-rivi-";

        juce::String timeOfDay (const juce::Time& t)
        {
            return t.formatted ("%Y-%m-%d %H:%M:%S.") + juce::String (t.getMilliseconds()).paddedLeft ('0', 3);
        }

    }

    RunLog::RunLog (const juce::File& folder, const juce::String& firstLine, Limits limitsToUse)
        : limits (limitsToUse)
    {
        if (! folder.createDirectory().wasOk())
            return;

        // The runs before this one, but for the newest few.
        const auto earlier = runFiles (folder);
        // Keeps the newest runsKept - 1 files, so with this run's file there are runsKept in all.
        // For example, 7 earlier files with runsKept 5 deletes indices 0 to 2 and leaves 4. jmax
        // stops a runsKept of 0 from making the bound larger than the array.
        for (int i = 0; i < earlier.size() - juce::jmax (0, limits.runsKept - 1); ++i)
            earlier.getReference (i).deleteFile();

        // Named by the start of the run, so the names sort as the runs came.
        const auto started = juce::Time::getCurrentTime();
        // getNonexistentSibling gives two runs started in the same millisecond separate files
        // instead of one overwriting the other.
        file = folder.getChildFile (filePrefix + started.formatted ("%Y-%m-%d_%H-%M-%S-")
                                    + juce::String (started.getMilliseconds()).paddedLeft ('0', 3) + fileSuffix)
                     .getNonexistentSibling (false);

        out = std::make_unique<juce::FileOutputStream> (file);
        if (! out->openedOk())
        {
            out = nullptr;
            file = juce::File();
            return;
        }

        append (timeOfDay (started) + "  " + firstLine + juce::newLine);
        out->flush();
        // opened is set before the thread starts, so it is read later without the lock. When the
        // file fails to open it stays false, and queueLine then drops every line.
        opened = true;
        writer = std::thread ([this] { writeLoop(); });
    }

    RunLog::~RunLog()
    {
        {
            const std::lock_guard<std::mutex> guard (queueLock);
            stopping = true;
        }
        wake.notify_all();
        if (writer.joinable())
            writer.join();
    }

    juce::File RunLog::defaultFolder()
    {
        return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                   .getChildFile ("Tovi Rivi").getChildFile ("logs");
    }

    juce::Array<juce::File> RunLog::runFiles (const juce::File& folder)
    {
        auto runs = folder.findChildFiles (juce::File::findFiles, false, juce::String (filePrefix) + "*" + fileSuffix);
        std::sort (runs.begin(), runs.end(), [] (const juce::File& a, const juce::File& b) { return a.getFileName() < b.getFileName(); });
        return runs;
    }

    void RunLog::logMessage (const juce::String& message)
    {
        if (echo)
            juce::Logger::outputDebugString (message);

        queueLine (message);
    }

    void RunLog::note (const juce::String& line)
    {
        if (auto* log = dynamic_cast<RunLog*> (juce::Logger::getCurrentLogger()))
            log->queueLine (line);
    }

    void RunLog::queueLine (const juce::String& message)
    {
        if (! opened)
            return;

        // Continuation lines are indented under the time, so every line of the file starts
        // with a time or belongs to the line above.
        auto line = timeOfDay (juce::Time::getCurrentTime()) + "  "
                  + message.trimEnd().replace ("\r\n", "\n").replace ("\n", juce::String (juce::newLine) + "                         ")
                  + juce::newLine;
        {
            const std::lock_guard<std::mutex> guard (queueLock);
            // A full queue counts the line instead of waiting, so a caller never blocks on the
            // disk. writeLoop reports the count in the file.
            if (queue.size() >= limits.maxQueuedLines)
            {
                ++dropped;
                return;
            }
            queue.push_back (std::move (line));
        }
        wake.notify_one();
    }

    void RunLog::flush()
    {
        std::unique_lock<std::mutex> guard (queueLock);
        // Also returns when no writer thread exists, because the file never opened; without that
        // it would wait for ever.
        drained.wait (guard, [this] { return (queue.empty() && ! writing) || ! writer.joinable(); });
    }

    void RunLog::writeLoop()
    {
        std::unique_lock<std::mutex> guard (queueLock);
        for (;;)
        {
            wake.wait (guard, [this] { return stopping || ! queue.empty(); });
            if (queue.empty() && stopping)
                break;

            // Takes the whole queue and the drop count in one step, so callers can keep queueing
            // while this batch is written.
            auto lines = std::exchange (queue, {});
            const auto droppedNow = std::exchange (dropped, 0);
            writing = true;
            guard.unlock();

            if (droppedNow > 0)
                append (timeOfDay (juce::Time::getCurrentTime()) + "  (" + juce::String ((juce::int64) droppedNow)
                        + " lines left out: they came faster than the disk took them)" + juce::newLine);
            for (auto& line : lines)
                append (line);
            if (out != nullptr)
                out->flush();

            guard.lock();
            writing = false;
            drained.notify_all();
        }
        drained.notify_all();
    }

    void RunLog::append (const juce::String& text)
    {
        if (out == nullptr || full)
            return;

        const auto bytes = (juce::int64) text.getNumBytesAsUTF8();
        // With the 2 MiB limit (2,097,152 bytes) and 2,097,000 already written, a 200-byte line
        // would pass it. The closing note is written instead, and full makes every later line be
        // skipped.
        if (written + bytes > limits.maxFileBytes)
        {
            full = true;
            out->writeText ("(the log stops here: it has reached its size limit, " + juce::File::descriptionOfSizeInBytes (limits.maxFileBytes) + ")" + juce::newLine,
                            false, false, nullptr);
            out->flush();
            return;
        }

        if (! out->writeText (text, false, false, nullptr))
        {
            out = nullptr;      // a disk that refuses is left alone from here on
            return;
        }
        written += bytes;
    }
}
