#pragma once

#include "pages/KeyboardAccess.h"
#include "pages/info/InfoTexts.h"
#include "model/DeviceIdentity.h"
#include "device/LinkHost.h"
#include "device/PageLink.h"
#include "pages/info/ConnectionPanel.h"
#include "pages/info/FirmwareUpgradeController.h"
#include "pages/info/SetupsAndBackups.h"
#include "pages/info/NameTovi.h"
#include "platform/MessageBoxes.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tovi
{
    class PageHost;

    // The "Tovi" tab: the connected keyboard's identity, the firmware and factory-reset
    // actions, the status area of an upgrade, and on Windows XP the port selectors. The page
    // owns the named children and the actions; `connection` keeps the identity, ports and
    // connect hint, `upgrade` the firmware upgrade and `setups` the setup files and backups.
    class ToviClass final : public juce::Component,
                            public InfoView,
                            private juce::Button::Listener
    {
    public:
        explicit ToviClass (PageHost* host);
        ~ToviClass() override;

        void paint (juce::Graphics&) override;
        void resized() override;

        // The keyboard link as this page drives it; null once it has gone.
        KeyboardLink* keyboardLink() const;

        // Called by the device link on the message thread.
        void showIdentity (const DeviceIdentity& identity);
        void showDisconnected();
        void setStatus (const juce::String& text, juce::uint32 colour);
        void showStatusArea() override;
        void hideStatusArea();
        void disableActions() override;
        void updateActionButtons() override;
        void enableRescan() override;
        void clearPortLists() override;

        // Called by the link's scan on the message thread when the system's MIDI service
        // becomes unusable (the message to show) or usable again (empty).
        void showMidiUnavailable (const juce::String& message) override;
        void showPortsHeld (const juce::String& message) override;
        // The window waits for tovi-rivi-cli to let go of the ports (the text), or no longer (empty).
        void showWaitingForPorts (const juce::String& message);

        // Message thread only; filling selects the first port without a port change.
        void fillMidiInList (const juce::StringArray& names) override;
        void fillMidiOutList (const juce::StringArray& names) override;
        juce::StringArray getMidiInItems() const override;
        juce::StringArray getMidiOutItems() const override;
        int getMidiInSelectedIndex() const override     { return midiInComboBoxXp.getSelectedItemIndex(); }
        int getMidiOutSelectedIndex() const override    { return midiOutComboBoxXp.getSelectedItemIndex(); }

        // Reads every parameter of the keyboard, in the order its firmware supports.
        void requestReadAll() override;

        //==============================================================================
        // The firmware upgrade (the check, the download, "Upgrade from file..." and the
        // programming display), held by `upgrade`; the link reaches it through these.
        FirmwareUpgradeController upgrade;
        void checkForNewFirmware() override;
        int startBootLoader() override;
        void showErasing() override;
        void showProgrammingProgress() override;
        void showUpgradeStatus (UpgradeStatus status) override;
        void upgradeEnded (int code, const juce::String& serial) override;
        void hideCableWarning() override;

        // 0 when the command went out, 17 without a keyboard, else the link's error.
        int startFactoryReset() override;
        // The keyboard's answer (or 999 after the time-out): on success every page shows
        // its factory state and every parameter is read back.
        void factoryResetDone (int result);
        void handleFactoryReset (int code) override     { factoryResetDone (code); }

        //==============================================================================
        // Setup files and backups (message thread), held by `setups`.
        SetupsAndBackups setups;
        void saveSetupTo (const juce::File& file)       { setups.saveSetupTo (file); }
        void loadSetupFrom (const juce::File& file)     { setups.loadSetupFrom (file); }
        bool isBackupRunning() const noexcept           { return setups.isBackupRunning(); }
        // The settings key of the folder a setup was last saved to or loaded from.
        static constexpr const char* setupFolderKey = "lastSetupFolder";

        // The backup made before an upgrade, kept in the settings file: the reset that ends
        // the upgrade may come after a recovery from the boot loader or a restart of the editor.
        static constexpr const char* restoreKey = "backupToRestore";

        bool getIsWindowsXp() const noexcept    { return isWindowsXp; }

        //==============================================================================
        // The names the user gives keyboards; the window's title and header listen to it.
        NameTovi naming;
        // Shows the connected Tovi's name again (it was given one or had it taken away).
        void showKeyboardName();

        // Named children, for tests and the layout.
        juce::GroupComponent group { "new group", infoTexts::connectedGroup() };
        juce::Label copyrightLabel { "new label", infoTexts::copyright() };
        juce::Label serialCaption { "new label", infoTexts::serialCaption() };
        juce::Label firmwareCaption { "new label", infoTexts::firmwareCaption() };
        juce::Label bootLoaderCaption { "new label", infoTexts::bootLoaderCaption() };
        juce::Label usbModeCaption { "new label", infoTexts::usbModeCaption() };
        juce::Label serialValue { "new label", "-" };
        juce::Label firmwareValue { "new label", "-" };
        juce::Label bootLoaderValue { "new label", "-" };
        juce::Label usbModeValue { "new label", "-" };
        // The name the user gave the connected Tovi, and "Name this Tovi..." while one is connected.
        juce::Label nameCaption { "nameCaption", infoTexts::nameCaption() };
        juce::Label nameValue { "nameValue", "-" };
        juce::TextButton nameButton { infoTexts::nameButton() };
        juce::TextButton checkButton { infoTexts::checkButton() };
        juce::Label statusLine { "new label", "-" };
        juce::Label cableWarning { "new label", infoTexts::cableWarning() };
        double progress = 0.0;
        juce::ProgressBar progressBar { progress };
        juce::TextButton resetButton { infoTexts::resetButton() };
        juce::TextButton saveSetupButton { infoTexts::saveSetupButton() };
        juce::TextButton loadSetupButton { infoTexts::loadSetupButton() };
        juce::TextButton upgradeFileButton { infoTexts::upgradeFileButton() };
        juce::TextButton compareButton { infoTexts::compareButton() };
        juce::TextButton libraryButton { infoTexts::libraryButton() };
        juce::TextButton monitorButton { infoTexts::monitorButton() };
        juce::TextButton reportButton { infoTexts::reportButton() };
        juce::TextButton choosePortsButton { infoTexts::choosePortsButton() };
        juce::HyperlinkButton changeListLink;
        access::ComboBox midiInComboBoxXp;
        juce::Label midiInLabelXp { "midiInLabelXp", infoTexts::midiInCaption() };
        access::ComboBox midiOutComboBoxXp;
        juce::Label midiOutLabelXp { "midiOutLabelXp", infoTexts::midiOutCaption() };
        juce::TextButton rescanMidiDevicesButtonXp { infoTexts::rescanButton() };
        // The window's size (100 % to 200 %); the window's content fills it and keeps it.
        juce::Label sizeCaption { "sizeCaption", infoTexts::sizeCaption() };
        access::ComboBox sizeSelector { "sizeSelector" };

        // Help to connect, in the status area while no keyboard has been identified for
        // connectHintDelayMs, or at once while MIDI itself is unavailable.
        static constexpr int connectHintDelayMs = 5000;
        juce::Label connectHint { "connectHint", infoTexts::connectHintText() };
        juce::HyperlinkButton showMidiPortsLink;
        juce::Label midiPortList { "midiPortList", {} };
        // Shown while another program holds the keyboard's ports: probes again at once.
        juce::TextButton tryAgainButton { infoTexts::tryAgainButton() };

        // While the keyboard is released for other programs: says so in the status area, and
        // its button resumes the scan (the window's header offers the same two actions).
        juce::TextButton connectAgainButton { infoTexts::connectAgainText() };

    private:
        void buttonClicked (juce::Button*) override;

        PageHost* pageHost;
        const bool isWindowsXp;
        // Sets up and keeps the identity, port and connect-hint children above; after them.
        ConnectionPanel connection;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ToviClass)
    };
}
