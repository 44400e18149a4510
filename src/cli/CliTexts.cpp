/*
 * Builds every text tovi-rivi-cli prints, each as one whole string passed through TRANS and, where
 * it carries values, then through text::fill, which puts each value in place of its %name%
 * placeholder only after the translation, so a translator sees the whole sentence and may move the
 * placeholders. The functions keep no state and take only the values their text shows. Where a
 * text has two forms, the function picks between two whole sentences on an argument (an empty
 * marker, an empty list of keyboards, reset or upgrade) rather than joining pieces, so each form
 * is translated as one sentence.
 */
#include "cli/CliTexts.h"
#include "model/TextFill.h"

namespace tovi::cliTexts
{
    using text::fill;

    //==============================================================================
    juce::String helpText()
    {
        // The usage is one literal made of adjacent string literals joined by the compiler, so
        // TRANS looks it up as a single key: changing any word or space changes the key, and a
        // translation of the old text no longer applies. The exit codes listed are plain text
        // here; nothing in this function ties them to the values the commands return.
        return TRANS ("usage: tovi-rivi-cli [--simulated VERSIONS] [--keyboard NAME|SERIAL | --all] [--verbose]\n"
                      "                     COMMAND [ARGUMENTS]\n"
                      "\n"
                      "Backs up, restores, resets, compares and upgrades Tovi keyboards without the editor's window.\n"
                      "\n"
                      "commands:\n"
                      "  list [--json]          every Tovi connected: name, serial number, firmware, mode, ports\n"
                      "  info [--json]          serial number, firmware and boot-loader versions, USB mode\n"
                      "  backup FILE.syx        saves every parameter to a setup file any SysEx tool can send\n"
                      "  backup --all DIR       one setup file per Tovi in the folder DIR, named after it\n"
                      "  restore FILE.syx       checks a setup file whole, then writes it and reads the keyboard back\n"
                      "  get NAME|INDEX         a parameter's words\n"
                      "  set NAME|INDEX VALUE.. writes a parameter (decimal or 0x-hexadecimal words)\n"
                      "  reset [--no-backup]    factory reset, after a backup of the setup\n"
                      "  upgrade FILE           programs a firmware file, after a backup of the setup\n"
                      "  upgrade --check        asks the update server for the latest firmware\n"
                      "  diff A.syx [B.syx] [--json]\n"
                      "                         what differs between a setup file and the keyboard, or two files\n"
                      "  report FILE.zip        saves a report for support: system, ports, keyboard, setup, logs\n"
                      "  monitor [--seconds N]  prints every message to and from the keyboard, in words, as it\n"
                      "                         goes (for N seconds, or until stopped)\n"
                      "\n"
                      "options:\n"
                      "  --keyboard NAME|SERIAL the Tovi of that name (as the editor names it) or serial number (or\n"
                      "                         its last six digits); needed to change one when several are connected\n"
                      "  --all                  backup, restore, set and reset on every Tovi connected at once, one\n"
                      "                         line each (name, serial, result); with --json, a JSON array\n"
                      "  --simulated VERSIONS   simulated keyboards of those firmware versions (1.6, or 1.6,1.5 for\n"
                      "                         two) instead of the ports\n"
                      "  --verbose              every message to and from the keyboard, in hex, on standard error\n"
                      "  --help                 this text\n"
                      "\n"
                      "exit codes: 0 done, 1 failed, 2 wrong command line, 3 no keyboard, 4 ports in use (is the\n"
                      "editor running?), 5 bad or unwritable file, 6 value refused, 7 the keyboard refused or did\n"
                      "not answer, 8 the update server could not be asked, 9 the setups differ (diff), 10 some\n"
                      "keyboards did not succeed (--all)\n");
    }

    // Texts without values skip fill and return the translation as it is.
    juce::String simulatedNeedsVersion()        { return TRANS ("--simulated needs a firmware version, such as --simulated 1.6"); }
    juce::String keyboardNeedsName()            { return TRANS ("--keyboard needs a Tovi's name or serial number, such as --keyboard Stage"); }
    juce::String allOrKeyboard()                { return TRANS ("--all and --keyboard do not go together"); }
    juce::String backupAllTakesFolder()         { return TRANS ("backup --all takes one folder, such as backup --all backups"); }

    juce::String allDoesNotGoWith (const juce::String& command)
    {
        // The command is filled in as typed; allDoesNotGoWith ("diff") gives "--all goes with
        // backup, restore, set and reset, not with diff" when no translation is loaded.
        return fill (TRANS ("--all goes with backup, restore, set and reset, not with %command%"), { { "command", command } });
    }
    juce::String reportTakesFile()              { return TRANS ("report takes one file, such as report tovi-report.zip"); }
    juce::String secondsNeedsNumber()           { return TRANS ("--seconds needs a whole number of seconds, such as --seconds 10"); }
    // The option is put back as the user typed it, so an unknown "--foo" shows as "unknown option
    // --foo".
    juce::String unknownOption (const juce::String& option)         { return fill (TRANS ("unknown option %option%"), { { "option", option } }); }
    juce::String noCommand()                    { return TRANS ("no command given"); }
    juce::String unknownCommand (const juce::String& command)       { return fill (TRANS ("unknown command %command%"), { { "command", command } }); }

    juce::String optionDoesNotGoWith (const juce::String& command)
    {
        // Used when an option is valid in general but not with this command, as opposed to
        // unknownOption, where the option itself is not known.
        return fill (TRANS ("that option does not go with %command%"), { { "command", command } });
    }

    juce::String takesNoArgument (const juce::String& command)
    {
        return fill (TRANS ("%command% takes no argument"), { { "command", command } });
    }

    juce::String takesOneFile (const juce::String& command)
    {
        // The one %command% placeholder stands twice, in the fault and in the example, so a
        // translation has to keep the same key in both places for the example to name the right
        // command.
        return fill (TRANS ("%command% takes one file, such as %command% setup.syx"), { { "command", command } });
    }

    juce::String diffTakesFiles()               { return TRANS ("diff takes one setup file (against the keyboard) or two, such as diff a.syx b.syx"); }
    juce::String getTakesParameter()            { return TRANS ("get takes one parameter, by name or index"); }
    juce::String setTakesParameterAndValues()   { return TRANS ("set takes a parameter, by name or index, and its values"); }
    juce::String upgradeTakesFile()             { return TRANS ("upgrade takes one firmware file, or --check alone"); }

    juce::String lineFault (const juce::String& why)
    {
        // Wraps one of the fault texts above; lineFault (noCommand()) gives "tovi-rivi-cli: no
        // command given" and, on a second line, the pointer to --help.
        return fill (TRANS ("tovi-rivi-cli: %why%\n(tovi-rivi-cli --help lists the commands)"), { { "why", why } });
    }

    juce::String simulatedVersionRefused (const juce::String& version)
    {
        // Carries the program's name itself and does not go through lineFault, so this fault has
        // no pointer to --help.
        return fill (TRANS ("tovi-rivi-cli: --simulated needs a firmware version such as 1.6, not %version%"), { { "version", version } });
    }

    juce::String identity (const juce::String& serial, const juce::String& firmware, const juce::String& bootLoader,
                           const juce::String& mode)
    {
        // Each label is padded to 14 characters ("serial:" plus 7 spaces, "boot loader:" plus 2)
        // so the values line up from the 15th column; a translation with labels of other lengths
        // has to pad them again itself. The text ends with a newline.
        return fill (TRANS ("serial:       %serial%\nfirmware:     %firmware%\nboot loader:  %bootLoader%\nUSB mode:     %mode%\n"),
                     { { "serial", serial }, { "firmware", firmware }, { "bootLoader", bootLoader }, { "mode", mode } });
    }

    // The mode words are translated on their own and then filled into a longer text as a value, so
    // they go through TRANS before the text that holds them.
    juce::String bootLoaderMode()               { return TRANS ("boot loader"); }
    juce::String normalMode()                   { return TRANS ("normal"); }

    //==============================================================================
    juce::String editorRunningText()
    {
        // Names both the editor and a second tovi-rivi-cli, since either one holding the ports
        // gives the same fault.
        return TRANS ("Tovi Rivi or another tovi-rivi-cli is using the Tovi's ports: close the editor or let the other command "
                      "finish, then run tovi-rivi-cli again.");
    }

    juce::String withoutLock (const juce::String& why)
    {
        // The text adds the full stop, so why is passed without one: withoutLock ("the lock file
        // cannot be made") ends in "made.".
        return fill (TRANS ("Going on without a lock: %why%."), { { "why", why } });
    }

    juce::String noToviFound (const juce::String& normalPort, const juce::String& bootLoaderPort)
    {
        // The quotes around both port names are part of the text, so the caller passes the bare
        // names; the placeholder keys are "normal" and "bootLoader", not the parameters' names.
        return fill (TRANS ("No Tovi found: connect it by USB (it shows as the MIDI port \"%normal%\", or \"%bootLoader%\" in its "
                            "boot loader) and try again."),
                     { { "normal", normalPort }, { "bootLoader", bootLoaderPort } });
    }

    juce::String cannotBeBackedUp()
    {
        // These five texts differ only in what cannot be done; each is a whole sentence of its own
        // rather than one text with the verb filled in, so a translation can change the sentence
        // around the verb.
        return TRANS ("The Tovi is in its boot loader: it cannot be backed up until a firmware is programmed (tovi-rivi-cli upgrade FILE).");
    }

    juce::String cannotTakeSetup()
    {
        return TRANS ("The Tovi is in its boot loader: it cannot take a setup until a firmware is programmed (tovi-rivi-cli upgrade FILE).");
    }

    juce::String cannotBeCompared()
    {
        return TRANS ("The Tovi is in its boot loader: it cannot be compared until a firmware is programmed (tovi-rivi-cli upgrade FILE).");
    }

    juce::String cannotBeRead()
    {
        return TRANS ("The Tovi is in its boot loader: it cannot be read until a firmware is programmed (tovi-rivi-cli upgrade FILE).");
    }

    juce::String cannotBeWritten()
    {
        return TRANS ("The Tovi is in its boot loader: it cannot be written until a firmware is programmed (tovi-rivi-cli upgrade FILE).");
    }

    juce::String failure (const juce::String& what, const juce::String& error)
    {
        // Joins an action with the keyboard's error: failure (reading(), "no answer") gives
        // "reading: no answer".
        return fill (TRANS ("%what%: %error%"), { { "what", what }, { "error", error } });
    }

    juce::String reading()                      { return TRANS ("reading"); }
    juce::String writing()                      { return TRANS ("writing"); }
    juce::String programming()                  { return TRANS ("programming"); }

    juce::String inputPort (const juce::String& quotedName, const juce::String& marker)
    {
        // An empty marker picks the line without the arrow. "in:" is followed by two spaces so
        // that it is five characters wide, like "out: ", and input and output names start in the
        // same column.
        if (marker.isEmpty())
            return fill (TRANS ("in:  %port%"), { { "port", quotedName } });
        return fill (TRANS ("in:  %port%  <- %tovi%"), { { "port", quotedName }, { "tovi", marker } });
    }

    juce::String outputPort (const juce::String& quotedName, const juce::String& marker)
    {
        if (marker.isEmpty())
            return fill (TRANS ("out: %port%"), { { "port", quotedName } });
        // Same two forms as inputPort; with outputPort ("\"P\"", normalToviMarker()) the line is
        // "out: \"P\"  <- Tovi (normal)".
        return fill (TRANS ("out: %port%  <- %tovi%"), { { "port", quotedName }, { "tovi", marker } });
    }

    juce::String normalToviMarker()             { return TRANS ("Tovi (normal)"); }
    juce::String bootLoaderToviMarker()         { return TRANS ("Tovi (boot loader)"); }
    juce::String keyboardLine (const juce::String& name, const juce::String& serial, const juce::String& firmware,
                               const juce::String& mode, const juce::String& input, const juce::String& output)
    {
        // Unlike inputPort and outputPort, this text adds the quotes around the port names itself,
        // so input and output come in bare; fields are set apart by two spaces.
        return fill (TRANS ("%name%  serial %serial%  firmware %firmware%  %mode%  in: \"%input%\"  out: \"%output%\""),
                     { { "name", name }, { "serial", serial }, { "firmware", firmware }, { "mode", mode },
                       { "input", input }, { "output", output } });
    }

    juce::String noPorts()                      { return TRANS ("No MIDI ports found, and no Tovi."); }
    juce::String noToviAmongPorts()             { return TRANS ("No Tovi among these ports."); }

    juce::String keyboardEntry (const juce::String& name, const juce::String& serial)
    {
        // Two leading spaces indent each entry under the sentence that lists the keyboards.
        return fill (TRANS ("  %name% (serial %serial%)"), { { "name", name }, { "serial", serial } });
    }

    juce::String noKeyboardNamed (const juce::String& asked, const juce::String& connected)
    {
        // With no keyboard to list, the other sentence says that no Tovi answered instead of
        // ending in an empty list after "These are:".
        if (connected.isEmpty())
            return fill (TRANS ("No Tovi named %asked% is connected: no Tovi answered."), { { "asked", asked } });
        return fill (TRANS ("No Tovi named %asked% is connected. These are:\n%connected%"), { { "asked", asked }, { "connected", connected } });
    }

    juce::String severalNamed (const juce::String& asked, const juce::String& matching)
    {
        // matching goes on its own line under the sentence, as in the texts around it.
        return fill (TRANS ("%asked% names more than one Tovi: give its whole serial number instead.\n%matching%"),
                     { { "asked", asked }, { "matching", matching } });
    }

    juce::String severalForWrite (const juce::String& connected)
    {
        // Points to both ways out of the choice, --keyboard for one and --all for every one,
        // before the list of those connected.
        return fill (TRANS ("Several Tovis are connected: say which one with --keyboard NAME|SERIAL, or all of them with --all.\n%connected%"),
                     { { "connected", connected } });
    }

    juce::String takingFirst (const juce::String& name, const juce::String& serial, const juce::String& connected)
    {
        // Names the keyboard taken, so output that follows can be tied to one Tovi when several
        // are connected.
        return fill (TRANS ("Several Tovis are connected; this is %name% (serial %serial%), the first (--keyboard chooses another):\n%connected%"),
                     { { "name", name }, { "serial", serial }, { "connected", connected } });
    }

    juce::String keyboardsNotSurveyed()
    {
        // A whole sentence with no values; the reason is fixed in the text.
        return TRANS ("The Tovis could not be asked who they are: the ports cannot be opened a second time here.");
    }

    juce::String allSucceeded (const juce::String& name, const juce::String& serial, const juce::String& result)
    {
        // One --all line: name, serial and result set apart by two spaces, with "ok:" before what
        // was done.
        return fill (TRANS ("%name%  %serial%  ok: %result%"), { { "name", name }, { "serial", serial }, { "result", result } });
    }

    juce::String allFailed (const juce::String& name, const juce::String& serial, int code, const juce::String& result)
    {
        // The exit code goes to fill as an int; with code 5 the line reads "... failed (exit code
        // 5): ..." followed by the result.
        return fill (TRANS ("%name%  %serial%  failed (exit code %code%): %result%"),
                     { { "name", name }, { "serial", serial }, { "code", code }, { "result", result } });
    }

    // The result when a command had nothing more to say; it goes into an allSucceeded line as "ok:
    // done".
    juce::String done()                         { return TRANS ("done"); }
    // These two fit the two ways KeyboardProcesses says a child ends as failed: it could not be
    // started, or it was still running at the timeout and was stopped.
    juce::String notStarted()                   { return TRANS ("tovi-rivi-cli could not be started for this Tovi"); }
    juce::String didNotFinish()                 { return TRANS ("tovi-rivi-cli did not finish for this Tovi and was stopped"); }

    juce::String allFolderMissing (const juce::String& folder)
    {
        // For --all, names only the folder; folderMissing below names both the file and its folder
        // for a single backup.
        return fill (TRANS ("The setups could not be written: the folder %folder% does not exist."), { { "folder", folder } });
    }

    juce::String folderMissing (const juce::String& path, const juce::String& folder)
    {
        return fill (TRANS ("The setup could not be written to %file%: the folder %folder% does not exist."),
                     { { "file", path }, { "folder", folder } });
    }

    juce::String notSavedNotRead()              { return TRANS ("The setup was not saved: the Tovi could not be read"); }

    juce::String notSaved (const juce::String& why)
    {
        // The text goes on straight after why with " A file already there...", so why has to be a
        // whole sentence with its own full stop.
        return fill (TRANS ("The setup was not saved: %why% A file already there was left as it was."), { { "why", why } });
    }

    juce::String savedTo (const juce::String& path)
    {
        return fill (TRANS ("The setup was saved to %file%"), { { "file", path } });
    }

    juce::String fileNotLoaded (const juce::String& fileName, const juce::String& why)
    {
        // why goes on a line of its own between the file's name and the closing sentence that
        // nothing was written.
        return fill (TRANS ("The setup file %file% was not loaded:\n%why%\nNothing was written to the Tovi."),
                     { { "file", fileName }, { "why", why } });
    }

    juce::String notFullyWritten (const juce::String& parameter)
    {
        // Says that the Tovi holds part of the setup, since parameters before the failed one were
        // already written.
        return fill (TRANS ("The setup was not fully written (parameter %parameter% failed); the Tovi holds part of it"),
                     { { "parameter", parameter } });
    }

    juce::String setupWritten (const juce::String& fileName, int parameters)
    {
        // The count is an int passed to fill, as exit codes are in allFailed.
        return fill (TRANS ("The setup %file% was written to the Tovi (%count% parameters)."),
                     { { "file", fileName }, { "count", parameters } });
    }

    juce::String fileNotCompared (const juce::String& fileName, const juce::String& why)
    {
        return fill (TRANS ("The setup file %file% was not compared:\n%why%"), { { "file", fileName }, { "why", why } });
    }

    juce::String sides (const juce::String& a, const juce::String& b)
    {
        // Tells which side is A and which is B ahead of the differences, since B can be a file or
        // the keyboard.
        return fill (TRANS ("A is %a%, B is %b%."), { { "a", a }, { "b", b } });
    }

    juce::String notComparedNotRead()           { return TRANS ("The setups were not compared: the Tovi could not be read"); }
    juce::String notRead()                      { return TRANS ("The Tovi could not be read"); }

    juce::String valueNotAWord()
    {
        // 4294967295 is 2^32 - 1 and 0xFFFFFFFF the same value, the range of one unsigned 32-bit
        // word.
        return TRANS ("A value is not a whole number from 0 to 4294967295 (or 0x0 to 0xFFFFFFFF): nothing was written.");
    }

    juce::String refusedNothingWritten (const juce::String& parameter, const juce::String& why)
    {
        // Puts the parameter's name before the reason and adds on a second line that nothing was
        // written.
        return fill (TRANS ("%parameter%: %why%\nNothing was written."), { { "parameter", parameter }, { "why", why } });
    }

    juce::String notTaken (const juce::String& parameter)
    {
        return fill (TRANS ("The Tovi did not take %parameter%"), { { "parameter", parameter } });
    }

    juce::String noBackupNotRead (backups::Reason action)
    {
        // Only Reason::reset picks the reset sentence; any other reason gets the upgrade one.
        return action == backups::Reason::reset ? TRANS ("The setup could not be backed up before the reset, so nothing was done")
                                                : TRANS ("The setup could not be backed up before the upgrade, so nothing was done");
    }

    juce::String noBackup (backups::Reason action, const juce::String& why)
    {
        // Only the reset form names reset --no-backup as a way on without a backup; the upgrade
        // form just says nothing was done.
        if (action == backups::Reason::reset)
            return fill (TRANS ("The setup could not be backed up before the reset: %why%\n"
                                "Nothing was done (reset --no-backup goes on without a backup)."), { { "why", why } });
        return fill (TRANS ("The setup could not be backed up before the upgrade: %why%\nNothing was done."), { { "why", why } });
    }

    juce::String backedUpTo (const juce::String& path)
    {
        // path is filled in as given, so the user sees the same path the backup was written to.
        return fill (TRANS ("The setup was backed up to %file%"), { { "file", path } });
    }

    juce::String resetNotSent()                 { return TRANS ("The factory reset was not sent"); }
    juce::String resetNotAcknowledged()         { return TRANS ("The factory reset was not acknowledged"); }

    juce::String leftDuringReset()
    {
        // Tells the user how to finish the job, since the keyboard may be left part way through
        // its reset.
        return TRANS ("The Tovi went away during the factory reset: plug it in again and check its settings "
                      "(tovi-rivi-cli reset resets it again)");
    }

    juce::String resetRefused()                 { return TRANS ("The Tovi refused the factory reset"); }
    juce::String resetDone()                    { return TRANS ("The Tovi is back to its factory settings."); }

    juce::String programmingFirmware (const juce::String& version, const juce::String& fileName)
    {
        // Shown before programming starts; the warning against unplugging is part of the same
        // translated sentence.
        return fill (TRANS ("Programming firmware %version% from %file%: do not unplug the Tovi."),
                     { { "version", version }, { "file", fileName } });
    }

    juce::String upgradeNotStarted()            { return TRANS ("The upgrade did not start"); }
    juce::String upgradeNotFinished()           { return TRANS ("The upgrade did not finish"); }

    juce::String upgraded()
    {
        // Names the two steps that follow an upgrade: a replug and tovi-rivi-cli reset.
        return TRANS ("The Tovi was upgraded. Unplug its USB cable and plug it in again, then run tovi-rivi-cli reset to bring "
                      "its settings to the new firmware's factory values.");
    }

    juce::String versions (const juce::String& keyboard, const juce::String& latest, const juce::String& status)
    {
        // "keyboard: " and "latest:   " are both ten characters wide so the two versions line up;
        // status takes the third line and the text ends with a newline.
        return fill (TRANS ("keyboard: %keyboard%\nlatest:   %latest%\n%status%\n"),
                     { { "keyboard", keyboard }, { "latest", latest }, { "status", status } });
    }

    juce::String noSuchParameter (const juce::String& name, const juce::String& example, int last)
    {
        // last is shown as the top of a range that starts at 0 and includes both ends; example is
        // a parameter's name to show the form a name takes.
        return fill (TRANS ("No parameter is named %name%: give a name such as %example%, or an index from 0 to %last%."),
                     { { "name", name }, { "example", example }, { "last", last } });
    }

    juce::String backupFolderUnwritable (const juce::String& path)
    {
        // Used when the backup's file could not be written, without saying whether the folder is
        // missing or cannot be written, so the text asks the user to check both.
        return fill (TRANS ("The setup could not be written to %file%: check that the folder exists and can be written."),
                     { { "file", path } });
    }

    juce::String fileNotProgrammable (const juce::String& fileName, const juce::String& why)
    {
        // why goes on its own line after the file's name.
        return fill (TRANS ("The file %file% cannot be programmed into the Tovi:\n%why%"), { { "file", fileName }, { "why", why } });
    }

    //==============================================================================
    juce::String restartingStatus()             { return TRANS ("Restarting Tovi in Boot Loader mode ..."); }
    // These status lines keep the information page's wording, capitals included; TRANS looks texts
    // up by their words, so identical words share one translation.
    juce::String waitingForBootLoaderStatus()   { return TRANS ("Waiting Tovi Boot Loader mode ... Please re-scan MIDI IN & OUT devices if required"); }
    juce::String upgradedStatus()               { return TRANS ("TOVI SUCCESSFULLY UPGRADED"); }
    juce::String upgradeFailedStatus()          { return TRANS ("ERROR WHILE UPGRADING TOVI"); }
    juce::String infoTitle()                    { return TRANS ("Tovi Info"); }
}
