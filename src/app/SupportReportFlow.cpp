/*
 * Builds a support report from the link, the setup flow and the settings, in two asynchronous
 * steps: first a question listing what the report holds, then a save chooser whose answer goes to
 * saveTo. The sources are gathered once for the question and again in saveTo, so the saved report
 * shows the state when it is written, not when it was asked about. Both callbacks hold a weak
 * reference and stop if the flow is gone.
 */
#include "app/SupportReportFlow.h"
#include "app/AppTexts.h"
#include "app/OfflineSetup.h"
#include "app/SetupFlow.h"
#include "app/ToviDuvuApplication.h"
#include "device/MidiController.h"
#include "device/SupportReport.h"
#include "platform/MessageBoxes.h"
#include "platform/RunLog.h"
#include "platform/Wine.h"

namespace tovi
{
    namespace
    {
        // Collects what a report holds: the link, the program's name and version, whether it runs
        // under Wine, the primary display, the open file's setup only while a file is edited
        // without the keyboard, the settings as XML when there are any, and the log folder.
        support::Sources reportSources (MidiController& link, SetupFlow& setups, juce::PropertiesFile* settings)
        {
            support::Sources sources;
            sources.link = &link;
            sources.program = juce::String ("Tovi Rivi ") + ToviDuvuApplication::applicationVersion;
            sources.extraFacts.add (juce::String ("Under Wine: ") + (platform::isRunningUnderWine() ? "yes" : "no"));
            // The editor's size is the global scale factor in percent, rounded, so a factor of
            // 1.25 is written as 125 %.
            if (const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
                sources.extraFacts.add ("Display: " + display->totalArea.toString() + ", scale " + juce::String (display->scale, 2)
                                        + ", the editor's size " + juce::String (juce::roundToInt (juce::Desktop::getInstance().getGlobalScaleFactor() * 100)) + " %");
            if (setups.isEditingWithoutKeyboard())
                sources.setup = setups.getOfflineSetup().currentSetup();
            // As the editor holds them now: the file may not be written yet.
            if (settings != nullptr)
                if (const auto xml = settings->createXml ("PROPERTIES"))
                    sources.settings = xml->toString();
            sources.logFolder = RunLog::defaultFolder();
            return sources;
        }
    }

    SupportReportFlow::SupportReportFlow (MidiController& linkToReport, SetupFlow& setupFlow, std::function<juce::PropertiesFile*()> settings)
        : link (linkToReport), setups (setupFlow), getSettings (std::move (settings))
    {
    }

    void SupportReportFlow::ask()
    {
        // Gathered here only to list the report's parts in the question; saveTo gathers them
        // again.
        const auto parts = support::gather (reportSources (link, setups, getSettings()));
        boxes::show ({ boxes::Icon::question, appTexts::reportTitle(), appTexts::reportQuestion (support::listOf (parts)), true },
                     [safeThis = juce::WeakReference<SupportReportFlow> (this)] (bool ok)
        {
            // Whether the user refuses or the flow is destroyed while the box is open, nothing
            // more happens.
            if (! ok || safeThis == nullptr)
                return;

            // The chooser is kept in a member so it lives as long as its asynchronous dialog is
            // open.
            safeThis->chooser = std::make_unique<juce::FileChooser> (
                appTexts::reportChooser(),
                juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getChildFile ("Tovi report.zip"), "*.zip");
            safeThis->chooser->launchAsync (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                                                | juce::FileBrowserComponent::warnAboutOverwriting,
                                            [safeThis] (const juce::FileChooser& fc)
            {
                const auto file = fc.getResult();
                // An empty File means the chooser was cancelled; a name typed without .zip is
                // given that extension.
                if (safeThis != nullptr && file != juce::File())
                    safeThis->saveTo (file.withFileExtension ("zip"));
            });
        });
    }

    juce::Result SupportReportFlow::saveTo (const juce::File& zip)
    {
        // The user is told in a box whether or not the report was written, and the result is also
        // returned to the caller.
        const auto written = support::write (zip, support::gather (reportSources (link, setups, getSettings())));
        boxes::show (written.wasOk() ? boxes::Box { boxes::Icon::info, appTexts::reportTitle(), appTexts::reportSaved (zip.getFullPathName()) }
                                     : boxes::Box { boxes::Icon::warning, appTexts::reportTitle(), appTexts::reportNotSaved (written.getErrorMessage()) });
        return written;
    }
}
