#pragma once

#include "device/MidiController.h"

#include <juce_data_structures/juce_data_structures.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tovi
{
    // "Choose the Tovi's ports...": for a Tovi whose ports the system or the user named
    // otherwise, every input and output the system lists, and a button that has the link
    // probe the chosen pair with one identity request. A pair that answers is remembered by
    // name in the settings and given to the link at the next start; one that stops
    // answering is forgotten. Message thread.
    class PortChoiceView final : public juce::Component
    {
    public:
        PortChoiceView();

        void resized() override;
        void paint (juce::Graphics&) override;

        // The ports as the system lists them now, the remembered or likeliest selected.
        void showPorts (const juce::StringArray& inputs, const juce::StringArray& outputs,
                        const MidiController::ChosenPorts& selected);
        MidiController::ChosenPorts getSelected() const;
        void showStatus (const juce::String& text);

        juce::ComboBox inputBox, outputBox;
        juce::Label inputCaption, outputCaption, status;
        juce::TextButton tryButton, closeButton;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PortChoiceView)
    };

    class PortChoice final
    {
    public:
        static constexpr const char* inputKey = "toviInputPort";
        static constexpr const char* outputKey = "toviOutputPort";

        PortChoice (MidiController& link, std::function<juce::PropertiesFile*()> settings, juce::Component& mainContent);
        ~PortChoice();

        // Gives the link the pair remembered from an earlier run, if any.
        void useRemembered();

        // Opens the window with the ports the system lists now.
        void show();
        PortChoiceView* getView() const;

        // Probes the pair selected in the window.
        void trySelected();

    private:
        class Window;

        MidiController::ChosenPorts remembered() const;
        void probe (const MidiController::ChosenPorts& pair);
        void heard (bool answered, const MidiController::ChosenPorts& pair);
        void remember (const MidiController::ChosenPorts& pair);

        MidiController& link;
        std::function<juce::PropertiesFile*()> getSettings;
        juce::Component& mainContent;
        std::unique_ptr<Window> window;
        MidiController::ChosenPorts asked;      // the pair the window asked about, until heard

        JUCE_DECLARE_WEAK_REFERENCEABLE (PortChoice)
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PortChoice)
    };
}
