#pragma once

#include "model/BackupStore.h"

#include <juce_core/juce_core.h>

// What the first page ("Tovi") says: its captions, buttons and tooltips, the connection
// hints, the firmware upgrade's status lines and boxes, and the setup files' and backups'
// boxes. Each text goes through TRANS, whole, with named placeholders filled after the
// translation; a sentence that names an action is written out for each action. The model's
// sentences (firmware checks, file faults, error codes) are modelTexts'. Message thread.
namespace tovi::infoTexts
{
    //==============================================================================
    // Box titles.
    juce::String setupTitle();                                      // "Tovi Setup"
    juce::String errorTitle();                                      // "Tovi Error"
    juce::String infoTitle();                                       // "Tovi Info"
    juce::String firmwareTitle();                                   // "Tovi Firmware"
    juce::String plainErrorTitle();                                 // "Error"

    //==============================================================================
    // The page's children.
    juce::String connectedGroup();                                  // "Connected Tovi", before the first identity
    juce::String toviConnected();
    juce::String toviNotConnected();
    juce::String copyright();
    juce::String serialCaption();
    juce::String firmwareCaption();
    juce::String bootLoaderCaption();
    juce::String usbModeCaption();
    juce::String bootLoaderMode();                                  // the USB mode's value
    juce::String normalMode();
    juce::String checkButton();
    juce::String checkTooltip();
    juce::String cableWarning();
    juce::String resetButton();
    juce::String resetTooltip();
    juce::String saveSetupButton();
    juce::String saveSetupTooltip();
    juce::String loadSetupButton();
    juce::String openSetupButton();                                 // the same button without a Tovi
    juce::String loadSetupTooltip();
    juce::String upgradeFileButton();
    juce::String upgradeFileTooltip();
    juce::String compareButton();
    juce::String compareTooltip();
    juce::String libraryButton();
    juce::String libraryTooltip();
    juce::String monitorButton();
    juce::String monitorTooltip();
    juce::String reportButton();
    juce::String reportTooltip();
    juce::String choosePortsButton();
    juce::String noneAnswered();
    juce::String choosePortsTooltip();
    juce::String changeListLink();
    juce::String changeListTooltip();
    juce::String midiInCaption();
    juce::String midiOutCaption();
    juce::String rescanButton();
    juce::String rescanTooltip();
    juce::String midiInTooltip();
    juce::String midiOutTooltip();
    juce::String midiDeviceTooltip();
    juce::String midiInPrompt();
    juce::String midiOutPrompt();
    juce::String noChoices();
    juce::String sizeCaption();
    juce::String sizeTooltip();

    //==============================================================================
    // The keyboard's name.
    juce::String nameCaption();                                     // "Name:"
    juce::String noName();                                          // the name's value while it has none
    juce::String nameButton();                                      // "Name this Tovi..."
    juce::String nameTooltip();
    juce::String nameDialogTitle();                                 // "Name this Tovi"
    juce::String nameDialogPrompt (const juce::String& serial);
    juce::String okButton();
    juce::String cancelButton();
    // The Tovi a question or a chooser is about: "Tovi "Stage" (serial …234567)", "Tovi with serial …234567".
    juce::String namedTovi (const juce::String& name, const juce::String& shortSerial);
    juce::String unnamedTovi (const juce::String& shortSerial);
    // A box's text headed by the Tovi it is about.
    juce::String aboutTovi (const juce::String& tovi, const juce::String& text);

    //==============================================================================
    // Connecting.
    juce::String connectHintText();
    juce::String keepsLooking();
    juce::String keepsTrying();
    juce::String showMidiPorts();
    juce::String hideMidiPorts();
    juce::String showMidiPortsTooltip();
    juce::String midiInputs (const juce::StringArray& quotedNames);    // "MIDI inputs: none" or the names
    juce::String midiOutputs (const juce::StringArray& quotedNames);
    juce::String tryAgainButton();
    juce::String tryAgainTooltip();
    juce::String releaseText();                                     // "Release the Tovi", also the header's
    juce::String releasedText();
    juce::String connectAgainText();
    juce::String connectAgainTooltip();

    //==============================================================================
    // The factory reset and the firmware upgrade.
    juce::String resetting();
    juce::String checkingLatest();
    juce::String bootLoaderFileHint();
    juce::String chooseFirmwareFile();
    juce::String firmwareNeedsIdleTovi();
    juce::String fileNotProgrammable (const juce::String& fileName, const juce::String& why);
    juce::String fileChecked();
    juce::String downloading();
    juce::String keyboardLeftText();
    juce::String checkingFile();
    juce::String initializingBootLoader();
    juce::String erasing();
    juce::String restarting();
    juce::String waitingForBootLoader();
    juce::String upgraded();
    juce::String upgradeFailed();
    juce::String programming (juce::uint32 address, juce::uint32 size);   // "Programming ... 512/49148"

    //==============================================================================
    // Setup files and backups.
    juce::String saveSetupChooser();
    juce::String loadSetupChooser();
    juce::String loadSetupChooserFor (const juce::String& tovi);    // "Load a setup into the Tovi "Stage" (...)"
    juce::String notConnectedLoadLater (const juce::String& path);
    juce::String saveNeedsIdleTovi();
    juce::String notSavedNotRead();
    juce::String savedTo (const juce::String& path);
    juce::String notSaved (const juce::String& why);
    juce::String loadNeedsIdleTovi();
    juce::String releasedConnectFirst();
    juce::String fileNotLoaded (const juce::String& fileName, const juce::String& why);
    juce::String notReadForBackup();
    juce::String restoreQuestion (const juce::String& path);

    // An action that comes while the setup is backed up before another: the box's text, whose
    // first line is also the status line's.
    juce::String notStartedWhileBackingUp (backups::Reason action, backups::Reason running);
    // The keyboard left before its setup could be backed up for the action.
    juce::String notStartedKeyboardLeft (backups::Reason action);
    // The backup before the action failed: why, then "Go on without a backup?".
    juce::String backupFailedGoOn (backups::Reason action, const juce::String& why);
}
