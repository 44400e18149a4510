#pragma once

#include "model/BackupStore.h"
#include "model/SetupFile.h"
#include "platform/MessageBoxes.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace tovi
{
    class ToviClass;
    class PageHost;
    class NameTovi;

    // Setup files and backups for the information page. Saving reads every parameter first
    // and writes the file once the read-all has succeeded; loading checks the whole file
    // before the first write, writes it as one list and reads everything back. Before a
    // factory reset or an upgrade the setup is backed up, and offered for restoring after
    // the reset. A plain controller owned by its page: message thread only, except where
    // the link's list callbacks hand over to it.
    class SetupsAndBackups final
    {
    public:
        SetupsAndBackups (ToviClass& page, PageHost* host);
        ~SetupsAndBackups();

        // Asks for a file with an asynchronous chooser, then saves or loads it.
        void chooseSetupFile (bool forSaving);
        void saveSetupTo (const juce::File& file);
        // Writes the file into a Tovi connected in normal mode; without one, or while a file's
        // stand-in stands for it, opens the file for editing without the keyboard instead.
        void loadSetupFrom (const juce::File& file);

        // Writes a setup's bytes (named `name` in what the user is told) into the Tovi
        // connected in normal mode, checked as a loaded file is, then reads it back. `done`
        // hears, on the message thread, true once every write was acknowledged; false when
        // no Tovi is connected in normal mode, the setup was refused (the user was told why)
        // or a write failed.
        using Sent = std::function<void (bool written)>;
        void sendSetup (const juce::MemoryBlock& setup, const juce::String& name, Sent done);

        // Backs the connected keyboard's setup up under backupRoot, then runs `next` (the action
        // the backup is made before: a factory reset, an upgrade, ...). While the link is busy, the backup waits for
        // it to be idle. A backup that cannot be made (or written whole) asks "Go on without a
        // backup?"; the answer OK runs `next`. A keyboard in its boot loader has nothing to back
        // up. `notStarted` runs instead of `next` when the action is refused (another backup is
        // running), the keyboard left before the backup, or the user chose not to go on.
        void backupThen (backups::Reason action, std::function<void()> next, std::function<void()> notStarted = {});
        bool isBackupRunning() const noexcept       { return backupRunning; }

        // After a successful factory reset: offers the backup made before it, or the one kept
        // in the settings across an upgrade, if it is this keyboard's.
        void offerRestore();

        // The keyboard left: a backup under way will not finish.
        void keyboardLeft() noexcept                { backupRunning = false; }

        // The user's setups folder: the one a setup was last saved to or loaded from, else
        // <documents>/Tovi Rivi/Setups. Created on the way when `create` is set (where it
        // cannot be, the documents folder stands in).
        juce::File setupsFolder (bool create) const;

        // The folder a chooser opens at, remembered in the settings under `key`.
        juce::File lastFolder (const char* key) const;
        void rememberFolder (const char* key, const juce::File& file);

        static void showSetupBox (boxes::Icon icon, const juce::String& text);

        // The names the page gives keyboards, for those that name backups and the keyboard.
        NameTovi& keyboardNaming() const;

        juce::File backupRoot;
        juce::File lastBackup;      // offered for restoring once the reset has succeeded

    private:
        // Reads every parameter and builds the setup file; a file edited without the keyboard
        // keeps to its own parameters, and `note` tells the user why it holds more.
        void readSetup (std::function<void (int code, const juce::MemoryBlock& setup, const juce::String& note)> done);
        void writeSetup (const setupfile::Parsed& parsed, const juce::String& name, Sent done);
        void readBackAfterLoad();

        // Loads the setup waiting to be restored once the link is idle.
        void restorePending();

        ToviClass& page;
        PageHost* pageHost;
        std::unique_ptr<juce::FileChooser> setupChooser;
        juce::File pendingRestore;
        bool backupRunning = false;
        backups::Reason backupAction = backups::Reason::reset;     // what waits for the running backup

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SetupsAndBackups)
    };
}
