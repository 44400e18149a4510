#pragma once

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
    // writes as soon as the user changes one of them.
    //
    // The panel covers the page and lays its children out in the page's coordinates; it
    // takes no clicks itself. Message thread, or under the message-manager lock.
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
        // firmware the legacy channel selector. The first-value options need above 1.25.
        void showForFirmware (bool full, float firmwareVersion);

        // The first-value options are on while aftertouch is and a keyboard is connected.
        void updateAfterTouchOptions();

        // The aftertouch options and the legacy channel at their factory state.
        void resetDisplay();

        // Switches transpose off, as the transpose guard does, and writes parameter 32 once
        // the link is free.
        void switchTransposeOff();

        // Parameter 32 now, or once the link is free (from any thread under the lock).
        void writeOptions();
        void writeOptionsWhenIdle();
        bool isWritePending() const             { return writer.isPending (params::globalOptions); }

        //==============================================================================
        // What the page answers or does when the user changes an option.
        std::function<bool()> transposeAllowed;         // SUSTAIN, OCT+ and OCT- hold their defaults
        std::function<void()> onTransposeShown;         // the transpose toggle changed
        std::function<void()> onAfterTouchTypeChanged;
        std::function<void()> onGlobalChannelClicked, onGlobalCurveClicked;

        //==============================================================================
        // Component names stay "fullAssign<n>", by which tests and scripts find them.

        // Aftertouch group.
        juce::GroupComponent afterTouchGroup;
        juce::Label afterTouchTypeCaption, afterTouchPatternLabel, firstAfterTouchCaption;
        juce::ComboBox afterTouchTypeSelector, firstAfterTouchSelector;
        juce::ToggleButton afterTouchFollowsCurveToggle { "AT follows Velocity curve" };

        // Global parameters group.
        juce::GroupComponent globalGroup;
        juce::ToggleButton globalChannelToggle { "Global MIDI channel" };
        juce::ToggleButton globalCurveToggle { "Global velocity curves" };
        juce::ToggleButton transposeToggle { "Enable transpose" };

        // Firmware up to 1.15: one channel for the whole keyboard.
        juce::ComboBox midiChannelSegmentComboBox;
        juce::Label midiChannelLabel;

    private:
        void transposeToggled();
        void afterTouchTypeChanged();

        // Parameter 32 as the transpose guard writes it: once the link is free.
        DelayedWriter writer;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GlobalOptionsPanel)
    };
}
