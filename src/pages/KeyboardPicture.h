#pragma once

#include "model/ControlTable.h"
#include "pages/KeyboardAccess.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

namespace tovi
{
    // Where the keyboard's 31 controls sit on the keyboard picture, in page coordinates:
    // the 25 keys from the lowest C, then pitch down, pitch up, modulation (the three
    // sensing buttons), OCT+, OCT- and SUSTAIN, in the control table's order; a control's
    // kind there (white key, black key, button) gives the shape of its selector and tick.
    namespace keyboardLayout
    {
        inline constexpr int numControls = tovi::numControls;
        inline constexpr int numSensors = numSensingControls;     // the keys and the three sensing buttons

        enum class Tick { whiteKey, blackKey, button };

        struct Control
        {
            juce::Rectangle<int> bounds;    // the control's selector over the picture
            Tick tick;                      // the picture that marks it selected
            juce::Point<int> marker;        // where its small marker sign stands (24 x 16)
        };

        // The picture itself, fitted into this area keeping its proportions, centred.
        inline const juce::Rectangle<int> pictureArea { 51, 246, 862, 296 };
        inline constexpr int markerWidth = 24, markerHeight = 16;

        const Control& control (int n);

        // Where a label about control n goes (its gain in percent, say): centred below a white
        // key, centred above a black key, left of a button and centred on it. Page coordinates.
        inline constexpr int labelWidth = 40, labelHeight = 24;
        juce::Rectangle<int> labelBounds (int n);
    }

    // The keyboard picture with a selector over each control. It spans its page, so the
    // selectors' bounds are page coordinates; only the selectors take mouse clicks. A page
    // shows the first `numShown` controls: 28 sensors on the sensitivity page, all 31 on
    // the assignments page. Each selector's component ID is "keyButton<n>"; its name is the
    // page's prefix and n. Runs on the message thread.
    //
    // From the keyboard the picture is one stop for Tab: it lands on the control last
    // focused there. Left and Right go to the previous and next control, Up and Down to the
    // nearest control above or below, Home and End to the first and last; Space or Return
    // clicks the focused one. A screen reader hears each selector as "Key C3" or
    // "Button OCT+", with "selected" while its tick shows and what the page says of it.
    class KeyboardPicture final : public juce::Component,
                                  public access::FocusGroup
    {
    public:
        KeyboardPicture (int numShown, const juce::String& selectorNamePrefix, bool withMarkers);
        ~KeyboardPicture() override;

        void paint (juce::Graphics&) override;
        void resized() override;

        // A click on control n's selector.
        std::function<void (int control)> onControlClicked;

        // Painted over the picture and under the page's other children, in page coordinates.
        std::function<void (juce::Graphics&)> paintOverPicture;

        // What the page says of control n to a screen reader ("gain 100 %"); may be empty.
        std::function<juce::String (int control)> describeControl;

        // Shows or hides the tick that marks control n selected.
        void showTick (int control, bool shouldShow);

        // The marker sign beside control n (pages built with markers only).
        void setMarkerText (int control, const juce::String& text);

        bool isTickShown (int control) const;

        int getNumShown() const noexcept                        { return numShown; }
        juce::Button& getSelector (int control)                 { return selectors[(size_t) control]; }
        juce::Label& getMarker (int control)                    { return markers[(size_t) control]; }

        // The control the arrow keys move from, and the one Tab lands on.
        int getCurrentControl() const noexcept                  { return current; }
        // Makes control n the current one and gives its selector the keyboard focus, if it can
        // take it.
        void focusControl (int control);

        bool keyPressed (const juce::KeyPress&) override;
        juce::Component* getFocusStop() override;
        juce::Rectangle<int> getReadingArea() const override   { return keyboardLayout::pictureArea; }

        // The control an arrow key leads to from control n, among those shown and enabled; n
        // itself when there is none.
        int controlTowards (int n, int keyCode) const;

    private:
        bool canTakeFocus (int control) const;

        // A control's selector: clear until selected, then its tick, drawn at the window's
        // scale; it tells screen readers what it is and moves the arrow keys' current control.
        class Selector final : public juce::Button
        {
        public:
            Selector() : juce::Button ({}) {}
            void paintButton (juce::Graphics&, bool, bool) override;

            void focusGained (juce::Component::FocusChangeType) override;
            std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

            KeyboardPicture* owner = nullptr;
            int control = 0;
            keyboardLayout::Tick tick = keyboardLayout::Tick::whiteKey;
            bool ticked = false;
        };

        const int numShown;
        int current = 0;
        std::array<Selector, keyboardLayout::numControls> selectors;
        std::array<juce::Label, keyboardLayout::numControls> markers;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KeyboardPicture)
    };
}
