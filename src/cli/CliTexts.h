#pragma once

#include "model/BackupStore.h"

#include <juce_core/juce_core.h>

// What tovi-rivi-cli says: its help, the command line's faults, each command's results and
// failures, and the lines its boxes become. Each text goes through TRANS, whole, with named
// placeholders filled after the translation; the commands' and options' names in them are
// the command line's own words and stay as they are, as do JSON keys and values, which
// scripts read. Pure functions, any thread.
namespace tovi::cliTexts
{
    //==============================================================================
    // The command line.
    juce::String helpText();
    juce::String simulatedNeedsVersion();
    juce::String secondsNeedsNumber();
    juce::String reportTakesFile();
    juce::String unknownOption (const juce::String& option);
    juce::String noCommand();
    juce::String unknownCommand (const juce::String& command);
    juce::String optionDoesNotGoWith (const juce::String& command);
    juce::String takesNoArgument (const juce::String& command);
    juce::String takesOneFile (const juce::String& command);
    juce::String diffTakesFiles();
    juce::String getTakesParameter();
    juce::String setTakesParameterAndValues();
    juce::String upgradeTakesFile();
    juce::String keyboardNeedsName();
    juce::String allDoesNotGoWith (const juce::String& command);
    juce::String allOrKeyboard();
    juce::String backupAllTakesFolder();
    juce::String lineFault (const juce::String& why);                      // with the pointer to --help
    juce::String simulatedVersionRefused (const juce::String& version);

    // info: the identity as lines.
    juce::String identity (const juce::String& serial, const juce::String& firmware, const juce::String& bootLoader,
                           const juce::String& mode);
    juce::String bootLoaderMode();
    juce::String normalMode();

    //==============================================================================
    // The session.
    juce::String editorRunningText();
    juce::String withoutLock (const juce::String& why);
    juce::String noToviFound (const juce::String& normalPort, const juce::String& bootLoaderPort);
    juce::String cannotBeBackedUp();                                        // in the boot loader
    juce::String cannotTakeSetup();
    juce::String cannotBeCompared();
    juce::String cannotBeRead();
    juce::String cannotBeWritten();
    juce::String failure (const juce::String& what, const juce::String& error);    // "<what>: <the keyboard's error>"
    juce::String reading();                                                 // what the progress shows
    juce::String writing();
    juce::String programming();
    juce::String inputPort (const juce::String& quotedName, const juce::String& marker);
    juce::String outputPort (const juce::String& quotedName, const juce::String& marker);
    juce::String normalToviMarker();
    juce::String bootLoaderToviMarker();
    // list: one Tovi a line.
    juce::String keyboardLine (const juce::String& name, const juce::String& serial, const juce::String& firmware,
                               const juce::String& mode, const juce::String& input, const juce::String& output);
    juce::String noPorts();
    juce::String noToviAmongPorts();
    // Several Tovis: which one a command takes.
    juce::String keyboardEntry (const juce::String& name, const juce::String& serial);     // "  Stage (serial ...)"
    juce::String noKeyboardNamed (const juce::String& asked, const juce::String& connected);
    juce::String severalNamed (const juce::String& asked, const juce::String& matching);
    juce::String severalForWrite (const juce::String& connected);
    juce::String takingFirst (const juce::String& name, const juce::String& serial, const juce::String& connected);
    juce::String keyboardsNotSurveyed();

    // --all: one line per keyboard.
    juce::String allSucceeded (const juce::String& name, const juce::String& serial, const juce::String& result);
    juce::String allFailed (const juce::String& name, const juce::String& serial, int code, const juce::String& result);
    juce::String done();
    juce::String notStarted();
    juce::String didNotFinish();
    juce::String allFolderMissing (const juce::String& folder);

    juce::String folderMissing (const juce::String& path, const juce::String& folder);
    juce::String notSavedNotRead();
    juce::String notSaved (const juce::String& why);
    juce::String savedTo (const juce::String& path);
    juce::String fileNotLoaded (const juce::String& fileName, const juce::String& why);
    juce::String notFullyWritten (const juce::String& parameter);
    juce::String setupWritten (const juce::String& fileName, int parameters);
    juce::String fileNotCompared (const juce::String& fileName, const juce::String& why);
    juce::String sides (const juce::String& a, const juce::String& b);    // "A is a.syx, B is Tovi."
    juce::String notComparedNotRead();
    juce::String notRead();
    juce::String valueNotAWord();
    juce::String refusedNothingWritten (const juce::String& parameter, const juce::String& why);
    juce::String notTaken (const juce::String& parameter);
    juce::String noBackupNotRead (backups::Reason action);
    juce::String noBackup (backups::Reason action, const juce::String& why);
    juce::String backedUpTo (const juce::String& path);
    juce::String resetNotSent();
    juce::String resetNotAcknowledged();
    juce::String leftDuringReset();
    juce::String resetRefused();
    juce::String resetDone();
    juce::String programmingFirmware (const juce::String& version, const juce::String& fileName);
    juce::String upgradeNotStarted();
    juce::String upgradeNotFinished();
    juce::String upgraded();
    juce::String versions (const juce::String& keyboard, const juce::String& latest, const juce::String& status);
    juce::String noSuchParameter (const juce::String& name, const juce::String& example, int last);
    juce::String backupFolderUnwritable (const juce::String& path);
    juce::String fileNotProgrammable (const juce::String& fileName, const juce::String& why);

    //==============================================================================
    // What the upgrade's status says, as the information page says it.
    juce::String restartingStatus();
    juce::String waitingForBootLoaderStatus();
    juce::String upgradedStatus();
    juce::String upgradeFailedStatus();
    juce::String infoTitle();                                               // "Tovi Info"
}
