#pragma once

#include "pages/DelayedWriter.h"
#include "model/CurveModel.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tovi
{
    // The graph of the velocity curves page: the selected curve as an orange line over the
    // graph picture. A single swipe across the graph redraws a user curve: the swipe sets
    // the columns it passes over, the release fills the columns it skipped, hands the curve
    // to the page, which records it as the curve's edit, and writes it 1.25 s later. What
    // the graph shows between strokes is what the page gives showCurve. Message thread alone,
    // as the page's calls of showCurve are.
    //
    // From the keyboard: Left and Right choose a point (Home and End the first and last),
    // Up and Down move its output by one (Page Up and Page Down by eight), and each move
    // hands the whole curve to the page as a finished stroke does. A screen reader hears
    // "Velocity curve 2, point 64 of 128, output 80".
    class CurveDrawComponent final : public juce::Component
    {
    public:
        // Its delayed writes go through the host's link.
        explicit CurveDrawComponent (const PageHost* host);

        // What the drawing asks of its page: the selected curve, a redraw of it, the curve a
        // finished stroke gives (one output per input velocity) to be recorded as that user
        // curve's edit, and the "Reset curve" button made available after a stroke.
        std::function<int()> getSelectedCurveIndex;
        std::function<void()> onRedrawNeeded;
        std::function<void (int curveIndex, const juce::uint8* outputs)> onCurveFinished;
        std::function<void()> onCurveDrawn;

        static constexpr int curveSendDelayMs = 1250;

        // Geometry in component coordinates: column c spans x 143 + 4c .. 146 + 4c, row r
        // spans y 9 + 4r .. 12 + 4r.
        static constexpr int componentWidth = 800, componentHeight = 532;
        static constexpr int graphLeft = 143, graphTop = 9, cellSize = 4;
        static constexpr int graphRight = graphLeft + cellSize * curves::numPoints;     // 655
        static constexpr int graphBottom = graphTop + cellSize * curves::numPoints;     // 521
        static constexpr int pictureSize = 518;
        static constexpr float drawingAlpha = 0.5f;

        void mouseDown (const juce::MouseEvent&) override;
        void mouseDrag (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;
        void mouseDoubleClick (const juce::MouseEvent&) override;
        void paint (juce::Graphics&) override;
        void paintOverChildren (juce::Graphics&) override;
        void resized() override {}
        bool keyPressed (const juce::KeyPress&) override;
        void focusGained (juce::Component::FocusChangeType) override     { repaint(); }
        void focusLost (juce::Component::FocusChangeType) override       { repaint(); }

        // The point the keys move (its input velocity), and the output the graph shows for it.
        int getChosenPoint() const noexcept         { return chosenPoint; }
        int getChosenOutput() const noexcept;
        juce::String getAccessibleTitle() const;
        juce::String getAccessibleValueText() const;

        // Shows a curve row as a complete line, unless a swipe is under way.
        void showCurve (const juce::uint8* row);

        // A stroke was drawn and not yet handed to the delayed write.
        bool isModified() const noexcept            { return modified; }
        void clearModified() noexcept               { modified = false; }
        bool isSendPending() const                  { return writer.hasPending(); }
        int getPendingCurve() const noexcept        { return pendingCurve; }

        const juce::uint8* getPoints() const noexcept   { return points; }
        bool isStrokeVisible() const noexcept       { return strokeVisible; }
        bool isCurveComplete() const noexcept       { return curveComplete; }

    private:
        int getSelectedCurve() const;
        bool acceptsInput() const;

        // Hands the finished curve to the page and starts its delayed write.
        void finishStroke (int curve);
        std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
        int chosenPoint = 0;

        const PageHost* const host;

        // What the graph shows, as rows (0 at the top, output 127): the stroke under way, or
        // the curve last given to showCurve.
        juce::uint8 points[curves::numPoints];
        bool strokeVisible = false;
        bool curveComplete = false;
        bool modified = false;

        // A press on a user curve starts a stroke; its release or a double-click ends it.
        bool stroking = false;
        int strokeCurve = -1;       // the curve selected when the stroke began
        juce::Point<int> pressPosition { -1, -1 };
        int pendingCurve = 0;
        DelayedWriter writer;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CurveDrawComponent)
    };
}
