/*
 * Supplies the program's user-visible texts, one function per text, each returning a translated
 * string. Fixed texts pass a literal to TRANS. Texts with changing parts translate a template
 * holding %name% markers, then hand it to fill with one value per marker, so the translated
 * wording decides where each value goes. A few functions choose between two whole templates by a
 * flag or a count instead of joining sentence pieces.
 */
#include "app/AppTexts.h"
#include "model/TextFill.h"

namespace tovi::appTexts
{
    using text::fill;

    //==============================================================================
    juce::String toviTab()              { return TRANS ("Tovi"); }
    // TRANS uses its literal as the lookup key, so changing a literal here, even its punctuation,
    // needs the same change in the translation files.
    juce::String websiteLink()          { return TRANS ("Mox Website"); }
    juce::String websiteTooltip()       { return TRANS ("Click to open Mox website in your browser"); }
    juce::String helpLink()             { return TRANS ("Online Help"); }
    juce::String helpTooltip()          { return TRANS ("Click to open Tovi Rivi online help"); }
    juce::String okButton()             { return TRANS ("OK"); }

    // The lone percent sign after the %percent% marker is part of the translated template itself.
    juce::String sizeItem (int percent)
    {
        return fill (TRANS ("%percent% %"), { { "percent", percent } });
    }

    // Title and keyboard name arrive already worded; the translation decides only their order and
    // separator.
    juce::String titleWithKeyboard (const juce::String& title, const juce::String& keyboardName)
    {
        return fill (TRANS ("%title% - %keyboard%"), { { "title", title }, { "keyboard", keyboardName } });
    }

    // The firmware text is inserted as the caller gives it, inside the parentheses of the
    // template.
    juce::String titleWithFile (const juce::String& title, const juce::String& fileName, const juce::String& firmware)
    {
        return fill (TRANS ("%title% - %file% (firmware %firmware%)"), { { "title", title }, { "file", fileName }, { "firmware", firmware } });
    }

    //==============================================================================
    juce::String undoButton()               { return TRANS ("Undo"); }
    juce::String redoButton()               { return TRANS ("Redo"); }
    // Same literal as undoButton, so both share one translation key and cannot be translated
    // differently.
    juce::String undoName()                 { return TRANS ("Undo"); }
    // Command names come with a longer description function each; names and button texts are
    // separate functions even where the words match.
    juce::String undoDescription()          { return TRANS ("Undoes the last edit the Tovi took"); }
    juce::String redoName()                 { return TRANS ("Redo"); }
    juce::String redoDescription()          { return TRANS ("Does again the last edit undone"); }
    juce::String nextPageName()             { return TRANS ("Next page"); }
    juce::String nextPageDescription()      { return TRANS ("Shows the next page"); }
    juce::String previousPageName()         { return TRANS ("Previous page"); }
    juce::String previousPageDescription()  { return TRANS ("Shows the previous page"); }
    juce::String libraryName()              { return TRANS ("Library..."); }
    juce::String libraryDescription()       { return TRANS ("Shows the setups and backups of the Tovi"); }
    // One name covers both actions, releasing the ports and connecting again.
    juce::String releaseName()              { return TRANS ("Release the Tovi / Connect again"); }
    juce::String releaseDescription()       { return TRANS ("Lets other programs use the Tovi, or takes it back"); }
    // The category texts group the commands named above.
    juce::String editCategory()             { return TRANS ("Edit"); }
    juce::String viewCategory()             { return TRANS ("View"); }
    juce::String fileCategory()             { return TRANS ("File"); }

    // Each tooltip puts the edit's own text after a fixed translated prefix.
    juce::String undoTooltip (const juce::String& edit)     { return fill (TRANS ("Undo: %edit%"), { { "edit", edit } }); }
    juce::String redoTooltip (const juce::String& edit)     { return fill (TRANS ("Redo: %edit%"), { { "edit", edit } }); }
    juce::String nothingToUndo()                            { return TRANS ("Nothing to undo"); }
    juce::String nothingToRedo()                            { return TRANS ("Nothing to redo"); }

    // The template keeps a space between %after% and %unit%, unlike wordEdit.
    juce::String shownEdit (const juce::String& what, const juce::String& before, const juce::String& after, const juce::String& unit)
    {
        // CharPointer_UTF8 makes JUCE read the literal's bytes as UTF-8; a plain char pointer is
        // expected to hold only ASCII.
        return fill (TRANS (juce::CharPointer_UTF8 ("%what% %before% \xe2\x86\x92 %after% %unit%")),
                     { { "what", what }, { "before", before }, { "after", after }, { "unit", unit } });
    }

    juce::String wordEdit (const juce::String& what, const juce::String& before, const juce::String& after, const juce::String& unit)
    {
        // The only difference from shownEdit is the missing space before %unit%, which joins the
        // unit directly to the after value.
        return fill (TRANS (juce::CharPointer_UTF8 ("%what% %before% \xe2\x86\x92 %after%%unit%")),
                     { { "what", what }, { "before", before }, { "after", after }, { "unit", unit } });
    }

    juce::String onOffCurveEdit (const juce::String& before, const juce::String& after)
    {
        // Only the before and after values vary; the label is fixed in the template.
        return fill (TRANS (juce::CharPointer_UTF8 ("On/off curve %before% \xe2\x86\x92 %after%")), { { "before", before }, { "after", after } });
    }

    // Each count uses one plural template, with no singular form as holdsMoreParameters has.
    juce::String gainsEdit (int count)          { return fill (TRANS ("%count% gains"), { { "count", count } }); }
    juce::String timingsEdit (int count)        { return fill (TRANS ("%count% timings"), { { "count", count } }); }
    juce::String assignmentsEdit (int count)    { return fill (TRANS ("%count% assignments"), { { "count", count } }); }
    juce::String userCurvesEdit (int count)     { return fill (TRANS ("%count% user curves"), { { "count", count } }); }
    juce::String parametersEdit (int count)     { return fill (TRANS ("%count% parameters"), { { "count", count } }); }

    //==============================================================================
    juce::String connectAgainTooltip()      { return TRANS ("Click to use the Tovi in Tovi Rivi again"); }
    juce::String releaseTooltip()           { return TRANS ("Click to close the Tovi's MIDI ports so that other programs can use it"); }
    // The whole question is one key, answered by the caller's dialog.
    juce::String releaseQuestion()          { return TRANS ("The Tovi does not answer, so edits not yet on it would be lost. Release it anyway?"); }

    juce::String waitingText()
    {
        // The command-line program's name is part of the key and is not filled in.
        return TRANS ("tovi-rivi-cli is using the Tovi: Tovi Rivi leaves the MIDI ports to it until the command has finished.");
    }

    //==============================================================================
    juce::String updateBoxTitle()           { return TRANS ("Tovi Rivi Update"); }

    juce::String mustUpdateText()
    {
        // Adjacent literals are joined at compile time, so the key is both sentences as one
        // string, including the space ending the first part.
        return TRANS ("The firmware version of the connected Tovi is not supported by this version of Tovi Rivi. "
                      "Please update your Tovi plus software to the latest version");
    }

    juce::String newerEditorText (const juce::String& productPageUrl)
    {
        // The URL is filled in, not part of the key, so it can change without touching
        // translations.
        return fill (TRANS ("A new version of Tovi Rivi is available, please visit Mox website at %url% to download the latest version"),
                     { { "url", productPageUrl } });
    }

    //==============================================================================
    juce::String reportTitle()              { return TRANS ("Report for support"); }
    juce::String reportQuestion (const juce::String& parts)
    {
        // The line breaks around %parts% belong to the key, so the translated template decides the
        // report dialog's layout.
        return fill (TRANS ("The report is one .zip file holding:\n\n%parts%\n\nYour home folder and your name are shown as ~ in it. "
                            "Choose where to save it?"), { { "parts", parts } });
    }
    juce::String reportChooser()            { return TRANS ("Save the report for support"); }
    // The saved file is named as the caller passes it.
    juce::String reportSaved (const juce::String& file)
    {
        return fill (TRANS ("The report is saved as %file%. Send it with a few words on what happened."), { { "file", file } });
    }
    juce::String reportNotSaved (const juce::String& why)
    {
        // The reason follows the fixed prefix on the same line.
        return fill (TRANS ("The report was not saved: %why%"), { { "why", why } });
    }
    // Texts for the monitor window: its title, filter choices, buttons and chooser.
    juce::String monitorWindowTitle()       { return TRANS ("MIDI monitor"); }
    juce::String monitorFilterEditor()      { return TRANS ("The editor's requests and replies"); }
    juce::String monitorFilterPlayed()      { return TRANS ("What is played"); }
    juce::String monitorFilterAll()         { return TRANS ("All"); }
    juce::String monitorPause()             { return TRANS ("Pause"); }
    juce::String monitorClear()             { return TRANS ("Clear"); }
    juce::String monitorCopy()              { return TRANS ("Copy"); }
    juce::String monitorSave()              { return TRANS ("Save as text..."); }
    juce::String monitorSaveChooser()       { return TRANS ("Save the MIDI monitor's lines"); }
    juce::String monitorNotSaved (const juce::String& why)
    {
        return fill (TRANS ("The lines were not saved: %why%"), { { "why", why } });
    }
    // A byte count with one plural template only.
    juce::String monitorBytes (int size)    { return fill (TRANS ("%size% bytes"), { { "size", size } }); }
    juce::String libraryWindowTitle()       { return TRANS ("Library"); }
    juce::String libraryBoxTitle()          { return TRANS ("Tovi Library"); }
    // Column headers of the library list.
    juce::String nameColumn()               { return TRANS ("Name"); }
    juce::String dateColumn()               { return TRANS ("Date"); }
    juce::String firmwareColumn()           { return TRANS ("Firmware"); }
    juce::String whyColumn()                { return TRANS ("Why"); }
    juce::String differsColumn()            { return TRANS ("Differs"); }
    juce::String openButton()               { return TRANS ("Open"); }
    // The escaped quotes put quote characters into the key itself, so the translation file must
    // match them exactly.
    juce::String openTooltip()              { return TRANS ("Opens the file without the keyboard, or loads it as \"Open setup...\" does while a Tovi is connected"); }
    juce::String compareButton()            { return TRANS ("Compare"); }
    juce::String compareTooltip()           { return TRANS ("Compares the file with the Tovi, or with the setup open"); }
    juce::String loadButton()               { return TRANS ("Load into the Tovi"); }
    juce::String loadTooltip()              { return TRANS ("Writes the file's setup into the connected Tovi"); }
    juce::String renameButton()             { return TRANS ("Rename"); }
    juce::String showButton()               { return TRANS ("Show in folder"); }
    juce::String deleteButton()             { return TRANS ("Delete"); }
    juce::String deleteTooltip()            { return TRANS ("Moves the file to the trash"); }

    // The two folders sit on separate lines; the newline is part of the key.
    juce::String folders (const juce::String& setups, const juce::String& backups)
    {
        return fill (TRANS ("Setups: %setups%\nBackups: %backups%"), { { "setups", setups }, { "backups", backups } });
    }

    // Like folders, with the keyboard's name inserted before its backups folder.
    juce::String foldersOf (const juce::String& setups, const juce::String& keyboard, const juce::String& backups)
    {
        return fill (TRANS ("Setups: %setups%\nBackups of the %keyboard%: %backups%"),
                     { { "setups", setups }, { "keyboard", keyboard }, { "backups", backups } });
    }

    // Only the setups folder varies; the backups line is fixed text.
    juce::String foldersWithoutBackups (const juce::String& setups)
    {
        return fill (TRANS ("Setups: %setups%\nBackups: those of the Tovi, once one is connected"), { { "setups", setups } });
    }

    // Marker names need not match parameter names: fileName fills %file%.
    juce::String notRenamed (const juce::String& fileName, const juce::String& why)
    {
        return fill (TRANS ("%file% was not renamed: %why%"), { { "file", fileName }, { "why", why } });
    }

    juce::String trashQuestion (const juce::String& fileName)
    {
        return fill (TRANS ("Move %file% to the trash?"), { { "file", fileName } });
    }

    //==============================================================================
    juce::String compareTitle()             { return TRANS ("Compare setups"); }
    juce::String chooseCompareFiles()       { return TRANS ("Choose one setup to compare with the Tovi, or two to compare with each other"); }

    // The reason starts after a blank line inside the template.
    juce::String notCompared (const juce::String& fileName, const juce::String& why)
    {
        return fill (TRANS ("The setup file %file% could not be compared:\n\n%why%"), { { "file", fileName }, { "why", why } });
    }

    // Only the file name varies in this two-sentence message.
    juce::String nothingToCompareWith (const juce::String& fileName)
    {
        return fill (TRANS ("No Tovi is connected and no setup is open, so %file% has nothing to be compared with. "
                            "Choose two setup files to compare them with each other."), { { "file", fileName } });
    }

    // The side labels wrap a name in a translatable frame.
    juce::String openSetupSide (const juce::String& fileName)   { return fill (TRANS ("%file% (open)"), { { "file", fileName } }); }
    juce::String sideA (const juce::String& name)               { return fill (TRANS ("A: %name%"), { { "name", name } }); }
    juce::String sideB (const juce::String& name)               { return fill (TRANS ("B: %name%"), { { "name", name } }); }
    juce::String takeAllA()                 { return TRANS ("Take all from A"); }
    juce::String takeAllB()                 { return TRANS ("Take all from B"); }
    // The two tooltips differ only in the side letter, yet each is its own key.
    juce::String takeAllATooltip()          { return TRANS ("Writes every difference as side A holds it to the Tovi"); }
    juce::String takeAllBTooltip()          { return TRANS ("Writes every difference as side B holds it to the Tovi"); }
    juce::String closeButton()              { return TRANS ("Close"); }
    juce::String pageFromA()                { return TRANS ("Page from A"); }
    juce::String pageFromB()                { return TRANS ("Page from B"); }
    juce::String takeA()                    { return TRANS ("Take A"); }
    juce::String takeB()                    { return TRANS ("Take B"); }

    // The flag chooses between two complete sentences rather than filling a target word, so each
    // is translated whole.
    juce::String takeWritesTo (bool openSetup)
    {
        return openSetup ? TRANS ("Taking a difference writes it to the open setup.") : TRANS ("Taking a difference writes it to the Tovi.");
    }

    juce::String connectToTake()            { return TRANS ("Connect a Tovi to take differences to it."); }

    // Same choice as takeWritesTo, for the text shown while writing.
    juce::String writingTo (bool openSetup)
    {
        return openSetup ? TRANS ("Writing to the open setup...") : TRANS ("Writing to the Tovi...");
    }

    juce::String takeRefused (const juce::String& parameter, const juce::String& side, const juce::String& why)
    {
        // Three values fill the template: the parameter's name, the side's label and the reason,
        // which starts after a blank line.
        return fill (TRANS ("Nothing was written to the Tovi: %parameter% of %side% does not pass this Tovi's checks:\n\n%why%"),
                     { { "parameter", parameter }, { "side", side }, { "why", why } });
    }

    //==============================================================================
    juce::String openOtherQuestion (const juce::String& fileName, const juce::String& otherName)
    {
        // The quoted command name is part of the key, as in openTooltip.
        return fill (TRANS ("The changes to %file% are not saved.\n\n"
                            "OK opens %other% without saving them; Cancel goes back to save them with \"Save setup...\"."),
                     { { "file", fileName }, { "other", otherName } });
    }

    juce::String quitQuestion (const juce::String& fileName)
    {
        // Shares its first sentence with openOtherQuestion, but as separate keys the two are
        // translated on their own.
        return fill (TRANS ("The changes to %file% are not saved.\n\n"
                            "OK closes the editor without saving them; Cancel goes back to save them with \"Save setup...\"."),
                     { { "file", fileName } });
    }

    juce::String notOpened (const juce::String& fileName, const juce::String& why)
    {
        // The reason starts after a blank line, as in notCompared.
        return fill (TRANS ("The setup file %file% could not be opened:\n\n%why%"), { { "file", fileName }, { "why", why } });
    }

    juce::String holdsMoreParameters (const juce::String& fileName, int added, const juce::String& names)
    {
        // One value list serves both templates; the singular template has no %count% marker.
        const std::initializer_list<text::Value> values { { "file", fileName }, { "count", added }, { "names", names } };
        // Only exactly 1 takes the singular template; 0, 2 and more take the plural one, so added
        // 3 fills %count% with 3.
        if (added == 1)
            return fill (TRANS ("Besides the parameters %file% held, the file now holds 1 parameter it did not hold, "
                                "because you changed them: %names%."), values);
        return fill (TRANS ("Besides the parameters %file% held, the file now holds %count% parameters it did not hold, "
                            "because you changed them: %names%."), values);
    }

    juce::String toviConnectedWhileOpen (const juce::String& fileName)
    {
        // Only the file name varies; the paragraph break is part of the key.
        return fill (TRANS ("A Tovi was connected while %file% was open.\n\nOK sends the file's setup to the Tovi, "
                            "after backing up the Tovi's own setup. Cancel leaves the Tovi as it is."), { { "file", fileName } });
    }

    juce::String wentAwayFileStaysOpen (const juce::String& fileName, bool withUnsavedChanges)
    {
        // The flag selects the template with or without the sentence about unsaved changes; the
        // file name fills either.
        if (withUnsavedChanges)
            return fill (TRANS ("The Tovi went away before the setup of %file% was written to it. The file stays open, "
                                "with its unsaved changes."), { { "file", fileName } });
        return fill (TRANS ("The Tovi went away before the setup of %file% was written to it. The file stays open."),
                     { { "file", fileName } });
    }

    juce::String unsavedNotKept (const juce::String& fileName, const juce::String& why)
    {
        // Three paragraphs separated by blank lines, with the reason in the middle one.
        return fill (TRANS ("The unsaved changes to %file% could not be kept:\n\n%why%\n\n"
                            "They stay in the open file: unplug the Tovi, then save them with \"Save setup...\"."),
                     { { "file", fileName }, { "why", why } });
    }

    juce::String unsavedKept (const juce::String& fileName, const juce::String& path)
    {
        // The path is inserted as given, after the file name.
        return fill (TRANS ("The unsaved changes to %file% were kept in %path%"), { { "file", fileName }, { "path", path } });
    }

    //==============================================================================
    juce::String monitorLogEveryMessage() { return TRANS ("Write every message to the log"); }
    juce::String monitorLogTooltip()
    {
        // A fixed sentence; the tick's state is kept elsewhere.
        return TRANS ("Tick to have the log file of each run keep every message to and from the Tovi, for support; it stays ticked");
    }
    juce::String portChoiceTitle()      { return TRANS ("Choose the Tovi's ports"); }
    juce::String portChoiceIntro()
    {
        // Two sentences on separate lines, the newline inside the key.
        return TRANS ("When the system shows the Tovi's ports under another name, choose them here.\n"
                      "Tovi Rivi sends them one identity request, and nothing else until a Tovi answers.");
    }
    juce::String portChoiceInput()      { return TRANS ("MIDI input"); }
    juce::String portChoiceOutput()     { return TRANS ("MIDI output"); }
    juce::String tryPortsButton()       { return TRANS ("Try these ports"); }

    juce::String askingPorts (const juce::String& input, const juce::String& output)
    {
        // The template itself puts the port names between quotation marks.
        return fill (TRANS ("Asking \"%input%\" and \"%output%\" for a Tovi..."), { { "input", input }, { "output", output } });
    }

    juce::String portsAnswered()
    {
        // Fixed texts for the two outcomes of asking the chosen ports.
        return TRANS ("A Tovi answered on these ports. Tovi Rivi remembers them and finds the Tovi there at the next start.");
    }

    juce::String portsUnanswered()
    {
        return TRANS ("No Tovi answered on these ports. Choose others, or check that the Tovi is plugged in.");
    }

    // Fixed text; the one message covers a missing input as well as a missing output.
    juce::String noPortsToChoose()      { return TRANS ("The system lists no MIDI input or no MIDI output."); }
}
