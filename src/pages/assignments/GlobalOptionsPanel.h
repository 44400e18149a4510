#pragma once

#include "pages/KeyboardAccess.h"
#include "pages/assignments/AssignmentsTexts.h"
#include "model/GlobalOptionsWord.h"
#include "model/ParamTable.h"
#include "pages/DelayedWriter.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tovi
{
    // The global options of the Assignments page: the aftertouch group (type, first value,
    // "AT follows Velocity curve"), the global parameters group (global MIDI channel, global
    // velocity curves, transpose) and, for firmware up to 1.15, the one channel of the whole
    // keyboard. Together with the controls' channel they are parameter 32, which this panel
    // writes as soon as the user changes one of them. The word's fields, their widgets and
    // the firmware that has them come from the word's rows (optionsWord).
    //
    // The panel covers the page and lays its children out in the page's coordinates; it
    // takes no clicks itself. Message thread.
    class GlobalOptionsPanel final : public juce::Component
    {
    public:
        // Its delayed writes go through the host's link.
        explicit GlobalOptionsPanel (const PageHost* host);
        ~GlobalOptionsPanel() override;

        void resized() override;

        // The word of parameter 32 as these controls describe it, with the channel of the
        // controls (which the control editor shows), for this firmware.
        juce::uint32 getWord (int channelIndex, float firmwareVersion) const;

        // The controls as a word of parameter 32 shows them, for this firmware.
        void showWord (juce::uint32 word, float firmwareVersion);

        // Firmware above 1.15 shows the groups (the page shows them by name); older
        // firmware the legacy channel selector. Each field's widget shows where the firmware
        // has the field.
        void showForFirmware (bool full, float firmwareVersion);

        // The options that need aftertouch are on while it is and a keyboard is connected.
        void updateAfterTouchOptions();

        // The aftertouch options and the legacy channel at their factory state.
        void resetDisplay();

        // Switches transpose off, as the transpose guard does, and writes parameter 32 once
        // the link is free.
        void switchTransposeOff();

        // Parameter 32 now, or once the link is free (from any thread under the lock); the
        // page records the word first (onOptionsChanged).
        void writeOptions();
        void writeOptionsWhenIdle();
        bool isWritePending() const             { return writer.isPending (params::globalOptions); }

        //==============================================================================
        // What the page answers or does when the user changes an option.
        std::function<bool()> transposeAllowed;         // SUSTAIN, OCT+ and OCT- hold their defaults
        std::function<void()> onTransposeShown;         // the transpose toggle changed
        std::function<void()> onAfterTouchTypeChanged;
        std::function<void()> onGlobalChannelClicked, onGlobalCurveClicked;
        std::function<void()> onOptionsChanged;         // before parameter 32 is written

        //==============================================================================
        // Component names stay "fullAssign<n>", by which tests and scripts find them.

        // One widget slot of each kind per field of the word; a field uses the kind its row
        // names (a selector with its caption, or a toggle).
        access::ComboBox fieldSelectors[optionsWord::numFields];
        juce::ToggleButton fieldToggles[optionsWord::numFields];
        juce::Label fieldCaptions[optionsWord::numFields];

        // Aftertouch group.
        juce::GroupComponent afterTouchGroup;
        juce::Label afterTouchPatternLabel;
        juce::ComboBox& afterTouchTypeSelector = fieldSelectors[optionsWord::afterTouchType];
        juce::Label& afterTouchTypeCaption = fieldCaptions[optionsWord::afterTouchType];
        juce::ComboBox& firstAfterTouchSelector = fieldSelectors[optionsWord::firstAfterTouchValue];
        juce::Label& firstAfterTouchCaption = fieldCaptions[optionsWord::firstAfterTouchValue];
        juce::ToggleButton& afterTouchFollowsCurveToggle = fieldToggles[optionsWord::followsCurve];

        // Global parameters group.
        juce::GroupComponent globalGroup;
        juce::ToggleButton globalChannelToggle { assignmentsTexts::globalChannelToggle() };
        juce::ToggleButton globalCurveToggle { assignmentsTexts::globalCurveToggle() };
        juce::ToggleButton& transposeToggle = fieldToggles[optionsWord::transpose];

        // Firmware up to 1.15: one channel for the whole keyboard.
        access::ComboBox midiChannelSegmentComboBox;
        juce::Label midiChannelLabel;

    private:
        // The values the widgets show; a selector showing nothing keeps the value the
        // keyboard holds.
        optionsWord::Values shownValues (float firmwareVersion) const;
        void showValue (const optionsWord::Row& row, int value);
        juce::Component* widgetOf (const optionsWord::Row& row);

        void optionChanged (optionsWord::Field field);
        void transposeToggled();
        void afterTouchTypeChanged();

        const PageHost* const host;

        // Parameter 32 as the transpose guard writes it: once the link is free.
        DelayedWriter writer;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GlobalOptionsPanel)
    };
}
