/*
 * Keeps per-keyboard folders of setup backups whose file names carry the save time and the reason,
 * with an optional JSON sidecar holding the facts. save picks a number free for that second,
 * writes the file whole, adds the sidecar, then prunes store-named files beyond keepPerKeyboard,
 * oldest first, using list's order. list puts store names before user names. isStoreName and
 * dateOf parse the fixed-width time prefix. readFacts falls back to the reason in the name when
 * the sidecar gives none.
 */
#include "model/BackupStore.h"
#include "model/FileWriter.h"
#include "model/ModelTexts.h"

namespace tovi::backups
{
    namespace
    {
        // Length of the fixed time prefix that storeName writes and that isStoreName and dateOf
        // parse.
        constexpr int dateLength = 19;      // "2026-12-14_03-30-00"
        constexpr const char* beforeWord = " before ";

        struct Stored { Reason reason; const char* word; };

        // These words are matched exactly, case included, when backups are read back, so each
        // entry's text must stay as it is.
        constexpr Stored storedWords[] {
            { Reason::reset, "reset" },
            { Reason::upgrade, "upgrade" },
            { Reason::calibration, "calibration" },
            { Reason::fileTransfer, "file transfer" },
            { Reason::comparisonChange, "change from the comparison" },
            { Reason::unsavedEdits, "unsaved edits" },
        };

        // The store's name: its date and time, a number when another backup has that second,
        // and the reason.
        juce::String storeName (juce::Time when, int n, const juce::String& reason)
        {
            auto name = when.formatted ("%Y-%m-%d_%H-%M-%S");
            // The first backup of a second has no number; later ones get _2, _3 and so on.
            if (n > 1)
                name << "_" << n;
            // The reason loses slashes, backslashes and dots after the legal-name pass; a blank
            // reason adds nothing.
            const auto word = juce::File::createLegalFileName (reason.trim()).removeCharacters ("/\\.");
            if (word.isNotEmpty())
                name << beforeWord << word;
            return name + ".syx";
        }

        // The reason written in a store name, if any.
        juce::String reasonInName (const juce::String& fileName)
        {
            if (! isStoreName (fileName))
                return {};
            // Drops ".syx"; everything after the first " before " is the reason.
            const auto stem = fileName.dropLastCharacters (4);
            return stem.contains (beforeWord) ? stem.fromFirstOccurrenceOf (beforeWord, false, false) : juce::String();
        }
    }

    juce::String storedWord (Reason reason)
    {
        for (const auto& stored : storedWords)
            if (stored.reason == reason)
                return stored.word;
        // Each of the six Reason values has an entry, so this is reached only if the table and the
        // enum drift apart; release builds then return an empty word.
        jassertfalse;
        return {};
    }

    std::optional<Reason> reasonFromStoredWord (const juce::String& word)
    {
        for (const auto& stored : storedWords)
            if (word == stored.word)
                return stored.reason;
        return std::nullopt;
    }

    juce::File defaultRoot()
    {
        return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                   .getChildFile ("Tovi Rivi").getChildFile ("backups");
    }

    juce::File unsavedFolder (const juce::File& root)
    {
        return root.getChildFile ("unsaved");
    }

    juce::File folderFor (const juce::File& root, const juce::String& serial)
    {
        // With slashes, backslashes and dots removed, the serial is a single folder level. A blank
        // serial becomes "unknown".
        auto name = juce::File::createLegalFileName (serial.trim()).removeCharacters ("/\\.");
        if (name.isEmpty())
            name = "unknown";
        return root.getChildFile (name);
    }

    bool isStoreName (const juce::String& fileName)
    {
        // At least the 19-character prefix plus ".syx".
        if (fileName.length() < dateLength + 4 || ! fileName.endsWithIgnoreCase (".syx"))
            return false;

        // "YYYY-MM-DD_HH-MM-SS", then the end, a number or the reason.
        static constexpr const char pattern[] = "0000-00-00_00-00-00";
        for (int i = 0; i < dateLength; ++i)
        {
            const auto c = fileName[i];
            // A '0' in the pattern accepts any digit; every other character must match exactly.
            if (pattern[i] == '0' ? ! juce::CharacterFunctions::isDigit (c) : c != (juce::juce_wchar) pattern[i])
                return false;
        }

        const auto next = fileName[dateLength];
        // After the prefix, the name must continue with the extension, a number or a reason.
        return next == '.' || next == '_' || next == ' ';
    }

    juce::Time dateOf (const juce::String& fileName)
    {
        if (! isStoreName (fileName))
            return {};
        const auto number = [&fileName] (int start, int length) { return fileName.substring (start, start + length).getIntValue(); };
        // juce::Time counts months from 0, hence the -1; the last argument reads the name as local
        // time.
        return juce::Time (number (0, 4), number (5, 2) - 1, number (8, 2), number (11, 2), number (14, 2), number (17, 2), 0, true);
    }

    juce::Array<juce::File> list (const juce::File& root, const juce::String& serial)
    {
        auto files = folderFor (root, serial).findChildFiles (juce::File::findFiles, false, "*.syx");
        // Store names are dates written largest unit first, so their order is age order (a
        // second backup within one second is numbered); names the user gave come after them.
        std::sort (files.begin(), files.end(), [] (const juce::File& a, const juce::File& b)
        {
            const auto nameA = a.getFileName(), nameB = b.getFileName();
            const bool storeA = isStoreName (nameA), storeB = isStoreName (nameB);
            // Store names sort before user names. compareNatural orders numbers by value, so _2
            // comes before _10.
            if (storeA != storeB)
                return storeA;
            return nameA.compareNatural (nameB) < 0;
        });
        return files;
    }

    juce::File sidecarFor (const juce::File& backup)
    {
        return backup.withFileExtension ("facts");
    }

    Facts readFacts (const juce::File& backup)
    {
        Facts facts;
        const auto sidecar = sidecarFor (backup);
        // A sidecar is a few dozen bytes: anything much larger is not one.
        if (sidecar.existsAsFile() && sidecar.getSize() < 4096)
        {
            const auto parsed = juce::JSON::parse (sidecar.loadFileAsString());
            if (auto* object = parsed.getDynamicObject())
            {
                const auto text = [object] (const char* key)
                {
                    const auto& value = object->getProperty (key);
                    // Non-string values count as missing; strings are cut to 64 characters and
                    // trimmed.
                    return value.isString() ? value.toString().substring (0, 64).trim() : juce::String();
                };
                facts.reason = text ("reason");
                facts.firmware = text ("firmware");
            }
        }

        // Also used when the sidecar holds an empty or blank reason.
        if (facts.reason.isEmpty())
            facts.reason = reasonInName (backup.getFileName());
        return facts;
    }

    juce::Result writeFacts (const juce::File& backup, const Facts& facts)
    {
        auto* object = new juce::DynamicObject();
        // The var takes ownership of the reference-counted object, so it is freed with holder.
        juce::var holder (object);
        object->setProperty ("reason", facts.reason);
        object->setProperty ("firmware", facts.firmware);
        const auto text = juce::JSON::toString (holder) + "\n";
        return files::writeWhole (sidecarFor (backup), text.toRawUTF8(), text.getNumBytesAsUTF8());
    }

    Saved save (const juce::File& root, const juce::String& serial, const juce::MemoryBlock& setup, juce::Time when,
                const Facts& facts)
    {
        Saved saved;
        const auto folder = folderFor (root, serial);

        // An already existing folder counts as created.
        if (const auto created = folder.createDirectory(); created.failed())
        {
            saved.error = modelTexts::backupFolderNotCreated (folder.getFullPathName(), created.getErrorMessage());
            return saved;
        }

        // A number no other backup of that second has, whatever its reason, so that name
        // order stays age order.
        const auto taken = [&folder] (const juce::String& stem)
        {
            // A file blocks the stem when the character right after it is '.' or ' '. "stem_2"
            // does not block "stem" itself, because there the next character is '_'.
            for (auto& other : folder.findChildFiles (juce::File::findFiles, false, stem + "*"))
                if (const auto c = other.getFileName()[stem.length()]; c == '.' || c == ' ')
                    return true;
            return false;
        };
        int n = 1;
        // Stems are built without a reason, so any backup of that second takes its number; e.g.
        // with "X.syx" and "X_2 before reset.syx" present, n stops at 3.
        while (taken (storeName (when, n, {}).dropLastCharacters (4)))
            ++n;
        const auto file = folder.getChildFile (storeName (when, n, facts.reason));

        // Whole or not at all: a backup that did not reach the disk must not push a good one
        // out of the last keepPerKeyboard.
        if (const auto written = files::writeWholeSayingWhy (file, setup); written.failed())
        {
            saved.error = modelTexts::backupNotWritten (file.getFullPathName(), written.getErrorMessage());
            return saved;
        }

        saved.file = file;
        // The sidecar is written only when there is a fact to record. Its result is ignored, since
        // the backup already counts as saved.
        if (facts.reason.isNotEmpty() || facts.firmware.isNotEmpty())
            writeFacts (file, facts);

        juce::Array<juce::File> ours;
        for (auto& f : list (root, serial))
            if (isStoreName (f.getFileName()))
                ours.add (f);
        // Only store-named files count, oldest first in list's order; e.g. 22 of them delete the
        // first 2 and their sidecars.
        for (int i = 0; i < ours.size() - keepPerKeyboard; ++i)
        {
            ours.getReference (i).deleteFile();
            sidecarFor (ours.getReference (i)).deleteFile();
        }

        return saved;
    }
}
