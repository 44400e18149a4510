#pragma once

#include "device/ParameterPage.h"

namespace tovi
{
    // The "Sensitivity" tab: gains of the 28 sensing keys and buttons, noise floor and
    // converter settings.
    class SensitivityClass final : public ParameterPage
    {
    public:
        explicit SensitivityClass (MainContent* owner);

        int packParamWords (int index, float firmwareVersion, juce::uint32* words) override;
        void handleParamRead (int index, const juce::uint32* values) override;
        void handleParamWritten (int index, int code) override;

        // Firmware-dependent controls, refreshed when the keyboard's identity changes.
        void applyFirmwareRules();

        // Puts the page's display back to its factory state without writing anything.
        void setDefaults();

        // What the link writes: the gain of parameter 4 + k, the noise floor, and the two
        // converter selectors.
        int getGain (int index) const;
        double getNoiseFloor() const            { return noiseFloor; }
        int getFilterTypeIndex() const          { return filterType; }
        int getAdcSpeedIndex() const            { return adcSpeed; }

    private:
        int gains[28] {};
        double noiseFloor = 4;
        int filterType = 2;
        int adcSpeed = 1;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SensitivityClass)
    };
}
