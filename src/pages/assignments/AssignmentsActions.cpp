#include "pages/assignments/AssignmentsClass.h"
#include "model/AssignmentCheck.h"
#include "pages/PageHost.h"
#include "model/ReadOrder.h"
#include "device/MidiController.h"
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
            boxes::show ({ boxes::Icon::warning, "Tovi Assign Error", getAssignErrorText (code) });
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

        assignmentTable[n] = getDefaultAssignment (n);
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

        assignmentTable[n] = getDeviceRecord (n);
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

        assignmentTable[s] = assignmentTable[c];
        loadControl (s);
    }

    void AssignmentsClass::resetAll()
    {
        // The page shows the defaults at once, but the confirmed records and global word stay
        // what the keyboard holds until it acknowledges each write: a write that fails leaves
        // its control modified.
        auto* link = getLink();
        std::vector<int> held { params::globalOptions };
        for (int n = 0; n < numControls; ++n)
            held.push_back (getAssignmentParam (n));

        DeviceState::Table kept {};
        if (link != nullptr)
            for (auto index : held)
                std::copy_n (link->paramMirror[index], params::maxWords, kept[index]);

        resetPageToDefaults();

        if (link != nullptr)
            for (auto index : held)
                link->getDeviceState().confirmRead (index, kept[index], params::getWordCount (index));
        refreshModified (allControls);

        startList (readorder::assignmentsPage (getFirmwareVersion()), true);
    }

    void AssignmentsClass::readAll()
    {
        startList (readorder::assignmentsPage (getFirmwareVersion()), false);
    }

    void AssignmentsClass::resetPageToDefaults()
    {
        resetGlobalDisplay();

        // The keyboard is taken to hold its factory records until it is read.
        auto* link = getLink();
        if (link != nullptr)
        {
            const auto factoryWord = factoryGlobalOptionsWord (getFirmwareVersion());
            link->getDeviceState().confirmRead (params::globalOptions, &factoryWord, 1);
        }

        for (int n = 0; n < numControls; ++n)
        {
            assignmentTable[n] = getDefaultAssignment (n);
            if (link != nullptr)
            {
                juce::uint32 words[params::maxWords] {};
                packAssignment (assignmentTable[n], words);
                link->getDeviceState().confirmRead (getAssignmentParam (n), words, params::getWordCount (getAssignmentParam (n)));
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
            boxes::show ({ boxes::Icon::warning, "Tovi Error", MidiController::errorText (code) });
            return;
        }

        if (globalOptions.globalCurveToggle.getToggleState() && pageHost != nullptr)
            pageHost->showLinearGlobalCurve();

        globalOptions.globalCurveToggle.setToggleState (true, juce::dontSendNotification);
        globalOptions.globalChannelToggle.setToggleState (true, juce::dontSendNotification);
        deselectControl();
        resetGlobalDisplay();
        readAll();
    }

    //==============================================================================
    // Both run under the message-manager lock, usually on the MIDI input thread.
    void AssignmentsClass::handleParamRead (int index, const juce::uint32* words)
    {
        JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED;

        auto* link = getLink();
        if (link == nullptr)
            return;

        if (index == params::globalOptions)
        {
            showGlobalOptionsWord (words[0], getFirmwareVersion());
        }
        else if (index >= params::assignment0 && index <= params::assignment30)
        {
            const auto control = index - params::assignment0;
            assignmentTable[control] = unpackAssignment (words);
            recordsKnown.set ((size_t) control);

            if (control == selectedControl)
                loadControl (control);
            updateMarker (control);
        }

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
            const auto control = index - params::assignment0;
            if (code == 0)
            {
                // The link has confirmed what the keyboard acknowledged, which is what it sent.
                updateMarker (control);
            }
            else if (control == selectedControl)
            {
                loadControl (control);
            }
        }
        else if (index == params::globalOptions && code != 0)
        {
            showGlobalOptionsWord (link->paramMirror[index][0], getFirmwareVersion());
        }

        refreshModified (allControls);
    }
}
