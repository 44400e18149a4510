#pragma once

#include "model/Capabilities.h"

#include <juce_core/juce_core.h>

#include <array>

// The global options word (parameter 32), one row per field: where its bits lie, which
// firmware has it, its factory value, the values the keyboard accepts, and the widget that
// shows it on the assignments page. The packing, the factory word, the check before a write,
// the panel and the simulator all read these rows, so a new field is its name in Field, its
// row, and its place in the panel's layout. Plain data and pure functions.
namespace tovi::optionsWord
{
    enum Field : int { channel, afterTouchType, transpose, firstAfterTouchValue, followsCurve, numFields };

    // How the assignments page shows a field. The channel has no widget of its own there:
    // the control editor's MIDI channel selector (or, up to 1.15, the legacy one) supplies it.
    enum class Widget { channelSelectors, selector, toggle };

    struct Row
    {
        Field field;
        const char* name;
        int shift, width;

        // The firmware that carries the field; null: every firmware.
        bool Capabilities::* present;
        int factory;

        // The highest value the keyboard takes, checked before a write, and the message of a
        // refusal; -1 where the field's width is its range.
        int maximum;
        const char* outOfRange;

        Widget widget;
        const char* componentName;
        const char* text;               // a toggle's text, or the caption over a selector
        const char* captionName;        // the caption label of a selector
        const char* items;              // a selector's items, separated by '|'
        const char* tooltip;
        bool needsAfterTouch;           // open only while aftertouch is on
    };

    const std::array<Row, numFields>& rows() noexcept;
    const Row& row (Field field) noexcept;

    // A row's texts as the user reads them: the rows hold them in English, and these
    // translate them (a selector's items as one text, '|' between them). Empty where the
    // row has none.
    juce::String textOf (const Row& row);
    juce::String tooltipOf (const Row& row);
    juce::String outOfRangeOf (const Row& row);
    juce::StringArray itemsOf (const Row& row);

    juce::uint32 mask (const Row& row) noexcept;
    bool isPresent (const Row& row, float firmwareVersion) noexcept;

    // One value per field, in the order of the rows.
    using Values = std::array<int, numFields>;

    // The word to write for this firmware: fields the firmware does not carry stay 0, and
    // each value is cut to its field's width.
    juce::uint32 pack (const Values& values, float firmwareVersion) noexcept;

    // A word read from the keyboard: the fields this firmware carries; the others keep
    // what `values` held.
    void unpack (juce::uint32 word, float firmwareVersion, Values& values) noexcept;

    // The values a keyboard leaves the factory with, and holds again after a factory reset:
    // channel 1, "Poly. key pressure", no transpose, first value "Note velocity", aftertouch
    // following the velocity curve.
    Values factoryValues() noexcept;

    // The first field of `word` that this firmware would refuse, else null.
    const Row* refusedField (juce::uint32 word, float firmwareVersion) noexcept;
}

namespace tovi
{
    // The factory word as a keyboard of this firmware holds it (fields it does not know are
    // 0): 0 up to 1.15, 0x10 above it, 0x610 above 1.25. The simulator, the pages' reset and
    // the factory reset all take it from here.
    juce::uint32 factoryGlobalOptionsWord (float firmwareVersion) noexcept;
}
