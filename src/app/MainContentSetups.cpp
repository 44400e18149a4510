#include "app/MainContent.h"
#include "pages/info/InfoTexts.h"
#include "model/ModelTexts.h"
#include "app/ToviDuvuApplication.h"
#include "device/MidiController.h"
#include "device/PortSwitch.h"
#include "model/BackupStore.h"
#include "model/FileWriter.h"
#include "pages/info/ToviClass.h"
#include "platform/MessageBoxes.h"

#include <algorithm>

// The main window's side of a setup file edited without the keyboard: opening and saving it,
// the window title, the question when a keyboard comes, and the question before quitting.
namespace tovi
{
    bool MainContent::isEditingWithoutKeyboard() const
    {
        auto* link = keyboardLink.get();
        return offlineSetup != nullptr && offlineSetup->isOpen() && link != nullptr
               && link->getConnection() == MidiController::Connection::standIn;
    }

    void MainContent::openSetupWithoutKeyboard (const juce::File& file)
    {
        if (offlineSetup == nullptr)
            return;

        if (! offlineSetup->isModified())
            return openSetupNow (file);

        // Another file in place of one with unsaved edits: the user says first.
        juce::Component::SafePointer<MainContent> safeThis (this);
        boxes::show ({ boxes::Icon::question, infoTexts::setupTitle(),
                       "The changes to " + offlineSetup->getFile().getFileName() + " are not saved.\n\n"
                       "OK opens " + file.getFileName() + " without saving them; Cancel goes back to save them with \"Save setup...\".", true },
                     [safeThis, file] (bool ok)
                     {
                         juce::MessageManager::callAsync ([safeThis, file, ok]
                         {
                             if (safeThis != nullptr && ok)
                                 safeThis->openSetupNow (file);
                         });
                     });
    }

    void MainContent::openSetupNow (const juce::File& file)
    {
        const auto error = offlineSetup->open (file);
        if (error.isNotEmpty())
        {
            boxes::show ({ boxes::Icon::warning, infoTexts::setupTitle(),
                           "The setup file " + file.getFileName() + " could not be opened:\n\n" + error });
            return;
        }

        updateTitle();
    }

    void MainContent::setupSaved (const juce::File& file)
    {
        if (isEditingWithoutKeyboard())
            offlineSetup->saved (file, offlineSetup->paramsToSave());
        updateTitle();
    }

    juce::String MainContent::keepWhatTheFileHolds (std::vector<setupfile::Entry>& entries) const
    {
        if (offlineSetup == nullptr || ! offlineSetup->isOpen())
            return {};

        const auto keep = offlineSetup->paramsToSave();
        entries.erase (std::remove_if (entries.begin(), entries.end(), [&keep] (const setupfile::Entry& entry)
                                       { return std::find (keep.begin(), keep.end(), entry.index) == keep.end(); }),
                       entries.end());

        const auto added = offlineSetup->addedByEdits();
        if (added.empty())
            return {};
        return "\n\nBesides the parameters " + offlineSetup->getFile().getFileName() + " held, the file now holds "
               + juce::String ((int) added.size()) + (added.size() == 1 ? " parameter" : " parameters")
               + " it did not hold, because you changed them: " + setupfile::describe (added) + ".";
    }

    void MainContent::askAboutOpenSetup()
    {
        questionWaiting = false;
        auto* link = keyboardLink.get();

        // The file stays open, edits and mark with it, until the user's answer has been
        // carried out: if the Tovi leaves meanwhile, the file's stand-in comes back.
        if (offlineSetup == nullptr || ! offlineSetup->isOpen() || fileTransferRunning || link == nullptr
             || link->getConnection() != MidiController::Connection::normal)
            return;

        fileTransferRunning = true;
        const auto name = offlineSetup->getFile().getFileName();
        juce::Component::SafePointer<MainContent> safeThis (this);
        boxes::show ({ boxes::Icon::question, infoTexts::setupTitle(),
                       "A Tovi was connected while " + name + " was open.\n\nOK sends the file's setup to the Tovi, "
                       "after backing up the Tovi's own setup. Cancel leaves the Tovi as it is.", true },
                     [safeThis] (bool ok)
        {
            juce::MessageManager::callAsync ([safeThis, ok]
            {
                if (safeThis == nullptr)
                    return;
                if (! ok)
                    return safeThis->keepUnsavedEdits();

                // Gone again while the question was open: nothing to back up or to send to.
                auto* l = safeThis->keyboardLink.get();
                if (l == nullptr || l->getConnection() != MidiController::Connection::normal)
                    return safeThis->fileStaysOpen();

                safeThis->getInfoPage()->setups.backupThen (backups::Reason::fileTransfer, [safeThis]
                {
                    if (safeThis != nullptr)
                        safeThis->sendOpenSetup();
                },
                [safeThis]
                {
                    if (safeThis != nullptr)
                        safeThis->keepUnsavedEdits();
                });
            });
        });
    }

    void MainContent::sendOpenSetup()
    {
        auto* link = keyboardLink.get();
        if (! offlineSetup->isOpen() || link == nullptr || link->getConnection() != MidiController::Connection::normal)
            return fileStaysOpen();

        juce::Component::SafePointer<MainContent> safeThis (this);
        getInfoPage()->setups.sendSetup (offlineSetup->currentSetup(), offlineSetup->getFile().getFileName(), [safeThis] (bool written)
        {
            if (safeThis == nullptr)
                return;

            auto* l = safeThis->keyboardLink.get();
            if (written)
            {
                // The Tovi holds the file's setup now, edits included.
                safeThis->fileTransferRunning = false;
                safeThis->offlineSetup->close();
                safeThis->updateTitle();
            }
            else if (l != nullptr && l->getConnection() == MidiController::Connection::normal)
                safeThis->keepUnsavedEdits();
            else
                safeThis->fileStaysOpen();
        });
    }

    void MainContent::fileStaysOpen()
    {
        fileTransferRunning = false;
        if (! offlineSetup->isOpen())
            return;

        boxes::show ({ boxes::Icon::warning, infoTexts::setupTitle(),
                       "The Tovi went away before the setup of " + offlineSetup->getFile().getFileName()
                         + " was written to it. The file stays open" + (offlineSetup->isModified() ? ", with its unsaved changes." : ".") });
        updateTitle();
    }

    void MainContent::keepUnsavedEdits()
    {
        fileTransferRunning = false;
        if (! offlineSetup->isOpen())
            return;

        const auto name = offlineSetup->getFile().getFileName();
        if (! offlineSetup->isModified())
        {
            offlineSetup->close();
            return updateTitle();
        }

        // Nothing of the file is lost: edits never saved go to a file of their own, and stay
        // in the open file until that file is written.
        const auto stamp = juce::Time::getCurrentTime().formatted ("%Y-%m-%d_%H%M%S");
        const auto kept = backups::unsavedFolder (getInfoPage()->setups.backupRoot).getNonexistentChildFile (
            juce::File::createLegalFileName (juce::File (name).getFileNameWithoutExtension() + "_" + stamp), ".syx", false);

        const auto written = files::writeWhole (kept, offlineSetup->currentSetup());
        if (written.failed())
        {
            boxes::show ({ boxes::Icon::warning, infoTexts::setupTitle(),
                           "The unsaved changes to " + name + " could not be kept:\n\n" + written.getErrorMessage()
                             + "\n\nThey stay in the open file: unplug the Tovi, then save them with \"Save setup...\"." });
            return updateTitle();
        }

        // The library shows which firmware the kept edits were made for.
        backups::writeFacts (kept, { backups::storedWord (backups::Reason::unsavedEdits), offlineSetup->getFirmware() });
        offlineSetup->close();
        updateTitle();
        boxes::show ({ boxes::Icon::info, infoTexts::setupTitle(),
                       "The unsaved changes to " + name + " were kept in " + kept.getFullPathName() });
    }

    juce::String MainContent::getTitle() const
    {
        juce::String title = juce::String (ToviDuvuApplication::applicationName) + " V" + ToviDuvuApplication::applicationVersion;
        if (offlineSetup != nullptr && offlineSetup->isOpen())
            title << " - " << offlineSetup->getFile().getFileName() << " (firmware " << offlineSetup->getFirmware() << ")"
                  << (offlineSetup->isModified() ? " *" : "");
        return title;
    }

    void MainContent::updateTitle()
    {
        if (auto* window = findParentComponentOfClass<juce::DocumentWindow>())
            window->setName (getTitle());
    }

    void MainContent::confirmQuit (std::function<void()> quit)
    {
        if (offlineSetup == nullptr || ! offlineSetup->isModified())
            return quit();

        boxes::show ({ boxes::Icon::question, infoTexts::setupTitle(),
                       "The changes to " + offlineSetup->getFile().getFileName() + " are not saved.\n\n"
                       "OK closes the editor without saving them; Cancel goes back to save them with \"Save setup...\".", true },
                     [quit] (bool ok)
                     {
                         if (ok)
                             juce::MessageManager::callAsync (quit);
                     });
    }
}
