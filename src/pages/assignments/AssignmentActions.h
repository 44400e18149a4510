#pragma once

#include "pages/assignments/ControlEditorPanel.h"

#include <functional>

namespace tovi
{
    class AssignmentWords;

    // The assignments page's actions on records: saving every control with unsaved edits
    // (each checked first), and on the selected control resetting it to its factory record,
    // reading it again, cancelling its edits, copying it and pasting onto it. Message thread.
    class AssignmentActions final
    {
    public:
        static constexpr int noControl = ControlEditorPanel::noControl;

        // `selected` gives the selected control (or noControl); `show` shows a control's
        // record on the page once an action changed it.
        AssignmentActions (AssignmentWords& words, std::function<int()> selected, std::function<void (int control)> show);

        void saveModified();
        void resetSelected();
        void readSelected();
        void cancelSelected();
        void copySelected();
        void pasteToSelected();

        // The control copied, if any, until the page is reset.
        int getCopied() const noexcept                          { return copiedControl; }
        void forgetCopy() noexcept                              { copiedControl = noControl; }

    private:
        AssignmentWords& words;
        const std::function<int()> selected;
        const std::function<void (int)> show;
        int copiedControl = noControl;

        JUCE_DECLARE_NON_COPYABLE (AssignmentActions)
    };
}
