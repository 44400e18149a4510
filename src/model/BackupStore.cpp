#include "model/BackupStore.h"
#include "model/FileWriter.h"

namespace tovi::backups
{
    juce::File defaultRoot()
    {
        return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                   .getChildFile ("Tovi Rivi").getChildFile ("backups");
    }

    juce::File folderFor (const juce::File& root, const juce::String& serial)
    {
        auto name = juce::File::createLegalFileName (serial.trim()).removeCharacters ("/\\.");
        if (name.isEmpty())
            name = "unknown";
        return root.getChildFile (name);
    }

    juce::Array<juce::File> list (const juce::File& root, const juce::String& serial)
    {
        auto files = folderFor (root, serial).findChildFiles (juce::File::findFiles, false, "*.syx");
        // Names are dates written largest unit first, so name order is age order.
        std::sort (files.begin(), files.end(), [] (const juce::File& a, const juce::File& b)
                   { return a.getFileName() < b.getFileName(); });
        return files;
    }

    Saved save (const juce::File& root, const juce::String& serial, const juce::MemoryBlock& setup, juce::Time when)
    {
        Saved saved;
        const auto folder = folderFor (root, serial);

        if (const auto created = folder.createDirectory(); created.failed())
        {
            saved.error = "The backup folder " + folder.getFullPathName() + " could not be created: " + created.getErrorMessage();
            return saved;
        }

        const auto stem = when.formatted ("%Y-%m-%d_%H-%M-%S");
        auto file = folder.getChildFile (stem + ".syx");
        for (int n = 2; file.exists(); ++n)
            file = folder.getChildFile (stem + "_" + juce::String (n) + ".syx");

        // Whole or not at all: a backup that did not reach the disk must not push a good one
        // out of the last keepPerKeyboard.
        if (const auto written = files::writeWhole (file, setup); written.failed())
        {
            saved.error = "The backup " + written.getErrorMessage();
            return saved;
        }

        saved.file = file;

        auto files = list (root, serial);
        for (int i = 0; i < files.size() - keepPerKeyboard; ++i)
            files.getReference (i).deleteFile();

        return saved;
    }
}
