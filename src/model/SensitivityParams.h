#pragma once

#include "model/AssignmentRecord.h"
#include "model/RowSpan.h"

#include <juce_core/juce_core.h>

#include <vector>

// The sensitivity parameters as plain values: the gains of the 28 sensing keys and
// buttons (parameters 4 to 31), the noise floor (40) and the converter's filter and speed
// (41), with the percentage scale the page shows a gain in; then the same parameters as
// rows, which the page and the edit history look up instead of branching on indexes.
namespace tovi::sensitivity
{
    using juce::uint32;

    inline constexpr int numSensors = numSensingControls;      // keys 0..24, pitch down, pitch up, modulation
    inline constexpr int numKeys = tovi::numKeys;

    inline constexpr uint32 defaultKeyGain = 1023;
    inline constexpr uint32 defaultButtonGain = 818;
    inline constexpr uint32 defaultNoiseFloor = 4;
    inline constexpr uint32 defaultAdcFilter = 22;     // "Medium", "Normal"
    inline constexpr int defaultFilterIndex = 2;
    inline constexpr int defaultSpeedIndex = 1;

    inline constexpr int minPercent = 100;
    inline constexpr int maxPercent = 300;
    inline constexpr int maxNoiseFloor = 64;

    // A sensor's factory gain, from the control table (defaultKeyGain or defaultButtonGain).
    uint32 defaultGain (int sensor) noexcept;

    // "C1", "C#1" .. "C3" for the keys, then "Pitch -", "Pitch +" and "Mod"; empty outside 0..27.
    juce::String sensorName (int sensor);

    // A gain shown as a percentage, inversely proportional to it: 1023 is 100 %, 341 is 300 %.
    // 0 for a gain of 0, which has no percentage, and for gains too large to reach 1 %.
    int gainPercent (uint32 gain) noexcept;

    // A gain of 0 (or one beyond 102300) has no percentage: the keyboard cannot use it.
    bool isUsableGain (uint32 gain) noexcept;

    // The gain for a percentage the page offers; percentages outside 100..300 are held to
    // that span, so the page only ever produces gains from 341 to 1023.
    uint32 gainFromPercent (int percent) noexcept;

    // "100%", "125%", "099%": three digits, then the percent sign.
    juce::String formatPercent (int percent);

    // Parameter 41: bits 0-1 the filter type index; bits 2-5 the speed index + 4, only when
    // the firmware is above 1.55 (older firmware has no speed setting).
    uint32 encodeAdcFilter (int filterIndex, int speedIndex, float firmwareVersion) noexcept;
    int decodeFilterIndex (uint32 value) noexcept;
    int decodeSpeedIndex (uint32 value) noexcept;      // meaningful only above 1.55; may be outside 0..3

    // The converter's filter types and speeds by index, as the page's selectors offer them,
    // are modelTexts::filterNames and speedNames.

    //==============================================================================
    // What shows a parameter's word on the page.
    enum class Widget
    {
        gainLabel,              // the sensor's percentage label, and the gain slider while it is selected
        noiseFloorSlider,       // the noise floor slider: the word is its value
        converterSelectors,     // the filter and speed selectors: decodeFilterIndex, decodeSpeedIndex
    };

    // One sensitivity parameter, or the family of the 28 gains (a member's sensor is its
    // index less `first`).
    struct Param
    {
        int first, last;
        Widget widget;

        // What the keyboard leaves the factory with, which is also what "Reset all" writes.
        uint32 (*factoryWord) (int index, float firmwareVersion) noexcept;

        // An edit as the undo history tells it: the parameter's name, then, where there is
        // a text for its words, the word before and after, then the unit.
        juce::String (*caption) (int index);
        juce::String (*wordText) (uint32 word);         // null: the edit is named without its words
        const char* unit;
    };

    // The rows in the order the keyboard reads them: noise floor, converter, gains.
    using Params = RowSpan<Param>;

    Params rows() noexcept;

    // The row of a parameter; null for a parameter that is not a sensitivity one.
    const Param* findParam (int index) noexcept;

    bool isGain (int index) noexcept;

    // A row's factory word for a parameter; 0 for a parameter that is not a sensitivity one.
    uint32 factoryWord (int index, float firmwareVersion) noexcept;
}
