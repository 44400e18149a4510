// The library's listing over 500 files (300 setups in the setups folder, 200 backups of one
// keyboard with their sidecars), compared with a keyboard of firmware 1.6: the first listing
// (every file read, checked and counted), the poll that finds nothing changed (what the
// library does a few times a second), a poll after the keyboard's words changed (counts only)
// and one after a file appeared. Prints medians of several runs.

#include "BenchSupport.h"
#include "model/BackupStore.h"
#include "model/LibraryListing.h"
#include "model/ReadOrder.h"
#include "sim/SimulatedKeyboard.h"

#include <cstdio>

using namespace tovi;
using namespace tovi::bench;

namespace
{
    // pollRuns / runs is integer division, 200 / 9 = 22, so each run takes 22 idle polls and the
    // medians are over 198 of them, not 200.
    constexpr int setupCount = 300, backupCount = 200, runs = 9, pollRuns = 200;

    // Two decimals through juce::String, not printf's %f.
    juce::String ms (double value)      { return juce::String (value, 2) + " ms"; }
}

int main()
{
    juce::ScopedJuceInitialiser_GUI juce;

    const auto root = juce::File::createTempFile ("tovi-library-bench");
    const auto setups = root.getChildFile ("Setups"), backupRoot = root.getChildFile ("backups");
    setups.createDirectory();

    sim::SimulatedKeyboard keyboard ("1.6");
    DeviceState state;
    std::vector<setupfile::Entry> entries;
    // Both entries and state hold the simulated keyboard's own words for every firmware 1.6
    // parameter, and state's confirmed table is what the listing compares each file with.
    for (int index : readorder::wholeKeyboard (1.6f))
    {
        entries.push_back ({ index, keyboard.getParam (index) });
        state.confirmRead (index, entries.back().words.data(), (int) entries.back().words.size());
    }

    // Each file differs from the keyboard in a few parameters.
    for (int i = 0; i < setupCount + backupCount; ++i)
    {
        // Each file is a copy of the keyboard's words with only afterTouchPeriod's first word set
        // to 10 + i % 100, so i = 0 and i = 100 write the same words.
        auto changed = entries;
        for (auto& entry : changed)
            if (entry.index == params::afterTouchPeriod)
                entry.words[0] = (juce::uint32) (10 + i % 100);
        const auto bytes = setupfile::build (changed);
        if (i < setupCount)
            setups.getChildFile ("Setup " + juce::String (i) + ".syx").replaceWithData (bytes.getData(), bytes.getSize());
        else
        {
            // Backup names step one minute per i, so all 200 are distinct, and writeFacts adds
            // each one's sidecar.
            const auto file = backups::folderFor (backupRoot, "0012").getChildFile (
                (juce::Time (2026, 0, 1, 0, 0, 0) + juce::RelativeTime::minutes (i)).formatted ("%Y-%m-%d_%H-%M-%S") + " before reset.syx");
            file.getParentDirectory().createDirectory();
            file.replaceWithData (bytes.getData(), bytes.getSize());
            backups::writeFacts (file, { "reset", "1.6" });
        }
    }

    const LibraryListing::Folders folders { setups, backups::folderFor (backupRoot, "0012"), backups::unsavedFolder (backupRoot) };
    std::vector<double> first, poll, recount, appeared;
    size_t listed = 0;
    int counted = 0;

    for (int run = 0; run < runs; ++run)
    {
        // A new listing each run, so its first refresh reads every file again instead of reusing
        // the previous run's results.
        LibraryListing listing;
        listing.setFirmwares ({ 1.6f, 1.55f, 1.35f, 1.25f, 1.15f, 1.1f });
        listing.setFolders (folders);
        listing.compareWith (1.6f, &state.getConfirmedTable());

        auto begin = now();
        listing.refresh();
        first.push_back (now() - begin);
        listed = listing.getItems().size();
        counted = 0;
        // An item counts only when differing is at least zero; the check after the loop needs all
        // 500 items counted.
        for (auto& item : listing.getItems())
            counted += item.differing >= 0 ? 1 : 0;

        for (int p = 0; p < pollRuns / runs; ++p)
        {
            begin = now();
            listing.refresh();
            poll.push_back (now() - begin);
        }

        // Changing the confirmed word to 20 + run, and handing the table over again, is what makes
        // this refresh recount every file.
        const juce::uint32 period[] = { (juce::uint32) (20 + run) };
        state.confirmRead (params::afterTouchPeriod, period, 1);
        listing.compareWith (1.6f, &state.getConfirmedTable());
        begin = now();
        listing.refresh();
        recount.push_back (now() - begin);

        // The extra file is deleted once its refresh is timed, so the folders again hold exactly
        // 500 files.
        const auto extra = setups.getChildFile ("Extra " + juce::String (run) + ".syx");
        const auto bytes = setupfile::build (entries);
        extra.replaceWithData (bytes.getData(), bytes.getSize());
        begin = now();
        listing.refresh();
        appeared.push_back (now() - begin);
        extra.deleteFile();
    }

    root.deleteRecursively();

    // listed and counted come from the last run's first listing only.
    if (listed != (size_t) (setupCount + backupCount) || counted != (int) listed)
    {
        std::printf ("listed %d files and counted %d, not %d\n", (int) listed, counted, setupCount + backupCount);
        return 1;
    }

    std::printf ("library of %d files (%d setups, %d backups with sidecars), keyboard firmware 1.6, medians\n",
                 setupCount + backupCount, setupCount, backupCount);
    std::printf ("  first listing (read, check, count):   %s\n", ms (median (first)).toRawUTF8());
    std::printf ("  poll, nothing changed:                %s\n", ms (median (poll)).toRawUTF8());
    std::printf ("  poll after the keyboard changed:      %s\n", ms (median (recount)).toRawUTF8());
    std::printf ("  poll after one file appeared:         %s\n", ms (median (appeared)).toRawUTF8());
    return 0;
}
