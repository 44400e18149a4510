#pragma once

#include "pages/DelayedWriter.h"
#include "model/CurveModel.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tovi
{
    // The bar that sets the on/off curve's single output velocity: the user grabs the handle
    // at its right end and drags the bar up or down; its height is the value, shown in the
    // label at its left end. The release hands the value to the page, which records it as the
    // on/off value's edit, and writes it 500 ms later, each release restarting the wait.
    // Message thread alone, as the page's calls of showValue are.
    //
    // From the keyboard: Up and Down move the value by one, Page Up and Page Down by ten,
    // Home and End to 1 and 127; each move is handed to the page as a release is.
    class OnOffCurveDragComponent final : public juce::Component
    {
    public:
        // Its delayed writes go through the host's link.
        explicit OnOffCurveDragComponent (const PageHost* host);

        // The bar was let go at this value: the page records it.
        std::function<void (juce::uint8 value)> onReleased;

        static constexpr int sendDelayMs = 500;
        static constexpr int barWidth = 622, barHeight = 53;

        // The bar's place in its parent for a value v: its top at valueToTop (v).
        static constexpr int barLeft = 174;
        static constexpr int topForZero = 534;
        static constexpr int pixelsPerStep = 4;
        static constexpr int valueToTop (int value) noexcept    { return topForZero - pixelsPerStep * value; }

        // The handle, in the bar's coordinates, edges included.
        static constexpr int handleLeft = 575, handleRight = 620, handleTop = 4, handleBottom = 49;

        // How far the bar's top may be dragged, edges included.
        static constexpr int highestTop = 25, lowestTop = 535;

        // The value a top edge stands for: 1..127, never 0.
        static juce::uint8 valueForTop (int top) noexcept;

        void mouseDown (const juce::MouseEvent&) override;
        void mouseDrag (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;
        void paint (juce::Graphics&) override;
        void resized() override;
        bool keyPressed (const juce::KeyPress&) override;

        // Places the bar for a value and shows it as three digits, without notification; a
        // drag starts from it.
        void showValue (int value);

        juce::Label valueLabel { "onOffValTxt", "127" };

        bool isGrabbed() const noexcept             { return grabbed; }
        // The value the bar shows, what a release hands over.
        juce::uint8 getShownValue() const noexcept  { return shownValue; }
        bool isSendPending() const                  { return writer.hasPending(); }

    private:
        std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

        bool grabbed = false;
        int topAtPress = 0;
        juce::uint8 shownValue = curves::maxVelocity;
        DelayedWriter writer;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OnOffCurveDragComponent)
    };
}
