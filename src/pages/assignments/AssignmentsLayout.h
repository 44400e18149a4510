#pragma once

#include "pages/KeyboardPicture.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tovi
{
    // Where the Assignments page and its two panels place their children. The panels cover
    // the page, so every position here is in page coordinates.
    namespace assignmentsLayout
    {
        // A child's bounds, usable where JUCE takes a rectangle.
        struct Box
        {
            int x, y, width, height;

            operator juce::Rectangle<int>() const noexcept      { return { x, y, width, height }; }
        };

        inline constexpr int markerWidth = keyboardLayout::markerWidth, markerHeight = keyboardLayout::markerHeight;

        // The page itself: the transpose strip left of the keyboard, the legends under it,
        // and two rows of action buttons whose bottoms sit at a fraction of the page height.
        namespace page
        {
            inline constexpr Box octaveDisabledLabel  { 59, 279, markerWidth, markerHeight };
            inline constexpr Box transposePicture     { 18, 259, 36, 263 };
            inline constexpr Box transposeCaption     { 7, 381, 64, 24 };

            inline constexpr Box octaveLegend         { 98, 538, 232, 24 };
            inline constexpr Box unsavedLegend        { 395, 538, 176, 24 };
            inline constexpr Box notDefaultLegend     { 645, 538, 230, 24 };

            inline constexpr Box moreAssignLaterLabel { 141, 162, 736, 24 };

            // A button's place along its row.
            struct Span { int x, width; };

            inline constexpr int buttonHeight = 24;
            inline constexpr float firstRowBottom = 0.9409f, secondRowBottom = 0.9855f;

            inline constexpr Span resetSelectedButton { 117, 168 };
            inline constexpr Span readSelectedButton  { 301, 168 };
            inline constexpr Span saveModifiedButton  { 485, 168 };
            inline constexpr Span cancelButton        { 669, 64 };
            inline constexpr Span copyButton          { 741, 64 };
            inline constexpr Span pasteButton         { 813, 64 };

            inline constexpr Span resetDefaultButton  { 317, 136 };
            inline constexpr Span readParamsFromTovi  { 501, 136 };
        }

        // The aftertouch group on the left and the global group on the right, above the keyboard.
        namespace globalOptions
        {
            inline constexpr Box afterTouchGroup              { 36, 8, 627, 99 };
            inline constexpr Box afterTouchPatternLabel       { 52, 80, 196, 24 };

            inline constexpr Box globalGroup                  { 686, 8, 240, 99 };
            inline constexpr Box globalChannelToggle          { 709, 27, 160, 25 };
            inline constexpr Box globalCurveToggle            { 709, 51, 160, 25 };

            // The widget of each field of the global options word, and the caption over a
            // selector, in the order of the word's rows (optionsWord::Field): channel (shown
            // by the channel selectors), aftertouch type, transpose (in the global group),
            // first aftertouch value, follows-curve.
            inline constexpr Box fieldWidgets[] {
                {}, { 52, 54, 150, 24 }, { 709, 75, 160, 25 }, { 248, 54, 150, 24 }, { 455, 45, 187, 40 }
            };
            inline constexpr Box fieldCaptions[] {
                {}, { 52, 27, 150, 24 }, {}, { 248, 27, 150, 24 }, {}
            };

            inline constexpr Box midiChannelSegmentComboBox   { 471, 92, 80, 24 };
            inline constexpr Box midiChannelLabel             { 463, 58, 96, 24 };
        }

        // The selected control's fields: a row of captions over a row of selectors, then the
        // range slider with its caption and text, the pattern and the "Played: ..." label.
        namespace controlEditor
        {
            inline constexpr Box individualGroup       { 37, 114, 890, 126 };
            inline constexpr Box modeCaption           { 58, 133, 48, 24 };
            inline constexpr Box modeSelector          { 58, 157, 100, 24 };
            inline constexpr Box channelCaption        { 179, 133, 96, 24 };
            inline constexpr Box channelSelector       { 184, 157, 80, 24 };
            inline constexpr Box messageCaption        { 301, 133, 96, 24 };
            inline constexpr Box messageSelector       { 301, 157, 150, 24 };
            inline constexpr Box numberCaption         { 475, 133, 96, 24 };
            inline constexpr Box numberSelector        { 477, 157, 150, 24 };
            inline constexpr Box initialValueCaption   { 655, 133, 96, 24 };
            inline constexpr Box initialValueSelector  { 656, 157, 90, 24 };
            inline constexpr Box curveCaption          { 784, 133, 96, 24 };
            inline constexpr Box curveSelector         { 788, 157, 100, 24 };

            inline constexpr Box rangeCaption          { 56, 202, 128, 24 };
            inline constexpr Box rangeSlider           { 200, 205, 480, 24 };
            inline constexpr Box rangeText             { 324, 188, 348, 24 };
            inline constexpr Box messagePatternLabel   { 710, 203, 200, 24 };
            inline constexpr Box heardLabel            { 710, 222, 200, 18 };

            // The "not default" markers beside the fields, markerWidth x markerHeight each:
            // mode, MIDI channel, message, number, initial value, velocity curve, range caption.
            inline constexpr juce::Point<int> fieldMarkers[] {
                { 98, 136 }, { 267, 136 }, { 363, 136 }, { 532, 136 }, { 733, 136 }, { 880, 137 }, { 172, 206 }
            };
        }
    }
}
