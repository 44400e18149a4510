#pragma once

#include "device/PageLink.h"
#include "model/BackupStore.h"
#include "model/SetupFile.h"

#include <juce_data_structures/juce_data_structures.h>

#include <functional>
#include <vector>

namespace tovi
{
    // What a page may ask of the others, through the window that holds them all. A page
    // reaches another page only through these operations, never through its widgets; the
    // main content implements them. Each runs on the thread of its caller: the velocity and
    // assignments operations are also reached from reply handlers, under the message-manager
    // lock.
    class PageHost
    {
    public:
        virtual ~PageHost() = default;

        // The keyboard link as a page sees it, and as the information page drives it; null
        // once the link has gone (while the window closes).
        virtual PageLink* getLink() const = 0;
        virtual KeyboardLink* getKeyboardLink() const = 0;

        // The assignments page.
        // True while "Global velocity curves" is on.
        virtual bool isGlobalCurveOn() const = 0;
        // Every key takes the curve; returns the parameters to write.
        virtual std::vector<int> applyCurveToAllKeys (int curve) = 0;
        // The range slider follows the selected curve's output range.
        virtual void showCurveRange() = 0;

        // The velocity page.
        // The on/off curve's threshold as the velocity page shows it.
        virtual int getOnOffValue() const = 0;
        // The lowest and the highest output of a curve as the velocity page holds it.
        virtual int getCurveMinimum (int curve) const = 0;
        virtual int getCurveMaximum (int curve) const = 0;
        // Shows a curve on the velocity page's selector, sending nothing.
        virtual void selectCurveSilently (int curve) = 0;
        // After the assignments were reset with "Global velocity curves" on: the linear curve shows.
        virtual void showLinearGlobalCurve() = 0;

        // After a factory reset: the assignments, sensitivity and velocity pages show the
        // factory state; nothing is written.
        virtual void showFactoryStateOnPages() = 0;

        // The information page: backs the keyboard's setup up, then runs `next`; `notStarted`
        // runs instead when the action is refused or the user chooses not to go on. `action`
        // is what the backup is made before: the user is told of it, and the backup named after it.
        virtual void backUpSetupThen (backups::Reason action, std::function<void()> next,
                                      std::function<void()> notStarted) = 0;

        // A setup file edited without the keyboard: open one (when no Tovi is connected),
        // whether the connected keyboard is that file's stand-in, and a setup just saved.
        virtual void openSetupWithoutKeyboard (const juce::File& file) = 0;
        virtual bool isEditingWithoutKeyboard() const = 0;
        virtual void setupSaved (const juce::File& file) = 0;
        // Saving while a setup file is edited without the keyboard: leaves in `entries` (the
        // stand-in's every parameter) only those the file held and those edited since it was
        // opened; returns what to tell the user about parameters the file gains, else nothing.
        virtual juce::String keepWhatTheFileHolds (std::vector<setupfile::Entry>& entries) const = 0;

        // Comparing setups: the information page's "Compare..." asks for the files; the view
        // compares file `a` with file `b`, or, with no `b`, with the keyboard (or the setup open
        // for editing). Nothing happens where no window can show it.
        virtual void chooseSetupsToCompare() {}
        virtual void showCompare (const juce::File& a, const juce::File& b = {})      { juce::ignoreUnused (a, b); }

        // The library of setups and backups, in a window of its own.
        virtual void showLibrary() {}

        // What goes to the Tovi and comes from it, in a window of its own.
        virtual void showMidiMonitor() {}

        // "Save a report for support...": shows what the report holds, then asks where to save it.
        virtual void saveSupportReport() {}

        // "Choose the Tovi's ports...": every port the system lists, to pick the Tovi's by hand.
        virtual void chooseTovisPorts() {}

        // "Connect again" after the Tovi was released for other programs: the window first
        // takes the ports lock back; with no window the link connects again at once.
        virtual void connectAgain()
        {
            if (auto* link = getKeyboardLink())
                link->connectAgain();
        }

        // For the information page: the update server's base URL, the settings file, a fresh
        // start of the online check, and the window's reaction to a changed connection.
        virtual juce::String updateServerBaseUrl() const = 0;
        virtual juce::PropertiesFile* getSettings() const = 0;
        virtual void resetOnlineCheck() = 0;
        virtual void updateConnectionState() = 0;
    };
}
