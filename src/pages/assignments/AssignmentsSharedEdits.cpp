/*
 * Applies the edits that reach many controls at once. changeControls runs a change over the first
 * count records, edits each changed one through editRecord and collects the parameter indexes that
 * may be written at once. channelChanged and curveChanged use it when their global toggle is on,
 * and otherwise edit only the selected control. applyCurveToAllKeys does the same for a curve
 * chosen on the velocity page. Each path calls recordGlobalWords, so the device state's global
 * words follow the toggles and selectors. transposeGuard switches transpose off once the three
 * button records are known and any of them differs from its default.
 */
#include "pages/assignments/AssignmentsClass.h"
#include "model/AssignmentCheck.h"
#include "pages/assignments/PanelWidgets.h"
#include "pages/PageHost.h"
#include "model/CurveModel.h"

// The assignments page's edits that reach many controls at once: the global channel and
// curve selectors, the velocity page's curve choice, and the transpose guard.
namespace tovi
{
    using panelWidgets::selectedIndex;

    // Works on a copy of each record, and change returns false to leave a control alone. A changed
    // control is queued only if it had no unsaved edits before and its new record passes
    // checkAssignment. Markers are refreshed for all count controls after every edit. Example:
    // with count 3 and control 1 already modified, all three may take the change, but only
    // controls 0 and 2 can be returned.
    std::vector<int> AssignmentsClass::changeControls (int count, const std::function<bool (AssignmentRecord&)>& change)
    {
        std::vector<int> toWrite;

        for (int n = 0; n < count; ++n)
        {
            // A control with unsaved edits takes the change too, but waits for "Save".
            const bool hadEdits = isModified (n);
            // A copy, so a rejected change leaves the table as it was.
            auto record = assignmentTable[n];
            if (! change (record))
                continue;

            editRecord (n, record);
            // A record that fails the check is still edited, but it is not queued, so it waits for
            // "Save".
            if (! hadEdits && checkAssignment (record) == assignCheck::ok)
                toWrite.push_back (getAssignmentParam (n));
        }

        for (int n = 0; n < count; ++n)
            updateMarker (n);

        return toWrite;
    }

    void AssignmentsClass::channelChanged()
    {
        recordGlobalWords();        // the global options word carries the channel shown

        // Read after recordGlobalWords, so the recorded options word and the records both use this
        // channel.
        const auto c = selectedIndex (controlEditor.channelSelector);
        const bool none = selectedControl == noControl;

        // With the toggle on, every control's channel follows the selector, even when no control
        // is selected. Only with no selection are the changed records written at once; with a
        // selection they stay as unsaved edits.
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

            if (none)
                startList (toWrite, true);
        }
        else if (none)
        {
            // Toggle off and nothing selected: the selector is disabled, and the return skips the
            // pattern and modified refresh.
            controlEditor.channelSelector.setEnabled (false);
            return;
        }
        else
        {
            // Only the selected control's record changes here; nothing is written.
            auto record = assignmentTable[selectedControl];
            record.setChannel (c);
            editRecord (selectedControl, record);
        }

        updatePatternTexts();
        refreshModified (allControls);
    }

    void AssignmentsClass::curveChanged()
    {
        recordGlobalWords();        // the global curve toggle and the curve shown decide parameter 33

        const auto v = controlEditor.curveSelector.getSelectedItemIndex();
        const bool none = selectedControl == noControl;
        // No curve item is selected; recordGlobalWords has already run by this point.
        if (v < 0)
            return;

        if (globalOptions.globalCurveToggle.getToggleState())
        {
            controlEditor.curveSelector.setEnabled (true);
            // Only the first numKeys controls, and among them only note and control-change kinds,
            // take the global curve. Records already on v are left out and not queued.
            const auto toWrite = changeControls (numKeys, [v] (AssignmentRecord& record)
            {
                const auto kind = record.getKind();
                if ((kind != kindNote && kind != kindControlChange) || record.getCurve() == v)
                    return false;
                record.setCurve (v);
                return true;
            });

            // Keeps the host's curve choice in step with the selector.
            if (pageHost != nullptr)
                pageHost->selectCurveSilently (v);

            if (none)
                startList (toWrite, true);
            else
                refreshModified (allControls);
        }
        else if (none)
        {
            controlEditor.curveSelector.setEnabled (false);
            return;
        }
        else
        {
            auto record = assignmentTable[selectedControl];
            record.setCurve (v);
            editRecord (selectedControl, record);
            refreshModified (selectedControl);
        }

        showCurveRange();
        controlEditor.applyMessageRules();
    }

    // Unlike curveChanged, every key record takes the curve whatever its kind. The selector shows
    // the curve only when it lies in 0..numCurves-1, but the records take any value. Returns the
    // indexes for the caller to write. recordGlobalWords runs last, so the recorded words see the
    // updated selector.
    std::vector<int> AssignmentsClass::applyCurveToAllKeys (int curve)
    {
        const auto toWrite = changeControls (numKeys, [curve] (AssignmentRecord& record)
        {
            if (record.getCurve() == curve)
                return false;
            record.setCurve (curve);
            return true;
        });

        if (curve >= 0 && curve < curves::numCurves)
            controlEditor.curveSelector.setSelectedItemIndex (curve, juce::dontSendNotification);
        showCurveRange();
        refreshModified (allControls);
        recordGlobalWords();
        return toWrite;
    }

    //==============================================================================
    // Global options.
    bool AssignmentsClass::buttonsAtDefaults() const
    {
        // True only when all three button records compare equal to their defaults.
        for (int n : { octaveUpButton, octaveDownButton, sustainButton })
            if (compareAssignments (assignmentTable[n], getDefaultAssignment (n)) != 0)
                return false;
        return true;
    }

    void AssignmentsClass::transposeGuard()
    {
        // The guard only acts while transpose is on.
        if (! globalOptions.transposeToggle.getToggleState())
            return;

        // Parameter 32 is read before the records: until this keyboard's button records are
        // in, the page may still hold another keyboard's.
        for (int n : { octaveUpButton, octaveDownButton, sustainButton })
            if (! recordsKnown[(size_t) n])
                return;

        // Any one button that is off its default switches transpose off.
        if (! buttonsAtDefaults())
            globalOptions.switchTransposeOff();
    }
}
