#include "app/MainContent.h"
#include "app/AppTexts.h"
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

        // Without unsaved edits the new file replaces the open one without asking.
        if (! offlineSetup->isModified())
            return openSetupNow (file);

        // Another file in place of one with unsaved edits: the user says first.
        juce::Component::SafePointer<MainContent> safeThis (this);
        boxes::show ({ boxes::Icon::question, infoTexts::setupTitle(),
                       appTexts::openOtherQuestion (offlineSetup->getFile().getFileName(), file.getFileName()), true },
                     [safeThis, file] (bool ok)
                     {
                         // The answer is acted on from the message loop after the box's callback
                         // has returned; a refusal leaves the open file as it is.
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
        // On failure only the warning shows; the title is refreshed only after a successful open.
        if (error.isNotEmpty())
        {
            boxes::show ({ boxes::Icon::warning, infoTexts::setupTitle(), appTexts::notOpened (file.getFileName(), error) });
            return;
        }

        updateTitle();
    }

    void MainContent::setupSaved (const juce::File& file)
    {
        // Only a file being edited without a keyboard records the save, with the parameters it is
        // to hold; the title is refreshed in any case.
        if (isEditingWithoutKeyboard())
            offlineSetup->saved (file, offlineSetup->paramsToSave());
        updateTitle();
    }

    // Trims entries to the parameters the open file holds, and returns a note when edits added
    // some; with no file open nothing is removed and the note is empty.
    juce::String MainContent::keepWhatTheFileHolds (std::vector<setupfile::Entry>& entries) const
    {
        if (offlineSetup == nullptr || ! offlineSetup->isOpen())
            return {};

        const auto keep = offlineSetup->paramsToSave();
        // For example, with keep holding 3 and 7, entries for 3, 5 and 7 become 3 and 7.
        entries.erase (std::remove_if (entries.begin(), entries.end(), [&keep] (const setupfile::Entry& entry)
                                       { return std::find (keep.begin(), keep.end(), entry.index) == keep.end(); }),
                       entries.end());

        const auto added = offlineSetup->addedByEdits();
        if (added.empty())
            return {};
        // The note starts with two line breaks, which set it apart from any text before it.
        return "\n\n" + appTexts::holdsMoreParameters (offlineSetup->getFile().getFileName(), (int) added.size(), setupfile::describe (added));
    }

    void MainContent::askAboutOpenSetup()
    {
        // Cleared at once: the request is used up even when one of the checks below ends the call.
        questionWaiting = false;
        auto* link = keyboardLink.get();

        // The file stays open, edits and mark with it, until the user's answer has been
        // carried out: if the Tovi leaves meanwhile, the file's stand-in comes back.
        if (offlineSetup == nullptr || ! offlineSetup->isOpen() || fileTransferRunning || link == nullptr
             || link->getConnection() != MidiController::Connection::normal)
            return;

        // Set before the box shows, so a further call while the answer or transfer is pending
        // returns early; fileStaysOpen, keepUnsavedEdits and a written send each clear it again.
        fileTransferRunning = true;
        const auto name = offlineSetup->getFile().getFileName();
        juce::Component::SafePointer<MainContent> safeThis (this);
        boxes::show ({ boxes::Icon::question, infoTexts::setupTitle(),
                       appTexts::toviConnectedWhileOpen (name), true },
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

                // The keyboard's current setup is backed up before it is overwritten; only the
                // first outcome sends the file, while the other keeps the unsaved edits instead.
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
        // The file may have closed, or the keyboard gone, while the backup ran.
        if (! offlineSetup->isOpen() || link == nullptr || link->getConnection() != MidiController::Connection::normal)
            return fileStaysOpen();

        juce::Component::SafePointer<MainContent> safeThis (this);
        getInfoPage()->setups.sendSetup (offlineSetup->currentSetup(), offlineSetup->getFile().getFileName(), [safeThis] (bool written)
        {
            if (safeThis == nullptr)
                return;

            auto* l = safeThis->keyboardLink.get();
            // A failed send with the keyboard still connected keeps the edits in a file of their
            // own; with the keyboard gone, the file stays open.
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
                       appTexts::wentAwayFileStaysOpen (offlineSetup->getFile().getFileName(), offlineSetup->isModified()) });
        updateTitle();
    }

    void MainContent::keepUnsavedEdits()
    {
        fileTransferRunning = false;
        if (! offlineSetup->isOpen())
            return;

        const auto name = offlineSetup->getFile().getFileName();
        // A file with nothing unsaved is simply closed; there is nothing to keep.
        if (! offlineSetup->isModified())
        {
            offlineSetup->close();
            return updateTitle();
        }

        // Nothing of the file is lost: edits never saved go to a file of their own, and stay
        // in the open file until that file is written.
        const auto stamp = juce::Time::getCurrentTime().formatted ("%Y-%m-%d_%H%M%S");
        // The kept file takes the open file's name plus a year-month-day_hourminutesecond stamp,
        // inside the backups' unsaved folder; getNonexistentChildFile picks another name if that
        // one is taken.
        const auto kept = backups::unsavedFolder (getInfoPage()->setups.backupRoot).getNonexistentChildFile (
            juce::File::createLegalFileName (juce::File (name).getFileNameWithoutExtension() + "_" + stamp), ".syx", false);

        const auto written = files::writeWhole (kept, offlineSetup->currentSetup());
        // If writing fails, the file stays open with its edits and only the title is refreshed.
        if (written.failed())
        {
            boxes::show ({ boxes::Icon::warning, infoTexts::setupTitle(), appTexts::unsavedNotKept (name, written.getErrorMessage()) });
            return updateTitle();
        }

        // The library shows which firmware the kept edits were made for.
        backups::writeFacts (kept, { backups::storedWord (backups::Reason::unsavedEdits), offlineSetup->getFirmware() });
        offlineSetup->close();
        updateTitle();
        boxes::show ({ boxes::Icon::info, infoTexts::setupTitle(), appTexts::unsavedKept (name, kept.getFullPathName()) });
    }

    juce::String MainContent::getTitle() const
    {
        // The product's name and version; with a file open, the file and its firmware, and a
        // star while it holds unsaved changes.
        const auto title = juce::String (ToviDuvuApplication::applicationName) + " V" + ToviDuvuApplication::applicationVersion;
        if (offlineSetup != nullptr && offlineSetup->isOpen())
            return appTexts::titleWithFile (title, offlineSetup->getFile().getFileName(), offlineSetup->getFirmware())
                   + (offlineSetup->isModified() ? " *" : "");
        return title;
    }

    void MainContent::updateTitle()
    {
        if (auto* window = findParentComponentOfClass<juce::DocumentWindow>())
            window->setName (getTitle());
    }

    void MainContent::confirmQuit (std::function<void()> quit)
    {
        // With no setup object or nothing unsaved, quit runs at once without a question.
        if (offlineSetup == nullptr || ! offlineSetup->isModified())
            return quit();

        boxes::show ({ boxes::Icon::question, infoTexts::setupTitle(),
                       appTexts::quitQuestion (offlineSetup->getFile().getFileName()), true },
                     [quit] (bool ok)
                     {
                         // Quitting is posted to the message loop after a yes; after a no, quit is
                         // never called and the application keeps running.
                         if (ok)
                             juce::MessageManager::callAsync (quit);
                     });
    }
}
