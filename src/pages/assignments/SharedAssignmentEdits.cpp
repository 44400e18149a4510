/*
 * Applies the channel and curve edits that reach many controls at once, and guards the transpose
 * option. changeControls is the shared path: it copies each record out of the AssignmentWords,
 * lets a lambda change the copy, stores it back with edit, and collects the parameters of changed
 * controls that had no unsaved edits and pass checkAssignment. It then refreshes the markers.
 * channelChanged and curveChanged first record the global words. They then spread the selector's
 * value over the controls (global toggle on), disable the selector (toggle off, nothing selected),
 * or edit only the selected control. Collected parameters are handed to words.startList only while
 * no control is selected. transposeGuard compares the three button records with their defaults,
 * and only once all three are known.
 */
#include "pages/assignments/SharedAssignmentEdits.h"
#include "model/AssignmentCheck.h"
#include "model/CurveModel.h"
#include "pages/PageHost.h"
#include "pages/assignments/AssignmentWords.h"
#include "pages/assignments/ControlEditorPanel.h"
#include "pages/assignments/GlobalOptionsPanel.h"
#include "pages/assignments/PanelWidgets.h"

namespace tovi
{
    using panelWidgets::selectedIndex;

    namespace
    {
        constexpr int allControls = SharedAssignmentEdits::Page::allControls;
        constexpr int noControl = ControlEditorPanel::noControl;
    }

    SharedAssignmentEdits::SharedAssignmentEdits (Page& assignmentsPage, AssignmentWords& deviceWords,
                                                  ControlEditorPanel& editor, GlobalOptionsPanel& options,
                                                  PageHost* pageHost, const std::bitset<numControls>& known)
        : page (assignmentsPage), words (deviceWords), controlEditor (editor), globalOptions (options),
          host (pageHost), recordsKnown (known)
    {
    }

    std::vector<int> SharedAssignmentEdits::changeControls (int count, const std::function<bool (AssignmentRecord&)>& change)
    {
        std::vector<int> toWrite;

        // Only controls 0 to count - 1 are visited, so passing numKeys leaves every control from
        // numKeys on untouched.
        for (int n = 0; n < count; ++n)
        {
            // A control with unsaved edits takes the change too, but waits for "Save".
            const bool hadEdits = words.isModified (n);
            // isModified is read before edit, so it reflects only edits made before this change.
            // `auto` makes the record a copy, so a lambda that returns false leaves the stored
            // record as it was.
            auto record = words.getRecords()[n];
            if (! change (record))
                continue;

            words.edit (n, record);
            // A changed record that fails checkAssignment is still stored as an edit, but its
            // parameter is not written.
            if (! hadEdits && checkAssignment (record) == assignCheck::ok)
                toWrite.push_back (getAssignmentParam (n));
        }

        // Markers are refreshed for every control in range, changed or not.
        for (int n = 0; n < count; ++n)
            page.updateMarker (n);

        return toWrite;
    }

    void SharedAssignmentEdits::channelChanged()
    {
        page.recordGlobalWords();   // the global options word carries the channel shown

        // With nothing shown in the channel selector, selectedIndex gives 0, so channel 0 is
        // applied.
        const auto c = selectedIndex (controlEditor.channelSelector);
        const auto selected = page.getSelectedControl();
        const bool none = selected == noControl;

        // There are three cases. With the toggle on, every control takes the channel. With it off
        // and nothing selected, the selector is disabled and the method returns before the pattern
        // texts and markers are refreshed. Otherwise only the selected control's record is edited,
        // and nothing is written.
        if (globalOptions.globalChannelToggle.getToggleState())
        {
            controlEditor.channelSelector.setEnabled (true);
            const auto toWrite = changeControls (numControls, [c] (AssignmentRecord& record)
            {
                if (record.getChannel() == c)
                    return false;
                record.setChannel (c);
                return true;
            });

            // Parameters are only sent with no control selected. With one selected, toWrite is
            // dropped and the changes remain unsaved edits for "Save".
            if (none)
                words.startList (toWrite, true);
        }
        else if (none)
        {
            controlEditor.channelSelector.setEnabled (false);
            return;
        }
        else
        {
            auto record = words.getRecords()[selected];
            record.setChannel (c);
            words.edit (selected, record);
        }

        page.updatePatternTexts();
        page.refreshModified (allControls);
    }

    void SharedAssignmentEdits::curveChanged()
    {
        page.recordGlobalWords();   // the global curve toggle and the curve shown decide parameter 33

        const auto v = controlEditor.curveSelector.getSelectedItemIndex();
        const auto selected = page.getSelectedControl();
        const bool none = selected == noControl;
        // A curve selector showing nothing gives -1. The global words are still recorded above,
        // but no record changes and the selector's enabled state is left as it is.
        if (v < 0)
            return;

        if (globalOptions.globalCurveToggle.getToggleState())
        {
            controlEditor.curveSelector.setEnabled (true);
            // Only note and control-change keys take the curve. Other kinds among the first
            // numKeys controls keep theirs.
            const auto toWrite = changeControls (numKeys, [v] (AssignmentRecord& record)
            {
                const auto kind = record.getKind();
                if ((kind != kindNote && kind != kindControlChange) || record.getCurve() == v)
                    return false;
                record.setCurve (v);
                return true;
            });

            // The host may be null, and then the velocity page's curve choice is not updated.
            if (host != nullptr)
                host->selectCurveSilently (v);

            if (none)
                words.startList (toWrite, true);
            else
                page.refreshModified (allControls);
        }
        else if (none)
        {
            controlEditor.curveSelector.setEnabled (false);
            return;
        }
        else
        {
            auto record = words.getRecords()[selected];
            record.setCurve (v);
            words.edit (selected, record);
            page.refreshModified (selected);
        }

        page.showCurveRange();
        controlEditor.applyMessageRules();
    }

    std::vector<int> SharedAssignmentEdits::applyCurveToAllKeys (int curve)
    {
        // Unlike curveChanged, every key takes the curve whatever its kind.
        const auto toWrite = changeControls (numKeys, [curve] (AssignmentRecord& record)
        {
            if (record.getCurve() == curve)
                return false;
            record.setCurve (curve);
            return true;
        });

        // The selector follows only for a curve in 0 to numCurves - 1, and without notification,
        // so curveChanged is not run again. For a curve out of range, the records still change but
        // the selector keeps its old choice.
        if (curve >= 0 && curve < curves::numCurves)
            controlEditor.curveSelector.setSelectedItemIndex (curve, juce::dontSendNotification);
        page.showCurveRange();
        page.refreshModified (allControls);
        // This is recorded last, after the selector shows the new curve, because the curve shown
        // is part of what parameter 33 holds.
        page.recordGlobalWords();
        return toWrite;
    }

    //==============================================================================
    // Global options.
    bool SharedAssignmentEdits::buttonsAtDefaults() const
    {
        // A nonzero result from compareAssignments means the record differs from the button's
        // default.
        for (int n : { octaveUpButton, octaveDownButton, sustainButton })
            if (compareAssignments (words.getRecords()[n], getDefaultAssignment (n)) != 0)
                return false;
        return true;
    }

    void SharedAssignmentEdits::transposeGuard()
    {
        // While transpose is off there is nothing to guard.
        if (! globalOptions.transposeToggle.getToggleState())
            return;

        // Parameter 32 is read before the records: until this keyboard's button records are
        // in, the page may still hold another keyboard's.
        for (int n : { octaveUpButton, octaveDownButton, sustainButton })
            if (! recordsKnown[(size_t) n])
                return;

        // switchTransposeOff also writes parameter 32, once the link is free.
        if (! buttonsAtDefaults())
            globalOptions.switchTransposeOff();
    }
}
