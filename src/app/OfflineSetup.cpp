#include "app/OfflineSetup.h"
#include "model/ModelTexts.h"
#include "device/PortSwitch.h"
#include "model/SetupFile.h"
#include "pages/info/ToviClass.h"
#include "sim/SimulatedMidiPortBackend.h"
#include "model/ReadOrder.h"

namespace tovi
{
    OfflineSetup::OfflineSetup (PortSwitch& switchedPorts) : ports (switchedPorts) {}

    OfflineSetup::~OfflineSetup()
    {
        close();
    }

    const juce::StringArray& OfflineSetup::firmwareVersions()
    {
        return setupfile::firmwareVersions();
    }

    OfflineSetup::Choice OfflineSetup::chooseFirmware (const juce::MemoryBlock& data)
    {
        return setupfile::chooseFirmware (data);
    }

    juce::String OfflineSetup::open (const juce::File& newFile)
    {
        if (! newFile.existsAsFile())
            return modelTexts::fileDoesNotExist();
        // The size is checked before the whole file is loaded into memory.
        if (newFile.getSize() > (juce::int64) setupfile::maxFileSize)
            return modelTexts::setupTooLarge (newFile.getSize());

        juce::MemoryBlock data;
        if (! newFile.loadFileAsData (data))
            return modelTexts::fileNotRead();

        const auto choice = chooseFirmware (data);
        if (choice.firmware.isEmpty())
            return choice.error;

        auto standIn = std::make_shared<sim::SimulatedKeyboard> (choice.firmware);
        for (auto& entry : choice.entries)
            standIn->setParam (entry.index, entry.words);

        close();
        keyboard = standIn;
        file = newFile;
        firmware = choice.firmware;
        modified = false;
        for (auto& entry : choice.entries)
            held.insert (entry.index);
        // Snapshots every parameter in the firmware's read order; editedSinceOpened compares
        // against this snapshot.
        for (auto index : readorder::wholeKeyboard (firmware.getFloatValue()))
            atOpen[index] = keyboard->getParam (index);
        ports.setStandIn (std::make_unique<sim::SimulatedMidiPortBackend> (keyboard));
        return {};
    }

    void OfflineSetup::close()
    {
        // With nothing open this does nothing, so the destructor and open can always call it.
        if (keyboard == nullptr)
            return;

        ports.setStandIn (nullptr);
        keyboard = nullptr;
        file = juce::File();
        firmware = {};
        modified = false;
        held.clear();
        atOpen.clear();
    }

    void OfflineSetup::saved (const juce::File& savedAs, const std::vector<int>& heldNow)
    {
        if (! isOpen())
            return;
        file = savedAs;
        modified = false;
        // atOpen is kept, so later edits are still measured against the values at opening.
        held = std::set<int> (heldNow.begin(), heldNow.end());
    }

    bool OfflineSetup::editedSinceOpened (int index) const
    {
        const auto before = atOpen.find (index);
        return keyboard != nullptr && (before == atOpen.end() || before->second != keyboard->getParam (index));
    }

    std::vector<int> OfflineSetup::paramsToSave() const
    {
        std::vector<int> indexes;
        if (keyboard != nullptr)
            for (auto index : readorder::wholeKeyboard (firmware.getFloatValue()))
                if (held.count (index) != 0 || editedSinceOpened (index))
                    indexes.push_back (index);
        return indexes;
    }

    std::vector<int> OfflineSetup::addedByEdits() const
    {
        std::vector<int> indexes;
        for (auto index : paramsToSave())
            if (held.count (index) == 0)
                indexes.push_back (index);
        return indexes;
    }

    juce::MemoryBlock OfflineSetup::currentSetup() const
    {
        std::vector<setupfile::Entry> entries;
        for (auto index : paramsToSave())
            entries.push_back ({ index, keyboard->getParam (index) });
        return setupfile::build (entries);
    }
}
