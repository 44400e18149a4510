/*
 * Implements the assignments page: it builds the keyboard picture, the global options panel and
 * the control editor, and wires their callbacks back into the page, so each edit is recorded in
 * deviceWords and each outside change to the device state comes back through optionsWordChanged
 * and recordChanged. The selection decides what the control editor shows. selectControl loads a
 * record into the fields, and deselectControl clears them, leaving only the channel and curve open
 * for edits that reach every control. Each control's marker compares three records: the confirmed
 * copy, the edited table and the default. The reply handlers mark records as known, revert refused
 * option writes and refresh the markers and the Save/Cancel buttons.
 */
#include "pages/assignments/AssignmentsClass.h"
#include "pages/assignments/AssignmentsTexts.h"
#include "pages/assignments/AssignmentsLayout.h"
#include "pages/assignments/PanelWidgets.h"
#include "pages/PageStyle.h"
#include "model/Capabilities.h"
#include "model/AssignmentRules.h"
#include "model/MidiCatalogue.h"
#include "model/CurveModel.h"
#include "model/ModelTexts.h"
#include "pages/PageHost.h"
#include "platform/MessageBoxes.h"

namespace tovi
{
    using panelWidgets::selectedIndex;

    namespace
    {
        // The unsaved marker; describeControl recognises it by comparing text, so the text set by
        // updateMarker must be exactly this string.
        const juce::String modifiedSign (juce::CharPointer_UTF8 ("\xe2\x80\xa2"));
        const juce::String notDefaultSign ("o");
        const juce::String octaveDisabledSign ("x");

        // The On/Off value shown when there is no page host to ask.
        constexpr int maxValue = 127;

        // The On/Off and Linear items of the control editor's curve selector.
        constexpr int curveOnOff = ControlEditorPanel::curveOnOff;
        // Indexes into the control editor's curve selector; resetGlobalDisplay puts the selector
        // back on curveLinear.
        constexpr int curveLinear = ControlEditorPanel::curveLinear;

        // The reference record of the octave buttons: while both keep it, OCT+/- change octave.
        const AssignmentRecord octaveReference = AssignmentRecord::of (0x80, 0x00, 0x00, 0x7F, 0x04);

    }

    //==============================================================================
    AssignmentsClass::AssignmentsClass (PageHost* host) : PageComponent (host)
    {
        setName ("assignmentsClass");

        // The children are added before setSize, so the resized call that setSize makes lays them
        // out.
        buildComponents();
        setSize (style::pageWidth, style::pageHeight);

        // The same call is made again in applyFirmwareGating and keyboardChanged.
        deviceWords.listenToDeviceState();
        // The page starts with the factory records taken as confirmed and stays disabled until the
        // host enables it.
        resetPageToDefaults();
        setPageEnabled (false);
    }

    AssignmentsClass::~AssignmentsClass() = default;

    void AssignmentsClass::buildComponents()
    {
        keyboard.onControlClicked = [this] (int control) { controlClicked (control); };
        // The control's marker, in words.
        keyboard.describeControl = [this] (int control)
        {
            // Maps the marker text back to words; any other marker, including an empty one, gives
            // an empty string.
            const auto marker = keyboard.getMarker (control).getText();
            return marker == modifiedSign ? assignmentsTexts::unsavedMarkerWords() : marker == notDefaultSign ? assignmentsTexts::notDefaultMarkerWords() : juce::String();
        };
        // Every marker starts as unsaved; resetPageToDefaults, run later in the constructor,
        // recomputes each one through updateMarker.
        for (int n = 0; n < numControls; ++n)
            keyboard.setMarkerText (n, modifiedSign);
        addAndMakeVisible (keyboard);

        // The transpose toggle may be turned on only while the shared edits find the octave
        // buttons at their defaults.
        globalOptions.transposeAllowed = [this] { return sharedEdits.buttonsAtDefaults(); };
        globalOptions.onTransposeShown = [this] { updateTransposePicture(); };
        globalOptions.onAfterTouchTypeChanged = [this] { updatePatternTexts(); };
        globalOptions.onGlobalChannelClicked = [this] { sharedEdits.channelChanged(); };
        globalOptions.onGlobalCurveClicked = [this] { sharedEdits.curveChanged(); };
        // Any options change records parameters 32 and 33 again, so the outgoing words match the
        // controls.
        globalOptions.onOptionsChanged = [this] { recordGlobalWords(); };
        addAndMakeVisible (globalOptions);

        controlEditor.onModified = [this] (int control) { refreshModified (control); };
        controlEditor.onPatternChanged = [this] { updatePatternTexts(); };
        controlEditor.onChannelChanged = [this] { sharedEdits.channelChanged(); };
        controlEditor.onCurveChanged = [this] { sharedEdits.curveChanged(); };
        // Editor edits only record words through editRecord; nothing is sent until the user saves.
        controlEditor.onEdit = [this] (int control, const AssignmentRecord& record) { editRecord (control, record); };
        addAndMakeVisible (controlEditor);

        const auto setUpLabel = [this] (juce::Label& label, const char* name, const juce::String& text)
        {
            panelWidgets::setUpLabel (*this, label, name, text);
        };

        // Keyboard area.
        setUpLabel (octaveDisabledLabel, "fullAssign41", octaveDisabledSign);

        // applyFirmwareGating shows or hides children by the "fullAssign" prefix, so this name
        // also decides when the picture is visible.
        transposePicture.setName ("fullAssign38");
        // A picture, not a control: the transpose toggle tells a screen reader the same.
        transposePicture.setWantsKeyboardFocus (false);
        transposePicture.setAccessible (false);
        addAndMakeVisible (transposePicture);
        setUpLabel (transposeCaption, "fullAssign39", assignmentsTexts::transposeCaption());

        setUpLabel (octaveLegend, "fullAssign48", assignmentsTexts::octaveLegend());
        octaveLegend.setTooltip (assignmentsTexts::octaveLegendTooltip());
        setUpLabel (unsavedLegend, "fullAssign49", assignmentsTexts::unsavedLegend());
        unsavedLegend.setTooltip (assignmentsTexts::unsavedLegendTooltip());
        setUpLabel (notDefaultLegend, "fullAssign50", assignmentsTexts::notDefaultLegend());
        notDefaultLegend.setTooltip (assignmentsTexts::notDefaultLegendTooltip());

        // Actions.
        const std::tuple<juce::TextButton*, const char*, juce::String, std::function<void()>> actionButtons[] {
            { &resetSelectedButton, "fullAssign51", assignmentsTexts::resetSelectedTooltip(), [this] { actions.resetSelected(); } },
            { &readSelectedButton, "fullAssign52", assignmentsTexts::readSelectedTooltip(), [this] { actions.readSelected(); } },
            { &saveModifiedButton, "fullAssign53", assignmentsTexts::saveModifiedTooltip(), [this] { saveModified(); } },
            { &cancelButton, "fullAssign54", assignmentsTexts::cancelTooltip(), [this] { actions.cancelSelected(); } },
            { &copyButton, "fullAssign55", assignmentsTexts::copyTooltip(), [this] { actions.copySelected(); } },
            { &pasteButton, "fullAssign56", assignmentsTexts::pasteTooltip(), [this] { actions.pasteToSelected(); } },
            { &resetDefaultButton, "resetDefaultButton", assignmentsTexts::resetAllTooltip(), [this] { resetAll(); } },
            { &readParamsFromTovi, "readParamsFromTovi", assignmentsTexts::readAllTooltip(), [this] { readAll(); } },
        };

        // The name and the component ID are the same. Buttons named "fullAssign…" are hidden by
        // the firmware gating, while resetDefaultButton and readParamsFromTovi stay visible on any
        // firmware.
        for (auto& [b, name, tooltip, action] : actionButtons)
        {
            b->setName (name);
            b->setComponentID (name);
            b->setTooltip (tooltip);
            b->setColour (juce::TextButton::buttonColourId, style::buttonColour);
            b->setColour (juce::TextButton::buttonOnColourId, style::buttonOnColour);
            b->onClick = action;
            addAndMakeVisible (*b);
        }

        // Legacy components, for firmware up to 1.15.
        setUpLabel (moreAssignLaterLabel, "moreAssignLaterLabel", assignmentsTexts::updateFirmwareForAssignments());
        // Hidden here; applyFirmwareGating shows it when the firmware lacks assignment records.
        moreAssignLaterLabel.setVisible (false);
    }

    void AssignmentsClass::paint (juce::Graphics& g)
    {
        g.fillAll (style::pageFill);
        artwork::drawBackground (g, getLocalBounds());
    }

    void AssignmentsClass::resized()
    {
        namespace layout = assignmentsLayout::page;
        // Button rows are placed by the bottom of the row as a fraction of the page height.
        const auto h = (float) getHeight();

        // The three panels span the whole page and place their own children in page coordinates.
        keyboard.setBounds (getLocalBounds());
        globalOptions.setBounds (getLocalBounds());
        controlEditor.setBounds (getLocalBounds());

        octaveDisabledLabel.setBounds (layout::octaveDisabledLabel);
        transposePicture.setBounds (layout::transposePicture);
        transposeCaption.setBounds (layout::transposeCaption);

        octaveLegend.setBounds (layout::octaveLegend);
        unsavedLegend.setBounds (layout::unsavedLegend);
        notDefaultLegend.setBounds (layout::notDefaultLegend);

        const auto inRow = [h] (layout::Span span, float bottom)
        {
            // With h = 600 and bottom = 0.9, y = 540 - buttonHeight, so the button's lower edge
            // sits at 540.
            const auto y = juce::roundToInt (bottom * h) - layout::buttonHeight;
            return juce::Rectangle<int> (span.x, y, span.width, layout::buttonHeight);
        };
        resetSelectedButton.setBounds (inRow (layout::resetSelectedButton, layout::firstRowBottom));
        readSelectedButton.setBounds (inRow (layout::readSelectedButton, layout::firstRowBottom));
        saveModifiedButton.setBounds (inRow (layout::saveModifiedButton, layout::firstRowBottom));
        cancelButton.setBounds (inRow (layout::cancelButton, layout::firstRowBottom));
        copyButton.setBounds (inRow (layout::copyButton, layout::firstRowBottom));
        pasteButton.setBounds (inRow (layout::pasteButton, layout::firstRowBottom));

        resetDefaultButton.setBounds (inRow (layout::resetDefaultButton, layout::secondRowBottom));
        readParamsFromTovi.setBounds (inRow (layout::readParamsFromTovi, layout::secondRowBottom));

        moreAssignLaterLabel.setBounds (layout::moreAssignLaterLabel);
    }

    void AssignmentsClass::applyFirmwareGating()
    {
        deviceWords.listenToDeviceState();
        const auto version = deviceWords.getFirmwareVersion();
        // full is true when this firmware supports assignment records.
        const bool full = Capabilities::forFirmware (version).assignmentRecords;

        // Only the direct children of these three components are checked, so nested components
        // need their own handling.
        for (auto* parent : { (juce::Component*) this, (juce::Component*) &globalOptions, (juce::Component*) &controlEditor })
            for (auto* child : parent->getChildren())
                if (child->getName().startsWith ("fullAssign"))
                    child->setVisible (full);
        // The selectors belong to the keyboard picture, not to this page, so the loop above does
        // not reach them.
        for (int n = 0; n < numControls; ++n)
            keyboard.getSelector (n).setVisible (full);

        moreAssignLaterLabel.setVisible (! full);

        // What may be edited with nothing selected, and the aftertouch options, depend on
        // whether a keyboard is connected.
        if (selectedControl == noControl)
            setIndividualEnabled (false);
        // Called after the individual fields are disabled, with the same flag that hid or showed
        // the "fullAssign" children.
        globalOptions.showForFirmware (full, version);

        // The words depend on what the firmware carries.
        recordGlobalWords();
    }

    void AssignmentsClass::keyboardChanged()
    {
        deviceWords.listenToDeviceState();
        // Clearing every bit makes the transpose guard ignore all records until they are read from
        // this keyboard again.
        recordsKnown.reset();
    }

    //==============================================================================
    void AssignmentsClass::updateMarker (int control)
    {
        // Returns for any index outside the table.
        if (control < 0 || control >= numControls)
            return;

        // compareAssignments gives a mask of differing fields, which is nonzero when the two
        // records differ; it is later passed on as a field mask.
        const auto modified = compareAssignments (deviceWords.getConfirmed (control), assignmentTable[control]);
        const auto notDefault = compareAssignments (assignmentTable[control], getDefaultAssignment (control));

        // Unsaved wins: a control that is both unsaved and away from its default shows only the
        // unsaved marker.
        keyboard.setMarkerText (control, modified != 0 ? modifiedSign : notDefault != 0 ? notDefaultSign : juce::String());

        // Only the selected control updates the field markers; when nothing is selected, any call
        // does, which is how showDefaults clears them.
        if (selectedControl != noControl && selectedControl != control)
            return;

        // No fields are marked when nothing is selected; otherwise the unsaved fields are marked,
        // or, if there are none, the fields that differ from the default.
        const auto mask = selectedControl == noControl ? (uint8) 0 : modified != 0 ? modified : notDefault;
        controlEditor.showFieldMarkers (mask);
    }

    void AssignmentsClass::updateOctaveMarker()
    {
        // If either octave button's record leaves the reference, OCT+/- no longer change octave,
        // and the label shows the sign.
        const bool disabled = compareAssignments (assignmentTable[octaveUpButton], octaveReference) != 0
                           || compareAssignments (assignmentTable[octaveDownButton], octaveReference) != 0;
        octaveDisabledLabel.setText (disabled ? octaveDisabledSign : juce::String(), juce::dontSendNotification);
    }

    void AssignmentsClass::updateTransposePicture()
    {
        const bool on = globalOptions.transposeToggle.getToggleState();
        transposePicture.setShown (on);
        transposeCaption.setText (on ? assignmentsTexts::transposeCaption() : juce::String(), juce::dontSendNotification);
    }

    void AssignmentsClass::updatePatternTexts()
    {
        // The pattern texts are built from the message kind and the selected channel and number.
        const auto k = controlEditor.messageSelector.getSelectedItemIndex();
        const auto c = selectedIndex (controlEditor.channelSelector);
        const auto m = selectedIndex (controlEditor.numberSelector);
        controlEditor.messagePatternLabel.setText (catalogue::messagePatternText (k, c, m), juce::dontSendNotification);
        globalOptions.afterTouchPatternLabel.setText (catalogue::afterTouchPatternText (k, globalOptions.afterTouchTypeSelector.getSelectedItemIndex(), c, m), juce::dontSendNotification);
    }

    void AssignmentsClass::showCurveRange()
    {
        auto* link = deviceWords.getLink();
        // Shows nothing without a link or on firmware that has a single keyboard curve.
        if (link == nullptr || Capabilities::forFirmware (deviceWords.getFirmwareVersion()).singleKeyboardCurve)
            return;

        // The On/Off value and a user curve's range are looked up only for that curve.
        const auto curve = controlEditor.curveSelector.getSelectedItemIndex();
        // Fields that are not looked up keep CurveRange's own initial values.
        ControlEditorPanel::CurveRange range;
        if (curve == curveOnOff)
            range.onOffValue = pageHost != nullptr ? pageHost->getOnOffValue() : maxValue;
        else if (curves::isUserCurve (curve) && pageHost != nullptr)
        {
            range.userMinimum = pageHost->getCurveMinimum (curve);
            range.userMaximum = pageHost->getCurveMaximum (curve);
        }
        range.globalCurve = globalOptions.globalCurveToggle.getToggleState();
        controlEditor.showCurveRange (range);
    }

    //==============================================================================
    void AssignmentsClass::controlClicked (int control)
    {
        if (control < 0 || control >= numControls)
            return;

        // A click on the selected control deselects it.
        if (control == selectedControl)
            deselectControl();
        else
            selectControl (control);
    }

    void AssignmentsClass::showCheckPicture (int control, bool shouldShow)
    {
        if (control < 0 || control >= numControls)
            return;

        keyboard.showTick (control, shouldShow);
    }

    heard::Heard AssignmentsClass::identifyHeard (const juce::MidiMessage& message) const
    {
        // The records the keyboard holds, unpacked once for this message.
        AssignmentTable held;
        // Built on each call from the confirmed records, so identification follows what the
        // keyboard holds rather than unsaved edits.
        for (int n = 0; n < numControls; ++n)
            held[n] = deviceWords.getConfirmed (n);

        return heard::identify (message.getRawData(), message.getRawDataSize(), held.data(), numControls);
    }

    void AssignmentsClass::messageHeard (const juce::MidiMessage& message, const heard::Heard& heard)
    {
        // The press tells what the control sends; its release would only hide it.
        if (! heard.press || heard.control < 0 || heard.control != selectedControl)
            return;

        // Shown beside the pattern text for heardShownMs, which is 2000 ms.
        controlEditor.showHeard (heard::bytesText (message.getRawData(), message.getRawDataSize()), heardShownMs);
    }

    void AssignmentsClass::selectControl (int control)
    {
        // Clears the previous control's heard message, so it is not shown for the new selection.
        controlEditor.clearHeard();
        // showCheckPicture ignores indexes outside the table, so this is harmless when nothing was
        // selected.
        showCheckPicture (selectedControl, false);
        showCheckPicture (control, true);

        setIndividualEnabled (true);
        // The page and the editor keep the same selection before the record is loaded.
        selectedControl = controlEditor.control = control;
        loadControl (control);

        readSelectedButton.setEnabled (true);
        // Only sensing controls can be copied, and paste also needs a control already copied.
        if (control < numSensingControls)
        {
            copyButton.setEnabled (true);
            if (actions.getCopied() != noControl)
                pasteButton.setEnabled (true);
        }
        else
        {
            copyButton.setEnabled (false);
            pasteButton.setEnabled (false);
        }
        resetSelectedButton.setEnabled (true);
    }

    void AssignmentsClass::deselectControl()
    {
        if (selectedControl == noControl)
            return;

        showCheckPicture (selectedControl, false);
        selectedControl = controlEditor.control = noControl;
        controlEditor.clearHeard();

        // The cleared fields depend on whether the global curve is on.
        controlEditor.clearFields (globalOptions.globalCurveToggle.getToggleState());
        saveModifiedButton.setEnabled (false);
        cancelButton.setEnabled (false);
        globalOptions.afterTouchPatternLabel.setText ("-", juce::dontSendNotification);
        for (auto* b : { &readSelectedButton, &copyButton, &pasteButton, &resetSelectedButton })
            b->setEnabled (false);

        setIndividualEnabled (false);
        // With nothing selected, Save and Cancel follow whether any control is modified.
        refreshModified (allControls);
        // kindNone empties the number selector.
        controlEditor.fillNumberSelector (kindNone);
        recordGlobalWords();
    }

    void AssignmentsClass::loadControl (int control)
    {
        if (control < 0 || control >= numControls)
            return;

        // The fields are filled first, then the rules and texts that read them, and last the
        // markers and words.
        controlEditor.showRecordFields();

        showCurveRange();
        controlEditor.applyMessageRules();
        controlEditor.applyInitialValueRules();
        controlEditor.applyModeRange();
        controlEditor.updateVelocityRangeText();
        updatePatternTexts();
        refreshModified (allControls);
        recordGlobalWords();
    }

    void AssignmentsClass::setIndividualEnabled (bool shouldBeEnabled)
    {
        // With nothing selected, the channel and curve stay open while their global toggle
        // is on and a keyboard is connected: a change then goes to every control.
        auto* link = deviceWords.getLink();
        // The channel and curve stay open only with a normally connected link and no selection.
        const bool open = link != nullptr && link->isConnectedNormal() && selectedControl == noControl;
        controlEditor.setFieldsEnabled (shouldBeEnabled, open && globalOptions.globalChannelToggle.getToggleState(),
                                        open && globalOptions.globalCurveToggle.getToggleState());
    }

    void AssignmentsClass::refreshModified (int control)
    {
        if (control == allControls)
        {
            for (int n = 0; n < numControls; ++n)
                updateMarker (n);
            showAnyModified();
        }
        else if (control >= 0 && control < numControls)
        {
            updateMarker (control);
            // Save and Cancel follow this one control's unsaved state.
            saveModifiedButton.setEnabled (deviceWords.isModified (control));
            cancelButton.setEnabled (deviceWords.isModified (control));
        }
        else
        {
            saveModifiedButton.setEnabled (false);
            cancelButton.setEnabled (false);
        }

        // The transpose guard and the octave marker run again for all controls, for no control
        // (any negative index), or for controls from octaveUpButton on.
        if (control == allControls || control < 0 || control >= octaveUpButton)
        {
            sharedEdits.transposeGuard();
            updateOctaveMarker();
        }
    }

    //==============================================================================
    // The page's words in the device state: recorded as the user edits, shown as they change.
    juce::uint32 AssignmentsClass::getGlobalOptionsWord (float firmwareVersion) const
    {
        // The channel selector's index is part of the options word.
        return globalOptions.getWord (selectedIndex (controlEditor.channelSelector), firmwareVersion);
    }

    juce::uint32 AssignmentsClass::getVelocityCurveIndexWord() const
    {
        // 255 when the global curve is off, for example an index of 3 when it is on with the
        // fourth curve selected.
        return globalOptions.globalCurveToggle.getToggleState() ? (juce::uint32) selectedIndex (controlEditor.curveSelector) : 255u;
    }

    void AssignmentsClass::recordGlobalWords()
    {
        deviceWords.recordGlobal (getGlobalOptionsWord (deviceWords.getFirmwareVersion()), getVelocityCurveIndexWord());
    }

    void AssignmentsClass::optionsWordChanged (juce::uint32 word)
    {
        // Shows the word first, so the texts and picture read the new selections.
        globalOptions.showWord (word, deviceWords.getFirmwareVersion());
        updatePatternTexts();
        updateTransposePicture();

        // What goes out next is what the controls show, the control editor's channel included.
        recordGlobalWords();
    }

    void AssignmentsClass::recordChanged (int control, bool decodedChanged)
    {
        // A changed record on the selected control reloads the editor, which already refreshes
        // every marker, so the rest is skipped.
        if (decodedChanged && control == selectedControl)
        {
            loadControl (control);
            return;
        }

        updateMarker (control);
        // Records from octaveUpButton on affect the transpose guard and the octave marker.
        if (control >= octaveUpButton)
        {
            sharedEdits.transposeGuard();
            updateOctaveMarker();
        }
        showAnyModified();
    }

    void AssignmentsClass::showAnyModified()
    {
        bool any = false;
        // Stops at the first modified control.
        for (int n = 0; n < numControls && ! any; ++n)
            any = deviceWords.isModified (n);
        saveModifiedButton.setEnabled (any);
        cancelButton.setEnabled (any);
    }

    //==============================================================================
    // Resets, and the keyboard's replies for the parameters the page owns.
    void AssignmentsClass::resetAll()
    {
        // The page shows the defaults at once, as edits: what the keyboard confirmed stays
        // until it acknowledges each write, so a write that fails leaves its control modified.
        showDefaults (false);
        // Controls whose confirmed record differs from the default now show the unsaved marker.
        refreshModified (allControls);

        // Without a link, the defaults stay only as edits.
        if (auto* link = deviceWords.getLink())
            link->writePage (params::Page::assignments);
    }

    void AssignmentsClass::readAll()
    {
        if (auto* link = deviceWords.getLink())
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

        // asConfirmed decides whether the factory state is also taken as the keyboard's copy or
        // only as edits.
        deviceWords.recordFactoryState (asConfirmed);
        for (int n = 0; n < numControls; ++n)
        {
            updateMarker (n);
            // Every record counts as known after defaults are shown.
            recordsKnown.set ((size_t) n);
        }

        // The tick is cleared while the old selection is still known.
        showCheckPicture (selectedControl, false);
        actions.forgetCopy();
        selectedControl = controlEditor.control = noControl;

        for (auto* b : { &readSelectedButton, &saveModifiedButton, &cancelButton, &copyButton, &pasteButton, &resetSelectedButton })
            b->setEnabled (false);

        // dontSendNotification keeps the toggle callbacks silent, so the transpose picture is
        // updated explicitly after.
        globalOptions.globalChannelToggle.setToggleState (true, juce::dontSendNotification);
        globalOptions.globalCurveToggle.setToggleState (true, juce::dontSendNotification);
        globalOptions.transposeToggle.setToggleState (false, juce::dontSendNotification);
        updateTransposePicture();

        // The selection is already noControl, so the channel and curve may stay open.
        setIndividualEnabled (false);
        controlEditor.clearFields (true);
        globalOptions.afterTouchPatternLabel.setText ("-", juce::dontSendNotification);

        globalOptions.updateAfterTouchOptions();

        for (int n = 0; n < numControls; ++n)
            showCheckPicture (n, false);
        controlEditor.fillNumberSelector (kindNone);

        // The per-field markers of a page with nothing selected.
        updateMarker (0);
        updateOctaveMarker();
        // The words are recorded last, so they reflect the reset controls.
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

        // A nonzero code shows a warning and leaves the page as it is.
        if (code != 0)
        {
            boxes::show ({ boxes::Icon::warning, assignmentsTexts::errorTitle(), modelTexts::errorText (code) });
            return;
        }

        // This must run before the toggles are reset below, so the host is told to show the linear
        // curve only if the global curve was on.
        if (globalOptions.globalCurveToggle.getToggleState() && pageHost != nullptr)
            pageHost->showLinearGlobalCurve();

        globalOptions.globalCurveToggle.setToggleState (true, juce::dontSendNotification);
        globalOptions.globalChannelToggle.setToggleState (true, juce::dontSendNotification);
        deselectControl();
        resetGlobalDisplay();
        recordGlobalWords();
        // The reset ends by reading the page back from the keyboard.
        readAll();
    }

    //==============================================================================
    // Both run on the message thread, through the link's events. The link has updated its
    // device state first: the page shows its news (deviceStateChanged).
    void AssignmentsClass::handleParamRead (int index, const juce::uint32*)
    {
        JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED;

        if (deviceWords.getLink() == nullptr)
            return;

        // The transpose guard judges the buttons only by records read from this keyboard.
        if (index >= params::assignment0 && index <= params::assignment30)
            recordsKnown.set ((size_t) (index - params::assignment0));

        refreshModified (allControls);
    }

    void AssignmentsClass::handleParamWritten (int index, int code)
    {
        JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED;

        auto* link = deviceWords.getLink();
        if (link == nullptr)
            return;

        if (index >= params::assignment0 && index <= params::assignment30)
        {
            // A refused record stays edited, and modified: the fields show the edit again.
            const auto control = index - params::assignment0;
            // A refused write of the selected control reloads the editor, so the fields show the
            // edit that is still pending.
            if (code != 0 && control == selectedControl)
                loadControl (control);
        }
        else if (index == params::globalOptions && code != 0)
        {
            // The options go back to what the keyboard holds.
            link->getDeviceState().revert (index);
        }

        // Markers and Save/Cancel are refreshed after every write reply, whether or not it
        // succeeded.
        refreshModified (allControls);
    }
}
