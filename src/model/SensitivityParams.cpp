#include "model/SensitivityParams.h"
#include "model/Capabilities.h"
#include "model/ControlTable.h"

namespace tovi::sensitivity
{
    namespace
    {
        constexpr uint32 percentScale = 102300;
    }

    uint32 defaultGain (int sensor) noexcept
    {
        return controls::control (juce::jlimit (0, numSensors - 1, sensor)).factoryGain;
    }

    int gainPercent (uint32 gain) noexcept
    {
        return gain == 0 ? 0 : (int) (percentScale / gain);
    }

    bool isUsableGain (uint32 gain) noexcept
    {
        return gainPercent (gain) > 0;
    }

    uint32 gainFromPercent (int percent) noexcept
    {
        return percentScale / (uint32) juce::jlimit (minPercent, maxPercent, percent);
    }

    juce::String formatPercent (int percent)
    {
        // Built from digits, not printf: the user's locale must not change the text.
        return juce::String (percent).paddedLeft ('0', 3) + "%";
    }

    uint32 encodeAdcFilter (int filterIndex, int speedIndex, float firmwareVersion) noexcept
    {
        auto value = (uint32) filterIndex & 3u;
        if (Capabilities::forFirmware (firmwareVersion).adcSpeedSetting)
            value += (((uint32) speedIndex + 4u) & 0x0fu) << 2;
        return value & 0x3fu;
    }

    int decodeFilterIndex (uint32 value) noexcept
    {
        return (int) (value & 3u);
    }

    int decodeSpeedIndex (uint32 value) noexcept
    {
        return (int) ((value >> 2) & 0x0fu) - 4;
    }
}
