/*
 * Supplies the info page's texts as functions that each return a translated juce::String and keep
 * no state. Plain texts pass straight through TRANS. Texts with values are translated whole first,
 * and then fill replaces their %name% placeholders, so a translation may move the values anywhere
 * in the sentence. Sentences about the actions that take a backup first sit in per-action tables
 * of NEEDS_TRANS literals, picked by actionIndex and translated only when read, so every variant
 * reaches the translator as a complete sentence.
 */
#include "pages/info/InfoTexts.h"
#include "model/TextFill.h"

namespace tovi::infoTexts
{
    using text::fill;

    namespace
    {
        // The actions that take a backup first, in the tables' order; kept unsaved edits are
        // no action.
        constexpr int numActions = 5;

        // Turns a Reason into its index in the tables below, so this case order, numActions and
        // the order of the tables' rows and entries must all agree; a new action needs a case, a
        // row, a column and an entry in each single table.
        int actionIndex (backups::Reason reason)
        {
            using backups::Reason;
            switch (reason)
            {
                case Reason::reset:             return 0;
                case Reason::upgrade:           return 1;
                case Reason::calibration:       return 2;
                case Reason::fileTransfer:      return 3;
                case Reason::comparisonChange:  return 4;
                // unsavedEdits takes no backup and has no texts: it breaks out to jassertfalse,
                // which stops debug builds, while release builds fall back to index 0, the reset's
                // sentences.
                case Reason::unsavedEdits:      break;
            }
            jassertfalse;
            return 0;
        }

        // Indexed as [action refused][action whose backup runs]. Example: a calibration asked for
        // while the backup before an upgrade runs reads row 2, column 1, "The calibration did not
        // start: the setup is being backed up before the upgrade...". The diagonal covers the same
        // action asked for twice.
        constexpr const char* waitsForBackup[numActions][numActions] {
            { // the reset comes
              // NEEDS_TRANS only marks each literal for the translation file and leaves it as it
              // is; the lookup happens in the TRANS call of the function that reads the entry, so
              // the language current at that call applies.
              NEEDS_TRANS ("The reset did not start: the setup is being backed up before the reset.\n\nStart the reset again once the reset is over."),
              NEEDS_TRANS ("The reset did not start: the setup is being backed up before the upgrade.\n\nStart the reset again once the upgrade is over."),
              NEEDS_TRANS ("The reset did not start: the setup is being backed up before the calibration.\n\nStart the reset again once the calibration is over."),
              NEEDS_TRANS ("The reset did not start: the setup is being backed up before the file transfer.\n\nStart the reset again once the file transfer is over."),
              NEEDS_TRANS ("The reset did not start: the setup is being backed up before the change from the comparison.\n\nStart the reset again once the change from the comparison is over.") },
            { // the upgrade comes
              NEEDS_TRANS ("The upgrade did not start: the setup is being backed up before the reset.\n\nStart the upgrade again once the reset is over."),
              NEEDS_TRANS ("The upgrade did not start: the setup is being backed up before the upgrade.\n\nStart the upgrade again once the upgrade is over."),
              NEEDS_TRANS ("The upgrade did not start: the setup is being backed up before the calibration.\n\nStart the upgrade again once the calibration is over."),
              NEEDS_TRANS ("The upgrade did not start: the setup is being backed up before the file transfer.\n\nStart the upgrade again once the file transfer is over."),
              NEEDS_TRANS ("The upgrade did not start: the setup is being backed up before the change from the comparison.\n\nStart the upgrade again once the change from the comparison is over.") },
            { // the calibration comes
              NEEDS_TRANS ("The calibration did not start: the setup is being backed up before the reset.\n\nStart the calibration again once the reset is over."),
              NEEDS_TRANS ("The calibration did not start: the setup is being backed up before the upgrade.\n\nStart the calibration again once the upgrade is over."),
              NEEDS_TRANS ("The calibration did not start: the setup is being backed up before the calibration.\n\nStart the calibration again once the calibration is over."),
              NEEDS_TRANS ("The calibration did not start: the setup is being backed up before the file transfer.\n\nStart the calibration again once the file transfer is over."),
              NEEDS_TRANS ("The calibration did not start: the setup is being backed up before the change from the comparison.\n\nStart the calibration again once the change from the comparison is over.") },
            { // the file transfer comes
              NEEDS_TRANS ("The file transfer did not start: the setup is being backed up before the reset.\n\nStart the file transfer again once the reset is over."),
              NEEDS_TRANS ("The file transfer did not start: the setup is being backed up before the upgrade.\n\nStart the file transfer again once the upgrade is over."),
              NEEDS_TRANS ("The file transfer did not start: the setup is being backed up before the calibration.\n\nStart the file transfer again once the calibration is over."),
              NEEDS_TRANS ("The file transfer did not start: the setup is being backed up before the file transfer.\n\nStart the file transfer again once the file transfer is over."),
              NEEDS_TRANS ("The file transfer did not start: the setup is being backed up before the change from the comparison.\n\nStart the file transfer again once the change from the comparison is over.") },
            { // the change from the comparison comes
              NEEDS_TRANS ("The change from the comparison did not start: the setup is being backed up before the reset.\n\nStart the change from the comparison again once the reset is over."),
              NEEDS_TRANS ("The change from the comparison did not start: the setup is being backed up before the upgrade.\n\nStart the change from the comparison again once the upgrade is over."),
              NEEDS_TRANS ("The change from the comparison did not start: the setup is being backed up before the calibration.\n\nStart the change from the comparison again once the calibration is over."),
              NEEDS_TRANS ("The change from the comparison did not start: the setup is being backed up before the file transfer.\n\nStart the change from the comparison again once the file transfer is over."),
              NEEDS_TRANS ("The change from the comparison did not start: the setup is being backed up before the change from the comparison.\n\nStart the change from the comparison again once the change from the comparison is over.") },
        };

        // One sentence per action, in actionIndex order, for a keyboard that disconnected before
        // its setup could be read for the backup.
        constexpr const char* keyboardLeft[numActions] {
            NEEDS_TRANS ("The reset did not start: the Tovi left before its setup could be backed up."),
            NEEDS_TRANS ("The upgrade did not start: the Tovi left before its setup could be backed up."),
            NEEDS_TRANS ("The calibration did not start: the Tovi left before its setup could be backed up."),
            NEEDS_TRANS ("The file transfer did not start: the Tovi left before its setup could be backed up."),
            NEEDS_TRANS ("The change from the comparison did not start: the Tovi left before its setup could be backed up."),
        };

        // Each entry keeps %why% through translation and backupFailedGoOn fills it afterwards, so
        // translators must keep that placeholder exactly as written.
        constexpr const char* backupFailed[numActions] {
            NEEDS_TRANS ("The setup could not be backed up before the reset:\n\n%why%\n\nGo on without a backup?"),
            NEEDS_TRANS ("The setup could not be backed up before the upgrade:\n\n%why%\n\nGo on without a backup?"),
            NEEDS_TRANS ("The setup could not be backed up before the calibration:\n\n%why%\n\nGo on without a backup?"),
            NEEDS_TRANS ("The setup could not be backed up before the file transfer:\n\n%why%\n\nGo on without a backup?"),
            NEEDS_TRANS ("The setup could not be backed up before the change from the comparison:\n\n%why%\n\nGo on without a backup?"),
        };
    }

    //==============================================================================
    juce::String setupTitle()           { return TRANS ("Tovi Setup"); }
    // Titles for message boxes; errorTitle and plainErrorTitle differ only in naming the keyboard.
    juce::String errorTitle()           { return TRANS ("Tovi Error"); }
    juce::String infoTitle()            { return TRANS ("Tovi Info"); }
    juce::String firmwareTitle()        { return TRANS ("Tovi Firmware"); }
    juce::String plainErrorTitle()      { return TRANS ("Error"); }

    //==============================================================================
    juce::String connectedGroup()       { return TRANS ("Connected Tovi"); }
    juce::String toviConnected()        { return TRANS ("Tovi connected"); }
    juce::String toviNotConnected()     { return TRANS ("Tovi not connected"); }
    // CharPointer_UTF8 makes juce read the literal's escaped bytes as UTF-8 rather than in the
    // compiler's narrow encoding; the same literal is also the key TRANS looks up.
    juce::String copyright()            { return TRANS (juce::CharPointer_UTF8 ("\xc2\xa9 Mox Instruments. All rights reserved.")); }
    juce::String serialCaption()        { return TRANS ("Serial number:"); }
    juce::String firmwareCaption()      { return TRANS ("Firmware version:"); }
    juce::String bootLoaderCaption()    { return TRANS ("Boot loader version:"); }
    juce::String usbModeCaption()       { return TRANS ("USB mode:"); }
    juce::String bootLoaderMode()       { return TRANS ("Boot Loader"); }
    juce::String normalMode()           { return TRANS ("Normal"); }
    juce::String checkButton()          { return TRANS ("Check new firmware"); }
    juce::String checkTooltip()         { return TRANS ("Click to check if a new firmware is available"); }
    juce::String cableWarning()         { return TRANS ("DO NOT DISCONNECT USB CABLE"); }

    juce::String nameCaption()          { return TRANS ("Name:"); }
    juce::String noName()               { return TRANS ("none"); }
    juce::String nameButton()           { return TRANS ("Name this Tovi..."); }
    juce::String nameTooltip()          { return TRANS ("Click to give this Tovi a name of your own, shown wherever the editor names it"); }
    juce::String nameDialogTitle()      { return TRANS ("Name this Tovi"); }
    juce::String okButton()             { return TRANS ("OK"); }
    juce::String cancelButton()         { return TRANS ("Cancel"); }

    juce::String nameDialogPrompt (const juce::String& serial)
    {
        // fill replaces %serial% with the full serial as passed, after translation. The second
        // sentence tells the user what an empty field does; NameTovi::store passes an empty name
        // on to KeyboardNames::setNickname unchanged.
        return fill (TRANS ("The name of the Tovi with serial number %serial%, shown wherever the editor names it. "
                            "An empty name takes the name away."), { { "serial", serial } });
    }

    juce::String namedTovi (const juce::String& name, const juce::String& shortSerial)
    {
        // Both values are put in after translation, the name first and then the short serial,
        // which follows escaped UTF-8 bytes in the literal; for example, name Stage and short
        // serial 4567 fill %name% with Stage and %serial% with 4567.
        return fill (TRANS (juce::CharPointer_UTF8 ("Tovi \"%name%\" (serial \xe2\x80\xa6%serial%)")), { { "name", name }, { "serial", shortSerial } });
    }

    juce::String unnamedTovi (const juce::String& shortSerial)
    {
        // The form for a keyboard with no nickname. NameTovi::whichTovi returns it only when some
        // other keyboard is known, and otherwise returns an empty string.
        return fill (TRANS (juce::CharPointer_UTF8 ("Tovi with serial \xe2\x80\xa6%serial%")), { { "serial", shortSerial } });
    }

    juce::String aboutTovi (const juce::String& tovi, const juce::String& text)
    {
        // Puts the description, a colon and a blank line before the text: tovi X and text Y give
        // "X:", a blank line, then Y. NameTovi::aboutConnectedTovi calls it only when it has a
        // description.
        return fill (TRANS ("%tovi%:\n\n%text%"), { { "tovi", tovi }, { "text", text } });
    }
    // The reset's button text; its running status is resetting(), and its backup texts sit in the
    // reset row and column of the tables above.
    juce::String resetButton()          { return TRANS ("Reset to factory"); }
    juce::String resetTooltip()         { return TRANS ("Click to reset Tovi to factory defaults"); }
    juce::String saveSetupButton()      { return TRANS ("Save setup..."); }
    juce::String saveSetupTooltip()     { return TRANS ("Click to save every setting of the Tovi to a .syx file"); }
    juce::String loadSetupButton()      { return TRANS ("Load setup..."); }
    juce::String openSetupButton()      { return TRANS ("Open setup..."); }
    juce::String loadSetupTooltip()     { return TRANS ("Click to load a .syx setup file into the Tovi"); }
    juce::String upgradeFileButton()    { return TRANS ("Upgrade from file..."); }
    juce::String upgradeFileTooltip()   { return TRANS ("Click to program the Tovi with a firmware file from this computer, without the Internet"); }
    juce::String compareButton()        { return TRANS ("Compare..."); }

    juce::String compareTooltip()
    {
        return TRANS ("Click to choose a .syx setup file and see how it differs from the Tovi, or two files to compare them");
    }

    juce::String libraryButton()        { return TRANS ("Library..."); }
    juce::String libraryTooltip()       { return TRANS ("Click to see your setups and the Tovi's automatic backups"); }
    juce::String monitorButton()        { return TRANS ("MIDI monitor..."); }
    juce::String monitorTooltip()       { return TRANS ("Click to see every message that goes to the Tovi and comes from it"); }
    juce::String reportButton()         { return TRANS ("Save a report for support..."); }
    juce::String choosePortsButton()    { return TRANS ("Choose the Tovi's ports..."); }
    // This text names the "MIDI monitor..." and "Save a report for support..." buttons by their
    // captions, so it must change whenever monitorButton or reportButton does, in the source and
    // in each translation.
    juce::String noneAnswered()
    {
        return TRANS ("None of them answered as a Tovi. If the Tovi is there under another name, choose its ports; "
                      "\"MIDI monitor...\" shows what was sent, and \"Save a report for support...\" keeps it all for support.");
    }
    juce::String choosePortsTooltip()   { return TRANS ("Click to pick the Tovi's MIDI ports yourself when the system shows them under another name"); }
    juce::String reportTooltip()        { return TRANS ("Click to save one file with what support needs to know: the system, the MIDI ports, the Tovi, its setup and the editor's logs"); }
    juce::String changeListLink()       { return TRANS ("Firmware changes list"); }
    juce::String changeListTooltip()    { return TRANS ("Click to see all firmware changes list"); }
    juce::String midiInCaption()        { return TRANS ("MIDI In"); }
    juce::String midiOutCaption()       { return TRANS ("MIDI Out"); }
    juce::String rescanButton()         { return TRANS ("Rescan MIDI Devices"); }
    juce::String rescanTooltip()        { return TRANS ("Click to rescan the available MIDI devices"); }
    juce::String midiInTooltip()        { return TRANS ("Select the MIDI input device that corresponds to the Tovi"); }
    juce::String midiOutTooltip()       { return TRANS ("Select the MIDI output device that corresponds to the Tovi"); }
    juce::String midiDeviceTooltip()    { return TRANS ("Select the MIDI device that corresponds to the Tovi"); }
    juce::String midiInPrompt()         { return TRANS ("Select Tovi MIDI In"); }
    juce::String midiOutPrompt()        { return TRANS ("Select Tovi MIDI Out"); }
    juce::String noChoices()            { return TRANS ("(no choices)"); }
    juce::String sizeCaption()          { return TRANS ("Size"); }
    juce::String sizeTooltip()          { return TRANS ("How large the window is drawn"); }

    //==============================================================================
    juce::String connectHintText()
    {
        // The explicit \n fixes where the hint breaks instead of leaving it to the label's
        // wrapping.
        return TRANS ("No Tovi found. Check that its USB cable is plugged in at both ends,\nor try another cable or USB port.");
    }

    juce::String keepsLooking()         { return TRANS ("Tovi Rivi keeps looking and finds the Tovi as soon as MIDI works."); }
    juce::String keepsTrying()          { return TRANS ("Tovi Rivi keeps trying and connects as soon as the Tovi is free."); }
    juce::String showMidiPorts()        { return TRANS ("Show MIDI ports"); }
    juce::String hideMidiPorts()        { return TRANS ("Hide MIDI ports"); }
    juce::String showMidiPortsTooltip() { return TRANS ("Click to list the MIDI input and output ports this computer offers"); }

    juce::String midiInputs (const juce::StringArray& quotedNames)
    {
        // An empty list gets its own sentence instead of a bare "MIDI inputs: ".
        if (quotedNames.isEmpty())
            return TRANS ("MIDI inputs: none");
        // The names are joined with ", " exactly as given, and quoting is left to the caller; for
        // example, entries "In A" and "In B", quotes included, give MIDI inputs: "In A", "In B".
        return fill (TRANS ("MIDI inputs: %ports%"), { { "ports", quotedNames.joinIntoString (", ") } });
    }

    juce::String midiOutputs (const juce::StringArray& quotedNames)
    {
        // Same shape as midiInputs, kept as its own sentence so each direction is translated
        // alone.
        if (quotedNames.isEmpty())
            return TRANS ("MIDI outputs: none");
        return fill (TRANS ("MIDI outputs: %ports%"), { { "ports", quotedNames.joinIntoString (", ") } });
    }

    juce::String tryAgainButton()       { return TRANS ("Try again"); }
    juce::String tryAgainTooltip()      { return TRANS ("Click to look for the Tovi's MIDI ports again now"); }
    juce::String releaseText()          { return TRANS ("Release the Tovi"); }
    juce::String releasedText()         { return TRANS ("Released: other programs can use the Tovi"); }
    juce::String connectAgainText()     { return TRANS ("Connect again"); }
    juce::String connectAgainTooltip()  { return TRANS ("Click to use the Tovi in Tovi Rivi again"); }

    //==============================================================================
    juce::String resetting()            { return TRANS ("Reseting to factory defaults ..."); }
    juce::String checkingLatest()       { return TRANS ("Checking latest available firmware ..."); }

    juce::String bootLoaderFileHint()
    {
        // Quotes upgradeFileButton's caption, so both must stay in step.
        return TRANS ("The Tovi waits in its boot loader: \"Upgrade from file...\" programs a firmware file from this computer");
    }

    juce::String chooseFirmwareFile()       { return TRANS ("Choose a Tovi firmware file"); }
    // firmwareNeedsIdleTovi, saveNeedsIdleTovi and loadNeedsIdleTovi share one wording with a
    // different action; keep them alike when editing one.
    juce::String firmwareNeedsIdleTovi()    { return TRANS ("A firmware file can be programmed only while a Tovi is connected and idle."); }

    juce::String fileNotProgrammable (const juce::String& fileName, const juce::String& why)
    {
        // The file name comes first and the reason after a blank line, both filled after
        // translation.
        return fill (TRANS ("The file %file% cannot be programmed into the Tovi:\n\n%why%"), { { "file", fileName }, { "why", why } });
    }

    juce::String fileChecked()              { return TRANS ("File successfully checked"); }
    juce::String downloading()              { return TRANS ("Downloading latest firmware file ..."); }
    juce::String keyboardLeftText()         { return TRANS ("The Tovi was disconnected during the download: nothing was programmed"); }
    juce::String checkingFile()             { return TRANS ("Checking firmware file ..."); }
    juce::String initializingBootLoader()   { return TRANS ("Initializing Boot Loader ..."); }
    juce::String erasing()                  { return TRANS ("Erasing flash memory ..."); }
    juce::String restarting()               { return TRANS ("Restarting Tovi in Boot Loader mode ..."); }
    juce::String waitingForBootLoader()     { return TRANS ("Waiting Tovi Boot Loader mode ... Please re-scan MIDI IN & OUT devices if required"); }
    // The upgrade's final results are fixed all-capital texts with nothing filled in.
    juce::String upgraded()                 { return TRANS ("TOVI SUCCESSFULLY UPGRADED"); }
    juce::String upgradeFailed()            { return TRANS ("ERROR WHILE UPGRADING TOVI"); }

    juce::String programming (juce::uint32 address, juce::uint32 size)
    {
        // juce::String of a uint32 gives plain decimal digits, so address 1024 and size 2048 show
        // as "Programming ... 1024/2048".
        return fill (TRANS ("Programming ... %address%/%size%"), { { "address", juce::String (address) }, { "size", juce::String (size) } });
    }

    //==============================================================================
    juce::String saveSetupChooser()         { return TRANS ("Save the Tovi's setup"); }
    juce::String loadSetupChooser()         { return TRANS ("Load a setup into the Tovi"); }

    juce::String loadSetupChooserFor (const juce::String& tovi)
    {
        // The template puts "the" before %tovi%, so the caller passes a description without an
        // article, such as namedTovi's result.
        return fill (TRANS ("Load a setup into the %tovi%"), { { "tovi", tovi } });
    }

    juce::String notConnectedLoadLater (const juce::String& path)
    {
        // path is inserted as given, and the sentence quotes loadSetupButton's caption, so both
        // must stay in step.
        return fill (TRANS ("The Tovi is not connected: load %file% with \"Load setup...\" once it is back."), { { "file", path } });
    }

    juce::String saveNeedsIdleTovi()        { return TRANS ("The setup can be saved only while a Tovi is connected and idle."); }
    // Covers a failed read of the keyboard; notSaved below covers a save that failed with a
    // reason.
    juce::String notSavedNotRead()          { return TRANS ("The setup was not saved: the Tovi could not be read."); }

    juce::String savedTo (const juce::String& path)
    {
        return fill (TRANS ("The setup was saved to %file%"), { { "file", path } });
    }

    juce::String notSaved (const juce::String& why)
    {
        // why is placed after the colon of the first sentence, before the fixed advice about disk
        // room and folder rights.
        return fill (TRANS ("The setup was not saved: %why%\n\nA file already there was left as it was. Check that the disk "
                            "has room and the folder can be written."), { { "why", why } });
    }

    juce::String loadNeedsIdleTovi()        { return TRANS ("A setup can be loaded only while a Tovi is connected and idle."); }
    // Quotes connectAgainText's caption, so both must stay in step.
    juce::String releasedConnectFirst()     { return TRANS ("The Tovi is released for other programs: click \"Connect again\" first."); }

    juce::String fileNotLoaded (const juce::String& fileName, const juce::String& why)
    {
        // The file name, then the reason, then a fixed line saying nothing was written.
        return fill (TRANS ("The setup file %file% was not loaded:\n\n%why%\n\nNothing was written to the Tovi."),
                     { { "file", fileName }, { "why", why } });
    }

    juce::String notReadForBackup()         { return TRANS ("The Tovi could not be read."); }

    juce::String restoreQuestion (const juce::String& path)
    {
        // path is shown on its own line below the question.
        return fill (TRANS ("The Tovi is back to its factory settings. Restore the setup saved before?\n\n%file%"), { { "file", path } });
    }

    juce::String notStartedWhileBackingUp (backups::Reason action, backups::Reason running)
    {
        // Both Reasons go through actionIndex, so the row is the refused action and the column the
        // running one; the entry is translated here, at call time.
        return TRANS (waitsForBackup[actionIndex (action)][actionIndex (running)]);
    }

    juce::String notStartedKeyboardLeft (backups::Reason action)
    {
        // Picks the action's sentence from keyboardLeft and translates it; it has no placeholders
        // to fill.
        return TRANS (keyboardLeft[actionIndex (action)]);
    }

    juce::String backupFailedGoOn (backups::Reason action, const juce::String& why)
    {
        // Translation comes before fill, so the looked-up template still holds %why%. For example,
        // the file transfer (index 3) with why "Disk full" gives the file transfer's sentence with
        // "Disk full" between its blank lines.
        return fill (TRANS (backupFailed[actionIndex (action)]), { { "why", why } });
    }
}
