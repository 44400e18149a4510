#pragma once

#include "model/DeviceIdentity.h"
#include "model/ParamTable.h"

#include <juce_data_structures/juce_data_structures.h>

namespace tovi
{
    class ParameterPage;

    // The information page as the device link drives it: port selectors on Windows XP,
    // the read-all after a connection and the firmware and factory-reset steps.
    class InfoView
    {
    public:
        virtual ~InfoView() = default;

        virtual void fillMidiInList (const juce::StringArray& names) = 0;
        virtual void fillMidiOutList (const juce::StringArray& names) = 0;
        virtual juce::StringArray getMidiInItems() const = 0;
        virtual juce::StringArray getMidiOutItems() const = 0;
        virtual int getMidiInSelectedIndex() const = 0;
        virtual int getMidiOutSelectedIndex() const = 0;

        virtual void disableActions() = 0;
        virtual void updateActionButtons() = 0;
        virtual void requestReadAll() = 0;
        virtual void checkForNewFirmware() = 0;
        virtual void handleFactoryReset (int code) = 0;

        // How far the firmware upgrade got: restarting the keyboard into its boot loader (on
        // Windows XP, waiting for the user to pick its ports), programmed, or failed.
        enum class UpgradeStatus { restarting, waitingForBootLoaderPorts, upgraded, failed };

        // The firmware upgrade's display: its status in the page's own words, the status
        // area, cable warning and progress.
        virtual void showUpgradeStatus (UpgradeStatus status) = 0;

        // The upgrade of the keyboard with this serial ended: 0 when it was programmed, else
        // the error. The view shows the end, remembers a programmed keyboard (the settings'
        // reset key) for the factory reset that follows, and tells the user. Called while the
        // upgrade still counts as running; the cable warning is hidden afterwards.
        virtual void upgradeEnded (int code, const juce::String& serial) = 0;
        virtual void showStatusArea() = 0;
        virtual void showErasing() = 0;
        virtual void showProgrammingProgress() = 0;
        virtual void hideCableWarning() = 0;
        virtual void clearPortLists() = 0;
        virtual void enableRescan() = 0;

        // 0 when the command went out, else an error code.
        virtual int startBootLoader() = 0;
        virtual int startFactoryReset() = 0;
        // The system's MIDI cannot be used (the reason), or works again (empty).
        virtual void showMidiUnavailable (const juce::String& message) = 0;
        // Another program holds the keyboard's ports (what to do), or no longer does (empty).
        virtual void showPortsHeld (const juce::String& message) = 0;
    };

    // The window as the device link sees it. Every call is made on the message thread (what
    // the link learns on the MIDI input thread reaches it through the link's events).
    class LinkHost
    {
    public:
        virtual ~LinkHost() = default;

        // The settings key naming a keyboard to reset once it is back from an upgrade.
        static constexpr const char* resetKey = "devToResetFromFwUpgrade";

        virtual ParameterPage* getParameterPage (params::Page owner) const = 0;
        virtual InfoView* getInfoView() const = 0;

        virtual void updateConnectionState() = 0;
        // `done` of the running list's `total` steps.
        virtual void setProgress (int done, int total) = 0;
        virtual void hideProgress() = 0;
        virtual juce::PropertiesFile* getSettings() const = 0;

        // The online application check runs once per connection; a lost keyboard re-arms it.
        virtual void checkOnline() = 0;

        // The keyboard reset its assignments alone (an acknowledge with the assignments scope).
        virtual void assignmentsResetDone (int code) = 0;
        virtual void resetOnlineCheck() = 0;

        // The keyboard acknowledged a write: the words it held before and holds now. Called
        // after the mirror took the new words, before the page hears of the write.
        virtual void paramConfirmed (int /*index*/, const juce::uint32* /*before*/, const juce::uint32* /*after*/, int /*count*/) {}

        // A read found words other than the mirror's: the keyboard was changed by something
        // other than this editor (or the mirror never knew the words).
        virtual void paramReadDiffers (int /*index*/) {}
    };
}
