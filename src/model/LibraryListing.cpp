/*
 * Builds the library list from up to three folders and keeps it current at low cost. refresh()
 * lists each folder in one directory pass and folds every file's name, size and time into a
 * signature. When that signature, the firmware checked against and the hash of the keyboard's
 * words all match the last call, nothing is redone; when only the words changed, just the
 * difference counts are redone. Otherwise every file is described again through check(), whose
 * per-path cache rereads a file only when its size, time or target firmware changed. rename() and
 * moveToTrash() carry a backup's sidecar along with its file.
 */
#include "model/LibraryListing.h"
#include "model/ModelTexts.h"
#include "model/BackupStore.h"
#include "model/ParamTable.h"

#include <algorithm>
#include <set>

namespace tovi
{
    namespace
    {
        // The characters checkNewName refuses in a name. modelTexts::nameHoldsPathCharacters
        // spells the same set out to the user, so a change here needs the same change there.
        constexpr const char* pathCharacters = "/\\:*?\"<>|";

        // Gives 0 when no keyboard table is given, the same value compareWith stores then.
        // Otherwise the firmware goes in as thousandths, so 1.6 goes in as 1600, followed by every
        // word of every parameter in index order. A changed word or firmware then almost surely
        // gives a different hash.
        juce::uint64 hashWords (float firmware, const DeviceState::Table* table)
        {
            if (table == nullptr)
                return 0;
            // FNV-1a over the firmware and every confirmed word: cheap enough for each poll.
            juce::uint64 hash = 1469598103934665603ull;
            // Feeds a 32-bit value in as four bytes, lowest first, with one FNV-1a step per byte.
            const auto mix = [&hash] (juce::uint32 value)
            {
                for (int i = 0; i < 4; ++i, value >>= 8)
                    hash = (hash ^ (value & 0xffu)) * 1099511628211ull;
            };
            mix ((juce::uint32) juce::roundToInt (firmware * 1000.0f));
            for (int index = 0; index < params::numParams; ++index)
                for (int w = 0; w < params::maxWords; ++w)
                    mix ((*table)[index][w]);
            return hash;
        }
    }

    // Clearing listedOnce makes the next refresh() rebuild the items even if the new folders
    // happen to give the same signature as the old ones.
    void LibraryListing::setFolders (const Folders& newFolders)
    {
        folders = newFolders;
        listedOnce = false;
    }

    // Only stores; refresh() notices the change through wordsHash and checkTarget(). The hash and
    // the comparison side are taken now, so words that change in the table later are seen only
    // after another call.
    void LibraryListing::compareWith (float firmware, const DeviceState::Table* confirmed)
    {
        // With no keyboard the firmware is stored as 0, so neither the hash nor checkTarget()
        // depends on the last keyboard any more.
        keyboardFirmware = confirmed != nullptr ? firmware : 0.0f;
        keyboardWords = confirmed;
        wordsHash = hashWords (keyboardFirmware, keyboardWords);
        keyboardSide = confirmed != nullptr ? compare::fromTable (*confirmed, firmware, {}) : compare::Side {};
    }

    // Example: with a keyboard at 1.5 the target is 1.5. With none and firmwares {1.6, 1.5} it is
    // 1.6, the first entry. With none and an empty list it is 0.
    float LibraryListing::checkTarget() const noexcept
    {
        return keyboardWords != nullptr ? keyboardFirmware : (firmwares.empty() ? 0.0f : firmwares.front());
    }

    // A missing or unset folder adds nothing to the signature, not even its path. Otherwise the
    // path and kind go in first, so the same files seen in another folder or under another kind
    // still change the signature.
    void LibraryListing::addFolder (const juce::File& folder, Kind kind, juce::uint64& signature, std::vector<Found>& found) const
    {
        if (folder == juce::File() || ! folder.isDirectory())
            return;

        const auto mix = [&signature] (juce::uint64 value) { signature = (signature ^ value) * 1099511628211ull; };
        mix ((juce::uint64) folder.getFullPathName().hashCode64() + (juce::uint64) kind);

        // One directory pass: each entry's size and time come with its name.
        const auto first = found.size();
        // Sidecars are gathered by base name and matched after the loop, because the directory may
        // list a .facts file before or after its .syx.
        std::map<juce::String, std::pair<juce::int64, juce::Time>> sidecars;
        // Only the folder's own files are listed, no subfolders. Both extensions count toward the
        // signature, so an edited sidecar alone also triggers a rebuild.
        for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*.syx;*.facts", juce::File::findFiles))
        {
            const auto& file = entry.getFile();
            mix ((juce::uint64) file.getFileName().hashCode64());
            mix ((juce::uint64) entry.getFileSize());
            mix ((juce::uint64) entry.getModificationTime().toMilliseconds());
            // A setup file starts with factsSize -1, meaning no sidecar, until a sidecar of the
            // same base name is matched below.
            if (file.hasFileExtension ("syx"))
                found.push_back ({ file, entry.getFileSize(), -1, entry.getModificationTime(), {} });
            else
                sidecars[file.getFileNameWithoutExtension()] = { entry.getFileSize(), entry.getModificationTime() };
        }

        // Only the entries this call added, from first on, are matched, since found may already
        // hold earlier entries.
        for (auto i = first; i < found.size(); ++i)
            if (const auto sidecar = sidecars.find (found[i].file.getFileNameWithoutExtension()); sidecar != sidecars.end())
            {
                found[i].factsSize = sidecar->second.first;
                found[i].factsModified = sidecar->second.second;
            }
    }

    // Used when only the keyboard's words changed. It reads each item's cached side, already
    // filled by describe(), and counts again against the new keyboardSide without touching the
    // disk.
    void LibraryListing::recount()
    {
        for (auto& item : items)
            item.differing = countDiffering (cache[item.file.getFullPathName()]);
    }

    // Gives -1, shown blank, for a file whose check found a problem and while no keyboard is set.
    int LibraryListing::countDiffering (const Cached& cached) const
    {
        // Counted as the comparison counts: what the file lacks is no difference.
        return cached.problem == Problem::none && keyboardWords != nullptr ? compare::countDiffering (cached.side, keyboardSide) : -1;
    }

    bool LibraryListing::refresh()
    {
        // Same starting value as hashWords. addFolder folds each folder into it in a fixed order:
        // setups, backups, unsaved.
        juce::uint64 signature = 1469598103934665603ull;
        std::vector<Found> setupFiles, backupFiles, unsavedFiles;
        addFolder (folders.setups, Kind::setup, signature, setupFiles);
        // The setups folder may be the backups' own (a user's choice): each file is listed once.
        if (folders.backups != folders.setups)
            addFolder (folders.backups, Kind::backup, signature, backupFiles);
        // Kept edits are skipped when they share a folder with either of the others, so no file is
        // described twice under two kinds.
        if (folders.unsaved != folders.setups && folders.unsaved != folders.backups)
            addFolder (folders.unsaved, Kind::unsaved, signature, unsavedFiles);

        const auto target = checkTarget();
        // The listing is reused only when both the files and the firmware they were checked for
        // are unchanged. A new target means every file must be loaded again.
        if (listedOnce && signature == listedSignature && target == listedTarget)
        {
            // Same files, same keyboard words: the caller has nothing to redraw.
            if (wordsHash == listedWordsHash)
                return false;

            // Only the keyboard's words changed: the files are as they were read.
            listedWordsHash = wordsHash;
            // Recounting on every new set of words keeps the counts current without rereading the
            // files.
            recount();
            return true;
        }

        listedOnce = true;
        listedSignature = signature;
        listedTarget = target;
        listedWordsHash = wordsHash;

        std::vector<Item> fresh;
        fresh.reserve (setupFiles.size() + backupFiles.size() + unsavedFiles.size());
        for (auto& found : setupFiles)   fresh.push_back (describe (found, Kind::setup));
        for (auto& found : backupFiles)  fresh.push_back (describe (found, Kind::backup));
        for (auto& found : unsavedFiles) fresh.push_back (describe (found, Kind::unsaved));

        // Kinds follow enum order: setups, backups, kept edits. Setups use natural name order, so
        // "Live 2" comes before "Live 10". The others go newest first, with equal times in reverse
        // natural name order. stable_sort keeps folder order for items that compare equal.
        std::stable_sort (fresh.begin(), fresh.end(), [] (const Item& a, const Item& b)
        {
            if (a.kind != b.kind)
                return a.kind < b.kind;
            if (a.kind == Kind::setup)
                return a.name.compareNatural (b.name) < 0;
            return a.when != b.when ? a.when > b.when : a.name.compareNatural (b.name) > 0;
        });

        // Files gone are forgotten.
        std::set<juce::String> listed;
        for (auto& item : fresh)
            listed.insert (item.file.getFullPathName());
        // Cache entries for paths that are no longer listed are dropped, so the cache holds only
        // files from the last listing.
        for (auto it = cache.begin(); it != cache.end();)
            it = listed.count (it->first) > 0 ? std::next (it) : cache.erase (it);

        items = std::move (fresh);
        return true;
    }

    // Holds one cache entry per full path. A new entry has size -1 and checkedFor -1, which no
    // listing gives, so a file seen for the first time is always read.
    LibraryListing::Cached& LibraryListing::check (const Found& found)
    {
        auto& cached = cache[found.file.getFullPathName()];
        const auto target = checkTarget();
        if (cached.size == found.size && cached.modified == found.modified && cached.checkedFor == target)
            return cached;

        cached.size = found.size;
        cached.modified = found.modified;
        cached.checkedFor = target;
        // Everything the last read found is cleared first, so a failed read leaves no stale side
        // behind.
        cached.side = {};
        cached.problem = Problem::none;
        cached.problemDetail = {};

        // The file is read against the target firmware first; the other firmwares are tried only
        // when this read fails.
        const auto parsed = setupfile::load (found.file, target);
        if (parsed.ok())
        {
            cached.side = compare::fromEntries (parsed.entries, target, found.file.getFileName());
            return cached;
        }

        // A file that fits another firmware is not damaged; one that fits none is.
        cached.problemDetail = parsed.error;
        // problemDetail keeps the error from the target's read, even when another firmware turns
        // out to fit.
        cached.problem = Problem::damaged;
        // Example: with target 1.6 and firmwares {1.6, 1.5}, 1.6 is skipped. A file that loads for
        // 1.5 is marked otherFirmware; one that loads for none stays damaged.
        for (auto version : firmwares)
            if (version != target && setupfile::load (found.file, version).ok())
            {
                cached.problem = Problem::otherFirmware;
                break;
            }
        return cached;
    }

    // Setups keep the defaults set here: unknown firmware, "saved by you" and the file's own time.
    // Only backups and kept edits replace them.
    LibraryListing::Item LibraryListing::describe (const Found& found, Kind kind)
    {
        Item item;
        item.file = found.file;
        item.kind = kind;
        item.name = found.file.getFileNameWithoutExtension();
        item.when = found.modified;
        item.firmware = modelTexts::unknownWord();
        item.reason = modelTexts::savedByYou();

        auto& cached = check (found);
        if (kind != Kind::setup)
        {
            // The sidecar is read again only when its size or time differs from what was cached.
            // Cached factsSize starts at -2 while a missing sidecar reports -1, so a backup
            // without a sidecar is still looked at once. After that, -1 matches -1 and it is not
            // retried.
            if (cached.factsSize != found.factsSize || cached.factsModified != found.factsModified)
            {
                const auto facts = backups::readFacts (found.file);
                cached.factsSize = found.factsSize;
                cached.factsModified = found.factsModified;
                cached.reason = facts.reason;
                cached.firmware = facts.firmware;
            }
            if (cached.firmware.isNotEmpty())
                item.firmware = cached.firmware;
            // Kept unsaved edits always read as such, whatever their sidecar says.
            item.reason = kind == Kind::unsaved ? modelTexts::reasonWords (backups::Reason::unsavedEdits) : describeReason (cached.reason);
            // A date found in the backup's file name takes the place of the file's modification
            // time.
            if (const auto dated = backups::dateOf (found.file.getFileName()); dated != juce::Time())
                item.when = dated;
        }

        item.problemKind = cached.problem;
        item.problem = cached.problem == Problem::damaged         ? modelTexts::damagedWord()
                     : cached.problem == Problem::otherFirmware   ? modelTexts::otherFirmwareWord()
                                                                  : juce::String();
        item.problemDetail = cached.problemDetail;
        item.differing = countDiffering (cached);
        return item;
    }

    // Linear search by juce::File equality. The pointer points into items and stops being valid at
    // the next refresh() that rebuilds them.
    const LibraryListing::Item* LibraryListing::find (const juce::File& file) const
    {
        for (auto& item : items)
            if (item.file == file)
                return &item;
        return nullptr;
    }

    // Example: an empty word reads "unknown", a recognised one reads its phrase, and any other
    // word is shown as it is after "before".
    juce::String LibraryListing::describeReason (const juce::String& storedWord)
    {
        if (storedWord.isEmpty())
            return modelTexts::unknownWord();
        if (const auto reason = backups::reasonFromStoredWord (storedWord))
            return modelTexts::reasonWords (*reason);
        return modelTexts::unknownReasonWords (storedWord);
    }

    // Example: "  Live.SYX " trims to "Live", and the name checked is Live.syx beside the file.
    // The extension is dropped case-insensitively, then trailing spaces are trimmed again.
    juce::String LibraryListing::checkNewName (const juce::File& file, const juce::String& newName, const files::FileMoves& disk)
    {
        auto name = newName.trim();
        if (name.endsWithIgnoreCase (".syx"))
            name = name.dropLastCharacters (4).trimEnd();
        if (name.isEmpty() || name == "." || name == "..")
            return modelTexts::giveAName();
        if (name.containsAnyOf (pathCharacters) || name.containsAnyOf ("\r\n\t"))
            return modelTexts::nameHoldsPathCharacters();

        const auto target = file.getSiblingFile (name + ".syx");
        const auto taken = [] (const juce::File& t) { return modelTexts::nameTaken (t.getFileName()); };

        // Only the file itself may stand where the new name points; a change of case alone is
        // checked by exact names, as the disk may not tell the two apart.
        if (! target.getFileName().equalsIgnoreCase (file.getFileName()))
        {
            // For a real change of name, both the new setup file and its sidecar name must be free
            // on disk.
            if (disk.isTaken (target))
                return taken (target);
            if (disk.isTaken (backups::sidecarFor (target)))
                return taken (backups::sidecarFor (target));
        }
        else if (target.getFileName() != file.getFileName())
        {
            // For a change of case alone, isTaken could report the file itself. The siblings are
            // therefore compared by exact name, and the file's own, differently cased name never
            // matches.
            for (auto& sibling : file.getParentDirectory().findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
                if (sibling.getFileName() == target.getFileName() || sibling.getFileName() == backups::sidecarFor (target).getFileName())
                    return taken (sibling);
        }
        // Also reached when the new name equals the current one exactly, since there is then
        // nothing to check.
        return {};
    }

    juce::Result LibraryListing::rename (const juce::File& file, const juce::String& newName, files::FileMoves& disk)
    {
        if (! file.existsAsFile())
            return juce::Result::fail (modelTexts::fileGone (file.getFileName()));
        if (const auto refused = checkNewName (file, newName, disk); refused.isNotEmpty())
            return juce::Result::fail (refused);

        // Applies the same normalisation as checkNewName, to get the very target it approved.
        auto name = newName.trim();
        if (name.endsWithIgnoreCase (".syx"))
            name = name.dropLastCharacters (4).trimEnd();
        const auto target = file.getSiblingFile (name + ".syx");
        // Same path: there is nothing to move, so it succeeds.
        if (target.getFullPathName() == file.getFullPathName())
            return juce::Result::ok();

        // The facts go with the file. Where the disk may take the new name for the old one
        // (a change of case alone), both go through a free name first, so that no step ever
        // points at the file itself.
        const auto sidecar = backups::sidecarFor (file);
        // Whether the sidecar moves is decided once, from the file's current name. Every step of
        // the move then carries the sidecar too.
        const bool withFacts = sidecar.existsAsFile();
        std::vector<std::pair<juce::File, juce::File>> steps;
        const auto moveBoth = [&] (const juce::File& from, const juce::File& to)
        {
            steps.emplace_back (from, to);
            if (withFacts)
                steps.emplace_back (backups::sidecarFor (from), backups::sidecarFor (to));
        };
        if (target.getFileName().equalsIgnoreCase (file.getFileName()))
        {
            // Example: renaming Live.syx to live.syx first moves Live.syx to "Live
            // (renaming).syx", or to "Live (renaming 2).syx" and so on when that name or its
            // sidecar is taken, and then moves it to live.syx.
            auto between = file.getSiblingFile (file.getFileNameWithoutExtension() + " (renaming).syx");
            for (int n = 2; disk.isTaken (between) || disk.isTaken (backups::sidecarFor (between)); ++n)
                between = file.getSiblingFile (file.getFileNameWithoutExtension() + " (renaming " + juce::String (n) + ").syx");
            moveBoth (file, between);
            moveBoth (between, target);
        }
        else
        {
            moveBoth (file, target);
        }

        // Each step only moves; one that fails undoes those before it, last first, and the
        // message says where the file is when that could not be undone either.
        auto where = file;
        // where tracks the setup file's current location. Sidecar steps never change it, because
        // their from is never where.
        for (size_t done = 0; done < steps.size(); ++done)
        {
            const auto& [from, to] = steps[done];
            if (disk.move (from, to))
            {
                where = from == where ? to : where;
                continue;
            }

            // Undoes the earlier steps in reverse order. Example: step 0 moved Live.syx to the
            // intermediate name and step 1, the sidecar, failed. Step 0 is undone, where returns
            // to Live.syx and the plain message is given. If that undo also fails, where stays at
            // the intermediate name and the message names it.
            while (done-- > 0)
                if (disk.move (steps[done].second, steps[done].first) && steps[done].second == where)
                    where = steps[done].first;
            return juce::Result::fail (where != file ? modelTexts::notRenamedNowNamed (file.getFileName(), target.getFileName(), where.getFileName())
                                                     : modelTexts::notRenamed (file.getFileName(), target.getFileName()));
        }
        return juce::Result::ok();
    }

    // A file that is already gone counts as done. The sidecar follows only after the file itself
    // went, and whether trashing the sidecar succeeds does not change the result returned.
    juce::Result LibraryListing::moveToTrash (const juce::File& file)
    {
        if (! file.exists())
            return juce::Result::ok();
        if (! trash (file))
            return juce::Result::fail (modelTexts::notTrashed (file.getFileName(), file.getParentDirectory().getFullPathName()));
        if (const auto sidecar = backups::sidecarFor (file); sidecar.existsAsFile())
            trash (sidecar);
        return juce::Result::ok();
    }
}
