#pragma once

#include "device/LinkClock.h"
#include "model/DeviceIdentity.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tovi
{
    class ToviClass;
    class PageHost;

    // The connection part of the information page: the keyboard's identity (serial,
    // versions, USB mode), on Windows XP the port selectors and their rescan, and the hint
    // that helps to connect while no keyboard is found. Its widgets are the page's own
    // children, named and ordered by the page; this class sets them up, lays them out and
    // keeps them up to date. Message thread.
    class ConnectionPanel final : private juce::ComboBox::Listener
    {
    public:
        ConnectionPanel (ToviClass& page, PageHost* host, bool windowsXp);
        ~ConnectionPanel() override;

        void layOut();

        void showIdentity (const DeviceIdentity& identity);
        void showDisconnected();
        // The connected Tovi's name, and the button that names it while a Tovi is connected.
        void showName();

        // Windows XP: the port selectors the link fills and reads, and the rescan button.
        void fillList (juce::ComboBox& box, const juce::StringArray& names);
        static juce::StringArray itemsOf (const juce::ComboBox& box);
        void clearPortLists();
        void rescan();

        // The hint shares the status area: it shows only while that area is free.
        void showMidiUnavailable (const juce::String& message);
        void showPortsHeld (const juce::String& message);
        // tovi-rivi-cli holds the ports lock and the window waits for it (the text to show),
        // or no longer (empty).
        void showWaitingForPorts (const juce::String& message);
        void updateConnectHint();

    private:
        void comboBoxChanged (juce::ComboBox*) override;
        void portChanged();
        void updatePrompt (juce::ComboBox& box);
        void showUsbModeInAccent (bool accent);
        void startConnectHintCountdown();
        void toggleMidiPortList();

        ToviClass& page;
        PageHost* pageHost;
        const bool isWindowsXp;
        // Runs on the link's clock, as the scan whose missing keyboard it tells of does.
        ClockTimer connectHintTimer;
        LinkClock& clock() const;
        bool keyboardShown = false;
        bool connectHintDue = false;
        bool portListRequested = false;
        bool shownReleased = false;
        juce::String midiUnavailableMessage;
        juce::String portsHeldMessage;
        juce::String portsWaitMessage;

        // Keeps what the hint says of a wait (`shown`: one of the two messages above).
        void showWaitMessage (juce::String& shown, const juce::String& message);

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ConnectionPanel)
    };
}
