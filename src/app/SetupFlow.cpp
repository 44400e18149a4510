/*
 * Handles a setup file opened for editing without a keyboard alongside the connected keyboard, and
 * keeps the window title in step with both. Opening, saving and acknowledged writes change the
 * file's state and title. When a keyboard connects while a file is open, connectionChanged asks
 * the owner for an idle link, and linkIdle then asks the user whether the keyboard should take the
 * file's setup. A yes backs the keyboard up, sends the setup and closes the file. A no, a failed
 * backup or a failed send with the keyboard still present saves the unsaved edits to a file of
 * their own. If the keyboard leaves meanwhile, the file stays open. fileTransferRunning keeps a
 * second question from starting while one is under way.
 */
#include "app/SetupFlow.h"
#include "EditorVersion.h"
#include "app/AppTexts.h"
#include "device/MidiController.h"
#include "device/PortSwitch.h"
#include "model/BackupStore.h"
#include "model/FileWriter.h"
#include "pages/info/InfoTexts.h"
#include "pages/info/NameTovi.h"
#include "pages/info/SetupsAndBackups.h"
#include "platform/MessageBoxes.h"

#include <algorithm>

namespace tovi
{
    SetupFlow::SetupFlow (MidiController& linkToUse, SetupsAndBackups& setupsToUse, juce::Component& windowContent,
                          std::function<void()> askForIdleLink)
        : link (linkToUse), setups (setupsToUse), content (windowContent),
          callWhenLinkIdle (std::move (askForIdleLink)), offlineSetup (link.getPortSwitch())
    {
        setups.keyboardNaming().addChangeListener (this);
    }

    // The information page, whose names these are, outlives the flow.
    SetupFlow::~SetupFlow()
    {
        setups.keyboardNaming().removeChangeListener (this);
    }

    bool SetupFlow::keyboardConnected() const
    {
        return link.getConnection() == MidiController::Connection::normal;
    }

    bool SetupFlow::isEditingWithoutKeyboard() const
    {
        return offlineSetup.isOpen() && link.getConnection() == MidiController::Connection::standIn;
    }

    void SetupFlow::open (const juce::File& file)
    {
        // Without unsaved edits the other file opens at once, with no question.
        if (! offlineSetup.isModified())
            return openNow (file);

        // Another file in place of one with unsaved edits: the user says first.
        boxes::show ({ boxes::Icon::question, infoTexts::setupTitle(),
                       appTexts::openOtherQuestion (offlineSetup.getFile().getFileName(), file.getFileName()), true },
                     [safeThis = juce::WeakReference<SetupFlow> (this), file] (bool ok)
                     {
                         // Deferring openNow lets the message box finish closing before the file
                         // is replaced.
                         juce::MessageManager::callAsync ([safeThis, file, ok]
                         {
                             if (safeThis != nullptr && ok)
                                 safeThis->openNow (file);
                         });
                     });
    }

    void SetupFlow::openNow (const juce::File& file)
    {
        // An empty error text means the file opened.
        const auto error = offlineSetup.open (file);
        if (error.isNotEmpty())
        {
            boxes::show ({ boxes::Icon::warning, infoTexts::setupTitle(), appTexts::notOpened (file.getFileName(), error) });
            return;
        }

        updateTitle();
    }

    void SetupFlow::saved (const juce::File& file)
    {
        // The saved file becomes the open file's state only while editing without a keyboard. The
        // title is refreshed in either case.
        if (isEditingWithoutKeyboard())
            offlineSetup.saved (file, offlineSetup.paramsToSave());
        updateTitle();
    }

    juce::String SetupFlow::keepWhatTheFileHolds (std::vector<setupfile::Entry>& entries) const
    {
        if (! offlineSetup.isOpen())
            return {};

        const auto keep = offlineSetup.paramsToSave();
        // Keeps only the entries the open file saves. Example: with a keep list of {1, 4}, entries
        // with indices 1, 2 and 4 lose index 2.
        entries.erase (std::remove_if (entries.begin(), entries.end(), [&keep] (const setupfile::Entry& entry)
                                       { return std::find (keep.begin(), keep.end(), entry.index) == keep.end(); }),
                       entries.end());

        const auto added = offlineSetup.addedByEdits();
        // The returned text is extra wording for a message, empty when no file is open or when
        // edits added no parameters.
        if (added.empty())
            return {};
        return "\n\n" + appTexts::holdsMoreParameters (offlineSetup.getFile().getFileName(), (int) added.size(), setupfile::describe (added));
    }

    void SetupFlow::writeAcknowledged (const juce::uint32* before, const juce::uint32* after, int count)
    {
        // A null before array means nothing to compare. Only a write that changed at least one of
        // the count words marks the file modified.
        if (isEditingWithoutKeyboard() && before != nullptr && ! std::equal (before, before + count, after))
        {
            offlineSetup.markModified();
            updateTitle();
        }
    }

    void SetupFlow::connectionChanged()
    {
        // A Tovi came while a file was edited without it: once it has been read, the user
        // says whether it takes the file's setup.
        if (keyboardConnected() && offlineSetup.isOpen() && ! fileTransferRunning)
        {
            // The question waits until linkIdle, after the keyboard has been read.
            questionWaiting = true;
            callWhenLinkIdle();
        }
        updateTitle();
    }

    void SetupFlow::linkIdle()
    {
        if (questionWaiting)
            askAboutOpenSetup();
    }

    void SetupFlow::askAboutOpenSetup()
    {
        // Cleared first, so repeated idle calls ask only once.
        questionWaiting = false;

        // The file stays open, edits and mark with it, until the user's answer has been
        // carried out: if the Tovi leaves meanwhile, the file's stand-in comes back.
        if (! offlineSetup.isOpen() || fileTransferRunning || ! keyboardConnected())
            return;

        // Set before the question, so a connection change while it is open does not queue another.
        fileTransferRunning = true;
        const auto name = offlineSetup.getFile().getFileName();
        boxes::show ({ boxes::Icon::question, infoTexts::setupTitle(),
                       appTexts::toviConnectedWhileOpen (name), true },
                     [safeThis = juce::WeakReference<SetupFlow> (this)] (bool ok)
        {
            // Deferred so the next step runs after the message box callback has returned.
            juce::MessageManager::callAsync ([safeThis, ok]
            {
                if (safeThis == nullptr)
                    return;
                if (! ok)
                    return safeThis->keepUnsavedEdits();

                // Gone again while the question was open: nothing to back up or to send to.
                if (! safeThis->keyboardConnected())
                    return safeThis->fileStaysOpen();

                // A successful backup goes on to send the setup. A failed backup keeps the edits
                // in a file instead.
                safeThis->setups.backupThen (backups::Reason::fileTransfer, [safeThis]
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

    void SetupFlow::sendOpenSetup()
    {
        // The keyboard may have left during the backup.
        if (! offlineSetup.isOpen() || ! keyboardConnected())
            return fileStaysOpen();

        setups.sendSetup (offlineSetup.currentSetup(), offlineSetup.getFile().getFileName(),
                          [safeThis = juce::WeakReference<SetupFlow> (this)] (bool written)
        {
            if (safeThis == nullptr)
                return;

            if (written)
            {
                // The Tovi holds the file's setup now, edits included.
                safeThis->fileTransferRunning = false;
                safeThis->offlineSetup.close();
                safeThis->updateTitle();
            }
            else if (safeThis->keyboardConnected())
                safeThis->keepUnsavedEdits();
            else
                safeThis->fileStaysOpen();
        });
    }

    void SetupFlow::fileStaysOpen()
    {
        // The flag is reset even when no file is open, so a later connection can ask again.
        fileTransferRunning = false;
        if (! offlineSetup.isOpen())
            return;

        boxes::show ({ boxes::Icon::warning, infoTexts::setupTitle(),
                       appTexts::wentAwayFileStaysOpen (offlineSetup.getFile().getFileName(), offlineSetup.isModified()) });
        updateTitle();
    }

    void SetupFlow::keepUnsavedEdits()
    {
        fileTransferRunning = false;
        if (! offlineSetup.isOpen())
            return;

        const auto name = offlineSetup.getFile().getFileName();
        // An unmodified file has nothing to keep and just closes.
        if (! offlineSetup.isModified())
        {
            offlineSetup.close();
            return updateTitle();
        }

        // Nothing of the file is lost: edits never saved go to a file of their own, and stay
        // in the open file until that file is written.
        const auto stamp = juce::Time::getCurrentTime().formatted ("%Y-%m-%d_%H%M%S");
        // The file is named after the setup's base name, an underscore and the current time, with
        // a .syx extension in the unsaved folder under the backup root. getNonexistentChildFile
        // picks another name if one already exists.
        const auto kept = backups::unsavedFolder (setups.backupRoot).getNonexistentChildFile (
            juce::File::createLegalFileName (juce::File (name).getFileNameWithoutExtension() + "_" + stamp), ".syx", false);

        const auto written = files::writeWhole (kept, offlineSetup.currentSetup());
        // If the write fails, the file stays open with its edits, so nothing is lost.
        if (written.failed())
        {
            boxes::show ({ boxes::Icon::warning, infoTexts::setupTitle(), appTexts::unsavedNotKept (name, written.getErrorMessage()) });
            return updateTitle();
        }

        // The library shows which firmware the kept edits were made for.
        backups::writeFacts (kept, { backups::storedWord (backups::Reason::unsavedEdits), offlineSetup.getFirmware() });
        offlineSetup.close();
        updateTitle();
        boxes::show ({ boxes::Icon::info, infoTexts::setupTitle(), appTexts::unsavedKept (name, kept.getFullPathName()) });
    }

    juce::String SetupFlow::getTitle() const
    {
        // The product's name and version; with a file open, the file and its firmware, and a
        // star while it holds unsaved changes.
        const auto title = juce::String (editorName) + " V" + editorVersion;
        // With a modified file open, the title is the file's title plus " *".
        if (offlineSetup.isOpen())
            return appTexts::titleWithFile (title, offlineSetup.getFile().getFileName(), offlineSetup.getFirmware())
                   + (offlineSetup.isModified() ? " *" : "");

        auto& naming = setups.keyboardNaming();
        const auto serial = naming.connectedSerial();
        // Without a connected serial, the title is just the editor's name and version.
        return serial.isEmpty() ? title : appTexts::titleWithKeyboard (title, naming.names().displayName (serial));
    }

    void SetupFlow::updateTitle()
    {
        // Without a parent DocumentWindow the title is left unchanged.
        if (auto* window = content.findParentComponentOfClass<juce::DocumentWindow>())
            window->setName (getTitle());
    }

    void SetupFlow::confirmQuit (std::function<void()> quit)
    {
        // With no unsaved edits, quit runs at once.
        if (! offlineSetup.isModified())
            return quit();

        boxes::show ({ boxes::Icon::question, infoTexts::setupTitle(),
                       appTexts::quitQuestion (offlineSetup.getFile().getFileName()), true },
                     [quit] (bool ok)
                     {
                         // A no leaves the application running; a yes quits after the message box
                         // has closed.
                         if (ok)
                             juce::MessageManager::callAsync (quit);
                     });
    }
}
