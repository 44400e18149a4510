#pragma once

#include "pages/ParameterPage.h"

namespace tovi
{
    // The "Assignments" tab: what every key and button sends, and the global options.
    class AssignmentsClass final : public ParameterPage
    {
    public:
        explicit AssignmentsClass (MainContent* owner);

        void handleParamRead (const juce::uint32* values) override;
        void handleParamWritten (int code) override;

        void applyFirmwareGating();

        // The global options word as the page's controls describe it for this firmware.
        juce::uint32 getGlobalOptionsWord (float firmwareVersion) const;

        // Parameter 33 as this page supplies it: the curve selector's index when
        // "Global velocity curves" is on, otherwise 255.
        juce::uint32 getVelocityCurveIndexWord() const;

    private:
        int channelIndex = 0, legacyChannelIndex = 0, aftertouchType = 0, aftertouchStart = 0, curveIndex = 4;
        bool transpose = false, aftertouchFollowsCurve = false, globalCurves = false;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AssignmentsClass)
    };
}
