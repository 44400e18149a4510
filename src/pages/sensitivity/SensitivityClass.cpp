#include "pages/sensitivity/SensitivityClass.h"
#include "device/MidiController.h"

namespace tovi
{
    SensitivityClass::SensitivityClass (MainContent* owner) : ParameterPage (owner)
    {
        setName ("sensitivityClass");
        setSize (980, 680);

        for (int k = 0; k < 28; ++k)
            gains[k] = k < 25 ? 1023 : 818;

        setPageEnabled (false);
    }

    int SensitivityClass::getGain (int index) const
    {
        return juce::isPositiveAndBelow (index - params::keyGain0, 28) ? gains[index - params::keyGain0] : 0;
    }

    void SensitivityClass::applyFirmwareRules() {}
    void SensitivityClass::setDefaults() {}

    void SensitivityClass::handleParamRead (const juce::uint32* words)
    {
        auto* link = MidiController::getInstance();
        if (link == nullptr)
            return;

        const int index = link->currentParam;
        if (index >= params::keyGain0 && index <= params::keyGain27)
            gains[index - params::keyGain0] = (int) words[0];
        else if (index == params::noiseFloor)
            noiseFloor = (double) (juce::int32) words[0];
        else if (index == params::adcFilter)
        {
            filterType = (int) (words[0] & 3);
            adcSpeed = juce::jlimit (0, 3, (int) ((words[0] >> 2) & 0x0F) - 4);
        }
    }

    void SensitivityClass::handleParamWritten (int) {}
}
