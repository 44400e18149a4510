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

// New backups carry their reason in the name and their facts beside them; old names, new names
// and names the user gave live in one folder: the dated ones are pruned oldest first, the
// user's are kept.
TEST (BackupStore, OldAndNewNamesArePrunedByAgeAndRenamedOnesAreKept)
{
    TempRoot root;
    const auto folder = backups::folderFor (root.dir, "0012");
    ASSERT_TRUE (folder.createDirectory().wasOk());
    const juce::Time start (2026, 11, 12, 20, 0, 0);

    // Ten old backups, then a backup the user renamed.
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE (folder.getChildFile ((start + juce::RelativeTime::minutes (i)).formatted ("%Y-%m-%d_%H-%M-%S") + ".syx")
                         .replaceWithText ("old"));
    ASSERT_TRUE (folder.getChildFile ("Keep this one.syx").replaceWithText ("mine"));

    juce::File last;
    for (int i = 0; i < 12; ++i)
    {
        const auto saved = backups::save (root.dir, "0012", setupBytes (i), start + juce::RelativeTime::hours (1),
                                          { i % 2 == 0 ? "reset" : "upgrade", "1.6" });
        ASSERT_TRUE (saved.ok()) << saved.error;
        last = saved.file;
    }

    // Twelve in one second: numbered, whatever their reasons, so name order stays age order.
    EXPECT_EQ (last.getFileName(), "2026-12-12_21-00-00_12 before upgrade.syx");
    const auto files = backups::list (root.dir, "0012");
    ASSERT_EQ (files.size(), backups::keepPerKeyboard + 1);
    EXPECT_EQ (files[0].getFileName(), "2026-12-12_20-02-00.syx") << "the two oldest went";
    EXPECT_EQ (files[8].getFileName(), "2026-12-12_21-00-00 before reset.syx");
    EXPECT_EQ (files[9].getFileName(), "2026-12-12_21-00-00_2 before upgrade.syx");
    EXPECT_EQ (files[19], last);
    EXPECT_EQ (files[20].getFileName(), "Keep this one.syx");

    EXPECT_EQ (backups::readFacts (last).firmware, "1.6");
    EXPECT_EQ (backups::readFacts (last).reason, "upgrade");
    EXPECT_EQ (backups::dateOf (last.getFileName()), start + juce::RelativeTime::hours (1));
    EXPECT_EQ (backups::dateOf ("Keep this one.syx"), juce::Time());
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles, "*.facts"), 12);

    // Twenty more: every dated backup before them goes, its facts with it.
    for (int i = 0; i < backups::keepPerKeyboard; ++i)
        ASSERT_TRUE (backups::save (root.dir, "0012", setupBytes (i), start + juce::RelativeTime::hours (2), { "calibration", "1.6" }).ok());
    EXPECT_EQ (backups::list (root.dir, "0012").size(), backups::keepPerKeyboard + 1);
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles, "*.facts"), backups::keepPerKeyboard);
}
