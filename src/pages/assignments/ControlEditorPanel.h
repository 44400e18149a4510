#pragma once

#include "model/AssignmentRecord.h"
#include "model/AssignmentRules.h"
#include "model/CurveModel.h"
#include "pages/KeyboardAccess.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tovi
{
    // The individual parameters of the selected control on the Assignments page: mode, MIDI
    // channel, message, number, initial value, velocity curve, the range slider with its
    // caption and text, the per-field markers, the pattern text and the "Played: ..." label.
    //
    // The user's edits change the control's record (through onEdit, which records it), run
    // the assignment rules and show what they leave; the page hears of each edit through the
    // callbacks and does what crosses controls (the global channel and curve, markers,
    // "Save"). The panel covers the page and lays its children out in the page's
    // coordinates; it takes no clicks itself. Message thread.
    class ControlEditorPanel final : public juce::Component
    {
    public:
        // The panel shows the records of `table`, which its page owns and outlives it, and
        // changes them through onEdit.
        explicit ControlEditorPanel (const AssignmentTable& table);
        ~ControlEditorPanel() override;

        // Item indexes of the curve selector, and item IDs of the curve and message selectors.
        static constexpr int curveLinear = curves::linearCurve;        // 4
        static constexpr int curveOnOff = curves::onOffCurve;          // 5
        static constexpr int onOffItemId = curveOnOff + 1;
        static constexpr int pitchUpItemId = kindPitchUp + 1;
        static constexpr int pitchDownItemId = kindPitchDown + 1;

        void resized() override;

        static constexpr int noControl = 0xFFFF;

        // The control whose record the fields edit; the page sets it as it selects one.
        int control = noControl;

        // The fields show the record of `control` (before the rules run).
        void showRecordFields();

        // The fields with nothing selected: no message, an empty number list, the linear
        // curve unless the global curve holds the selector.
        void clearFields (bool keepCurve);

        // All fields open while a control is selected; with none, the channel and curve as
        // the page opens them for a change to every control.
        void setFieldsEnabled (bool shouldBeEnabled, bool channelOpen, bool curveOpen);

        // The range slider for the selected curve: the record's range for the linear curve,
        // the On/Off value, or a user curve's output range; closed unless the curve is global.
        struct CurveRange
        {
            int onOffValue = 127;
            int userMinimum = 0, userMaximum = 0;     // a user curve may fall as well as rise
            bool globalCurve = false;
        };
        void showCurveRange (const CurveRange& range);

        // The per-field markers for the bits of `mask` (fieldBits).
        void showFieldMarkers (uint8 mask);

        void fillNumberSelector (int kind);
        void setRangeLimits (int minimum);
        void showRange (int minimum, int maximum);
        void updateVelocityRangeText();

        void applyMessageRules();
        void applyInitialValueRules();
        void applyModeRange();

        // "Played: ..." for a moment; only the newest message's timer clears it.
        void showHeard (const juce::String& bytes, int shownMs);
        void clearHeard()                       { heardLabel.setText ({}, juce::dontSendNotification); }

        // The range slider's thumbs were let go.
        void rangeReleased();

        //==============================================================================
        std::function<void (int control, const AssignmentRecord& record)> onEdit;     // records the record as edited
        std::function<void (int control)> onModified;   // a record changed: markers and "Save"
        std::function<void()> onPatternChanged;         // the message, channel or number changed
        std::function<void()> onChannelChanged, onCurveChanged;

        //==============================================================================
        // Component names stay "fullAssign<n>", by which tests and scripts find them.
        juce::GroupComponent individualGroup;
        access::ComboBox modeSelector, channelSelector, messageSelector, numberSelector, initialValueSelector, curveSelector;
        juce::Label modeCaption, channelCaption, messageCaption, numberCaption, initialValueCaption, curveCaption;
        access::Slider rangeSlider { juce::Slider::TwoValueHorizontal, juce::Slider::NoTextBox };
        juce::Label rangeCaption, rangeText, messagePatternLabel;
        juce::Label heardLabel;                 // "Played: 90 30 59" under the pattern text

        // The per-field markers beside Mode, MIDI channel, Message, Number, Initial value,
        // Velocity curve and the range caption.
        juce::Label modeMarker, channelMarker, messageMarker, numberMarker, initialValueMarker, curveMarker, rangeMarker;

    private:
        const AssignmentTable& assignmentTable;

        // Record n changed by `change`, recorded through onEdit.
        void changeRecord (int n, const std::function<void (AssignmentRecord&)>& change);

        // The assignment rules over the fields: read them, run the rules, show the result.
        assignmentRules::FieldState readFields() const;
        void showFields (const assignmentRules::FieldState& was, const assignmentRules::FieldState& now);
        void applyRules (std::initializer_list<void (*) (assignmentRules::FieldState&, int)> rules);

        void modeChanged();
        void messageChanged();
        void numberChanged();
        void initialValueChanged();
        void rangeMoved();

        void modified (int n);
        void patternChanged();

        int rangeThumb = -1;        // the range thumb of the last drag: 1 minimum, 2 maximum
        int heardCount = 0;         // messages shown so far

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ControlEditorPanel)
    };
}
