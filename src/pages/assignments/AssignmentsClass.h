#pragma once

#include "device/ParameterPage.h"
#include "pages/assignments/AssignmentRecord.h"

#include <array>

namespace tovi
{
    // The "Assignments" tab: what every key and button sends, and the global options.
    // So far it holds what the velocity curves page works with: the "Global velocity curves"
    // option, the velocity curve selector, the range slider that shows a curve's range, the
    // modified/not-default markers of every control and the device copy of the records.
    //
    // Everything runs on the message thread, except the device link's calls (the reply
    // handlers, setPageEnabled, and updateMarker/showCurveRange reached from the velocity
    // page's reply handlers), which come from either thread under the message-manager lock.
    class AssignmentsClass final : public ParameterPage
    {
    public:
        explicit AssignmentsClass (MainContent* owner);

        void resized() override;

        int packParamWords (int index, float firmwareVersion, juce::uint32* words) override;
        void handleParamRead (int index, const juce::uint32* values) override;
        void handleParamWritten (int index, int code) override;

        // Shows the "fullAssign" children on firmware above 1.15 and hides them otherwise.
        void applyFirmwareGating();

        // Puts the page's display back to its factory state without writing anything.
        void resetPageToDefaults();

        // The global options word as the page's controls describe it for this firmware.
        juce::uint32 getGlobalOptionsWord (float firmwareVersion) const;

        // Parameter 33 as this page supplies it: the curve selector's index when
        // "Global velocity curves" is on, otherwise 255.
        juce::uint32 getVelocityCurveIndexWord() const;

        // The marker of control n: "•" while its record differs from the device copy, "o"
        // while it differs from its default, otherwise empty. For the selected control the
        // per-field markers follow the same comparison; with none selected they are empty.
        void updateMarker (int control);

        // Shows the output range of the selected curve on the range slider (firmware 1.15
        // or later); never changes a record.
        void showCurveRange();

        // Record n as last read from or written to the keyboard; five zero bytes beyond the list.
        AssignmentRecord getDeviceRecord (int control) const;

        static constexpr int noControl = 0xFFFF;
        int selectedControl = noControl;
        std::vector<AssignmentRecord> deviceRecords;

        //==============================================================================
        juce::ToggleButton fullAssign205 { "Global velocity curves" };
        juce::ComboBox fullAssign230;
        juce::Slider fullAssign231 { juce::Slider::TwoValueHorizontal, juce::Slider::NoTextBox };
        std::array<juce::Label, numControls> markers;

        // The per-field markers beside Mode, MIDI channel, Message, Number, Initial value,
        // Velocity curve and the range caption.
        juce::Label fullAssign212, fullAssign214, fullAssign216, fullAssign218, fullAssign220, fullAssign227, fullAssign229;

    private:
        GlobalOptions globalOptions;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AssignmentsClass)
    };
}
