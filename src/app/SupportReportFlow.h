#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tovi
{
    class MidiController;
    class SetupFlow;

    // "Save a report for support...": shows the user what the report holds, asks where to
    // save it, and writes the .zip whole or not at all, saying how it went. The setup in it
    // is the file open for editing while there is one, else the keyboard's. Message thread.
    class SupportReportFlow final
    {
    public:
        SupportReportFlow (MidiController& link, SetupFlow& setups, std::function<juce::PropertiesFile*()> settings);

        void ask();
        juce::Result saveTo (const juce::File& zip);

    private:
        MidiController& link;
        SetupFlow& setups;
        std::function<juce::PropertiesFile*()> getSettings;
        std::unique_ptr<juce::FileChooser> chooser;
        JUCE_DECLARE_WEAK_REFERENCEABLE (SupportReportFlow)
    };
}
