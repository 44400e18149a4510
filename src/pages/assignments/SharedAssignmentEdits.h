#pragma once

#include "model/AssignmentRecord.h"

#include <bitset>
#include <functional>
#include <vector>

namespace tovi
{
    class AssignmentWords;
    class ControlEditorPanel;
    class GlobalOptionsPanel;
    class PageHost;

    // The assignments page's edits that reach many controls at once: the channel and curve
    // selectors while their global toggle is on (with nothing selected they go to every
    // control), the velocity page's curve choice, and the transpose guard. Message thread.
    class SharedAssignmentEdits final
    {
    public:
        // What the edits ask of the page.
        class Page
        {
        public:
            virtual ~Page() = default;
            virtual int getSelectedControl() const = 0;
            virtual void updateMarker (int control) = 0;
            // The markers and the "Save"/"Cancel" buttons, for one control or allControls.
            static constexpr int allControls = -2;
            virtual void refreshModified (int control) = 0;
            virtual void updatePatternTexts() = 0;
            virtual void showCurveRange() = 0;
            virtual void recordGlobalWords() = 0;
        };

        // `recordsKnown`: which records were read from (or reset on) the connected keyboard.
        SharedAssignmentEdits (Page& page, AssignmentWords& words, ControlEditorPanel& controlEditor,
                               GlobalOptionsPanel& globalOptions, PageHost* host,
                               const std::bitset<numControls>& recordsKnown);

        // The control editor's channel or curve selector changed.
        void channelChanged();
        void curveChanged();

        // The velocity page's curve choice while "Global velocity curves" is on: every key
        // takes the curve and the selector shows it. Returns the parameters to write: the
        // keys whose curve changed, that have no unsaved edits and that pass the check.
        std::vector<int> applyCurveToAllKeys (int curve);

        // SUSTAIN, OCT+ and OCT- hold their defaults.
        bool buttonsAtDefaults() const;
        // Switches transpose off (and writes it) while SUSTAIN, OCT+ or OCT- differ from
        // their defaults.
        void transposeGuard();

    private:
        // Gives the first `count` controls a change (`change` returns false where there is
        // none to make) and returns the parameters to write: the changed controls that had
        // no unsaved edits and pass the check. Markers follow.
        std::vector<int> changeControls (int count, const std::function<bool (AssignmentRecord&)>& change);

        Page& page;
        AssignmentWords& words;
        ControlEditorPanel& controlEditor;
        GlobalOptionsPanel& globalOptions;
        PageHost* const host;
        const std::bitset<numControls>& recordsKnown;
    };
}
