#include "pages/assignments/AssignmentsClass.h"
#include "pages/assignments/AssignmentsTexts.h"
#include "model/ModelTexts.h"
#include "model/AssignmentCheck.h"
#include "pages/PageHost.h"
#include "model/SysExCodec.h"
#include "platform/MessageBoxes.h"

// The assignments page's action buttons, its resets, and the keyboard's replies for the
// parameters it owns.
namespace tovi
{
    namespace
    {
        // The Linear item of the control editor's curve selector.
        constexpr int curveLinear = ControlEditorPanel::curveLinear;

        // The box that names why a record cannot be written; it returns at once.
        void showAssignError (int code)
        {
            boxes::show ({ boxes::Icon::warning, assignmentsTexts::assignErrorTitle(), modelTexts::getAssignErrorText (code) });
        }
    }

    //==============================================================================
    // Actions.
    void AssignmentsClass::saveModified()
    {
        std::vector<int> toWrite;

        for (int n = 0; n < numControls; ++n)
        {
            if (! isModified (n))
                continue;

            if (const auto code = checkAssignment (assignmentTable[n]); code != assignCheck::ok)
            {
                showAssignError (code);
                return;
            }

            toWrite.push_back (getAssignmentParam (n));
        }

        startList (toWrite, true);
    }

    void AssignmentsClass::resetSelected()
    {
        const auto n = selectedControl;
        if (n == noControl)
            return;

        editRecord (n, getDefaultAssignment (n));
        loadControl (n);

        // Only the control the user reset is written; other unsaved edits wait for "Save".
        if (isModified (n))
            writeSingle (getAssignmentParam (n));
    }

    void AssignmentsClass::readSelected()
    {
        if (selectedControl != noControl)
            startList ({ getAssignmentParam (selectedControl) }, false);
    }

    void AssignmentsClass::cancelSelected()
    {
        const auto n = selectedControl;
        if (! juce::isPositiveAndBelow (n, (int) numControls))
            return;

        editRecord (n, getDeviceRecord (n));
        loadControl (n);
    }

    void AssignmentsClass::copySelected()
    {
        // Switches are neither copied nor pasted onto: their records mean other things.
        if (selectedControl != noControl && selectedControl < numSensingControls)
            copiedControl = selectedControl;
    }

    void AssignmentsClass::pasteToSelected()
    {
        const auto s = selectedControl, c = copiedControl;
        if (s >= numSensingControls || c >= numSensingControls || s == c)
            return;

        editRecord (s, assignmentTable[c]);
        loadControl (s);
    }

    void AssignmentsClass::resetAll()
    {
        // The page shows the defaults at once, as edits: what the keyboard confirmed stays
        // until it acknowledges each write, so a write that fails leaves its control modified.
        showDefaults (false);
        refreshModified (allControls);

        if (auto* link = getLink())
            link->writePage (params::Page::assignments);
    }

    void AssignmentsClass::readAll()
    {
        if (auto* link = getLink())
            link->readPage (params::Page::assignments);
    }

    void AssignmentsClass::resetPageToDefaults()
    {
        // The keyboard is taken to hold its factory records until it is read.
        showDefaults (true);
    }

    void AssignmentsClass::showDefaults (bool asConfirmed)
    {
        resetGlobalDisplay();

        auto* link = getLink();
        const auto record = [link, asConfirmed] (int index, const juce::uint32* words)
        {
            auto& state = link->getDeviceState();
            if (asConfirmed)
                state.confirmRead (index, words, params::getWordCount (index));
            else
                state.edit (index, words, params::getWordCount (index));
        };

        if (link != nullptr)
        {
            const juce::ScopedValueSetter<bool> own (recordingOptions, true);
            const auto factoryWord = factoryGlobalOptionsWord (getFirmwareVersion());
            record (params::globalOptions, &factoryWord);
        }

        for (int n = 0; n < numControls; ++n)
        {
            if (link != nullptr)
            {
                juce::uint32 words[params::maxWords] {};
                packAssignment (getDefaultAssignment (n), words);
                const juce::ScopedValueSetter<bool> own (recordingRecord, true);
                record (getAssignmentParam (n), words);
            }
            else
            {
                editedRecords[n] = getDefaultAssignment (n);
            }
            updateMarker (n);
            recordsKnown.set ((size_t) n);
        }

        showCheckPicture (selectedControl, false);
        copiedControl = noControl;
        selectedControl = controlEditor.control = noControl;

        for (auto* b : { &readSelectedButton, &saveModifiedButton, &cancelButton, &copyButton, &pasteButton, &resetSelectedButton })
            b->setEnabled (false);

        globalOptions.globalChannelToggle.setToggleState (true, juce::dontSendNotification);
        globalOptions.globalCurveToggle.setToggleState (true, juce::dontSendNotification);
        globalOptions.transposeToggle.setToggleState (false, juce::dontSendNotification);
        updateTransposePicture();

        setIndividualEnabled (false);
        controlEditor.clearFields (true);
        globalOptions.afterTouchPatternLabel.setText ("-", juce::dontSendNotification);

        updateAfterTouchOptions();

        for (int n = 0; n < numControls; ++n)
            showCheckPicture (n, false);
        controlEditor.fillNumberSelector (kindNone);

        // The per-field markers of a page with nothing selected.
        updateMarker (0);
        updateOctaveMarker();
        recordGlobalWords();
    }

    void AssignmentsClass::resetGlobalDisplay()
    {
        globalOptions.resetDisplay();
        controlEditor.curveSelector.setSelectedItemIndex (curveLinear, juce::dontSendNotification);
        controlEditor.channelSelector.setSelectedItemIndex (0, juce::dontSendNotification);
        octaveDisabledLabel.setText ({}, juce::dontSendNotification);
    }

    void AssignmentsClass::assignmentsResetDone (int code)
    {
        JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED;

        if (code != 0)
        {
            boxes::show ({ boxes::Icon::warning, assignmentsTexts::errorTitle(), modelTexts::errorText (code) });
            return;
        }

        if (globalOptions.globalCurveToggle.getToggleState() && pageHost != nullptr)
            pageHost->showLinearGlobalCurve();

        globalOptions.globalCurveToggle.setToggleState (true, juce::dontSendNotification);
        globalOptions.globalChannelToggle.setToggleState (true, juce::dontSendNotification);
        deselectControl();
        resetGlobalDisplay();
        recordGlobalWords();
        readAll();
    }

    //==============================================================================
    // Both run under the message-manager lock, usually on the MIDI input thread. The link
    // has updated its device state first: the page shows its news (deviceStateChanged).
    void AssignmentsClass::handleParamRead (int index, const juce::uint32*)
    {
        JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED;

        if (getLink() == nullptr)
            return;

        // The transpose guard judges the buttons only by records read from this keyboard.
        if (index >= params::assignment0 && index <= params::assignment30)
            recordsKnown.set ((size_t) (index - params::assignment0));

        refreshModified (allControls);
    }

    void AssignmentsClass::handleParamWritten (int index, int code)
    {
        JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED;

        auto* link = getLink();
        if (link == nullptr)
            return;

        if (index >= params::assignment0 && index <= params::assignment30)
        {
            // A refused record stays edited, and modified: the fields show the edit again.
            const auto control = index - params::assignment0;
            if (code != 0 && control == selectedControl)
                loadControl (control);
        }
        else if (index == params::globalOptions && code != 0)
        {
            // The options go back to what the keyboard holds.
            link->getDeviceState().revert (index);
        }

        refreshModified (allControls);
    }
}
