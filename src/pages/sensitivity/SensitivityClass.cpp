#include "pages/sensitivity/SensitivityClass.h"
#include "device/FirmwareVersion.h"
#include "device/MidiController.h"
#include "pages/PageStyle.h"

namespace tovi
{
    SensitivityClass::SensitivityClass (MainContent* owner) : ParameterPage (owner)
    {
        setName ("sensitivityClass");
        setSize (style::pageWidth, style::pageHeight);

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

    int SensitivityClass::packParamWords (int index, float firmwareVersion, juce::uint32* words)
    {
        JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED;

        if (index >= params::keyGain0 && index <= params::keyGain27)
        {
            words[0] = (juce::uint32) getGain (index);
        }
        else if (index == params::noiseFloor)
        {
            words[0] = (juce::uint32) (juce::int32) getNoiseFloor();
        }
        else if (index == params::adcFilter)
        {
            words[0] = (juce::uint32) getFilterTypeIndex() & 3u;
            if (firmware::isAbove (firmwareVersion, firmware::v155))
                words[0] += (((juce::uint32) getAdcSpeedIndex() + 4u) & 0x0Fu) << 2;
        }

        return params::getWordCount (index);
    }

    void SensitivityClass::handleParamRead (int index, const juce::uint32* words)
    {
        JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED;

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

    void SensitivityClass::handleParamWritten (int, int) {}
}
