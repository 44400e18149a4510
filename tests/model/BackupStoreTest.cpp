#include "model/BackupStore.h"
#include "support/FileSizeLimit.h"

#include <gtest/gtest.h>

using namespace tovi;

namespace
{
    struct TempRoot
    {
        juce::File dir { juce::File::createTempFile ("tovi-backups") };
        TempRoot()      { dir.createDirectory(); }
        ~TempRoot()     { dir.setReadOnly (false, true); dir.deleteRecursively(); }
    };

    juce::MemoryBlock setupBytes (int n)    { return juce::MemoryBlock (juce::String (n).toRawUTF8(), 3); }
}

TEST (BackupStore, TwentyOneBackupsKeepTheNewestTwenty)
{
    TempRoot root;
    const juce::Time start (2026, 11, 12, 20, 0, 0);
    juce::File first, last;

    for (int i = 0; i < 21; ++i)
    {
        // Two in the same second keep both: a backup never replaces another.
        const auto when = start + juce::RelativeTime::seconds (i == 20 ? 19 : i);
        const auto saved = backups::save (root.dir, "0012AB34CD56EF7890123456", setupBytes (i), when);
        ASSERT_TRUE (saved.ok()) << saved.error;
        if (i == 0) first = saved.file;
        last = saved.file;
    }

    const auto files = backups::list (root.dir, "0012AB34CD56EF7890123456");
    EXPECT_EQ (files.size(), backups::keepPerKeyboard);
    EXPECT_FALSE (first.exists());
    EXPECT_EQ (files.getLast(), last);
    EXPECT_EQ (last.getFileName(), "2026-12-12_20-00-19_2.syx");
    EXPECT_EQ (last.getParentDirectory(), root.dir.getChildFile ("0012AB34CD56EF7890123456"));

    juce::MemoryBlock data;
    ASSERT_TRUE (last.loadFileAsData (data));
    EXPECT_EQ (data, setupBytes (20));

    // Another keyboard's backups are its own.
    ASSERT_TRUE (backups::save (root.dir, "FFFF", setupBytes (0), start).ok());
    EXPECT_EQ (backups::list (root.dir, "0012AB34CD56EF7890123456").size(), backups::keepPerKeyboard);
}

TEST (BackupStore, SerialCannotLeaveTheRootAndAnUnwritableFolderIsReported)
{
    TempRoot root;
    EXPECT_EQ (backups::folderFor (root.dir, "../../etc").getParentDirectory(), root.dir);
    EXPECT_EQ (backups::folderFor (root.dir, "").getFileName(), "unknown");

    const auto blocked = root.dir.getChildFile ("blocked");
    ASSERT_TRUE (blocked.replaceWithText ("a file where the folder should be"));
    const auto saved = backups::save (blocked, "0012", setupBytes (1), juce::Time::getCurrentTime());
    EXPECT_FALSE (saved.ok());
    EXPECT_FALSE (saved.file.exists());
    EXPECT_TRUE (saved.error.contains ("could not be created")) << saved.error;
}

// A disk that fills up: the backup that did not reach it is reported and leaves nothing
// behind, and the last twenty good ones stay, byte for byte.
TEST (BackupStore, ABackupTheDiskCannotHoldKeepsTheLastTwenty)
{
    TempRoot root;
    const juce::Time start (2026, 11, 12, 20, 0, 0);
    const auto good = [] (int i) { const auto text = "good backup " + juce::String (i); return juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()); };
    for (int i = 0; i < backups::keepPerKeyboard; ++i)
        ASSERT_TRUE (backups::save (root.dir, "0012", good (i), start + juce::RelativeTime::seconds (i)).ok());
    const auto before = backups::list (root.dir, "0012");

    juce::MemoryBlock setup (8000);
    setup.fillWith (0x42);
    backups::Saved saved;
    {
        const tovi::testing::FileSizeLimit full (1024);
        saved = backups::save (root.dir, "0012", setup, start + juce::RelativeTime::hours (1));
    }

    EXPECT_FALSE (saved.ok());
    EXPECT_EQ (saved.file, juce::File());
    EXPECT_TRUE (saved.error.startsWith ("The backup " + backups::folderFor (root.dir, "0012").getFullPathName())) << saved.error;
    EXPECT_TRUE (saved.error.contains ("could not be written")) << saved.error;

    EXPECT_EQ (backups::list (root.dir, "0012"), before);
    for (int i = 0; i < before.size(); ++i)
    {
        juce::MemoryBlock data;
        ASSERT_TRUE (before[i].loadFileAsData (data));
        EXPECT_EQ (data, good (i));
    }
    EXPECT_EQ (backups::folderFor (root.dir, "0012").getNumberOfChildFiles (juce::File::findFiles, "*"), backups::keepPerKeyboard)
        << "no temporary file is left";
}
