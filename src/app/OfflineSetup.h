#pragma once

#include "model/SetupFile.h"
#include "sim/SimulatedKeyboard.h"

#include <juce_core/juce_core.h>

#include <map>
#include <memory>
#include <set>
#include <vector>

namespace tovi
{
    class PortSwitch;

    // A setup file edited without the keyboard. A stand-in keyboard of the file's firmware
    // holds the file's parameters and is offered to the link beside the system's ports, so
    // the pages read and edit it exactly as they would a Tovi: the same gates, the same
    // checks, the same writes. What the stand-in holds is the edited setup; "Save setup..."
    // reads it like any keyboard. Message thread.
    class OfflineSetup final
    {
    public:
        explicit OfflineSetup (PortSwitch& ports);
        ~OfflineSetup();

        // The firmware versions a file can be edited for, newest first.
        static const juce::StringArray& firmwareVersions();

        // The newest firmware whose checks the whole file passes without skipping any of its
        // parameters, else the newest it passes at all; the first check's complaint when the
        // file passes none (as `error`). `entries` are the file's parameters as checked for
        // the chosen firmware.
        using Choice = setupfile::FirmwareChoice;
        static Choice chooseFirmware (const juce::MemoryBlock& data);

        // Loads the file into a new stand-in and offers it to the link; the reason when the
        // file cannot be opened (nothing changes then).
        juce::String open (const juce::File& file);
        // Takes the stand-in away; the link drops it on its next scan.
        void close();

        bool isOpen() const noexcept                    { return keyboard != nullptr; }
        const juce::File& getFile() const noexcept      { return file; }
        const juce::String& getFirmware() const noexcept { return firmware; }

        // Edited since opened or last saved.
        bool isModified() const noexcept                { return modified; }
        void markModified() noexcept                    { modified = isOpen(); }
        // Saved as `savedAs`, holding `heldNow` (the parameters written to it).
        void saved (const juce::File& savedAs, const std::vector<int>& heldNow);

        // What a saved file holds: the parameters the file held and those edited since it
        // was opened, in read order; the stand-in's factory values of the others are not the
        // file's. `added` are the edited ones the file did not hold.
        std::vector<int> paramsToSave() const;
        std::vector<int> addedByEdits() const;

        // What the stand-in holds now of paramsToSave(), as a setup file.
        juce::MemoryBlock currentSetup() const;

    private:
        bool editedSinceOpened (int index) const;

        PortSwitch& ports;
        std::shared_ptr<sim::SimulatedKeyboard> keyboard;
        juce::File file;
        juce::String firmware;
        bool modified = false;
        std::set<int> held;                                     // the parameters the file holds
        std::map<int, std::vector<juce::uint32>> atOpen;        // the stand-in's words when opened

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OfflineSetup)
    };
}
