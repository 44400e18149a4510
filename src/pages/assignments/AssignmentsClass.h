#pragma once

#include "pages/PageComponent.h"
#include "pages/assignments/AssignmentsTexts.h"
#include "device/PageLink.h"
#include "model/DeviceState.h"
#include "pages/Artwork.h"
#include "pages/KeyboardPicture.h"
#include "model/AssignmentRecord.h"
#include "model/HeardMessage.h"
#include "model/AssignmentRules.h"
#include "pages/assignments/AssignmentActions.h"
#include "pages/assignments/AssignmentWords.h"
#include "pages/assignments/ControlEditorPanel.h"
#include "pages/assignments/GlobalOptionsPanel.h"
#include "pages/assignments/SharedAssignmentEdits.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <bitset>

namespace tovi
{
    // The "Assignments" tab: what every key and button sends, and the global aftertouch,
    // transpose, channel and curve options.
    //
    // Every edit is recorded in the link's device state as the words the keyboard is to
    // receive: the records (parameters 43 to 73), the global options word (32) and, on
    // firmware from 1.15 on, the velocity curve index (33) that "Global velocity curves"
    // decides. The page shows the records and the options from there, whoever changed them
    // (a read, an undo, a refused write). A control stays modified ("•") until the keyboard
    // acknowledges its record, and nothing of it is written before the user saves; the
    // global options are written as soon as they change.
    //
    // Everything runs on the message thread, the device link's calls (the reply handlers, the
    // device state's news, setPageEnabled, and updateMarker/showCurveRange reached from the
    // velocity page's reply handlers) included.
    class AssignmentsClass final : public PageComponent,
                                   private AssignmentWords::Listener,
                                   private SharedAssignmentEdits::Page
    {
    public:
        explicit AssignmentsClass (PageHost* host);
        ~AssignmentsClass() override;

        void paint (juce::Graphics&) override;
        void resized() override;

        // The edited words of parameters 32, 33 and 43 to 73; the reads and writes of 32 and 43 to 73.
        void handleParamRead (int index, const juce::uint32* values) override;
        void handleParamWritten (int index, int code) override;

        // Shows the full page on firmware above 1.15, otherwise only the legacy channel
        // selector, the update request, the keyboard picture and the two lower buttons.
        void applyFirmwareGating();

        // A keyboard came or went: the records on the page are no longer known to be this
        // keyboard's until it has been read again.
        void keyboardChanged();

        // The global options word as the page's controls describe it for this firmware.
        juce::uint32 getGlobalOptionsWord (float firmwareVersion) const;

        // Parameter 33 as this page supplies it: the curve selector's index when
        // "Global velocity curves" is on, otherwise 255.
        juce::uint32 getVelocityCurveIndexWord() const;

        // True while "Global velocity curves" is on.
        bool isGlobalCurveOn() const            { return globalOptions.globalCurveToggle.getToggleState(); }

        //==============================================================================
        // Indicators.

        // The marker of control n: "•" while its record differs from the device copy, "o"
        // while it differs from its default, otherwise empty. For the selected control the
        // per-field markers follow the same comparison; with none selected they are empty.
        void updateMarker (int control) override;
        void updateOctaveMarker();
        void updateTransposePicture();
        void updatePatternTexts() override;

        // Message thread. Which control sent a message the keyboard played, by the records
        // the keyboard holds; and the message shown beside the pattern text for a moment
        // when the selected control sent it (its press), so the user sees the assignment at work.
        heard::Heard identifyHeard (const juce::MidiMessage& message) const;
        void messageHeard (const juce::MidiMessage& message, const heard::Heard& heard);
        static constexpr int heardShownMs = 2000;

        // Shows the output range of the selected curve on the range slider (firmware 1.15
        // or later); never changes a record.
        void showCurveRange() override;

        //==============================================================================
        // Selection and editing.

        // A click on control n's selector: selects it, or deselects it when it is selected.
        void controlClicked (int control);
        void deselectControl();
        void loadControl (int control);
        void setIndividualEnabled (bool shouldBeEnabled);

        // Markers and the "Save"/"Cancel" buttons, for one control, all of them or none.
        static constexpr int allControls = SharedAssignmentEdits::Page::allControls;
        void refreshModified (int control) override;

        // True while a write of parameter 32 waits for the link to be free.
        bool isGlobalWritePending() const       { return globalOptions.isWritePending(); }

        //==============================================================================
        // Actions.
        void saveModified()                     { actions.saveModified(); }
        void resetAll();
        void readAll();

        // Every record and option back at the factory state (at start, and after the keyboard
        // itself was reset), which the link's device state takes as what the keyboard holds;
        // nothing is sent.
        void resetPageToDefaults();
        void resetGlobalDisplay();

        // The keyboard's answer to a reset of its assignments; the link has already ended
        // the transaction.
        void assignmentsResetDone (int code);

        //==============================================================================
        // The page's words in the link's device state: the records being edited, what the
        // keyboard confirmed, and the page's way to the link.
        AssignmentWords deviceWords { pageHost, *this };

        static constexpr int noControl = ControlEditorPanel::noControl;
        int selectedControl = noControl;

        // Save, and reset, read, cancel, copy and paste on the selected control.
        AssignmentActions actions { deviceWords, [this] { return selectedControl; }, [this] (int control) { loadControl (control); } };

        // Which records were read from (or reset on) the connected keyboard. The transpose
        // guard judges the buttons only by records of this keyboard.
        std::bitset<numControls> recordsKnown;

        //==============================================================================
        // Members are named for their role; their component names stay "fullAssign<n>",
        // by which tests and scripts find them.

        // The aftertouch and global parameters groups, and the legacy channel selector;
        // they lie over the page in its coordinates.
        GlobalOptionsPanel globalOptions { pageHost };
        // The names the velocity page's tests and the assignments benchmark use.
        juce::ToggleButton& globalCurveToggle = globalOptions.globalCurveToggle;
        juce::ToggleButton& globalChannelToggle = globalOptions.globalChannelToggle;

        // The records being edited, one per control (deviceWords' table). A record changes
        // through editRecord.
        const AssignmentTable& assignmentTable = deviceWords.getRecords();

        // Records the words of record n as edited (nothing is sent).
        void editRecord (int control, const AssignmentRecord& record)      { deviceWords.edit (control, record); }

        // The individual parameters of the selected control; it lies over the page in its coordinates.
        ControlEditorPanel controlEditor { assignmentTable };
        juce::ComboBox& curveSelector = controlEditor.curveSelector;     // as the velocity page's tests name it

        // Keyboard area.
        KeyboardPicture keyboard { numControls, "fullAssign", true };
        juce::Label octaveDisabledLabel;        // "x" while OCT+/- do not change octave
        artwork::Picture transposePicture { artwork::drawTransposeArrows };     // the transpose arrows while transpose is on
        juce::Label transposeCaption;
        juce::Label octaveLegend, unsavedLegend, notDefaultLegend;

        // Actions.
        juce::TextButton resetSelectedButton { assignmentsTexts::resetSelectedButton() };
        juce::TextButton readSelectedButton { assignmentsTexts::readSelectedButton() };
        juce::TextButton saveModifiedButton { assignmentsTexts::saveModifiedButton() };
        juce::TextButton cancelButton { assignmentsTexts::cancelButton() };
        juce::TextButton copyButton { assignmentsTexts::copyButton() };
        juce::TextButton pasteButton { assignmentsTexts::pasteButton() };
        juce::TextButton resetDefaultButton { assignmentsTexts::resetAllButton() };
        juce::TextButton readParamsFromTovi { assignmentsTexts::readAllButton() };

        // Firmware up to 1.15: the request to update.
        juce::Label moreAssignLaterLabel;

        // The edits that reach many controls: the channel and curve selectors, the velocity
        // page's curve choice (applyCurveToAllKeys), the transpose guard.
        SharedAssignmentEdits sharedEdits { *this, deviceWords, controlEditor, globalOptions, pageHost, recordsKnown };

    private:
        void buildComponents();
        void selectControl (int control);
        void showCheckPicture (int control, bool shouldShow);

        int getSelectedControl() const override         { return selectedControl; }

        // Parameters 32 and (from 1.15 on) 33 as the controls now describe them, recorded as
        // edited: run after anything that changes the options, the channel or curve selector,
        // or the global curve toggle.
        void recordGlobalWords() override;

        // The factory records and options shown; `asConfirmed`: also taken as what the
        // keyboard holds, else only as edited.
        void showDefaults (bool asConfirmed);

        // The device state's news that is not the page's own edit: the controls show it.
        void optionsWordChanged (juce::uint32 word) override;
        void recordChanged (int control, bool decodedChanged) override;
        void showAnyModified();

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AssignmentsClass)
    };
}
