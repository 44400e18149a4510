#pragma once

#include <juce_core/juce_core.h>

// What the window says around the pages: the header, the tabs, the commands, the edit
// history, the library, the comparison view, setups opened without the keyboard, the online
// checks and the release of the keyboard. Each text goes through TRANS, whole, with named
// placeholders filled after the translation. The product's name and version in the title
// stay as they are; the pages' own texts are in their folders, the first page's in
// pages/info/InfoTexts. Message thread.
namespace tovi::appTexts
{
    //==============================================================================
    // The header and the tabs.
    juce::String toviTab();
    juce::String websiteLink();
    juce::String websiteTooltip();
    juce::String helpLink();
    juce::String helpTooltip();
    juce::String sizeItem (int percent);                                    // "125 %"
    juce::String okButton();
    juce::String titleWithFile (const juce::String& title, const juce::String& fileName, const juce::String& firmware);
    juce::String titleWithKeyboard (const juce::String& title, const juce::String& keyboardName);   // "Tovi Rivi V1.5 - Stage"

    //==============================================================================
    // The commands and the edit history.
    juce::String undoButton();
    juce::String redoButton();
    juce::String undoName();
    juce::String undoDescription();
    juce::String redoName();
    juce::String redoDescription();
    juce::String nextPageName();
    juce::String nextPageDescription();
    juce::String previousPageName();
    juce::String previousPageDescription();
    juce::String libraryName();
    juce::String libraryDescription();
    juce::String releaseName();
    juce::String releaseDescription();
    juce::String editCategory();
    juce::String viewCategory();
    juce::String fileCategory();
    juce::String undoTooltip (const juce::String& edit);                   // "Undo: Note interval time 60 → 80 ms"
    juce::String redoTooltip (const juce::String& edit);
    juce::String nothingToUndo();
    juce::String nothingToRedo();

    // What an edit is called in the history.
    juce::String shownEdit (const juce::String& what, const juce::String& before, const juce::String& after, const juce::String& unit);
    juce::String wordEdit (const juce::String& what, const juce::String& before, const juce::String& after, const juce::String& unit);
    juce::String onOffCurveEdit (const juce::String& before, const juce::String& after);
    juce::String gainsEdit (int count);
    juce::String timingsEdit (int count);
    juce::String assignmentsEdit (int count);
    juce::String userCurvesEdit (int count);
    juce::String parametersEdit (int count);

    //==============================================================================
    // Releasing the keyboard, and waiting for the command line's ports.
    juce::String connectAgainTooltip();
    juce::String releaseTooltip();
    juce::String releaseQuestion();
    juce::String waitingText();                                             // tovi-rivi-cli holds the ports

    //==============================================================================
    // The online checks.
    juce::String updateBoxTitle();
    juce::String mustUpdateText();
    juce::String newerEditorText (const juce::String& productPageUrl);

    //==============================================================================
    // The library.
    juce::String reportTitle();                                             // "Report for support"
    juce::String reportQuestion (const juce::String& parts);
    juce::String reportChooser();
    juce::String reportSaved (const juce::String& file);
    juce::String reportNotSaved (const juce::String& why);
    juce::String monitorWindowTitle();                                      // "MIDI monitor"
    juce::String monitorFilterEditor();
    juce::String monitorFilterPlayed();
    juce::String monitorFilterAll();
    juce::String monitorPause();
    juce::String monitorClear();
    juce::String monitorCopy();
    juce::String monitorSave();
    juce::String monitorSaveChooser();
    juce::String monitorNotSaved (const juce::String& why);
    juce::String monitorBytes (int size);                                   // "75 bytes"
    juce::String libraryWindowTitle();
    juce::String libraryBoxTitle();                                         // "Tovi Library"
    juce::String nameColumn();
    juce::String dateColumn();
    juce::String firmwareColumn();
    juce::String whyColumn();
    juce::String differsColumn();
    juce::String openButton();
    juce::String openTooltip();
    juce::String compareButton();
    juce::String compareTooltip();
    juce::String loadButton();
    juce::String loadTooltip();
    juce::String renameButton();
    juce::String showButton();
    juce::String deleteButton();
    juce::String deleteTooltip();
    juce::String folders (const juce::String& setups, const juce::String& backups);
    juce::String foldersOf (const juce::String& setups, const juce::String& keyboard, const juce::String& backups);
    juce::String foldersWithoutBackups (const juce::String& setups);
    juce::String notRenamed (const juce::String& fileName, const juce::String& why);
    juce::String trashQuestion (const juce::String& fileName);

    //==============================================================================
    // Comparing setups.
    juce::String compareTitle();                                            // "Compare setups"
    juce::String chooseCompareFiles();
    juce::String notCompared (const juce::String& fileName, const juce::String& why);
    juce::String nothingToCompareWith (const juce::String& fileName);
    juce::String openSetupSide (const juce::String& fileName);             // "gig.syx (open)"
    juce::String sideA (const juce::String& name);                          // "A: gig.syx"
    juce::String sideB (const juce::String& name);
    juce::String takeAllA();
    juce::String takeAllB();
    juce::String takeAllATooltip();
    juce::String takeAllBTooltip();
    juce::String closeButton();
    juce::String pageFromA();
    juce::String pageFromB();
    juce::String takeA();
    juce::String takeB();
    juce::String takeWritesTo (bool openSetup);
    juce::String connectToTake();
    juce::String writingTo (bool openSetup);
    juce::String takeRefused (const juce::String& parameter, const juce::String& side, const juce::String& why);

    //==============================================================================
    // A setup open without the keyboard.
    juce::String openOtherQuestion (const juce::String& fileName, const juce::String& otherName);
    juce::String quitQuestion (const juce::String& fileName);
    juce::String notOpened (const juce::String& fileName, const juce::String& why);
    juce::String holdsMoreParameters (const juce::String& fileName, int added, const juce::String& names);
    juce::String toviConnectedWhileOpen (const juce::String& fileName);
    juce::String wentAwayFileStaysOpen (const juce::String& fileName, bool withUnsavedChanges);
    juce::String unsavedNotKept (const juce::String& fileName, const juce::String& why);
    juce::String unsavedKept (const juce::String& fileName, const juce::String& path);

    //==============================================================================
    // The Tovi's ports chosen by hand.
    juce::String monitorLogEveryMessage();
    juce::String monitorLogTooltip();
    juce::String portChoiceTitle();
    juce::String portChoiceIntro();
    juce::String portChoiceInput();
    juce::String portChoiceOutput();
    juce::String tryPortsButton();
    juce::String askingPorts (const juce::String& input, const juce::String& output);
    juce::String portsAnswered();
    juce::String portsUnanswered();
    juce::String noPortsToChoose();
}
