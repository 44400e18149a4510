/*
 * Runs the assignments page's record actions through AssignmentWords, which holds the edited
 * records and reaches the link. The page supplies the selected control and a callback that redraws
 * one. Edits only record words in the device state; saving, resetting a control that then differs
 * from the keyboard, and reading start traffic on the link.
 */
#include "pages/assignments/AssignmentActions.h"
#include "model/AssignmentCheck.h"
#include "model/ModelTexts.h"
#include "pages/assignments/AssignmentWords.h"
#include "pages/assignments/AssignmentsTexts.h"
#include "platform/MessageBoxes.h"

namespace tovi
{
    namespace
    {
        // The box that names why a record cannot be written; it returns at once.
        void showAssignError (int code)
        {
            boxes::show ({ boxes::Icon::warning, assignmentsTexts::assignErrorTitle(), modelTexts::getAssignErrorText (code) });
        }
    }

    AssignmentActions::AssignmentActions (AssignmentWords& deviceWords, std::function<int()> selectedControl,
                                          std::function<void (int)> showControl)
        : words (deviceWords), selected (std::move (selectedControl)), show (std::move (showControl))
    {
    }

    // Every modified record is checked before any is written: the first that fails shows its error
    // box and returns, so nothing at all is sent. With nothing modified, the empty list makes
    // startList do nothing.
    void AssignmentActions::saveModified()
    {
        std::vector<int> toWrite;

        for (int n = 0; n < numControls; ++n)
        {
            if (! words.isModified (n))
                continue;

            if (const auto code = checkAssignment (words.getRecords()[n]); code != assignCheck::ok)
            {
                showAssignError (code);
                return;
            }

            toWrite.push_back (getAssignmentParam (n));
        }

        words.startList (toWrite, true);
    }

    // The write happens only when the factory record differs from what the keyboard confirmed;
    // otherwise the edit just ends the control's modification.
    void AssignmentActions::resetSelected()
    {
        const auto n = selected();
        if (n == noControl)
            return;

        words.edit (n, getDefaultAssignment (n));
        show (n);

        // Only the control the user reset is written; other unsaved edits wait for "Save".
        if (words.isModified (n))
            words.writeSingle (getAssignmentParam (n));
    }

    void AssignmentActions::readSelected()
    {
        if (const auto n = selected(); n != noControl)
            words.startList ({ getAssignmentParam (n) }, false);
    }

    // Puts the keyboard's confirmed record back as the edit; without a link, getConfirmed gives
    // the empty record.
    void AssignmentActions::cancelSelected()
    {
        const auto n = selected();
        if (! juce::isPositiveAndBelow (n, (int) numControls))
            return;

        words.edit (n, words.getConfirmed (n));
        show (n);
    }

    void AssignmentActions::copySelected()
    {
        // Switches are neither copied nor pasted onto: their records mean other things.
        if (const auto n = selected(); n != noControl && n < numSensingControls)
            copiedControl = n;
    }

    void AssignmentActions::pasteToSelected()
    {
        const auto s = selected(), c = copiedControl;
        if (s >= numSensingControls || c >= numSensingControls || s == c)
            return;

        words.edit (s, words.getRecords()[c]);
        show (s);
    }
}
