#include "model/LibraryListing.h"
#include "model/ModelTexts.h"
#include "model/BackupStore.h"
#include "model/ReadOrder.h"
#include "sim/SimulatedKeyboard.h"
#include "support/ThreeParameterSetup.h"

#include <gtest/gtest.h>

using namespace tovi;

namespace
{
    struct TempFolders
    {
        juce::File dir { juce::File::createTempFile ("tovi-library") };
        juce::File setups { dir.getChildFile ("Setups") }, backups { dir.getChildFile ("backups") };
        TempFolders()   { setups.createDirectory(); backups.createDirectory(); }
        ~TempFolders()  { dir.deleteRecursively(); }
    };

    // A whole setup of firmware 1.6 as the keyboard's factory state holds it.
    std::vector<setupfile::Entry> factorySetup()
    {
        sim::SimulatedKeyboard keyboard ("1.6");
        std::vector<setupfile::Entry> entries;
        for (int index : readorder::wholeKeyboard (1.6f))
            entries.push_back ({ index, keyboard.getParam (index) });
        return entries;
    }

    void write (const juce::File& file, const std::vector<setupfile::Entry>& entries)
    {
        ASSERT_TRUE (file.replaceWithData (setupfile::build (entries).getData(), setupfile::build (entries).getSize()));
    }

    // The confirmed words of a keyboard holding `entries`.
    std::unique_ptr<DeviceState> stateOf (const std::vector<setupfile::Entry>& entries)
    {
        auto state = std::make_unique<DeviceState>();
        for (auto& entry : entries)
            state->confirmRead (entry.index, entry.words.data(), (int) entry.words.size());
        return state;
    }

    // A disk that folds case, as a FAT stick or a case-folding folder does, over a real folder:
    // a name finds the entry that matches it in any case, and a move onto the moved entry's
    // own name changes nothing, as the system's rename does there. `failingMove` makes that
    // move (counted from 0) fail.
    class CaseBlindDisk final : public files::FileMoves
    {
    public:
        int failingMove = -1;

        bool isTaken (const juce::File& name) const override        { return entry (name) != juce::File(); }

        bool move (const juce::File& from, const juce::File& to) override
        {
            const auto source = entry (from), existing = entry (to);
            if (moves++ == failingMove || source == juce::File() || (existing != juce::File() && existing != source))
                return false;
            return existing == source || source.moveFileTo (to);
        }

    private:
        int moves = 0;

        static juce::File entry (const juce::File& name)
        {
            for (auto& sibling : name.getParentDirectory().findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
                if (sibling.getFileName().equalsIgnoreCase (name.getFileName()))
                    return sibling;
            return {};
        }
    };

    juce::String namesIn (const juce::File& folder)
    {
        juce::StringArray names;
        for (auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
            names.add (f.getFileName());
        names.sort (true);
        return names.joinIntoString ("|");
    }

    const LibraryListing::Item& itemNamed (const LibraryListing& listing, const juce::String& name)
    {
        for (auto& item : listing.getItems())
            if (item.name == name)
                return item;
        static const LibraryListing::Item none;
        ADD_FAILURE() << "no item named " << name;
        return none;
    }
}

// What each row says: a user file, a new backup with its facts, an old backup without them, a
// backup whose sidecar is missing or corrupt, kept unsaved edits, and files that fail to load.
TEST (LibraryListing, EachRowSaysWhereItCameFromAndWhy)
{
    TempFolders folders;
    const auto setup = factorySetup();
    const auto keyboardFolder = backups::folderFor (folders.backups, "0012");
    const juce::Time when (2026, 11, 14, 3, 30, 0);
    const auto bytes = setupfile::build (setup);

    write (folders.setups.getChildFile ("Live set.syx"), setup);
    const auto fresh = backups::save (folders.backups, "0012", bytes, when, { "reset", "1.6" });
    ASSERT_TRUE (fresh.ok()) << fresh.error;
    EXPECT_EQ (fresh.file.getFileName(), "2026-12-14_03-30-00 before reset.syx");
    EXPECT_TRUE (backups::sidecarFor (fresh.file).existsAsFile());
    write (keyboardFolder.getChildFile ("2026-12-13_10-00-00.syx"), setup);                  // made before the facts were kept
    write (keyboardFolder.getChildFile ("2026-12-13_11-00-00 before upgrade.syx"), setup);   // its sidecar went missing
    write (keyboardFolder.getChildFile ("2026-12-13_12-00-00 before calibration.syx"), setup);
    ASSERT_TRUE (keyboardFolder.getChildFile ("2026-12-13_12-00-00 before calibration.facts").replaceWithText ("{ not json"));
    const auto kept = backups::unsavedFolder (folders.backups).getChildFile ("Live set_2026-12-14_031000.syx");
    ASSERT_TRUE (kept.getParentDirectory().createDirectory().wasOk());
    write (kept, setup);
    ASSERT_TRUE (backups::writeFacts (kept, { backups::storedWord (backups::Reason::unsavedEdits), "1.55" }).wasOk());

    ASSERT_TRUE (folders.setups.getChildFile ("Broken.syx").replaceWithText ("not a setup at all"));
    LibraryListing listing;
    listing.setFirmwares ({ 1.6f, 1.1f });
    listing.setFolders ({ folders.setups, keyboardFolder, backups::unsavedFolder (folders.backups) });
    ASSERT_TRUE (listing.refresh());

    struct Row { const char* name; const char* firmware; const char* reason; const char* problem; };
    const Row rows[] = {
        { "Live set", "unknown", "saved by you", "" },
        { "2026-12-14_03-30-00 before reset", "1.6", "before a reset", "" },
        { "2026-12-13_10-00-00", "unknown", "unknown", "" },
        { "2026-12-13_11-00-00 before upgrade", "unknown", "before an upgrade", "" },
        { "2026-12-13_12-00-00 before calibration", "unknown", "before a calibration", "" },
        { "Live set_2026-12-14_031000", "1.55", "kept unsaved edits", "" },
        { "Broken", "unknown", "saved by you", "damaged" },
    };
    for (auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        const auto& item = itemNamed (listing, row.name);
        EXPECT_EQ (item.firmware, row.firmware);
        EXPECT_EQ (item.reason, row.reason);
        EXPECT_EQ (item.problem, row.problem);
        EXPECT_EQ (item.differing, -1) << "nothing is counted without a keyboard";
    }
    EXPECT_TRUE (itemNamed (listing, "Broken").problemDetail.isNotEmpty());
    EXPECT_EQ (itemNamed (listing, "2026-12-14_03-30-00 before reset").when, when);

    // Setups by name, then backups and kept edits, newest first.
    juce::StringArray order;
    for (auto& item : listing.getItems())
        order.add (item.name);
    EXPECT_EQ (order.joinIntoString ("|"), "Broken|Live set|2026-12-14_03-30-00 before reset|2026-12-13_12-00-00 before calibration|"
                                           "2026-12-13_11-00-00 before upgrade|2026-12-13_10-00-00|Live set_2026-12-14_031000");
}

// The count is of parameters whose words differ from what the keyboard confirmed; a file made
// for another firmware says so instead of a count.
TEST (LibraryListing, CountsParametersThatDifferFromTheKeyboard)
{
    TempFolders folders;
    const auto setup = factorySetup();
    auto changed = setup;
    int edits = 0;
    for (auto& entry : changed)
        if (entry.index == params::afterTouchPeriod || entry.index == params::keyGain0 + 3)
        {
            // A gain starts at its top: it can only go down.
            entry.words[0] += entry.index == params::afterTouchPeriod ? 1u : -1u;
            ++edits;
        }
    ASSERT_EQ (edits, 2);
    write (folders.setups.getChildFile ("Same.syx"), setup);
    write (folders.setups.getChildFile ("Changed.syx"), changed);

    LibraryListing listing;
    listing.setFirmwares ({ 1.6f, 1.1f });
    listing.setFolders ({ folders.setups, {}, {} });
    auto state = stateOf (setup);
    listing.compareWith (1.6f, &state->getConfirmedTable());
    ASSERT_TRUE (listing.refresh());
    EXPECT_EQ (itemNamed (listing, "Same").differing, 0);
    EXPECT_EQ (itemNamed (listing, "Changed").differing, 2) << itemNamed (listing, "Changed").problemDetail;

    // The keyboard changes: the counts follow on the next poll.
    for (auto& entry : setup)
        if (entry.index == params::afterTouchPeriod)
        {
            const juce::uint32 other[] = { entry.words[0] + 1 };
            state->confirmRead (entry.index, other, 1);
        }
    listing.compareWith (1.6f, &state->getConfirmedTable());
    ASSERT_TRUE (listing.refresh());
    EXPECT_EQ (itemNamed (listing, "Same").differing, 1);
    EXPECT_EQ (itemNamed (listing, "Changed").differing, 1);
    EXPECT_FALSE (listing.refresh()) << "nothing changed since";

    // Offline again: blank.
    listing.compareWith (0.0f, nullptr);
    ASSERT_TRUE (listing.refresh());
    EXPECT_EQ (itemNamed (listing, "Changed").differing, -1);

    // A keyboard of older firmware: a file holding only what newer firmware has is not
    // damaged, it is for another firmware, and nothing is counted for it.
    const auto older = readorder::wholeKeyboard (1.1f);
    auto newerOnly = setup;
    newerOnly.erase (std::remove_if (newerOnly.begin(), newerOnly.end(), [&older] (auto& e)
                                     { return std::find (older.begin(), older.end(), e.index) != older.end(); }),
                     newerOnly.end());
    ASSERT_FALSE (newerOnly.empty());
    write (folders.setups.getChildFile ("Newer.syx"), newerOnly);
    listing.compareWith (1.1f, &state->getConfirmedTable());
    ASSERT_TRUE (listing.refresh());
    EXPECT_EQ (itemNamed (listing, "Newer").problem, modelTexts::otherFirmwareWord());
    EXPECT_EQ (itemNamed (listing, "Newer").differing, -1);
    EXPECT_EQ (itemNamed (listing, "Same").problem, "");
}

// A file that holds some parameters differs by what it holds, as its comparison and the
// command line's diff say: a parameter it lacks is no difference.
TEST (LibraryListing, AFileOfThreeParametersCountsOnlyWhatItHolds)
{
    TempFolders folders;
    const auto state = stateOf (factorySetup());
    const auto wordsOf = [&state] (int index)
    {
        const auto* words = state->getConfirmed (index);
        return std::vector<juce::uint32> (words, words + params::getWordCount (index));
    };
    ASSERT_TRUE (test::writeThreeParameterSetup (folders.setups.getChildFile ("Three.syx"), wordsOf));

    LibraryListing listing;
    listing.setFolders ({ folders.setups, {}, {} });
    listing.compareWith (1.6f, &state->getConfirmedTable());
    ASSERT_TRUE (listing.refresh());
    EXPECT_EQ (itemNamed (listing, "Three").differing, 0) << itemNamed (listing, "Three").problemDetail;

    // One of its three changes on the keyboard, and one it lacks: one differs.
    for (const auto index : { (int) params::noteToNoteLockTime, params::keyGain0 + 3 })
    {
        const juce::uint32 other[] = { state->getConfirmed (index)[0] - 1 };
        state->confirmRead (index, other, 1);
    }
    listing.compareWith (1.6f, &state->getConfirmedTable());
    ASSERT_TRUE (listing.refresh());
    EXPECT_EQ (itemNamed (listing, "Three").differing, 1);
}

TEST (LibraryListing, FilesThatAppearChangeOrVanishShowOnTheNextRefresh)
{
    TempFolders folders;
    const auto setup = factorySetup();
    LibraryListing listing;
    listing.setFolders ({ folders.setups, {}, {} });
    listing.refresh();
    EXPECT_TRUE (listing.getItems().empty());
    EXPECT_FALSE (listing.refresh());

    const auto file = folders.setups.getChildFile ("A.syx");
    write (file, setup);
    ASSERT_TRUE (folders.setups.getChildFile ("notes.txt").replaceWithText ("not listed"));
    ASSERT_TRUE (listing.refresh());
    ASSERT_EQ (listing.getItems().size(), 1u);
    EXPECT_EQ (listing.getItems()[0].problem, "");

    // The same name, now damaged: read again, not taken from what was read before.
    ASSERT_TRUE (file.replaceWithText ("damaged now, and of another size"));
    ASSERT_TRUE (listing.refresh());
    EXPECT_EQ (listing.getItems()[0].problem, modelTexts::damagedWord());

    ASSERT_TRUE (file.deleteFile());
    ASSERT_TRUE (listing.refresh());
    EXPECT_TRUE (listing.getItems().empty());

    // A folder that is not there lists nothing and breaks nothing.
    listing.setFolders ({ folders.dir.getChildFile ("none"), {}, {} });
    listing.refresh();
    EXPECT_TRUE (listing.getItems().empty());
}

TEST (LibraryListing, RenameRefusesPathCharactersAndNeverReplacesAFile)
{
    TempFolders folders;
    const auto setup = factorySetup();
    const auto file = folders.setups.getChildFile ("Mine.syx");
    write (file, setup);
    ASSERT_TRUE (folders.setups.getChildFile ("Other.syx").replaceWithText ("another file"));
    ASSERT_TRUE (folders.setups.getChildFile ("Facts only.facts").replaceWithText ("{}"));

    struct Case { const char* name; const char* refusal; };
    const Case refused[] = {
        { "", "Give the file a name." }, { "  ", "Give the file a name." }, { "..", "Give the file a name." },
        { "../escape", "cannot hold" }, { "a/b", "cannot hold" }, { "a\\b", "cannot hold" }, { "c:drive", "cannot hold" },
        { "what?", "cannot hold" }, { "Other", "already a file named Other.syx" }, { "Other.syx", "already a file named Other.syx" },
        { "Facts only", "already a file named Facts only.facts" },
    };
    LibraryListing listing;
    for (auto& c : refused)
    {
        SCOPED_TRACE (c.name);
        const auto result = listing.rename (file, c.name);
        EXPECT_TRUE (result.failed());
        EXPECT_TRUE (result.getErrorMessage().contains (c.refusal)) << result.getErrorMessage();
        EXPECT_TRUE (file.existsAsFile());
    }
    EXPECT_EQ (folders.setups.getChildFile ("Other.syx").loadFileAsString(), "another file");

    EXPECT_TRUE (listing.rename (file, "Mine").wasOk()) << "its own name is no change";
    ASSERT_TRUE (listing.rename (file, " Stage 2.syx ").wasOk());
    EXPECT_FALSE (file.exists());
    EXPECT_TRUE (folders.setups.getChildFile ("Stage 2.syx").existsAsFile());

    // A backup's facts go with it.
    const auto saved = backups::save (folders.backups, "0012", setupfile::build (setup), juce::Time (2026, 11, 14, 1, 0, 0), { "upgrade", "1.55" });
    ASSERT_TRUE (saved.ok());
    ASSERT_TRUE (listing.rename (saved.file, "Before the gig").wasOk());
    const auto renamed = saved.file.getSiblingFile ("Before the gig.syx");
    EXPECT_FALSE (backups::sidecarFor (saved.file).exists());
    EXPECT_EQ (backups::readFacts (renamed).firmware, "1.55");
    EXPECT_EQ (backups::readFacts (renamed).reason, "upgrade");
}

// On a disk that folds case, a new case of the same name is still a rename: the file and its
// facts take the new name, nothing is removed on the way, and a step that fails puts every
// name back.
TEST (LibraryListing, ARenameOfCaseAloneKeepsTheFileAndItsFactsOnADiskThatFoldsCase)
{
    TempFolders folders;
    const auto file = folders.backups.getChildFile ("gig.syx");
    write (file, factorySetup());
    ASSERT_TRUE (backups::writeFacts (file, { "reset", "1.6" }).wasOk());
    ASSERT_TRUE (folders.backups.getChildFile ("Other.syx").replaceWithText ("another file"));
    const auto bytes = file.loadFileAsString();
    LibraryListing listing;

    for (int failing = 0; failing < 4; ++failing)
    {
        SCOPED_TRACE (failing);
        CaseBlindDisk disk;
        disk.failingMove = failing;
        const auto result = listing.rename (file, "GIG", disk);
        EXPECT_TRUE (result.failed());
        EXPECT_TRUE (result.getErrorMessage().contains ("gig.syx could not be renamed to GIG.syx")) << result.getErrorMessage();
        EXPECT_EQ (namesIn (folders.backups), "gig.facts|gig.syx|Other.syx");
        EXPECT_EQ (file.loadFileAsString(), bytes);
    }

    CaseBlindDisk disk;
    const auto renamed = folders.backups.getChildFile ("GIG.syx");
    ASSERT_TRUE (listing.rename (file, "GIG", disk).wasOk());
    EXPECT_EQ (namesIn (folders.backups), "GIG.facts|GIG.syx|Other.syx");
    EXPECT_EQ (renamed.loadFileAsString(), bytes);
    EXPECT_EQ (backups::readFacts (renamed).reason, "reset");

    // There another file's name in another case is that file's name.
    const auto refused = listing.rename (renamed, "other", disk);
    EXPECT_TRUE (refused.getErrorMessage().contains ("already a file named other.syx")) << refused.getErrorMessage();
    EXPECT_EQ (namesIn (folders.backups), "GIG.facts|GIG.syx|Other.syx");
}

TEST (LibraryListing, TrashTakesTheSidecarAlongAndAFailureLeavesTheFile)
{
    TempFolders folders;
    const auto saved = backups::save (folders.backups, "0012", setupfile::build (factorySetup()), juce::Time (2026, 11, 14, 1, 0, 0), { "reset", "1.6" });
    ASSERT_TRUE (saved.ok());

    LibraryListing listing;
    juce::Array<juce::File> trashed;
    listing.trash = [] (const juce::File&) { return false; };
    const auto failed = listing.moveToTrash (saved.file);
    EXPECT_TRUE (failed.failed());
    EXPECT_TRUE (failed.getErrorMessage().contains ("could not be moved to the trash")) << failed.getErrorMessage();
    EXPECT_TRUE (saved.file.existsAsFile());

    listing.trash = [&trashed] (const juce::File& f) { trashed.add (f); return f.deleteFile(); };
    EXPECT_TRUE (listing.moveToTrash (saved.file).wasOk());
    EXPECT_EQ (trashed, (juce::Array<juce::File> { saved.file, backups::sidecarFor (saved.file) }));
}
