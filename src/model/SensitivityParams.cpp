/*
 * Sets up the sensitivity page's parameters and their conversions: a gain becomes a percentage by
 * dividing a fixed scale by it, and the converter word packs a filter index with a speed index
 * where the firmware has one. The three-row table ties each parameter span to its widget, factory
 * word, caption and word text. findParam, isGain and factoryWord search that table linearly, and a
 * compile-time check keeps it covering exactly the sensors plus the noise floor and the converter.
 */
#include "model/SensitivityParams.h"
#include "model/Capabilities.h"
#include "model/ControlTable.h"
#include "model/ParamTable.h"
#include "model/ModelTexts.h"

#include <iterator>

namespace tovi::sensitivity
{
    namespace
    {
        // Dividing this by a gain gives its percentage: 102300 / 1023 = 100 and 102300 / 341 =
        // 300.
        constexpr uint32 percentScale = 102300;

        //==============================================================================
        uint32 factoryGain (int index, float) noexcept          { return defaultGain (index - params::keyGain0); }
        uint32 factoryNoiseFloor (int, float) noexcept          { return defaultNoiseFloor; }

        // Older firmware has no speed: its factory word is the filter alone.
        uint32 factoryConverter (int, float firmwareVersion) noexcept
        {
            // With the defaults and a speed setting this is 2 + ((1 + 4) << 2) = 22, which is
            // defaultAdcFilter; without a speed setting it is 2.
            return encodeAdcFilter (defaultFilterIndex, defaultSpeedIndex, firmwareVersion);
        }

        juce::String gainCaption (int index)                    { return modelTexts::gainCaption (sensorName (index - params::keyGain0)); }
        juce::String noiseFloorCaption (int)                    { return modelTexts::noiseFloorCaption(); }
        juce::String converterCaption (int)                     { return modelTexts::converterCaption(); }

        juce::String percentText (uint32 gain)
        {
            // Gains with no percentage show as three dashes rather than as 0.
            return isUsableGain (gain) ? juce::String (gainPercent (gain)) : juce::String ("---");
        }

        juce::String numberText (uint32 word)                   { return juce::String (word); }

        //==============================================================================
        constexpr Param table[] {
            { params::noiseFloor, params::noiseFloor, Widget::noiseFloorSlider, factoryNoiseFloor, noiseFloorCaption, numberText, "" },
            { params::adcFilter, params::adcFilter, Widget::converterSelectors, factoryConverter, converterCaption, nullptr, "" },
            { params::keyGain0, params::keyGain27, Widget::gainLabel, factoryGain, gainCaption, percentText, " %" },
        };

        constexpr bool coversTheSensitivityPage()
        {
            int covered = 0;
            for (const auto& row : table)
                covered += row.last - row.first + 1;
            // Each single row counts one, so the spans must add up to the sensors plus two, and
            // the gains row alone must span exactly the sensors.
            return covered == numSensors + 2 && table[2].last - table[2].first + 1 == numSensors;
        }

        static_assert (coversTheSensitivityPage());
    }

    juce::String sensorName (int sensor)
    {
        return juce::isPositiveAndBelow (sensor, numSensors) ? juce::String (controls::control (sensor).name) : juce::String();
    }

    uint32 defaultGain (int sensor) noexcept
    {
        // A sensor outside the range is held to the nearest end, so -1 gets sensor 0's gain.
        return controls::control (juce::jlimit (0, numSensors - 1, sensor)).factoryGain;
    }

    int gainPercent (uint32 gain) noexcept
    {
        // Integer division truncates, so any gain above 102300 also gives 0.
        return gain == 0 ? 0 : (int) (percentScale / gain);
    }

    bool isUsableGain (uint32 gain) noexcept
    {
        return gainPercent (gain) > 0;
    }

    uint32 gainFromPercent (int percent) noexcept
    {
        // A percentage of 50 is held to 100 and gives 1023; a percentage of 300 gives 102300 / 300
        // = 341.
        return percentScale / (uint32) juce::jlimit (minPercent, maxPercent, percent);
    }

    juce::String formatPercent (int percent)
    {
        // Built from digits, not printf: the user's locale must not change the text.
        return juce::String (percent).paddedLeft ('0', 3) + "%";
    }

    uint32 encodeAdcFilter (int filterIndex, int speedIndex, float firmwareVersion) noexcept
    {
        // Speed goes into bits 2-5, offset by 4, only when Capabilities reports a speed setting;
        // the final mask keeps the word to six bits.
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
        // A word written without a speed has a zero field here, and that decodes to -4.
        return (int) ((value >> 2) & 0x0fu) - 4;
    }

    //==============================================================================
    Params rows() noexcept          { return { table, std::size (table) }; }

    const Param* findParam (int index) noexcept
    {
        // Linear search over the rows; the first row whose span holds the index wins.
        for (const auto& row : table)
            if (index >= row.first && index <= row.last)
                return &row;
        return nullptr;
    }

    bool isGain (int index) noexcept
    {
        const auto* row = findParam (index);
        return row != nullptr && row->widget == Widget::gainLabel;
    }

    uint32 factoryWord (int index, float firmwareVersion) noexcept
    {
        const auto* row = findParam (index);
        return row != nullptr ? row->factoryWord (index, firmwareVersion) : 0u;
    }
}
