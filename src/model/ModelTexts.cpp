/*
 * Gives every user-facing text of the model layer: file and backup errors, library words, undo and
 * redo outcomes, parameter names, MIDI monitor lines, firmware upgrade dialogs, the assignments
 * page's selectors, comparison results and setup file faults. Each text goes through TRANS, so the
 * loaded translation replaces it when there is one. Texts with values are translated whole as
 * templates before fill puts each value in place of its %key%, so a translation must keep the same
 * keys. The functions share no state and depend only on their arguments and the loaded
 * translation.
 */
#include "model/ModelTexts.h"
#include "model/AssignmentCheck.h"
#include "model/ControlTable.h"
#include "model/SensitivityParams.h"
#include "model/SysExCodec.h"
#include "model/TextFill.h"

namespace tovi::modelTexts
{
    using text::fill;

    //==============================================================================
    juce::String fileDoesNotExist()     { return TRANS ("The file does not exist."); }
    // A complete sentence with its own closing period, meant to be shown alone.
    juce::String fileNotRead()          { return TRANS ("The file could not be read."); }
    // Also returned by localFileErrorText for a firmware file with no bytes.
    juce::String fileIsEmpty()          { return TRANS ("The file is empty."); }

    // The why part comes from the lower-case why texts below, which have no period because this
    // template adds one. Example: fileNotWritten ("/setups/Live.syx", whyDiskMayBeFull()) gives
    // "/setups/Live.syx could not be written: the disk may be full."
    juce::String fileNotWritten (const juce::String& path, const juce::String& why)
    {
        return fill (TRANS ("%file% could not be written: %why%."), { { "file", path }, { "why", why } });
    }

    // Reasons to fill into fileNotWritten or backupNotWritten, written in lower case without a
    // closing period so they fit inside those sentences.
    juce::String whyIsAFolder()         { return TRANS ("it is a folder"); }
    juce::String whyDiskMayBeFull()     { return TRANS ("the disk may be full"); }
    juce::String whyNotInPlace()        { return TRANS ("the finished file could not take the old one's place"); }

    // The system's error text goes inside parentheses, so it reads as an aside within the reason.
    juce::String whyFolderNotCreated (const juce::String& systemError)
    {
        return fill (TRANS ("its folder could not be created (%error%)"), { { "error", systemError } });
    }

    // Example: whyPartlyOnDisk (512, 2048) gives "only 512 of 2048 bytes reached the disk".
    juce::String whyPartlyOnDisk (juce::int64 written, juce::int64 size)
    {
        return fill (TRANS ("only %written% of %size% bytes reached the disk"), { { "written", written }, { "size", size } });
    }

    //==============================================================================
    juce::String backupFolderNotCreated (const juce::String& folder, const juce::String& why)
    {
        // Names the folder rather than a file. The why part comes from the same lower-case reasons
        // as fileNotWritten.
        return fill (TRANS ("The backup folder %folder% could not be created: %why%"), { { "folder", folder }, { "why", why } });
    }

    // Same shape as fileNotWritten, but names the file as a backup.
    juce::String backupNotWritten (const juce::String& path, const juce::String& why)
    {
        return fill (TRANS ("The backup %file% could not be written: %why%."), { { "file", path }, { "why", why } });
    }

    //==============================================================================
    juce::String unknownWord()          { return TRANS ("unknown"); }
    // The reason a plain setup shows in the library. unknownWord serves where a backup has no
    // recorded firmware or reason.
    juce::String savedByYou()           { return TRANS ("saved by you"); }

    // Short problem words for the library's list; the fuller detail of the file's check is shown
    // separately.
    juce::String damagedWord()          { return TRANS ("damaged"); }
    juce::String otherFirmwareWord()    { return TRANS ("other firmware"); }

    // Each Reason value has its own phrase. A value outside the listed enumerators falls through
    // to an empty string.
    juce::String reasonWords (backups::Reason reason)
    {
        using backups::Reason;
        switch (reason)
        {
            case Reason::reset:             return TRANS ("before a reset");
            case Reason::upgrade:           return TRANS ("before an upgrade");
            case Reason::calibration:       return TRANS ("before a calibration");
            case Reason::fileTransfer:      return TRANS ("before taking a file's setup");
            case Reason::comparisonChange:  return TRANS ("before change from the comparison");
            // The one reason that is not "before" an action: edits that were kept rather than a
            // backup taken ahead of a change.
            case Reason::unsavedEdits:      return TRANS ("kept unsaved edits");
        }
        return {};
    }

    // Used for a stored word that backups::reasonFromStoredWord does not recognise; the word is
    // shown untranslated. Example: the stored word "tuning" gives "before tuning".
    juce::String unknownReasonWords (const juce::String& storedWord)
    {
        return fill (TRANS ("before %reason%"), { { "reason", storedWord } });
    }

    // For a name that, once trimmed and stripped of .syx, is empty or only "." or "..".
    juce::String giveAName()                { return TRANS ("Give the file a name."); }
    // The listed characters are the ones LibraryListing refuses in a name. Tabs and line breaks
    // are refused with this same text, although they are not listed in it.
    juce::String nameHoldsPathCharacters()  { return TRANS ("A name cannot hold any of these characters: / \\ : * ? \" < > |"); }

    // Gets a full name with its extension, which may be a sidecar's name when only that name is
    // taken.
    juce::String nameTaken (const juce::String& fileName)
    {
        return fill (TRANS ("There is already a file named %file%: choose another name."), { { "file", fileName } });
    }

    // For a rename whose file no longer exists when the rename starts.
    juce::String fileGone (const juce::String& fileName)
    {
        return fill (TRANS ("%file% is no longer there."), { { "file", fileName } });
    }

    // For a rename that failed after every step taken was undone, so the file keeps its old name.
    juce::String notRenamed (const juce::String& fileName, const juce::String& newName)
    {
        return fill (TRANS ("%file% could not be renamed to %name%."), { { "file", fileName }, { "name", newName } });
    }

    // For a rename that failed and could not be fully undone. now is the name the file ended with,
    // either the intermediate name or the target.
    juce::String notRenamedNowNamed (const juce::String& fileName, const juce::String& newName, const juce::String& nowNamed)
    {
        return fill (TRANS ("%file% could not be renamed to %name%; it is now named %now%."),
                     { { "file", fileName }, { "name", newName }, { "now", nowNamed } });
    }

    // folder is the file's parent folder as a full path, so the message says where the file still
    // lies.
    juce::String notTrashed (const juce::String& fileName, const juce::String& folder)
    {
        return fill (TRANS ("%file% could not be moved to the trash; it is still in %folder%."),
                     { { "file", fileName }, { "folder", folder } });
    }

    //==============================================================================
    juce::String undoNotWritten()   { return TRANS ("The undo could not be written to the Tovi: it keeps its values."); }
    // Shown when no part of a redo reached the keyboard. undoNotWritten above is the same message
    // for an undo.
    juce::String redoNotWritten()   { return TRANS ("The redo could not be written to the Tovi: it keeps its values."); }

    // Two paragraphs separated by a blank line: first what reached the keyboard, then what did
    // not. The caller builds both lists.
    juce::String undoPartlyWritten (const juce::String& undone, const juce::String& kept)
    {
        return fill (TRANS ("The undo could be written to the Tovi only in part.\n\n"
                            "Undone: %undone%.\nNot undone, the Tovi keeps its values: %kept%."),
                     { { "undone", undone }, { "kept", kept } });
    }

    juce::String redoPartlyWritten (const juce::String& redone, const juce::String& kept)
    {
        return fill (TRANS ("The redo could be written to the Tovi only in part.\n\n"
                            "Redone: %redone%.\nNot redone, the Tovi keeps its values: %kept%."),
                     { { "redone", redone }, { "kept", kept } });
    }

    // Only exactly 1 takes the singular text; every other count, 0 included, takes the plural.
    // Example: 0 gives "0 parameters".
    juce::String parameterCount (int count)
    {
        return count == 1 ? TRANS ("1 parameter") : fill (TRANS ("%count% parameters"), { { "count", count } });
    }

    // Same rule as parameterCount; notCompared uses both for its counts.
    juce::String optionCount (int count)
    {
        return count == 1 ? TRANS ("1 option") : fill (TRANS ("%count% options"), { { "count", count } });
    }

    //==============================================================================
    //==============================================================================
    juce::String userCurveName (int number)         { return fill (TRANS ("User curve %number%"), { { "number", number } }); }
    // control is the control's display name, as parameterName passes it.
    juce::String assignmentName (const juce::String& control)
    {
        return fill (TRANS ("Assignment of %control%"), { { "control", control } });
    }
    juce::String globalOptionsName()                { return TRANS ("Global options"); }

    // Tries each source of names in turn, and the first that knows the index wins: the
    // displayed-parameter table, the sensitivity rows, the user curve range, the assignment
    // records, the global options record, then the plain parameter name. An index known to two
    // sources takes the earlier source's caption, so the order matters.
    juce::String parameterName (int index)
    {
        if (const auto* shown = params::getDisplay (index))
            return params::captionOf (*shown);
        if (const auto* row = sensitivity::findParam (index))
            return row->caption (index);
        // User curves are numbered from 1 for the user: userCurve1 gives "User curve 1" and
        // userCurve4 gives "User curve 4".
        if (index >= params::userCurve1 && index <= params::userCurve4)
            return userCurveName (index - params::userCurve1 + 1);
        // controlOfRecord gives a negative value for an index that is not an assignment record, so
        // such an index moves on to the next test.
        if (const auto control = controls::controlOfRecord (index); control >= 0)
            return assignmentName (controls::control (control).name);
        if (index == params::globalOptions)
            return globalOptionsName();
        return params::getName (index);
    }

    //==============================================================================
    juce::String identityRequestWords()             { return TRANS ("identity?"); }
    // Lines for the MIDI monitor that describe the requests sent and the replies received.
    // parameter is a name as parameterName gives it.
    juce::String readRequestWords (const juce::String& parameter)
    {
        return fill (TRANS ("read %parameter%"), { { "parameter", parameter } });
    }
    juce::String writeRequestWords (const juce::String& parameter, const juce::String& value)
    {
        return fill (TRANS ("write %parameter%: %value%"), { { "parameter", parameter }, { "value", value } });
    }
    juce::String parameterValueWords (const juce::String& parameter, const juce::String& value)
    {
        return fill (TRANS ("%parameter% is %value%"), { { "parameter", parameter }, { "value", value } });
    }
    // In the boot loader the firmware is left out of the text, although its value is still passed
    // to fill.
    juce::String identityWords (const juce::String& serial, const juce::String& firmware, const juce::String& bootLoader, bool inBootLoader)
    {
        return fill (inBootLoader ? TRANS ("identity: serial %serial%, boot loader %bootLoader%, in the boot loader")
                                  : TRANS ("identity: serial %serial%, firmware %firmware%, boot loader %bootLoader%"),
                     { { "serial", serial }, { "firmware", firmware }, { "bootLoader", bootLoader } });
    }
    juce::String writeTakenWords (const juce::String& parameter)
    {
        return fill (TRANS ("write taken: %parameter%"), { { "parameter", parameter } });
    }
    juce::String writeRefusedWords (const juce::String& why)   { return fill (TRANS ("write refused: %why%"), { { "why", why } }); }
    juce::String replyNotUnderstoodWords (const juce::String& why)
    {
        return fill (TRANS ("reply not understood: %why%"), { { "why", why } });
    }
    juce::String factoryResetWords()                { return TRANS ("factory reset"); }
    juce::String factoryResetAnsweredWords (const juce::String& how)
    {
        return fill (TRANS ("factory reset: %how%"), { { "how", how } });
    }
    // Names boot loader commands by their sysex code. Any other code gets the plain "boot loader".
    juce::String bootLoaderWords (int code)
    {
        switch (code)
        {
            case sysex::cmdEnterBootLoader:     return TRANS ("restart in the boot loader");
            case sysex::cmdBootLoaderInit:      return TRANS ("boot loader: start");
            case sysex::cmdEraseFlash:          return TRANS ("boot loader: erase");
            case sysex::cmdFirmwareBlock:       return TRANS ("boot loader: firmware block");
            case sysex::cmdProgramEnd:          return TRANS ("boot loader: end of programming");
            default:                            return TRANS ("boot loader");
        }
    }
    juce::String bootLoaderStatusWords (const juce::String& how)
    {
        return fill (TRANS ("boot loader: %how%"), { { "how", how } });
    }
    // Note, velocity and channel are filled in exactly as the caller gives them; only on chooses
    // between the note-on and note-off text.
    juce::String noteWords (bool on, const juce::String& note, int velocity, int channel)
    {
        return fill (on ? TRANS ("Note on %note%, velocity %velocity%, channel %channel%")
                        : TRANS ("Note off %note%, velocity %velocity%, channel %channel%"),
                     { { "note", note }, { "velocity", velocity }, { "channel", channel } });
    }
    juce::String controllerWords (int number, int value, int channel)
    {
        return fill (TRANS ("Controller %number%, value %value%, channel %channel%"),
                     { { "number", number }, { "value", value }, { "channel", channel } });
    }
    juce::String programWords (int program, int channel)
    {
        return fill (TRANS ("Program change %program%, channel %channel%"), { { "program", program }, { "channel", channel } });
    }
    juce::String pitchBendWords (int bend, int channel)
    {
        return fill (TRANS ("Pitch bend %bend%, channel %channel%"), { { "bend", bend }, { "channel", channel } });
    }
    juce::String pressureWords (int pressure, int channel)
    {
        return fill (TRANS ("Pressure %pressure%, channel %channel%"), { { "pressure", pressure }, { "channel", channel } });
    }
    // Any SysEx message the monitor does not decode further is described by its size in bytes
    // alone.
    juce::String otherSysExWords (int size)         { return fill (TRANS ("SysEx of %size% bytes"), { { "size", size } }); }
    juce::String doneWord()                         { return TRANS ("done"); }

    // Puts the entry for code under a fixed heading line; upgradeEndedText embeds the result in
    // its own message.
    juce::String errorText (int code)
    {
        return fill (TRANS ("Error While communicating with keyboard:\n\n%error%"), { { "error", errorEntry (code) } });
    }

    // Codes with no case here, 0 and 16 among them, give "Unknown error". Code 11 carries the
    // steps for restarting the keyboard in its boot loader, over several lines.
    juce::String errorEntry (int code)
    {
        switch (code)
        {
            case 1:   return TRANS ("Missing MIDI Status");
            case 2:   return TRANS ("Checksum mismatch");
            case 3:   return TRANS ("Unexpected data number");
            case 4:   return TRANS ("Unaligned address");
            case 5:   return TRANS ("Address is out of range");
            case 6:   return TRANS ("Cannot erase chipset");
            case 7:   return TRANS ("Error while programming chipset");
            case 8:   return TRANS ("Unknown command");
            case 9:   return TRANS ("Corrupted SYSEX");
            case 10:  return TRANS ("Wrong command sequence");
            case 11:  return TRANS ("Your keyboard is not in Boot Loader mode !\n\nDisconnect Tovi from USB\n"
                                    "Press and hold OCT+, OCT- and SUSTAIN buttons\nReconnect USB cable");
            case 12:  return TRANS ("Verification failed");
            case 13:  return TRANS ("Wrong parameter index");
            case 14:  return TRANS ("Wrong parameter length");
            case 15:  return TRANS ("Wrong parameter address");
            case 17:  return TRANS ("Keyboard not found !");
            case 998: return TRANS ("The Tovi did not take the message: the system's MIDI driver did not answer. "
                                    "Unplug the Tovi and plug it in again.");
            case 999: return TRANS ("No Sysex answer received from Tovi !");
            default:  return TRANS ("Unknown error");
        }
    }

    //==============================================================================
    juce::String statusText (firmware::Comparison comparison)
    {
        using firmware::Comparison;
        // newerAvailable breaks out to the text after the switch, and so does any value outside
        // the listed enumerators.
        switch (comparison)
        {
            case Comparison::keyboardNewer:   return TRANS ("You already have a newer firmware version than the latest available !");
            case Comparison::same:            return TRANS ("You already have the latest available firmware");
            case Comparison::newerAvailable:  break;
        }
        return TRANS ("A newer version of firmware is available");
    }

    // One set of values serves all three templates. Only the newerAvailable text uses %whatsNew%;
    // the other two show the two versions and ask whether to upgrade anyway.
    juce::String firmwareQuestion (firmware::Comparison comparison, const juce::String& keyboardVersion,
                                   const juce::String& latestVersion, const juce::String& whatsNew)
    {
        using firmware::Comparison;
        const std::initializer_list<text::Value> values { { "keyboard", keyboardVersion }, { "latest", latestVersion },
                                                          { "whatsNew", whatsNew } };
        switch (comparison)
        {
            case Comparison::keyboardNewer:
                return fill (TRANS ("You already have a newer firmware version than the latest available !\n\n"
                                    "Your keyboard firmware is V%keyboard%\nLatest firmware is V%latest%\n\n"
                                    "Would you like to upgrade it anyway ?"), values);
            case Comparison::same:
                return fill (TRANS ("You already have the latest available firmware\n\n"
                                    "Your keyboard firmware is V%keyboard%\nLatest firmware is V%latest%\n\n"
                                    "Would you like to upgrade it anyway ?"), values);
            case Comparison::newerAvailable:
                break;
        }
        return fill (TRANS ("A newer version of firmware is available\n\n"
                            "Your keyboard firmware is V%keyboard%\nLatest firmware is V%latest%\n"
                            "What's new:\n%whatsNew%\nWould you like to upgrade it now ?"), values);
    }

    // Shown when the search for the latest firmware failed, before anything was downloaded.
    juce::String checkFailedText()
    {
        return TRANS ("Error while searching latest available firmware\n\nPlease check your Internet connexion");
    }

    // Code 0 means success. Any other code is turned into text by errorText, so the message
    // carries both its own heading and errorText's.
    juce::String upgradeEndedText (int code)
    {
        if (code == 0)
            return TRANS ("TOVI SUCCESSFULLY UPGRADED\n\nDisconnect USB cable");

        return fill (TRANS ("ERROR WHILE UPGRADING DEVICE\n\n%error%\n\nDisconnect USB cable and try again"),
                     { { "error", errorText (code) } });
    }

    // Texts for failed firmware downloads. Only unexpectedSize fills values: expected 1000 and
    // received 800 give the lines "Expected: 1000" and "Received: 800", with receivedSize cast to
    // 64 bits for fill. An unlisted code gives an empty string.
    juce::String fileErrorText (int code, const firmware::FirmwareUpdateInfo& info, size_t receivedSize)
    {
        switch (code)
        {
            case firmware::unexpectedSize:
                return fill (TRANS ("Error While downloading firmware file\nUnexpected file size\nExpected: %expected%\nReceived: %received%"),
                             { { "expected", info.expectedSize }, { "received", (juce::int64) receivedSize } });
            case firmware::versionNotFound:     return TRANS ("Error While downloading firmware file\nFirmware version not found in the file");
            case firmware::checksumMismatch:    return TRANS ("Error While downloading firmware file\nFile checksum mismatch");
            case firmware::corruptedFirstWord:  return TRANS ("Error While downloading firmware file\nCorrupted first word");
            case firmware::sizeOutOfRange:      return TRANS ("Error While downloading firmware file\nFirmware size is out of range");
            case firmware::emptyFile:           return TRANS ("Error While downloading firmware file\nFile was empty");
            case firmware::wrongSizeOnServer:   return TRANS ("Error While downloading firmware file\nWrong firmware size found on server");
            case firmware::unknownUser:         return TRANS ("Error While downloading firmware file\nUser does not exist in server bases");
            case firmware::unknownFirmware:     return TRANS ("Error While downloading firmware file\nRequested firmware does not exist in server bases");
            case firmware::noConnection:        return TRANS ("Cannot establish an internet connection to Mox server\nPlease try again later");
            default:                            return {};
        }
    }

    // For a firmware file chosen on disk: plainer sentences for the checks that apply to a local
    // file, and an empty string for any other code. sizeLimit is filled into the size rule.
    juce::String localFileErrorText (int code)
    {
        switch (code)
        {
            case firmware::emptyFile:           return fileIsEmpty();
            case firmware::sizeOutOfRange:
                return fill (TRANS ("Its size is not that of a Tovi firmware (a whole number of 4-byte words, less than %limit% bytes)."),
                             { { "limit", firmware::sizeLimit } });
            case firmware::versionNotFound:     return TRANS ("It holds no firmware version where a Tovi firmware has one.");
            case firmware::corruptedFirstWord:  return TRANS ("It does not start like a Tovi firmware (corrupted first word).");
            default:                            return {};
        }
    }

    // In boot loader mode the keyboard's version is left out and the text says there is no working
    // firmware. Both texts end with the same question.
    juce::String localFileQuestion (const juce::String& fileName, const juce::String& fileVersion,
                                    const juce::String& keyboardVersion, bool bootLoaderMode)
    {
        const std::initializer_list<text::Value> values { { "file", fileName }, { "version", fileVersion },
                                                          { "keyboard", keyboardVersion } };
        if (bootLoaderMode)
            return fill (TRANS ("Your keyboard is in its boot loader and has no working firmware\n"
                                "The file %file% holds firmware V%version%\n\nWould you like to program it into the Tovi now ?"), values);

        return fill (TRANS ("Your keyboard firmware is V%keyboard%\n"
                            "The file %file% holds firmware V%version%\n\nWould you like to program it into the Tovi now ?"), values);
    }

    //==============================================================================
    juce::String defaultValueIs (int value, const juce::String& unit)
    {
        // unit follows the value with no space between them, so the caller includes any space
        // itself. Example: defaultValueIs (10, " ms") gives "Default value is 10 ms".
        return fill (TRANS ("Default value is %value%%unit%"), { { "value", value }, { "unit", unit } });
    }

    juce::String missingParameterValue()    { return TRANS ("Missing parameter value !"); }
    juce::String wrongParameterAddress()    { return TRANS ("Wrong parameter address (out of range)"); }

    // words is the word count the parameter should have.
    juce::String wrongParameterLength (int words)
    {
        return fill (TRANS ("Wrong parameter length (should be %words%)"), { { "words", words } });
    }

    // Range errors for single values; the user curve range 0-127 is written into the text itself.
    juce::String userCurveValueOutOfRange() { return TRANS ("User curve value is out of range (must be 0-127)"); }
    juce::String keysGainOutOfRange()       { return TRANS ("Keys gain is out of range"); }
    juce::String adSpeedOutOfRange()        { return TRANS ("AD speed is out of range"); }
    juce::String onOffValueOutOfRange()     { return TRANS ("On/Off curve value is out of range"); }

    //==============================================================================
    juce::String getAssignErrorText (int code)
    {
        // One text for each assignment check code; any unlisted code gives "Unknown error".
        switch (code)
        {
            case assignCheck::numberOutOfRange:     return TRANS ("Controller/Program/Note number is out of range");
            case assignCheck::minimumOutOfRange:    return TRANS ("Min value is out of range");
            case assignCheck::maximumOutOfRange:    return TRANS ("Max value is out of range");
            case assignCheck::unknownMessage:       return TRANS ("Selected message is unknown");
            case assignCheck::channelOutOfRange:    return TRANS ("MIDI channel is out of range");
            case assignCheck::modeOutOfRange:       return TRANS ("Parameter 'Switch/Push' or 'Single/Continuous' is out of range");
            case assignCheck::minimumAboveMaximum:  return TRANS ("Min value is higher than Max value");
            case assignCheck::curveOutOfRange:      return TRANS ("Selected velocity curve is out of range");
            default:                                return TRANS ("Unknown error");
        }
    }

    juce::String minMaxValuesCaption()      { return TRANS ("Min & Max Values"); }
    juce::String velocityRangeCaption()     { return TRANS ("Velocity range"); }
    juce::String noteVelocityCaption()      { return TRANS ("Note velocity"); }

    // Looks the number up in a fixed table of named controllers and translates the name found.
    // Numbers with no entry, 3 or 9 for example, read "Undefined".
    juce::String controllerName (int number)
    {
        struct Named { int number; const char* name; };

        // NEEDS_TRANS keeps each literal as it is while marking it for translation, so the table
        // can stay constexpr. TRANS is applied only when a name is returned below.
        static constexpr Named namedControllers[] {
            { 0, NEEDS_TRANS ("Bank Select coarse") }, { 1, NEEDS_TRANS ("Modulation wheel coarse") }, { 2, NEEDS_TRANS ("Breath controller coarse") },
            { 4, NEEDS_TRANS ("Foot pedal coarse") }, { 5, NEEDS_TRANS ("Portamento time coarse") }, { 6, NEEDS_TRANS ("Data entry coarse") },
            { 7, NEEDS_TRANS ("Volume coarse") }, { 8, NEEDS_TRANS ("Balance coarse") }, { 10, NEEDS_TRANS ("Pan position coarse") },
            { 11, NEEDS_TRANS ("Expression coarse") }, { 12, NEEDS_TRANS ("Effect control 1 coarse") }, { 13, NEEDS_TRANS ("Effect control 2 coarse") },
            { 16, NEEDS_TRANS ("Slider 1") }, { 17, NEEDS_TRANS ("Slider 2") }, { 18, NEEDS_TRANS ("Slider 3") }, { 19, NEEDS_TRANS ("Slider 4") },
            { 32, NEEDS_TRANS ("Bank Select fine") }, { 33, NEEDS_TRANS ("Modulation wheel fine") }, { 34, NEEDS_TRANS ("Breath controller fine") },
            { 36, NEEDS_TRANS ("Foot pedal fine") }, { 37, NEEDS_TRANS ("Portamento time fine") }, { 38, NEEDS_TRANS ("Data entry fine") },
            { 39, NEEDS_TRANS ("Volume fine") }, { 40, NEEDS_TRANS ("Balance fine") }, { 42, NEEDS_TRANS ("Pan position fine") },
            { 43, NEEDS_TRANS ("Expression fine") }, { 44, NEEDS_TRANS ("Effect control 1 fine") }, { 45, NEEDS_TRANS ("Effect control 2 fine") },
            { 64, NEEDS_TRANS ("Hold Pedal On/Off") }, { 65, NEEDS_TRANS ("Portamento On/Off") }, { 66, NEEDS_TRANS ("Sustenuto Pedal On/Off") },
            { 67, NEEDS_TRANS ("Soft Pedal On/Off") }, { 68, NEEDS_TRANS ("Legato Pedal On/Off") }, { 69, NEEDS_TRANS ("Hold 2 Pedal On/Off") },
            { 70, NEEDS_TRANS ("Sound Variation") }, { 71, NEEDS_TRANS ("Sound Timbre") }, { 72, NEEDS_TRANS ("Sound Release Time") },
            { 73, NEEDS_TRANS ("Sound Attack Time") }, { 74, NEEDS_TRANS ("Sound Brightness") }, { 75, NEEDS_TRANS ("Sound Control 6") },
            { 76, NEEDS_TRANS ("Sound Control 7") }, { 77, NEEDS_TRANS ("Sound Control 8") }, { 78, NEEDS_TRANS ("Sound Control 9") },
            { 79, NEEDS_TRANS ("Sound Control 10") }, { 80, NEEDS_TRANS ("Button 1 On/Off") }, { 81, NEEDS_TRANS ("Button 2 On/Off") },
            { 82, NEEDS_TRANS ("Button 3 On/Off") }, { 83, NEEDS_TRANS ("Button 4 On/Off") }, { 91, NEEDS_TRANS ("Effects Level") },
            { 92, NEEDS_TRANS ("Tremulo Level") }, { 93, NEEDS_TRANS ("Chorus Level") }, { 94, NEEDS_TRANS ("Celeste Level") },
            { 95, NEEDS_TRANS ("Phaser Level") }, { 96, NEEDS_TRANS ("Data Button increment") }, { 97, NEEDS_TRANS ("Data Button decrement") },
            { 98, NEEDS_TRANS ("NRPN (fine)") }, { 99, NEEDS_TRANS ("NRPN (coarse)") }, { 100, NEEDS_TRANS ("RPN (fine)") },
            { 101, NEEDS_TRANS ("RPN (coarse)") }, { 120, NEEDS_TRANS ("All Sound Off") }, { 121, NEEDS_TRANS ("All Controllers Off") },
            { 122, NEEDS_TRANS ("Local Keyboard On/Off") }, { 123, NEEDS_TRANS ("All Notes Off") }, { 124, NEEDS_TRANS ("Omni Mode Off") },
            { 125, NEEDS_TRANS ("Omni Mode On") }, { 126, NEEDS_TRANS ("Mono Operation") }, { 127, NEEDS_TRANS ("Poly Operation") }
        };

        // Linear search through the whole table on each call; the first entry with the number
        // wins.
        for (auto& named : namedControllers)
            if (named.number == number)
                return TRANS (named.name);

        return TRANS ("Undefined");
    }

    juce::String noMessage()        { return TRANS ("No message"); }
    juce::String noneItem()         { return TRANS ("None"); }

    // Example: noteItem (60, noteName (60)) gives "Note 60 [ C5 ]", with the note name keeping its
    // padding.
    juce::String noteItem (int number, const juce::String& noteName)
    {
        return fill (TRANS ("Note %number% [%note%]"), { { "number", number }, { "note", noteName } });
    }

    // Example: controllerItem (7, controllerName (7)) gives "CC7: Volume coarse".
    juce::String controllerItem (int number, const juce::String& name)
    {
        return fill (TRANS ("CC%number%: %name%"), { { "number", number }, { "name", name } });
    }

    juce::String programItem (int number)
    {
        return fill (TRANS ("Program %number%"), { { "number", number } });
    }

    // bytes are the message's fixed bytes; the placeholder after them stands for the value byte
    // the control sends.
    juce::String valuePattern (const juce::String& bytes)
    {
        return fill (TRANS ("%bytes% vv (vv=value)"), { { "bytes", bytes } });
    }

    // For pitch messages two value bytes follow the status byte, low first and then high.
    juce::String lowHighPattern (const juce::String& bytes)
    {
        return fill (TRANS ("%bytes% lv hv (lv/hv= low/high value)"), { { "bytes", bytes } });
    }

    // The index is the message kind: 0 None, 1 Note, 2 Control Change, 3 Program Change, then 4
    // and 5 the two pitch directions. catalogue::numberItems and messagePatternText switch on the
    // same numbering.
    juce::StringArray messageKindNames()
    {
        return { TRANS ("None"), TRANS ("Note"), TRANS ("Control Change"), TRANS ("Program Change"), TRANS ("Pitch +"), TRANS ("Pitch -") };
    }

    // Index order matches getCurveName: the four user curves, then linear, then on/off.
    juce::StringArray recordCurveNames()
    {
        return { TRANS ("User 1"), TRANS ("User 2"), TRANS ("User 3"), TRANS ("User 4"), TRANS ("Linear"), TRANS ("On/Off") };
    }

    // sensing selects the Single/Continuous pair instead of Switch/Push.
    juce::StringArray modeNames (bool sensing)
    {
        if (sensing)
            return { TRANS ("Single"), TRANS ("Continuous") };
        return { TRANS ("Switch"), TRANS ("Push") };
    }

    // Any non-zero value reads as Max; only 0 reads as Min.
    juce::String initialValueName (int initialValue)
    {
        return initialValue != 0 ? TRANS ("Max") : TRANS ("Min");
    }

    //==============================================================================
    juce::String getCurveName (int curveIndex)
    {
        // Curve indices run from 0 to 5; any other index gives an empty string.
        switch (curveIndex)
        {
            case 0:  return TRANS ("User curve 1");
            case 1:  return TRANS ("User curve 2");
            case 2:  return TRANS ("User curve 3");
            case 3:  return TRANS ("User curve 4");
            case 4:  return TRANS ("Linear curve");
            case 5:  return TRANS ("On/Off curve");
            default: return {};
        }
    }

    // sensor is the name of the sensor whose gain is shown.
    juce::String gainCaption (const juce::String& sensor)
    {
        return fill (TRANS ("Gain of %sensor%"), { { "sensor", sensor } });
    }

    juce::String noiseFloorCaption()    { return TRANS ("Noise floor level"); }
    juce::String converterCaption()     { return TRANS ("ADC filter and speed"); }

    // The index is the filter setting, from no filter up to hard.
    juce::StringArray filterNames()
    {
        return { TRANS ("No Filter"), TRANS ("Soft"), TRANS ("Medium"), TRANS ("Hard") };
    }

    // The index is the speed setting, from fast up to very slow.
    juce::StringArray speedNames()
    {
        return { TRANS ("Fast"), TRANS ("Normal"), TRANS ("Slow"), TRANS ("Very slow") };
    }

    //==============================================================================
    juce::String sameText()     { return TRANS ("The setups are the same."); }

    // A page without a case here gives an empty string.
    juce::String pageName (params::Page page)
    {
        switch (page)
        {
            case params::Page::velocityCurves:  return TRANS ("Velocity Curves");
            case params::Page::assignments:     return TRANS ("Assignments");
            case params::Page::sensitivity:     return TRANS ("Sensitivity");
            case params::Page::timings:         return TRANS ("Timings");
            default:                            return {};
        }
    }

    juce::String keyTitle (const juce::String& keyName)
    {
        return fill (TRANS ("Key %key%"), { { "key", keyName } });
    }

    juce::String gainTitle (const juce::String& control)
    {
        return fill (TRANS ("%control% gain"), { { "control", control } });
    }

    juce::String assignmentTitle (const juce::String& control)
    {
        return fill (TRANS ("%control% assignment"), { { "control", control } });
    }

    juce::String globalOptionsTitle()       { return TRANS ("Global options"); }
    juce::String keyboardCurveTitle()       { return TRANS ("Keyboard velocity curve"); }
    juce::String onOffValueTitle()          { return TRANS ("On/off curve value"); }
    juce::String converterTitle()           { return TRANS ("ADC Filter type and speed"); }
    juce::String globalChannelCaption()     { return TRANS ("Global MIDI channel"); }
    juce::String filterTypeCaption()        { return TRANS ("ADC Filter type"); }
    juce::String speedCaption()             { return TRANS ("ADC Speed"); }

    // inA tells which of the two compared setups holds the item.
    juce::String onlyIn (bool inA, const juce::String& what)
    {
        return fill (inA ? TRANS ("%what%: only in A") : TRANS ("%what%: only in B"), { { "what", what } });
    }

    juce::String changed (const juce::String& what, const juce::String& before, const juce::String& after)
    {
        // The template holds a non-ASCII character between the two values, so the literal is read
        // as UTF-8 before it serves as the translation key.
        return fill (TRANS (juce::CharPointer_UTF8 ("%what%: %before% \xe2\x86\x92 %after%")),
                     { { "what", what }, { "before", before }, { "after", after } });
    }

    // Example: pointsDiffer ("User curve 1", 3, 10) gives "User curve 1: 3 of 10 points differ".
    juce::String pointsDiffer (const juce::String& what, int differing, int points)
    {
        return fill (TRANS ("%what%: %differing% of %points% points differ"),
                     { { "what", what }, { "differing", differing }, { "points", points } });
    }

    juce::String spareBitsDiffer (const juce::String& what)  { return fill (TRANS ("%what%: spare bits differ"), { { "what", what } }); }
    juce::String otherBitsDiffer (const juce::String& what)  { return fill (TRANS ("%what%: other bits differ"), { { "what", what } }); }
    juce::String wordsDiffer (const juce::String& what)      { return fill (TRANS ("%what%: the words differ"), { { "what", what } }); }
    juce::String noOptionBitsDiffer()                        { return TRANS ("Global options: bits of no option differ"); }
    juce::String onOrOff (bool on)                           { return on ? TRANS ("on") : TRANS ("off"); }

    // Picks the template by which counts are positive, so no "0 options" appears beside
    // parameters. With both counts zero, the parameters-only text is used and reads "0
    // parameters". Example: notCompared (true, 2, 1) gives "Only in A, not compared: 2 parameters
    // and 1 option".
    juce::String notCompared (bool inA, int parameters, int options)
    {
        const std::initializer_list<text::Value> values { { "parameters", parameterCount (parameters) },
                                                          { "options", optionCount (options) } };
        if (parameters > 0 && options > 0)
            return fill (inA ? TRANS ("Only in A, not compared: %parameters% and %options%")
                             : TRANS ("Only in B, not compared: %parameters% and %options%"), values);
        if (options > 0)
            return fill (inA ? TRANS ("Only in A, not compared: %options%") : TRANS ("Only in B, not compared: %options%"), values);
        return fill (inA ? TRANS ("Only in A, not compared: %parameters%") : TRANS ("Only in B, not compared: %parameters%"), values);
    }

    // Names a message kind by its number alone.
    juce::String messageKindNumber (int kind)
    {
        return fill (TRANS ("Message kind %kind%"), { { "kind", kind } });
    }

    // Example: assignmentWithNumber ("Control Change", 7, 1, 0, 127) gives "Control Change 7,
    // channel 1, 0-127".
    juce::String assignmentWithNumber (const juce::String& message, int number, int channel, int minimum, int maximum)
    {
        return fill (TRANS ("%message% %number%, channel %channel%, %minimum%-%maximum%"),
                     { { "message", message }, { "number", number }, { "channel", channel }, { "minimum", minimum }, { "maximum", maximum } });
    }

    // Same shape as assignmentWithNumber, for messages that carry no number.
    juce::String assignmentWithoutNumber (const juce::String& message, int channel, int minimum, int maximum)
    {
        return fill (TRANS ("%message%, channel %channel%, %minimum%-%maximum%"),
                     { { "message", message }, { "channel", channel }, { "minimum", minimum }, { "maximum", maximum } });
    }

    // withMode, withInitialValue and withCurve each append one setting to an assignment text and
    // can be chained. Example: withMode (text, "Push") adds ", mode Push".
    juce::String withMode (const juce::String& assignment, const juce::String& mode)
    {
        return fill (TRANS ("%assignment%, mode %mode%"), { { "assignment", assignment }, { "mode", mode } });
    }

    juce::String withInitialValue (const juce::String& assignment, const juce::String& initialValue)
    {
        return fill (TRANS ("%assignment%, initial value %value%"), { { "assignment", assignment }, { "value", initialValue } });
    }

    juce::String withCurve (const juce::String& assignment, const juce::String& curve)
    {
        return fill (TRANS ("%assignment%, velocity curve %curve%"), { { "assignment", assignment }, { "curve", curve } });
    }

    //==============================================================================
    juce::String setupTooLarge (juce::int64 size)
    {
        // size is the file's size in bytes, filled in as given.
        return fill (TRANS ("The file is too large for a setup (%size% bytes)."), { { "size", size } });
    }

    juce::String setupHoldsNoParameter()        { return TRANS ("The file holds no parameter."); }
    juce::String setupHoldsNoToviParameter()    { return TRANS ("The file holds no parameter of the Tovi."); }

    // names is a list, built by the caller, of the parameters the firmware lacks.
    juce::String parametersSkipped (const juce::String& names)
    {
        return fill (TRANS ("This Tovi's firmware does not have these parameters, which were skipped: %names%."), { { "names", names } });
    }

    // number counts the message within the file, and why is one of the lower-case texts below.
    // Example: messageFault (3, checksumMismatch()) gives "Message 3: checksum mismatch."
    juce::String messageFault (int number, const juce::String& why)
    {
        return fill (TRANS ("Message %number%: %why%."), { { "number", number }, { "why", why } });
    }

    // From here on the fault texts are lower case with no period, so they fit as the why part of
    // messageFault.
    juce::String notSysEx()                 { return TRANS ("the file is not a SysEx file (it does not start with F0)"); }
    juce::String strayBytes()               { return TRANS ("stray bytes between messages"); }
    juce::String truncated()                { return TRANS ("truncated (no end byte F7)"); }
    juce::String truncatedBeforeNext()      { return TRANS ("truncated (no end byte F7 before the next message)"); }
    juce::String wrongHeader()              { return TRANS ("wrong header (not a message for the Tovi)"); }
    juce::String tooShortForWrite()         { return TRANS ("too short for a parameter write"); }
    juce::String checksumMismatch()         { return TRANS ("checksum mismatch"); }

    // command is the command the message holds in place of a parameter write.
    juce::String notAWrite (int command)
    {
        return fill (TRANS ("not a parameter write (command %command%)"), { { "command", command } });
    }

    // last is the highest parameter index accepted.
    juce::String indexAbove (int index, int last)
    {
        return fill (TRANS ("parameter index %index% is above %last%"), { { "index", index }, { "last", last } });
    }

    // name is the parameter's name, and words the count it should have.
    juce::String wrongWordCount (int count, const juce::String& name, int words)
    {
        return fill (TRANS ("wrong word count %count% for %name% (should be %words%)"),
                     { { "count", count }, { "name", name }, { "words", words } });
    }

    // Both lengths are in bytes: the message's own and the one expected.
    juce::String wrongLength (int length, int expected)
    {
        return fill (TRANS ("wrong length (%length% bytes, should be %expected%)"), { { "length", length }, { "expected", expected } });
    }

    // word is the position of the word whose value bytes are malformed.
    juce::String malformedValue (int word)
    {
        return fill (TRANS ("malformed value bytes in word %word%"), { { "word", word } });
    }

    // why follows the parameter's name after a colon.
    juce::String refusedValue (const juce::String& name, const juce::String& why)
    {
        return fill (TRANS ("%name%: %why%"), { { "name", name }, { "why", why } });
    }
}
