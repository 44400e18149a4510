#include "model/ParamTable.h"
#include "model/Capabilities.h"
#include "model/ReadOrder.h"
#include "model/SensitivityParams.h"
#include "sim/SimulatedKeyboard.h"

#include <gtest/gtest.h>

using namespace tovi::sensitivity;

TEST (SensitivityParams, GainsShowAsPercentagesAndBack)
{
    struct Case { juce::uint32 gain; int percent; const char* text; };
    const Case cases[] {
        { 1023, 100, "100%" }, { 1000, 102, "102%" }, { 818, 125, "125%" }, { 682, 150, "150%" },
        { 342, 299, "299%" },  { 341, 300, "300%" },
        // Only the keyboard can hold these: shown with the same formula.
        { 2046, 50, "050%" },  { 1, 102300, "102300%" },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.gain);
        EXPECT_EQ (gainPercent (c.gain), c.percent);
        EXPECT_TRUE (isUsableGain (c.gain));
        EXPECT_EQ (formatPercent (gainPercent (c.gain)), c.text);
    }

    // No percentage: a gain of 0 never divides, and one beyond 102300 never reaches 1 %.
    EXPECT_EQ (gainPercent (0), 0);
    EXPECT_FALSE (isUsableGain (0));
    EXPECT_FALSE (isUsableGain (0xffffffffu));

    struct Back { int percent; juce::uint32 gain; };
    for (auto [percent, gain] : { Back { 100, 1023 }, Back { 125, 818 }, Back { 150, 682 }, Back { 200, 511 },
                                  Back { 299, 342 }, Back { 300, 341 },
                                  // Outside the slider's span the page still produces usable gains.
                                  Back { 0, 1023 }, Back { -5, 1023 }, Back { 1000, 341 } })
    {
        SCOPED_TRACE (percent);
        EXPECT_EQ (gainFromPercent (percent), gain);
    }
}

TEST (SensitivityParams, ConverterFilterAndSpeedEncodeByFirmware)
{
    struct Case { const char* name; int filter, speed; float firmware; juce::uint32 value; };
    const Case cases[] {
        { "Hard + Very slow on 1.60",   3, 3, 1.6f,  31 },
        { "Hard + Very slow on 1.50",   3, 3, 1.5f,  3 },
        { "Medium + Normal on 1.60",    2, 1, 1.6f,  22 },
        { "Soft + Slow on 1.60",        1, 2, 1.6f,  25 },
        { "No Filter + Fast on 1.60",   0, 0, 1.6f,  16 },
        { "exactly 1.55 has no speed",  1, 2, 1.55f, 1 },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto value = encodeAdcFilter (c.filter, c.speed, c.firmware);
        EXPECT_EQ (value, c.value);
        EXPECT_EQ (decodeFilterIndex (value), c.filter);
        if (tovi::Capabilities::forFirmware (c.firmware).adcSpeedSetting)
        {
            EXPECT_EQ (decodeSpeedIndex (value), c.speed);
        }
    }

    // The keyboard's default decodes to "Medium" and "Normal".
    EXPECT_EQ (decodeFilterIndex (defaultAdcFilter), defaultFilterIndex);
    EXPECT_EQ (decodeSpeedIndex (defaultAdcFilter), defaultSpeedIndex);

    // A speed code below 4 decodes outside the four choices: the selector then shows none.
    EXPECT_EQ (decodeSpeedIndex (3), -4);

    struct Gate { float firmware; bool hard, speed; };
    for (auto [firmware, hard, speed] : { Gate { 1.30f, false, false }, Gate { 1.35f, true, false }, Gate { 1.55f, true, false },
                                          Gate { 1.60f, true, true }, Gate { 0.0f, false, false } })
    {
        SCOPED_TRACE (firmware);
        EXPECT_EQ (tovi::Capabilities::forFirmware (firmware).hardFilter, hard);
        EXPECT_EQ (tovi::Capabilities::forFirmware (firmware).adcSpeedSetting, speed);
    }
}

// The simulated keyboard leaves the factory with the control table's gains and the page's other defaults.
TEST (SensitivityParams, DefaultsMatchTheKeyboardsFactoryValues)
{
    const tovi::sim::SimulatedKeyboard keyboard ("1.6");

    for (int k = 0; k < numSensors; ++k)
        EXPECT_EQ (defaultGain (k), keyboard.getParam (tovi::params::keyGain0 + k)[0]) << k;

    EXPECT_EQ (defaultNoiseFloor, keyboard.getParam (tovi::params::noiseFloor)[0]);
    EXPECT_EQ (defaultAdcFilter, keyboard.getParam (tovi::params::adcFilter)[0]);
    EXPECT_EQ (encodeAdcFilter (defaultFilterIndex, defaultSpeedIndex, 1.6f), defaultAdcFilter);
}

// The sensitivity parameters are rows: each of the page's parameters once, in the order the
// keyboard is read, with what shows it, what it leaves the factory with on each firmware, and
// how an edit of it is told.
TEST (SensitivityParams, EachParameterIsOneRow)
{
    using namespace tovi;

    std::vector<int> covered;
    for (const auto& row : rows())
        for (int index = row.first; index <= row.last; ++index)
            covered.push_back (index);
    EXPECT_EQ (covered, readorder::sensitivityPage());

    for (int index = -1; index <= params::numParams; ++index)
    {
        EXPECT_EQ (findParam (index) != nullptr, params::isOnPage (index, params::Page::sensitivity)) << index;
        EXPECT_EQ (isGain (index), index >= params::keyGain0 && index <= params::keyGain27) << index;
    }
    EXPECT_EQ (factoryWord (params::afterTouchPeriod, 1.6f), 0u);

    struct Case { int index; Widget widget; const char* caption; juce::uint32 word; const char* text; const char* unit; };
    const Case cases[] {
        { 4,  Widget::gainLabel, "Gain of C1", 682, "150", " %" },
        { 5,  Widget::gainLabel, "Gain of C#1", 0, "---", " %" },
        { 28, Widget::gainLabel, "Gain of C3", 1023, "100", " %" },
        { 29, Widget::gainLabel, "Gain of Pitch -", 2046, "50", " %" },
        { 30, Widget::gainLabel, "Gain of Pitch +", 818, "125", " %" },
        { 31, Widget::gainLabel, "Gain of Mod", 341, "300", " %" },
        { 40, Widget::noiseFloorSlider, "Noise floor level", 9, "9", "" },
        { 41, Widget::converterSelectors, "ADC filter and speed", 22, nullptr, "" },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.caption);
        const auto* row = findParam (c.index);
        ASSERT_NE (row, nullptr);
        EXPECT_EQ (row->widget, c.widget);
        EXPECT_EQ (row->caption (c.index), c.caption);
        EXPECT_EQ (juce::String (row->unit), c.unit);
        if (c.text == nullptr)
        {
            EXPECT_EQ (row->wordText, nullptr);
        }
        else
        {
            ASSERT_NE (row->wordText, nullptr);
            EXPECT_EQ (row->wordText (c.word), c.text);
        }
    }
    EXPECT_EQ (sensorName (-1), "");
    EXPECT_EQ (sensorName (numSensors), "");

    // The factory words are the simulated keyboard's, written down apart: older firmware has
    // no converter speed.
    struct Firmware { const char* reported; float version; };
    for (auto [reported, version] : { Firmware { "1.1", 1.1f }, Firmware { "1.5", 1.5f }, Firmware { "1.6", 1.6f } })
    {
        SCOPED_TRACE (reported);
        const sim::SimulatedKeyboard keyboard (reported);
        for (auto index : covered)
            EXPECT_EQ (factoryWord (index, version), keyboard.getParam (index)[0]) << params::getName (index);
    }
}
