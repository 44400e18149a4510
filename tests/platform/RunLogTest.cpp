/*
 * Checks RunLog, a juce::Logger that writes a run's lines to a file of its own in a folder. The
 * tests cover line layout and threads, the pruning of earlier runs, the size bound, a folder that
 * cannot be made, and the notes files::writeWhole leaves. Each test builds a RunLog on its own
 * stack, installs it as the current logger, and flushes before reading the file.
 */
#include "model/FileWriter.h"
#include "platform/RunLog.h"

#include <gtest/gtest.h>

#include <thread>

using namespace tovi;

namespace
{
    struct RunLogTest : ::testing::Test
    {
        juce::TemporaryFile folderName;
        juce::File folder = folderName.getFile();

        void TearDown() override
        {
            // The current logger is a plain pointer to a RunLog living in the test body, so it is
            // cleared before anything else can log through it.
            juce::Logger::setCurrentLogger (nullptr);
            folder.deleteRecursively();
        }

        juce::Array<juce::File> runFiles() const
        {
            // Only this folder's *.log files are listed; name order puts notes.log before the
            // tovi-rivi- files, and those in the order of the times their names carry.
            auto files = folder.findChildFiles (juce::File::findFiles, false, "*.log");
            std::sort (files.begin(), files.end(), [] (auto& a, auto& b) { return a.getFileName() < b.getFileName(); });
            return files;
        }

        static RunLog::Limits limits (juce::int64 maxBytes = 1024 * 1024, int runsKept = 3)
        {
            RunLog::Limits l;
            l.maxFileBytes = maxBytes;
            l.runsKept = runsKept;
            return l;
        }
    };
}

// What the editor logs lands in this run's file, each line with the time of day, lines of
// several threads whole, a message of several lines indented under its time.
TEST_F (RunLogTest, EveryLineLoggedIsInTheRunsFileWithItsTime)
{
    RunLog log (folder, "Tovi Rivi 1.5 on Linux", limits());
    log.setEchoToStandardError (false);
    juce::Logger::setCurrentLogger (&log);

    juce::Logger::writeToLog ("Box \"Error\": The Tovi did not answer.");
    // Joined before the next write, so the 100 lines sit whole and in order between the first
    // message and the last.
    std::thread other ([] { for (int i = 0; i < 100; ++i) juce::Logger::writeToLog ("from the input thread " + juce::String (i)); });
    other.join();
    juce::Logger::writeToLog ("first\nsecond");
    // Read only after a flush, so the file holds every line written so far.
    log.flush();

    juce::StringArray lines;
    lines.addLines (log.getFile().loadFileAsString());
    lines.removeEmptyStrings();
    // The header line, the box message, the thread's 100 lines, and two for the message of two
    // lines.
    ASSERT_EQ (lines.size(), 1 + 1 + 100 + 2);

    const auto timed = [] (const juce::String& line)
    {
        // "2026-12-14 19:40:01.123  text"
        return line.length() > 25 && line[4] == '-' && line[10] == ' ' && line[13] == ':' && line[19] == '.' && line.substring (23, 25) == "  ";
    };
    EXPECT_TRUE (timed (lines[0]) && lines[0].endsWith ("Tovi Rivi 1.5 on Linux")) << lines[0];
    EXPECT_TRUE (timed (lines[1]) && lines[1].endsWith ("Box \"Error\": The Tovi did not answer.")) << lines[1];
    for (int i = 0; i < 100; ++i)
        EXPECT_TRUE (timed (lines[2 + i]) && lines[2 + i].endsWith ("from the input thread " + juce::String (i))) << lines[2 + i];
    EXPECT_TRUE (timed (lines[102]) && lines[102].endsWith ("first"));
    // The second line of a multi-line message carries no time, only an indent.
    EXPECT_TRUE (lines[103].startsWithChar (' ') && lines[103].trim() == "second") << lines[103];
}

// The folder keeps this run and the ones just before it; a file stops at its bound and says so.
TEST_F (RunLogTest, OldRunsAreRemovedAndAFileStopsAtItsBound)
{
    folder.createDirectory();
    // With three runs kept, this run and the two newest of these stay and the oldest goes;
    // notes.log does not look like a run's file and is left.
    const juce::StringArray earlier { "tovi-rivi-2026-01-01_10-00-00-000.log", "tovi-rivi-2026-01-02_10-00-00-000.log",
                                      "tovi-rivi-2026-01-03_10-00-00-000.log" };
    for (auto& name : earlier)
        folder.getChildFile (name).replaceWithText ("an earlier run\n");
    folder.getChildFile ("notes.log").replaceWithText ("not a run's log\n");

    juce::File thisRun;
    {
        RunLog log (folder, "this run", limits (400, 3));
        log.setEchoToStandardError (false);
        juce::Logger::setCurrentLogger (&log);
        for (int i = 0; i < 50; ++i)
            juce::Logger::writeToLog ("line " + juce::String (i) + " of a run that talks a lot");
        log.flush();
        juce::Logger::setCurrentLogger (nullptr);

        thisRun = log.getFile();
        const auto text = thisRun.loadFileAsString();
        // The file may pass 400 bytes by at most 100, room for the line that says it stopped.
        EXPECT_LE (text.getNumBytesAsUTF8(), (size_t) 400 + 100);
        EXPECT_TRUE (text.contains ("line 0 of"));
        // Each line is over 50 bytes with its time, so 50 of them far exceed 400 and the last
        // never lands.
        EXPECT_FALSE (text.contains ("line 49 of"));
        EXPECT_TRUE (text.trimEnd().endsWith ("(the log stops here: it has reached its size limit, 400 bytes)")) << text;
    }

    const auto files = runFiles();
    ASSERT_EQ (files.size(), 4) << "two earlier runs, this one, and the file that is no run's";
    EXPECT_EQ (files[0].getFileName(), "notes.log");
    EXPECT_EQ (files[1].getFileName(), earlier[1]);
    EXPECT_EQ (files[2].getFileName(), earlier[2]);
    EXPECT_EQ (files[3], thisRun);
}

// A folder that cannot be made leaves the editor without a file, not without its lines.
TEST_F (RunLogTest, AFolderThatCannotBeWrittenIsSkipped)
{
    // A file takes the folder's place, so logs beneath it cannot be made.
    folder.replaceWithText ("a file where the folder should be");
    RunLog log (folder.getChildFile ("logs"), "this run", limits());
    log.setEchoToStandardError (false);
    juce::Logger::setCurrentLogger (&log);
    juce::Logger::writeToLog ("still fine");
    log.flush();
    // The run has no file, yet logging to it went on without failing.
    EXPECT_EQ (log.getFile(), juce::File());
    folder.deleteFile();
}

// Files the editor writes, or fails to, are noted in the log (and only there).
TEST_F (RunLogTest, EveryFileWrittenOrRefusedIsNoted)
{
    RunLog log (folder.getChildFile ("logs"), "this run", limits());
    log.setEchoToStandardError (false);
    juce::Logger::setCurrentLogger (&log);

    const juce::MemoryBlock bytes ("\xf0\x00\xf7", 3);
    const auto setup = folder.getChildFile ("gig.syx");
    ASSERT_TRUE (files::writeWhole (setup, bytes).wasOk());
    // writeWhole aimed at a directory must fail, which gives the refusal note.
    ASSERT_TRUE (files::writeWhole (folder, bytes).failed());
    log.flush();

    const auto text = log.getFile().loadFileAsString();
    EXPECT_TRUE (text.contains ("Wrote " + setup.getFullPathName() + " (3 bytes)")) << text;
    EXPECT_TRUE (text.contains ("Did not write " + folder.getFullPathName() + ": ")) << text;
}
