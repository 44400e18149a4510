/*
 * Handles the user's edits to the individual-parameter selectors and the range slider. Each
 * handler returns at once when no control is selected. Otherwise it builds a changed copy of the
 * control's record and hands it to onEdit, since the panel only reads the table. Mode and message
 * edits then rerun the assignment rules, which read the record back from the table with the
 * selectors. Last, the page hears of the change through onPatternChanged and onModified.
 */
#include "pages/assignments/ControlEditorPanel.h"
#include "pages/assignments/PanelWidgets.h"

namespace tovi
{
    using panelWidgets::selectedIndex;

    // Field edits: the user changed one of the individual selectors or the range.
    void ControlEditorPanel::modeChanged()
    {
        // The selected control is read once. noControl means nothing is selected, and then nothing
        // is recorded.
        const auto n = control;
        if (n == noControl)
            return;

        // The mode is the selector's index. The rules run after it is recorded, so they see the
        // new mode.
        changeRecord (n, [this] (AssignmentRecord& r) { r.setMode (selectedIndex (modeSelector)); });
        applyMessageRules();
        applyModeRange();
        updateVelocityRangeText();
        patternChanged();
        modified (n);
    }

    void ControlEditorPanel::messageChanged()
    {
        const auto n = control;
        if (n == noControl)
            return;

        // An index of -1 means the selector shows a text that no item matches, so there is nothing
        // to record.
        const auto kind = messageSelector.getSelectedItemIndex();
        if (kind < 0)
            return;

        changeRecord (n, [kind] (AssignmentRecord& r) { r.setKind (kind); });
        // The number list depends on the kind, so it is refilled before the rules read the number
        // selector.
        fillNumberSelector (kind);
        applyMessageRules();
        applyModeRange();
        updateVelocityRangeText();
        // Only a message change reruns the initial value rules.
        applyInitialValueRules();
        patternChanged();
        modified (n);
    }

    void ControlEditorPanel::numberChanged()
    {
        const auto n = control;
        if (n == noControl || numberSelector.getSelectedItemIndex() < 0)
            return;

        // A number change touches no other field, so no rules run.
        changeRecord (n, [this] (AssignmentRecord& r) { r.setNumber (numberSelector.getSelectedItemIndex()); });
        patternChanged();
        modified (n);
    }

    void ControlEditorPanel::initialValueChanged()
    {
        const auto n = control;
        if (n == noControl)
            return;

        // The initial value is not part of the pattern, so only onModified is called.
        changeRecord (n, [this] (AssignmentRecord& r) { r.setInitialValue (selectedIndex (initialValueSelector)); });
        modified (n);
    }

    void ControlEditorPanel::rangeMoved()
    {
        const auto n = control;
        if (n == noControl)
            return;

        // Only the thumb the user took changes the record. The slider reports a drag after
        // the event, when the thumb may have been let go already: it is noted at the start.
        changeRecord (n, [this] (AssignmentRecord& r)
        {
            // rangeThumb 1 writes only the minimum and 2 only the maximum. Any other value, such
            // as -1 before any drag, writes both. Example: dragging the maximum thumb gives
            // rangeThumb 2, so only setMaximum runs.
            if (rangeThumb != 2)
                r.setMinimum ((int) rangeSlider.getMinValue());
            if (rangeThumb != 1)
                r.setMaximum ((int) rangeSlider.getMaxValue());
        });
        // A move records the value but does not call modified; the page hears of it once the
        // thumbs are let go.
        updateVelocityRangeText();
    }

    void ControlEditorPanel::rangeReleased()
    {
        const auto n = control;
        if (n == noControl)
        {
            // Even with no control, the page still hears of the release, with noControl.
            modified (noControl);
            return;
        }

        // The drag's last value change may still be on its way.
        rangeMoved();

        // For a switch that sends Note, every release brings the minimum back to 0: in the
        // slider's limits, in the record and in the shown thumb.
        if (isSwitch (n) && assignmentTable[n].getKind() == kindNote)
        {
            setRangeLimits (0);
            changeRecord (n, [] (AssignmentRecord& r) { r.setMinimum (0); });
            // Passing true lets the slider move the maximum thumb as well if it must.
            rangeSlider.setMinValue (0, juce::dontSendNotification, true);
            updateVelocityRangeText();
        }

        modified (n);
    }

    //==============================================================================
    void ControlEditorPanel::changeRecord (int n, const std::function<void (AssignmentRecord&)>& change)
    {
        // The change is made on a local record. The table only changes if onEdit stores it.
        auto record = assignmentTable[n];
        change (record);
        // Without onEdit, the changed record goes nowhere.
        if (onEdit)
            onEdit (n, record);
    }

    void ControlEditorPanel::modified (int n)
    {
        if (onModified)
            onModified (n);
    }

    void ControlEditorPanel::patternChanged()
    {
        if (onPatternChanged)
            onPatternChanged();
    }
}
