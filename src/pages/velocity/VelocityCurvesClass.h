#pragma once

#include "pages/ParameterPage.h"

namespace tovi
{
    // The "Velocity Curves" tab: the four user curves, the curve selector and the on/off value.
    class VelocityCurvesClass final : public ParameterPage
    {
    public:
        explicit VelocityCurvesClass (MainContent* owner);

        void handleParamRead (const juce::uint32* values) override;
        void handleParamWritten (int code) override;

        int getCurveSelectorIndex() const       { return curveSelectorIndex; }
        int getOnOffValue() const               { return onOffValue; }

        // Before a user curve is written: drawn zeros become 1 and the modified mark clears.
        void prepareCurveForWrite (int curveIndex);

        void setOnOffComponentVisible (bool shouldBeVisible)    { onOffVisible = shouldBeVisible; }
        bool isOnOffComponentVisible() const                    { return onOffVisible; }

    private:
        int curveSelectorIndex = 4;
        int onOffValue = 127;
        bool onOffVisible = true;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VelocityCurvesClass)
    };
}
