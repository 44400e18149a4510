#pragma once

#include "model/ControlTable.h"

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
    // page's prefix and n. Runs on the message thread; the tick of a control may also be
    // set from a reply handler under the message-manager lock.
    class KeyboardPicture final : public juce::Component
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

        // Shows or hides the tick that marks control n selected.
        void showTick (int control, bool shouldShow);

        // The marker sign beside control n (pages built with markers only).
        void setMarkerText (int control, const juce::String& text);

        bool isTickShown (int control) const;

        int getNumShown() const noexcept                        { return numShown; }
        juce::Button& getSelector (int control)                 { return selectors[(size_t) control]; }
        juce::Label& getMarker (int control)                    { return markers[(size_t) control]; }

    private:
        // A control's selector: clear until selected, then its tick, drawn at the window's scale.
        class Selector final : public juce::Button
        {
        public:
            Selector() : juce::Button ({}) {}
            void paintButton (juce::Graphics&, bool, bool) override;

            keyboardLayout::Tick tick = keyboardLayout::Tick::whiteKey;
            bool ticked = false;
        };

        const int numShown;
        std::array<Selector, keyboardLayout::numControls> selectors;
        std::array<juce::Label, keyboardLayout::numControls> markers;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KeyboardPicture)
    };
}
