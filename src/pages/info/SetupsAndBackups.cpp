/*
 * Saves and loads keyboard setups as .syx files, and backs the setup up before a factory reset or
 * an upgrade. Saving and backing up both go through readSetup: it has the link read the whole
 * keyboard, then builds a file from the edited words on the message loop. Loading parses a file,
 * plans its writes, sends them as one list and reads everything back. The chooser, the backup
 * flags, lastBackup and pendingRestore are shared between chooser callbacks, backupThen and
 * offerRestore. Asynchronous steps hold a SafePointer to the page and stop when it has gone, and
 * chosen folders are remembered in the host's settings.
 */
#include "pages/info/SetupsAndBackups.h"
#include "pages/info/InfoTexts.h"
#include "pages/info/ToviClass.h"
#include "pages/PageHost.h"
#include "model/SysExCodec.h"
#include "pages/PageStyle.h"
#include "model/ReadOrder.h"
#include "model/SetupFile.h"
#include "model/BackupStore.h"
#include "model/FileWriter.h"

#include <map>

namespace tovi
{
    SetupsAndBackups::SetupsAndBackups (ToviClass& owner, PageHost* host) : page (owner), pageHost (host)
    {
        // loadSetupFrom compares a file's folder with this root, so opening a backup never becomes
        // the remembered setups folder.
        backupRoot = backups::defaultRoot();
    }

    // Runs once the link is idle after the user accepted a restore. A keyboard in normal mode
    // takes the file; in any other state the user is told to load it later and is given its full
    // path.
    void SetupsAndBackups::restorePending()
    {
        auto* link = page.keyboardLink();
        if (link != nullptr && link->getConnection() == KeyboardLink::Connection::normal)
            loadSetupFrom (pendingRestore);
        else
            showSetupBox (boxes::Icon::warning, infoTexts::notConnectedLoadLater (pendingRestore.getFullPathName()));
    }

    SetupsAndBackups::~SetupsAndBackups() = default;

    NameTovi& SetupsAndBackups::keyboardNaming() const
    {
        // The same NameTovi the chooser titles and the backup questions use to say which keyboard
        // is meant.
        return page.naming;
    }

    void SetupsAndBackups::showSetupBox (boxes::Icon icon, const juce::String& text)
    {
        boxes::show ({ icon, infoTexts::setupTitle(), text });
    }

    juce::File SetupsAndBackups::setupsFolder (bool create) const
    {
        // The remembered folder wins only when it is an absolute path to an existing directory. A
        // relative path, or one whose folder was deleted, falls through to the page's own folder
        // under the documents directory.
        auto* settings = pageHost != nullptr ? pageHost->getSettings() : nullptr;
        const auto remembered = settings != nullptr ? settings->getValue (ToviClass::setupFolderKey) : juce::String();
        if (juce::File::isAbsolutePath (remembered) && juce::File (remembered).isDirectory())
            return juce::File (remembered);

        const auto own = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory)
                             .getChildFile ("Tovi Rivi").getChildFile ("Setups");
        // Where it cannot be made, the chooser opens where it always did.
        if (create && ! own.isDirectory() && own.createDirectory().failed())
            return lastFolder (ToviClass::setupFolderKey);
        return own;
    }

    // The chooser is kept in setupChooser so it outlives this call while its asynchronous dialog
    // is open.
    void SetupsAndBackups::chooseSetupFile (bool forSaving)
    {
        // The library lists the setups folder, so the chooser starts there.
        const auto start = setupsFolder (true);
        // Loading says which Tovi it writes to once the user knows more than one.
        const auto tovi = page.naming.whichTovi();
        // With one known Tovi, whichTovi is empty and the plain load title is used; once it names
        // one, the title says which Tovi will be written.
        const auto title = forSaving ? infoTexts::saveSetupChooser()
                         : tovi.isEmpty() ? infoTexts::loadSetupChooser() : infoTexts::loadSetupChooserFor (tovi);
        setupChooser = std::make_unique<juce::FileChooser> (title,
                                                            forSaving ? start.getChildFile ("Tovi setup.syx") : start, "*.syx");
        const auto chooserFlags = juce::FileBrowserComponent::canSelectFiles
                         | (forSaving ? juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::warnAboutOverwriting
                                      : juce::FileBrowserComponent::openMode);

        juce::Component::SafePointer<ToviClass> safePage (&page);
        setupChooser->launchAsync (chooserFlags, [safePage, forSaving] (const juce::FileChooser& chooser)
        {
            const auto file = chooser.getResult();
            // An empty result means the user cancelled; a page destroyed while the dialog was open
            // also ends it here.
            if (safePage == nullptr || file == juce::File())
                return;

            // Saving forces the extension, so a typed "stage" is written as "stage.syx".
            if (forSaving)
                safePage->setups.saveSetupTo (file.withFileExtension ("syx"));
            else
                safePage->setups.loadSetupFrom (file);
        });
    }

    void SetupsAndBackups::readSetup (std::function<void (int, const juce::MemoryBlock&, const juce::String&)> done)
    {
        auto* link = page.keyboardLink();
        // The list of parameters to read depends on the connected firmware version. The same list
        // is captured below and used to gather the entries.
        const auto list = readorder::wholeKeyboard (link->getIdentity().firmwareVersion);
        juce::Component::SafePointer<ToviClass> safePage (&page);

        // The setup is gathered afterwards, from the message loop, once the link has ended
        // the list.
        link->startReadList (list, [safePage, list, done] (int code)
        {
            // The list callback only posts to the message loop, so `done` runs on the message
            // thread after the link has finished with the list.
            juce::MessageManager::callAsync ([safePage, list, done, code]
            {
                auto* l = (safePage != nullptr ? safePage->keyboardLink() : nullptr);
                // With the page or the link gone, `done` is not called at all.
                if (safePage == nullptr || l == nullptr)
                    return;
                // A failed read hands `done` its code with empty bytes and an empty note.
                if (code != 0)
                    return done (code, {}, {});

                // The words being edited: what was just read, and any edit made since.
                const auto& state = l->getDeviceState();
                std::vector<setupfile::Entry> entries;
                // Only indices for which the state holds edited words become entries, each copying
                // getWordCount(index) words. An index with nothing edited is left out of the file.
                for (int index : list)
                    if (const auto* words = state.getEdited (index))
                        entries.push_back ({ index, std::vector<juce::uint32> (words, words + params::getWordCount (index)) });

                // A file edited without the keyboard keeps to what it held and what was edited.
                juce::String note;
                if (auto* host = safePage->setups.pageHost; host != nullptr && host->isEditingWithoutKeyboard())
                    note = host->keepWhatTheFileHolds (entries);
                // The note reaches the caller unchanged; saveSetupTo appends it to the
                // confirmation, and backupThen ignores it.
                done (0, setupfile::build (entries), note);
            });
        });
    }

    // Used when the setups folder cannot be created and as the start for other choosers; the
    // settings value must again be absolute and an existing folder.
    juce::File SetupsAndBackups::lastFolder (const char* key) const
    {
        // A fresh account may have no documents folder yet: the chooser then opens at home.
        auto documents = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
        if (! documents.isDirectory())
            documents = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
        auto* settings = pageHost != nullptr ? pageHost->getSettings() : nullptr;
        if (settings == nullptr)
            return documents;

        const auto remembered = settings->getValue (key);
        if (! juce::File::isAbsolutePath (remembered) || ! juce::File (remembered).isDirectory())
            return documents;
        return juce::File (remembered);
    }

    void SetupsAndBackups::rememberFolder (const char* key, const juce::File& file)
    {
        // Stores the file's parent, so saving to /a/b/x.syx remembers /a/b. Nothing is stored
        // without settings.
        if (auto* settings = pageHost != nullptr ? pageHost->getSettings() : nullptr)
            settings->setValue (key, file.getParentDirectory().getFullPathName());
    }

    void SetupsAndBackups::saveSetupTo (const juce::File& file)
    {
        // The folder is remembered before the connection check, so even a refused save moves the
        // next chooser's start.
        rememberFolder (ToviClass::setupFolderKey, file);
        auto* link = page.keyboardLink();
        using Connection = KeyboardLink::Connection;
        const auto connection = link != nullptr ? link->getConnection() : Connection::none;
        if ((connection != Connection::normal && connection != Connection::standIn) || link->isBusy())
        {
            showSetupBox (boxes::Icon::warning, infoTexts::saveNeedsIdleTovi());
            return;
        }

        juce::Component::SafePointer<ToviClass> safePage (&page);
        // Three outcomes: the read failed, the whole file was written, or the write failed with
        // the writer's error message.
        readSetup ([file, safePage] (int code, const juce::MemoryBlock& bytes, const juce::String& note)
        {
            if (code != 0)
            {
                showSetupBox (boxes::Icon::warning, infoTexts::notSavedNotRead());
            }
            else if (const auto written = files::writeWhole (file, bytes); written.wasOk())
            {
                // Only a successful write is reported to the host, and only while the page and its
                // host are still there.
                if (safePage != nullptr && safePage->setups.pageHost != nullptr)
                    safePage->setups.pageHost->setupSaved (file);
                showSetupBox (boxes::Icon::info, infoTexts::savedTo (file.getFullPathName()) + note);
            }
            else
                showSetupBox (boxes::Icon::warning, infoTexts::notSaved (written.getErrorMessage()));
        });
    }

    void SetupsAndBackups::backupThen (backups::Reason action, std::function<void()> next, std::function<void()> notStarted)
    {
        auto* link = page.keyboardLink();

        // One action at a time: what comes while a backup is being read is refused, visibly.
        if (backupRunning)
        {
            // The text names both the refused action and the one being backed up. The status line
            // shows only its first line, in red, and the box shows it whole.
            const auto text = infoTexts::notStartedWhileBackingUp (action, backupAction);
            page.setStatus (text.upToFirstOccurrenceOf ("\n", false, false), style::errorRed.getARGB());
            page.statusLine.setVisible (true);
            boxes::show ({ boxes::Icon::warning, infoTexts::errorTitle(), text });
            if (notStarted)
                notStarted();
            return;
        }

        // A keyboard in its boot loader has no setup to save; the backup made before it got
        // there stays the one to offer.
        if (link == nullptr || ! link->isConnectedNormal())
            return next();

        // Past this point a backup is under way. Clearing lastBackup keeps a failed backup from
        // offering an older file. backupRunning refuses further actions, and the action buttons
        // are disabled.
        lastBackup = juce::File();
        backupRunning = true;
        backupAction = action;
        page.disableActions();
        // The serial is captured so that a different keyboard plugged in during the wait is not
        // backed up in its place.
        const auto serial = link->getIdentity().serial;
        // The facts stored with the backup are the action's stored word and the firmware version
        // in its display format.
        const backups::Facts facts { backups::storedWord (action), DeviceIdentity::formatVersion (link->getIdentity().firmwareVersion) };
        juce::Component::SafePointer<ToviClass> safePage (&page);

        // What the link is doing now (an undo's writes, a read-all) ends first: the backup
        // holds what the keyboard holds once it is idle, and the action comes after it.
        if (link->isBusy() || link->getNumWaitingRequests() > 0)
        {
            // The link itself calls back, so it is still there.
            link->callWhenIdle ([link, safePage, serial, action, next, notStarted]
            {
                if (safePage == nullptr)
                    return;

                auto& setups = safePage->setups;
                // Cleared before re-entering, otherwise the recursive backupThen would find
                // backupRunning set and refuse itself as a second action.
                setups.backupRunning = false;
                // The same keyboard, still in normal mode: backupThen starts over and now reads
                // the setup, or waits again if the link took new work meanwhile.
                if (link->isConnectedNormal() && link->getIdentity().serial == serial)
                    return setups.backupThen (action, next, notStarted);

                // The keyboard went while it was busy: nothing was backed up, nothing is done.
                safePage->updateActionButtons();
                showSetupBox (boxes::Icon::warning, infoTexts::notStartedKeyboardLeft (action));
                if (notStarted)
                    notStarted();
            });
            return;
        }

        readSetup ([safePage, serial, facts, next, notStarted, action] (int code, const juce::MemoryBlock& bytes, const juce::String&)
        {
            if (safePage == nullptr)
                return;

            // Cleared on every result, so a failed backup does not leave later actions refused.
            safePage->setups.backupRunning = false;
            backups::Saved saved;
            // A failed read produces no file, only the error text shown in the question below.
            if (code != 0)
                saved.error = infoTexts::notReadForBackup();
            else
                saved = backups::save (safePage->setups.backupRoot, serial, bytes, juce::Time::getCurrentTime(), facts);

            auto* settings = safePage->setups.pageHost != nullptr ? safePage->setups.pageHost->getSettings() : nullptr;
            if (settings != nullptr)
            {
                // The path is kept in the settings only after a successful upgrade backup, so
                // offerRestore can find it after the upgrade. Any other outcome removes an older
                // path.
                if (saved.ok() && action == backups::Reason::upgrade)
                    settings->setValue (ToviClass::restoreKey, saved.file.getFullPathName());
                else
                    settings->removeValue (ToviClass::restoreKey);
            }

            if (saved.ok())
            {
                // lastBackup is what offerRestore proposes after a reset.
                safePage->setups.lastBackup = saved.file;
                return next();
            }

            // Never blocks the reset: the user is told and decides.
            boxes::show ({ boxes::Icon::warning, infoTexts::setupTitle(), safePage->naming.aboutConnectedTovi (infoTexts::backupFailedGoOn (action, saved.error)), true },
                         [safePage, next, notStarted] (bool ok)
                         {
                             // The answer is handled from the message loop. OK runs the action
                             // without a backup; any other answer re-enables the buttons and runs
                             // notStarted.
                             juce::MessageManager::callAsync ([safePage, next, notStarted, ok]
                             {
                                 if (safePage == nullptr)
                                     return;
                                 if (ok)
                                     return next();

                                 safePage->updateActionButtons();
                                 if (notStarted)
                                     notStarted();
                             });
                         });
        });
    }

    void SetupsAndBackups::offerRestore()
    {
        // std::exchange takes the file and clears lastBackup, so the same backup is offered only
        // once.
        auto file = std::exchange (lastBackup, juce::File());

        if (auto* settings = pageHost != nullptr ? pageHost->getSettings() : nullptr)
        {
            // Only a backup of this very keyboard, still on disk, is offered.
            const auto stored = settings->getValue (ToviClass::restoreKey);
            const auto* link = page.keyboardLink();
            // The stored path is used only when no backup was made in this session. It must be
            // absolute, still exist as a file, and sit in a folder named after the connected
            // keyboard's serial.
            if (file == juce::File() && juce::File::isAbsolutePath (stored) && link != nullptr
                 && juce::File (stored).existsAsFile() && juce::File (stored).getParentDirectory().getFileName() == link->getIdentity().serial)
                file = juce::File (stored);
            // The key is removed whether or not it was used, so a kept path is offered at most
            // once.
            settings->removeValue (ToviClass::restoreKey);
        }

        if (file == juce::File())
            return;

        juce::Component::SafePointer<ToviClass> safePage (&page);
        boxes::show ({ boxes::Icon::question, infoTexts::setupTitle(), infoTexts::restoreQuestion (file.getFullPathName()), true },
                     [safePage, file] (bool ok)
                     {
                         juce::MessageManager::callAsync ([safePage, file, ok]
                         {
                             if (safePage == nullptr || ! ok)
                                 return;
                             // Loaded once the read-back of the reset keyboard is done.
                             safePage->setups.pendingRestore = file;
                             if (auto* link = (safePage != nullptr ? safePage->keyboardLink() : nullptr))
                                 link->callWhenIdle ([safePage]
                                 {
                                     if (safePage != nullptr)
                                         safePage->setups.restorePending();
                                 });
                             else
                                 safePage->setups.restorePending();
                         });
                     });
    }

    void SetupsAndBackups::loadSetupFrom (const juce::File& file)
    {
        // A file in a folder directly under backupRoot, such as <root>/<serial>/x.syx, is not
        // remembered; a file in any other folder becomes the setups folder.
        if (file.getParentDirectory() != backupRoot.getChildFile (file.getParentDirectory().getFileName()))
            rememberFolder (ToviClass::setupFolderKey, file);
        auto* link = page.keyboardLink();
        using Connection = KeyboardLink::Connection;
        const auto connection = link != nullptr ? link->getConnection() : Connection::none;

        // While the Tovi is released the link looks for no ports, a file's stand-in included.
        if (link != nullptr && link->isReleased())
        {
            showSetupBox (boxes::Icon::warning, infoTexts::releasedConnectFirst());
            return;
        }

        // Without a keyboard, or while a file's stand-in stands for it, the file opens for
        // editing on its own.
        const auto opensFile = connection == Connection::standIn
                               || (connection == Connection::none && link != nullptr && ! link->isUpgradeInProgress());
        if (opensFile && pageHost != nullptr)
            return pageHost->openSetupWithoutKeyboard (file);

        // Only a Tovi in normal mode with an idle link is written; a boot loader, a busy link or a
        // missing link gets the warning.
        if (connection != Connection::normal || link->isBusy())
        {
            showSetupBox (boxes::Icon::warning, infoTexts::loadNeedsIdleTovi());
            return;
        }

        // The file is read against the connected firmware version, and its file name is used in
        // any message about it.
        writeSetup (setupfile::load (file, link->getIdentity().firmwareVersion), file.getFileName(), {});
    }

    // Unlike loadSetupFrom, no file is ever opened for editing here: without a keyboard in normal
    // mode `done` hears false and the user sees no box.
    void SetupsAndBackups::sendSetup (const juce::MemoryBlock& setup, const juce::String& name, Sent done)
    {
        auto* link = page.keyboardLink();
        if (link == nullptr || link->getConnection() != KeyboardLink::Connection::normal)
        {
            if (done)
                done (false);
            return;
        }

        writeSetup (setupfile::parse (setup.getData(), setup.getSize(), link->getIdentity().firmwareVersion), name, std::move (done));
    }

    void SetupsAndBackups::writeSetup (const setupfile::Parsed& parsed, const juce::String& name, Sent done)
    {
        // A setup that failed its check is refused before the first write; the user sees why and
        // `done` hears false.
        if (! parsed.ok())
        {
            showSetupBox (boxes::Icon::warning, infoTexts::fileNotLoaded (name, parsed.error));
            if (done)
                done (false);
            return;
        }

        // Skipped entries are reported in a box, but the remaining entries are still written.
        const auto skippedText = setupfile::skippedText (parsed.skipped);
        if (skippedText.isNotEmpty())
            showSetupBox (boxes::Icon::info, skippedText);

        // planWrites gives the order of the indices and their words; the link writes them as one
        // list.
        auto plan = setupfile::planWrites (parsed.entries);

        juce::Component::SafePointer<ToviClass> safePage (&page);
        page.keyboardLink()->startWriteList (plan.order, std::move (plan.words), [safePage, done] (int code)
        {
            // A list that failed part-way is read back by the link already: its read-back
            // waits behind this completion, so it is seen here, before it can have ended.
            auto* link = safePage != nullptr ? safePage->keyboardLink() : nullptr;
            // Checked inside the list callback, before the link can have ended the list: busy, or
            // with requests waiting, means the link already queued its own read-back.
            const auto linkReadsBack = link != nullptr && (link->isBusy() || link->getNumWaitingRequests() > 0);

            // The read-back starts once the link has finished with the list.
            juce::MessageManager::callAsync ([safePage, done, code, linkReadsBack]
            {
                // A second read-back is started only when the link has none of its own. `done`
                // hears success only when the list ended with code 0.
                if (safePage != nullptr && ! linkReadsBack)
                    safePage->setups.readBackAfterLoad();
                if (done)
                    done (code == 0);
            });
        });
    }

    void SetupsAndBackups::readBackAfterLoad()
    {
        // Whether every write succeeded or one failed, the pages show what the keyboard holds.
        auto* link = page.keyboardLink();
        if (link != nullptr && link->isConnectedNormal() && ! link->isBusy() && link->getNumWaitingRequests() == 0)
            link->startReadList (readorder::wholeKeyboard (link->getIdentity().firmwareVersion));
    }
}
