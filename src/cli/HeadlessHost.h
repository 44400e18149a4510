#pragma once

#include "device/LinkHost.h"

#include <functional>

namespace tovi
{
    class MidiController;
}

namespace tovi::cli
{
    // The device link's host without a window: no pages and no settings. It keeps what the
    // link reports (list progress, the factory reset's result, the upgrade's status and
    // progress) for the command that waits on it, and starts the boot loader or a reset when
    // the link asks. Called on the message thread, like the editor's main content.
    class HeadlessHost final : public LinkHost,
                               public InfoView
    {
    public:
        HeadlessHost() = default;

        // The link this host serves, or none.
        MidiController* link = nullptr;

        // A list step or an upgrade block: done out of total.
        std::function<void (int done, int total)> onProgress;

        // The factory reset's acknowledge (0 = done), or -1 while none came.
        int factoryResetCode = -1;

        // The upgrade's last status line, whether it told of success, and the code it ended
        // with (-1 until it ends).
        juce::String upgradeStatus;
        bool upgradeSucceeded = false;
        int upgradeEndCode = -1;

        // LinkHost
        ParameterPage* getParameterPage (params::Page) const override      { return nullptr; }
        InfoView* getInfoView() const override                             { return const_cast<HeadlessHost*> (this); }
        void updateConnectionState() override                              {}
        void setProgress (int done, int total) override;
        void hideProgress() override                                       {}
        juce::PropertiesFile* getSettings() const override                 { return nullptr; }
        void checkOnline() override                                        {}
        void assignmentsResetDone (int) override                           {}
        void resetOnlineCheck() override                                   {}

        // InfoView
        void fillMidiInList (const juce::StringArray&) override            {}
        void fillMidiOutList (const juce::StringArray&) override           {}
        juce::StringArray getMidiInItems() const override                  { return {}; }
        juce::StringArray getMidiOutItems() const override                 { return {}; }
        int getMidiInSelectedIndex() const override                        { return -1; }
        int getMidiOutSelectedIndex() const override                       { return -1; }
        void disableActions() override                                     {}
        void updateActionButtons() override                                {}
        void requestReadAll() override                                     {}
        void checkForNewFirmware() override                                {}
        void handleFactoryReset (int code) override                        { factoryResetCode = code; }
        void showUpgradeStatus (UpgradeStatus status) override;
        void upgradeEnded (int code, const juce::String& serial) override;
        void showStatusArea() override                                     {}
        void showErasing() override                                        {}
        void showProgrammingProgress() override;
        void hideCableWarning() override                                   {}
        void clearPortLists() override                                     {}
        void enableRescan() override                                       {}
        int startBootLoader() override;
        int startFactoryReset() override;
        void showMidiUnavailable (const juce::String&) override            {}
        void showPortsHeld (const juce::String&) override                  {}

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HeadlessHost)
    };
}
