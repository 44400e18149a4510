/*
 * Tests files::writeWhole, which writes a memory block as a file's whole content, creating missing
 * parent folders, and returns a juce::Result. A smaller write must replace a larger file
 * completely with no extra file left; a failing write must name the path and the reason and leave
 * the old content. TempFolder gives each test its own folder and removes it afterwards.
 */
#include "model/FileWriter.h"
#include "support/FileSizeLimit.h"

#include <gtest/gtest.h>

using namespace tovi;

namespace
{
    struct TempFolder
    {
        // createTempFile gives an unused name; the constructor makes it a directory.
        juce::File dir { juce::File::createTempFile ("tovi-writer") };
        TempFolder()    { dir.createDirectory(); }
        // Read-only is cleared recursively first so deleteRecursively can remove whatever a case
        // left.
        ~TempFolder()   { dir.setReadOnly (false, true); dir.deleteRecursively(); }
    };

    juce::MemoryBlock bytes (size_t size, char fill)
    {
        juce::MemoryBlock block (size);
        block.fillWith ((juce::uint8) fill);
        return block;
    }
}

TEST (FileWriter, WritesANewFileAndReplacesAnOldOneWhole)
{
    TempFolder folder;
    // "sub" does not exist yet, so the first write must create it.
    const auto target = folder.dir.getChildFile ("sub/setup.syx");

    ASSERT_TRUE (files::writeWhole (target, bytes (100000, 'a')).wasOk());
    // 3 bytes after 100000: the file must shrink to exactly 3, keeping nothing of the old tail.
    ASSERT_TRUE (files::writeWhole (target, bytes (3, 'b')).wasOk());

    juce::MemoryBlock read;
    ASSERT_TRUE (target.loadFileAsData (read));
    EXPECT_EQ (read, bytes (3, 'b'));
    EXPECT_EQ (target.getParentDirectory().getNumberOfChildFiles (juce::File::findFiles, "*"), 1) << "no temporary file is left";
}

// A full disk and a folder in the way: each says why,
// and what was there before stays as it was, with nothing left beside it.
TEST (FileWriter, AFailedWriteSaysWhyAndLeavesTheOldFile)
{
    struct Case { const char* name; std::function<juce::File (const juce::File&)> prepare; size_t size; const char* words; };
    const Case cases[] = {
        { "disk full", [] (const juce::File& dir) { return dir.getChildFile ("setup.syx"); }, 50000, "could not be written" },
        { "folder in the way", [] (const juce::File& dir)
          {
              dir.getChildFile ("setup.syx").createDirectory();
              return dir.getChildFile ("setup.syx");
          }, 10, "it is a folder" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TempFolder folder;
        auto target = c.prepare (folder.dir);
        // Only the disk-full case gets an "old" file; the other already has a folder at the
        // target.
        if (! target.exists())
        {
            ASSERT_TRUE (target.replaceWithText ("old"));
        }

        juce::Result result = juce::Result::ok();
        {
            // The limit object lives only in this block, so it covers the write alone, not the
            // checks below.
            std::unique_ptr<tovi::testing::FileSizeLimit> full;
            if (juce::String (c.name) == "disk full")
                full = std::make_unique<tovi::testing::FileSizeLimit> (4096);
            result = files::writeWhole (target, bytes (c.size, 'n'));
        }

        ASSERT_TRUE (result.failed());
        EXPECT_TRUE (result.getErrorMessage().contains (c.words)) << result.getErrorMessage();
        EXPECT_TRUE (result.getErrorMessage().contains (target.getFullPathName())) << result.getErrorMessage();
        if (! target.isDirectory())
        {
            EXPECT_EQ (target.loadFileAsString(), "old");
        }
        // The pattern matches names starting with a dot, so a hidden file left beside the target
        // would be counted.
        EXPECT_EQ (target.getParentDirectory().findChildFiles (juce::File::findFiles, false, ".*").size(), 0) << "no temporary file is left";
    }
}
