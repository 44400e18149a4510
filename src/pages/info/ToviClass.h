#pragma once

#include "device/DeviceIdentity.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tovi
{
    class MainContent;

    // The "Tovi" tab: the connected keyboard's identity, the firmware and factory-reset
    // actions, the status area of an upgrade, and on Windows XP the port selectors.
    class ToviClass final : public juce::Component,
                            private juce::Button::Listener,
                            private juce::ComboBox::Listener
    {
    public:
        explicit ToviClass (MainContent* owner);
        ~ToviClass() override;

        void paint (juce::Graphics&) override;
        void resized() override;

        // Called by the device link from the message thread or the MIDI input thread. Each
        // takes the message-manager lock for its own duration; the link already holds it
        // (through its stoppable reply lock) around every call it makes from the input
        // thread, so there the page's own lock is a re-entrant no-op that cannot hold up a
        // shutdown.
        void showIdentity (const DeviceIdentity& identity);
        void showDisconnected();
        void setStatus (const juce::String& text, juce::uint32 colour);
        void showStatusArea();
        void hideStatusArea();
        void disableActions();
        void updateActionButtons();
        void enableRescan();
        void clearPortLists();

        // Called by the link's scan on the message thread when the system's MIDI service
        // becomes unusable (the message to show) or usable again (empty).
        void showMidiUnavailable (const juce::String& message);

        // Message thread only; filling selects the first port without a port change.
        void fillMidiInList (const juce::StringArray& names);
        void fillMidiOutList (const juce::StringArray& names);
        juce::StringArray getMidiInItems() const;
        juce::StringArray getMidiOutItems() const;
        int getMidiInSelectedIndex() const      { return midiInComboBoxXp.getSelectedItemIndex(); }
        int getMidiOutSelectedIndex() const     { return midiOutComboBoxXp.getSelectedItemIndex(); }

        // Reads every parameter of the keyboard, in the order its firmware supports.
        void requestReadAll();

        // Firmware and factory-reset operations.
        void checkForNewFirmware();
        void startBootLoader();
        void startFactoryReset();
        void handleFactoryReset (int code);

        bool getIsWindowsXp() const noexcept    { return isWindowsXp; }

        // Named children, for tests and the layout.
        juce::GroupComponent group { "new group", "Connected Tovi" };
        juce::Label copyrightLabel { "new label", juce::String (juce::CharPointer_UTF8 ("\xc2\xa9")) + " Mox Instruments. All rights reserved." };
        juce::Label serialCaption { "new label", "Serial number:" };
        juce::Label firmwareCaption { "new label", "Firmware version:" };
        juce::Label bootLoaderCaption { "new label", "Boot loader version:" };
        juce::Label usbModeCaption { "new label", "USB mode:" };
        juce::Label serialValue { "new label", "-" };
        juce::Label firmwareValue { "new label", "-" };
        juce::Label bootLoaderValue { "new label", "-" };
        juce::Label usbModeValue { "new label", "-" };
        juce::TextButton checkButton { "Check new firmware" };
        juce::Label statusLine { "new label", "-" };
        juce::Label cableWarning { "new label", "DO NOT DISCONNECT USB CABLE" };
        double progress = 0.0;
        juce::ProgressBar progressBar { progress };
        juce::TextButton resetButton { "Reset to factory" };
        juce::HyperlinkButton changeListLink;
        juce::ComboBox midiInComboBoxXp;
        juce::Label midiInLabelXp { "midiInLabelXp", "MIDI In" };
        juce::ComboBox midiOutComboBoxXp;
        juce::Label midiOutLabelXp { "midiOutLabelXp", "MIDI Out" };
        juce::TextButton rescanMidiDevicesButtonXp { "Rescan MIDI Devices" };

        // Help to connect, in the status area while no keyboard has been identified for
        // connectHintDelayMs, or at once while MIDI itself is unavailable.
        static constexpr int connectHintDelayMs = 5000;
        static constexpr const char* connectHintText = "No Tovi found. Check that its USB cable is plugged in at both ends,\n"
                                                      "or try another cable or USB port.";
        juce::Label connectHint { "connectHint", connectHintText };
        juce::HyperlinkButton showMidiPortsLink;
        juce::Label midiPortList { "midiPortList", {} };

    private:
        void buttonClicked (juce::Button*) override;
        void comboBoxChanged (juce::ComboBox*) override;
        void portChanged();
        void rescan();
        void fillList (juce::ComboBox& box, const juce::StringArray& names);
        void updatePrompt (juce::ComboBox& box);
        static juce::StringArray itemsOf (const juce::ComboBox& box);

        // Message thread, or under the message-manager lock.
        void startConnectHintCountdown();
        void updateConnectHint();
        void toggleMidiPortList();

        struct HintTimer final : public juce::Timer
        {
            std::function<void()> onTick;
            void timerCallback() override       { if (onTick) onTick(); }
        };

        HintTimer connectHintTimer;
        bool keyboardShown = false;
        bool connectHintDue = false;
        bool portListRequested = false;
        juce::String midiUnavailableMessage;

        MainContent* parent;
        bool isWindowsXp = false;
        juce::Image background, emblem, logo;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ToviClass)
    };
}
