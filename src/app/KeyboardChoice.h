#pragma once

#include "device/MidiController.h"
#include "model/KeyboardNames.h"

#include <juce_data_structures/juce_data_structures.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace tovi
{
    // Which Tovi the editor edits when several are plugged in. The header's list shows the one
    // edited and offers the others (name, serial, firmware, "in its boot loader"); it shows
    // only while more than one is known. A survey over ports of its own finds the others each
    // time the system's ports change; while none is connected, the ones the link passes over
    // are listed. Choosing another first writes what waits for the one being left (a delayed
    // write; edits that wait for "Save" are asked about), waits while a release, an upgrade or
    // a list of requests is under way, then has the link take the chosen one alone. The
    // keyboard edited last is remembered and taken at the next start when it is there; a Tovi
    // plugged in while another is edited never takes over. Message thread.
    // A button that opens a list: its text, and a small triangle at its right end.
    class ListButton final : public juce::TextButton
    {
    public:
        void paintButton (juce::Graphics&, bool highlighted, bool down) override;
    };

    class KeyboardChoice final : public juce::ChangeListener,
                                 private juce::Timer
    {
    public:
        // The button is the owner's, placed by it; `layOut` is called when it shows or hides.
        // It names the keyboard edited and opens the list.
        KeyboardChoice (MidiController& link, juce::TextButton& button, juce::PropertiesFile* settings,
                        std::function<void()> layOut);
        ~KeyboardChoice() override;

        static constexpr const char* lastKeyboardKey = "lastKeyboard";
        static constexpr int portsCheckMs = 1000;
        static constexpr int passedOverForgottenMs = 6000;

        // Before the link's first scan: the keyboard edited last, if it is there.
        void start();

        // The link's connection changed: the edited keyboard is kept, remembered and listed.
        void connectionChanged();

        // The keyboards known now: the one edited (connected or wanted) first.
        std::vector<FoundKeyboard> getKnown() const;

        // The header's choice, or a test's: that keyboard is edited from now on (see above).
        void choose (const juce::String& serial);
        juce::String getPendingChoice() const                   { return pendingChoice; }

        // The list, as the button opens it: each keyboard known, the one edited ticked.
        juce::PopupMenu makeMenu();
        void showMenu();

        // A keyboard was named: the button and the list follow.
        void changeListenerCallback (juce::ChangeBroadcaster*) override     { refill(); }

        // The progress bar takes the header's room while a list runs.
        void setHidden (bool shouldBeHidden)                    { hidden = shouldBeHidden; refill(); }

        // How a keyboard reads in the list.
        static juce::String describe (const FoundKeyboard& keyboard, const KeyboardNames& names);

    private:
        void timerCallback() override;
        void surveyIfPortsChanged();
        void refill();
        void switchWhenFree();
        void switchNow();
        KeyboardNames names() const;

        MidiController& link;
        juce::TextButton& button;
        juce::PropertiesFile* settings;
        std::function<void()> layOut;
        std::unique_ptr<KeyboardSurvey> survey;

        struct Other
        {
            FoundKeyboard keyboard;
            juce::uint32 seenAtMs = 0;
        };
        std::vector<Other> others;
        juce::StringArray portsSurveyed;
        bool surveyWanted = true;

        juce::String pendingChoice;
        bool askingAboutEdits = false;
        bool hidden = false;

        JUCE_DECLARE_WEAK_REFERENCEABLE (KeyboardChoice)
        JUCE_DECLARE_NON_COPYABLE (KeyboardChoice)
    };

    namespace keyboardChoiceTexts
    {
        juce::String boxTitle();
        juce::String tooltip();
        juce::String bootLoader();
        juce::String buttonTitle (const juce::String& name);
        juce::String firmware (const juce::String& version);
        juce::String switchTitle();
        juce::String unsavedEdits (const juce::String& leaving, int count, const juce::String& chosen);
        juce::String notSaved (const juce::String& leaving);
    }
}
