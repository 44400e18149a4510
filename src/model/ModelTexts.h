#pragma once

#include "model/BackupStore.h"
#include "model/FirmwareChecks.h"
#include "model/ParamTable.h"

#include <juce_core/juce_core.h>

// Every sentence and word the model gives the user, each through TRANS: one place for a
// translator, whole sentences with named placeholders ("%file%") filled after the
// translation. Texts that are rows of a table with other facts (a parameter's caption,
// tooltip and check message, a global option's texts) stay in their row, marked NEEDS_TRANS,
// and are translated where the table hands them out (params::captionOf, optionsWord::textOf).
// The keyboard's printed button names and the note names are no words to translate. Pure
// functions, any thread.
namespace tovi::modelTexts
{
    //==============================================================================
    // Files: what a read or a write of a file the user relies on says.
    juce::String fileDoesNotExist();                                        // "The file does not exist."
    juce::String fileNotRead();
    juce::String fileIsEmpty();
    juce::String fileNotWritten (const juce::String& path, const juce::String& why);
    juce::String whyIsAFolder();
    juce::String whyFolderNotCreated (const juce::String& systemError);
    juce::String whyDiskMayBeFull();
    juce::String whyPartlyOnDisk (juce::int64 written, juce::int64 size);
    juce::String whyNotInPlace();

    //==============================================================================
    // Backups.
    juce::String backupFolderNotCreated (const juce::String& folder, const juce::String& why);
    juce::String backupNotWritten (const juce::String& path, const juce::String& why);

    //==============================================================================
    // The library's columns and its renames.
    juce::String unknownWord();                                             // "unknown"
    juce::String savedByYou();
    juce::String damagedWord();                                             // a file that holds no setup
    juce::String otherFirmwareWord();                                       // one for another firmware
    // Why a backup was made, as the library's list says it ("before a reset").
    juce::String reasonWords (backups::Reason reason);
    // ... for a stored word this editor does not know ("before <word>").
    juce::String unknownReasonWords (const juce::String& storedWord);
    juce::String giveAName();
    juce::String nameHoldsPathCharacters();
    juce::String nameTaken (const juce::String& fileName);
    juce::String fileGone (const juce::String& fileName);
    juce::String notRenamed (const juce::String& fileName, const juce::String& newName);
    juce::String notRenamedNowNamed (const juce::String& fileName, const juce::String& newName, const juce::String& nowNamed);
    juce::String notTrashed (const juce::String& fileName, const juce::String& folder);

    //==============================================================================
    // The edit history.
    juce::String undoNotWritten();
    juce::String redoNotWritten();
    juce::String undoPartlyWritten (const juce::String& undone, const juce::String& kept);
    juce::String redoPartlyWritten (const juce::String& redone, const juce::String& kept);
    juce::String parameterCount (int count);                               // "1 parameter", "3 parameters"
    juce::String optionCount (int count);                                  // "1 option", "2 options"

    //==============================================================================
    // A parameter as the user knows it ("Note interval time", "Gain of C#1", "User curve 2",
    // "Assignment of SUSTAIN"), whatever page shows it.
    juce::String userCurveName (int number);
    juce::String assignmentName (const juce::String& control);
    juce::String globalOptionsName();
    juce::String parameterName (int index);

    //==============================================================================
    // The MIDI monitor: each message in words.
    juce::String identityRequestWords();
    juce::String readRequestWords (const juce::String& parameter);
    juce::String writeRequestWords (const juce::String& parameter, const juce::String& value);
    juce::String parameterValueWords (const juce::String& parameter, const juce::String& value);
    juce::String identityWords (const juce::String& serial, const juce::String& firmware, const juce::String& bootLoader, bool inBootLoader);
    juce::String writeTakenWords (const juce::String& parameter);
    juce::String writeRefusedWords (const juce::String& why);
    juce::String replyNotUnderstoodWords (const juce::String& why);
    juce::String factoryResetWords();
    juce::String factoryResetAnsweredWords (const juce::String& how);
    juce::String bootLoaderWords (int code);                               // restart, start, erase, block, end
    juce::String bootLoaderStatusWords (const juce::String& how);
    juce::String noteWords (bool on, const juce::String& note, int velocity, int channel);
    juce::String controllerWords (int number, int value, int channel);
    juce::String programWords (int program, int channel);
    juce::String pitchBendWords (int bend, int channel);
    juce::String pressureWords (int pressure, int channel);
    juce::String otherSysExWords (int size);
    juce::String doneWord();

    //==============================================================================
    // The keyboard's error codes (sysex::) and what a communication error box says.
    juce::String errorText (int code);                                     // the heading, then errorEntry
    juce::String errorEntry (int code);

    //==============================================================================
    // The firmware check, download and upgrade.
    juce::String statusText (firmware::Comparison comparison);
    juce::String firmwareQuestion (firmware::Comparison comparison, const juce::String& keyboardVersion,
                                   const juce::String& latestVersion, const juce::String& whatsNew);
    juce::String checkFailedText();
    juce::String upgradeEndedText (int code);
    juce::String fileErrorText (int code, const firmware::FirmwareUpdateInfo& info, size_t receivedSize);
    juce::String localFileErrorText (int code);
    juce::String localFileQuestion (const juce::String& fileName, const juce::String& fileVersion,
                                    const juce::String& keyboardVersion, bool bootLoaderMode);

    //==============================================================================
    // The parameters' checks and display.
    juce::String defaultValueIs (int value, const juce::String& unit);    // "Default value is 60ms"
    juce::String missingParameterValue();
    juce::String wrongParameterAddress();
    juce::String wrongParameterLength (int words);
    juce::String userCurveValueOutOfRange();
    juce::String keysGainOutOfRange();
    juce::String adSpeedOutOfRange();
    juce::String onOffValueOutOfRange();

    //==============================================================================
    // Assignments: the record check, the control editor's rules, the MIDI catalogue.
    juce::String getAssignErrorText (int code);
    juce::String minMaxValuesCaption();                                     // "Min & Max Values"
    juce::String velocityRangeCaption();
    juce::String noteVelocityCaption();
    juce::String controllerName (int number);                              // "Modulation wheel coarse", "Undefined"
    juce::String noMessage();
    juce::String noneItem();
    juce::String noteItem (int number, const juce::String& noteName);      // "Note 60 [ C5 ]"
    juce::String controllerItem (int number, const juce::String& name);    // "CC7: Volume coarse"
    juce::String programItem (int number);
    juce::String valuePattern (const juce::String& bytes);                 // "90 3C vv (vv=value)"
    juce::String lowHighPattern (const juce::String& bytes);
    juce::StringArray messageKindNames();                                   // item index = message kind
    juce::StringArray recordCurveNames();                                   // item index = a record's curve
    juce::StringArray modeNames (bool sensing);                             // item index = a record's mode
    juce::String initialValueName (int initialValue);                      // "Min", "Max"

    //==============================================================================
    // Velocity curves and the sensitivity parameters.
    juce::String getCurveName (int curveIndex);                            // "User curve 1" .. "On/Off curve"; empty otherwise
    juce::String gainCaption (const juce::String& sensor);                 // "Gain of C#1"
    juce::String noiseFloorCaption();
    juce::String converterCaption();
    juce::StringArray filterNames();
    juce::StringArray speedNames();

    //==============================================================================
    // Comparing setups.
    juce::String sameText();                                                // "The setups are the same."
    juce::String pageName (params::Page page);
    juce::String keyTitle (const juce::String& keyName);                   // "Key E3"
    juce::String gainTitle (const juce::String& control);                  // "Key E3 gain"
    juce::String assignmentTitle (const juce::String& control);
    juce::String globalOptionsTitle();
    juce::String keyboardCurveTitle();
    juce::String onOffValueTitle();
    juce::String converterTitle();
    juce::String globalChannelCaption();
    juce::String filterTypeCaption();
    juce::String speedCaption();
    juce::String onlyIn (bool inA, const juce::String& what);              // "Enable transpose: only in A"
    juce::String changed (const juce::String& what, const juce::String& before, const juce::String& after);
    juce::String pointsDiffer (const juce::String& what, int differing, int points);
    juce::String spareBitsDiffer (const juce::String& what);
    juce::String otherBitsDiffer (const juce::String& what);
    juce::String wordsDiffer (const juce::String& what);
    juce::String noOptionBitsDiffer();
    juce::String onOrOff (bool on);
    juce::String notCompared (bool inA, int parameters, int options);      // "Only in B, not compared: 70 parameters"
    juce::String messageKindNumber (int kind);                             // "Message kind 9"
    juce::String assignmentWithNumber (const juce::String& message, int number, int channel, int minimum, int maximum);
    juce::String assignmentWithoutNumber (const juce::String& message, int channel, int minimum, int maximum);
    juce::String withMode (const juce::String& assignment, const juce::String& mode);
    juce::String withInitialValue (const juce::String& assignment, const juce::String& initialValue);
    juce::String withCurve (const juce::String& assignment, const juce::String& curve);

    //==============================================================================
    // Setup files.
    juce::String setupTooLarge (juce::int64 size);
    juce::String setupHoldsNoParameter();
    juce::String setupHoldsNoToviParameter();
    juce::String parametersSkipped (const juce::String& names);
    juce::String messageFault (int number, const juce::String& why);      // "Message 3: checksum mismatch."
    juce::String notSysEx();
    juce::String strayBytes();
    juce::String truncated();
    juce::String truncatedBeforeNext();
    juce::String wrongHeader();
    juce::String tooShortForWrite();
    juce::String notAWrite (int command);
    juce::String indexAbove (int index, int last);
    juce::String wrongWordCount (int count, const juce::String& name, int words);
    juce::String wrongLength (int length, int expected);
    juce::String malformedValue (int word);
    juce::String checksumMismatch();
    juce::String refusedValue (const juce::String& name, const juce::String& why);   // "userCurve1: ..."
}
