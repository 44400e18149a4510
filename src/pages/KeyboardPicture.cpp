/*
 * Turns a fixed table of key places and button heights into the picture's control layout, then
 * runs the picture component on top of it. The layout array is built once from that table.
 * control() and labelBounds() read it, and resized() places each shown selector and marker from
 * it. A selector's `ticked` flag drives both its painting and the checked state a screen reader
 * hears. Keyboard navigation shares `current`: focusGained and keyPressed keep it in step with the
 * focused selector, controlTowards picks the target, focusControl moves the focus there, and
 * getFocusStop hands Tab the current or first focusable selector.
 */
#include "pages/KeyboardPicture.h"
#include "pages/PageTexts.h"
#include "model/ModelTexts.h"

#include "pages/Artwork.h"

#include <limits>

namespace tovi
{
    namespace keyboardLayout
    {
        namespace
        {
            // Selectors: white keys 40 x 96 from y 421, black keys 20 x 159 from y 257, the top C
            // 40 x 253 from y 264 (no black key beside it), buttons 32 x 14 at x 79. Markers: low
            // on the white keys, at the black keys' lower end, left of the buttons.
            struct KeyPlace { int x, markerX; };    // as the key stands on the picture

            // Indexed by control number for the keys only; x is the selector's left edge and
            // markerX the marker's left edge.
            constexpr KeyPlace keyPlaces[numKeys] {
                { 130, 140 }, { 162, 161 }, { 183, 192 }, { 223, 222 }, { 234, 243 },
                { 285, 294 }, { 314, 313 }, { 336, 346 }, { 372, 372 }, { 388, 397 },
                { 431, 430 }, { 440, 449 }, { 491, 500 }, { 521, 521 }, { 542, 551 },
                { 582, 582 }, { 594, 604 }, { 645, 655 }, { 673, 672 }, { 696, 705 },
                { 732, 731 }, { 747, 757 }, { 790, 789 }, { 799, 808 }, { 850, 859 }
            };

            // Pitch down, pitch up, modulation, OCT+, OCT-, SUSTAIN.
            constexpr int buttonY[numControls - numKeys] { 444, 409, 354, 264, 299, 499 };

            // Labels: 20 px below a white key, 7 px above a black key, 18 px left of a button.
            constexpr int labelBelowWhiteKey = 20, labelAboveBlackKey = 7, labelLeftOfButton = 18;

            // Buttons index buttonY by n - numKeys, so this relies on the control table listing
            // all keys before the buttons. For example, the first button (pitch down) gets y 444,
            // giving bounds {79, 444, 32, 14} and a marker at {54, 443}.
            Control makeControl (int n)
            {
                const auto& row = controls::control (n);
                if (! row.isKey())
                {
                    const auto y = buttonY[n - numKeys];
                    return { { 79, y, 32, 14 }, Tick::button, { 54, y - 1 } };
                }

                const auto place = keyPlaces[n];
                if (row.kind == controls::Kind::blackKey)
                    return { { place.x, 257, 20, 159 }, Tick::blackKey, { place.markerX, 392 } };
                // The top C has no black key beside it, so it gets the tall shape starting at y
                // 264. Both white shapes end at y 517 (421 + 96 and 264 + 253), so every white
                // key's label lines up.
                if (n == numKeys - 1)
                    return { { place.x, 264, 40, 253 }, Tick::whiteKey, { place.markerX, 499 } };
                return { { place.x, 421, 40, 96 }, Tick::whiteKey, { place.markerX, 499 } };
            }

            // Built once by an immediately invoked lambda, so control() only ever hands out
            // references into this array.
            const std::array<Control, numControls> layout = []
            {
                std::array<Control, numControls> all;
                for (int n = 0; n < numControls; ++n)
                    all[(size_t) n] = makeControl (n);
                return all;
            }();
        }

        // Debug builds assert on a bad index. Release builds clamp it to the nearest entry: -1
        // reads control 0, and numControls reads the last control.
        const Control& control (int n)
        {
            jassert (juce::isPositiveAndBelow (n, numControls));
            return layout[(size_t) juce::jlimit (0, numControls - 1, n)];
        }

        // The label is 40 x 24 and is first centred on the control, then moved along one axis.
        juce::Rectangle<int> labelBounds (int n)
        {
            const auto& c = control (n);
            const auto label = juce::Rectangle<int> (labelWidth, labelHeight);
            switch (c.tick)
            {
                // Example: a white key at x 130 has bounds {130, 421, 40, 96}. Its label is
                // centred at x 150, so it spans x 130, and it sits at y 517 + 20 = 537.
                case Tick::whiteKey:    return label.withCentre (c.bounds.getCentre()).withY (c.bounds.getBottom() + labelBelowWhiteKey);
                // Example: a black key at x 162 has bounds {162, 257, 20, 159}. Its label spans
                // from x 152, and it sits at y 257 - 7 - 24 = 226.
                case Tick::blackKey:    return label.withCentre (c.bounds.getCentre()).withY (c.bounds.getY() - labelAboveBlackKey - labelHeight);
                // Buttons leave the switch and use the shared return below. For a button at y 444,
                // that gives a label centred on y 451 and ending at x 79 - 18 = 61.
                case Tick::button:      break;
            }
            return label.withCentre (c.bounds.getCentre()).withRightX (c.bounds.getX() - labelLeftOfButton);
        }
    }

    // numShown is clamped to 0..numControls, so a negative count builds no selectors and an
    // overlarge one builds all of them. Selectors past numShown keep owner null and are never
    // added as children.
    KeyboardPicture::KeyboardPicture (int numShownControls, const juce::String& selectorNamePrefix, bool withMarkers)
        : numShown (juce::jlimit (0, keyboardLayout::numControls, numShownControls))
    {
        setName ("keyboardPicture");
        // The picture's own area ignores the mouse, while its children can still receive clicks.
        setInterceptsMouseClicks (false, true);

        for (int n = 0; n < numShown; ++n)
        {
            auto& selector = selectors[(size_t) n];
            selector.owner = this;
            selector.control = n;
            const auto& row = controls::control (n);
            selector.setTitle (row.isKey() ? modelTexts::keyTitle (row.name) : pageTexts::buttonTitle (row.name));
            selector.setName (selectorNamePrefix + juce::String (n));
            selector.setComponentID ("keyButton" + juce::String (n));
            selector.setTooltip (pageTexts::selectorTooltip());
            selector.tick = keyboardLayout::control (n).tick;
            // onControlClicked is read at click time, so a page may assign it after construction.
            selector.onClick = [this, n]
            {
                if (onControlClicked != nullptr)
                    onControlClicked (n);
            };
            addAndMakeVisible (selector);

            // Markers are added as children only here. Pages built without markers still keep the
            // Label objects, but they never show.
            if (withMarkers)
            {
                auto& marker = markers[(size_t) n];
                marker.setName ("new label");
                marker.setComponentID ("label" + juce::String (n));
                addAndMakeVisible (marker);
            }
        }
    }

    KeyboardPicture::~KeyboardPicture() = default;

    void KeyboardPicture::paint (juce::Graphics& g)
    {
        // The artwork always fills the fixed page area, whatever the component's own size.
        // paintOverPicture then draws on top of it, and the child selectors and markers are
        // painted after both.
        artwork::drawKeyboard (g, keyboardLayout::pictureArea.toFloat());

        if (paintOverPicture != nullptr)
            paintOverPicture (g);
    }

    void KeyboardPicture::resized()
    {
        for (int n = 0; n < numShown; ++n)
        {
            const auto& c = keyboardLayout::control (n);
            selectors[(size_t) n].setBounds (c.bounds);
            markers[(size_t) n].setBounds (c.marker.x, c.marker.y, keyboardLayout::markerWidth, keyboardLayout::markerHeight);
        }
    }

    // An unticked selector draws nothing, leaving the picture visible through it; the hover and
    // pressed states are ignored.
    void KeyboardPicture::Selector::paintButton (juce::Graphics& g, bool, bool)
    {
        if (! ticked)
            return;

        using keyboardLayout::Tick;
        const auto shape = tick == Tick::whiteKey ? artwork::TickShape::whiteKey
                         : tick == Tick::blackKey ? artwork::TickShape::blackKey
                                                  : artwork::TickShape::button;
        artwork::drawTick (g, shape, getLocalBounds().toFloat());
    }

    void KeyboardPicture::showTick (int control, bool shouldShow)
    {
        if (! juce::isPositiveAndBelow (control, numShown))
            return;

        auto& selector = selectors[(size_t) control];
        // Repaints only when the state actually changes, so repeated calls with the same value
        // cost nothing.
        if (selector.ticked != shouldShow)
        {
            selector.ticked = shouldShow;
            selector.repaint();
        }
    }

    bool KeyboardPicture::isTickShown (int control) const
    {
        return juce::isPositiveAndBelow (control, numShown) && selectors[(size_t) control].ticked;
    }

    void KeyboardPicture::setMarkerText (int control, const juce::String& text)
    {
        if (juce::isPositiveAndBelow (control, numShown))
            markers[(size_t) control].setText (text, juce::dontSendNotification);
    }
}

namespace tovi
{
    // current changes only when the target can take the focus, so a refused call leaves the
    // previous control current.
    void KeyboardPicture::focusControl (int control)
    {
        if (! canTakeFocus (control))
            return;

        current = control;
        selectors[(size_t) control].grabKeyboardFocus();
    }

    bool KeyboardPicture::canTakeFocus (int control) const
    {
        if (! juce::isPositiveAndBelow (control, numShown))
            return false;
        const auto& selector = selectors[(size_t) control];
        return selector.isVisible() && selector.isEnabled();
    }

    // Prefers the remembered control; otherwise it takes the first focusable one in index order.
    // It returns null when numShown is 0 or every shown selector is hidden or disabled.
    juce::Component* KeyboardPicture::getFocusStop()
    {
        if (canTakeFocus (current))
            return &selectors[(size_t) current];
        for (int n = 0; n < numShown; ++n)
            if (canTakeFocus (n))
                return &selectors[(size_t) n];
        return nullptr;
    }

    // Example: from control 5 with control 4 disabled, Left yields 3. From control 0, Left starts
    // at -1, the loop never runs, and the result is 0 itself.
    int KeyboardPicture::controlTowards (int n, int keyCode) const
    {
        if (! juce::isPositiveAndBelow (n, numShown))
            return n;

        // The first control from `start` on, walking by `step`, that can take the focus.
        const auto firstFrom = [this, n] (int start, int step)
        {
            for (auto c = start; juce::isPositiveAndBelow (c, numShown); c += step)
                if (canTakeFocus (c))
                    return c;
            return n;
        };

        using K = juce::KeyPress;
        if (keyCode == K::leftKey)      return firstFrom (n - 1, -1);
        if (keyCode == K::rightKey)     return firstFrom (n + 1, 1);
        if (keyCode == K::homeKey)      return firstFrom (0, 1);
        if (keyCode == K::endKey)       return firstFrom (numShown - 1, -1);
        if (keyCode != K::upKey && keyCode != K::downKey)
            return n;

        // The nearest control whose centre lies above (or below), sideways distance counting more.
        const auto from = keyboardLayout::control (n).bounds.getCentre();
        const auto up = keyCode == juce::KeyPress::upKey;
        auto best = n;
        auto bestScore = std::numeric_limits<int>::max();
        for (int other = 0; other < numShown; ++other)
        {
            const auto to = keyboardLayout::control (other).bounds.getCentre();
            const auto dy = up ? from.y - to.y : to.y - from.y;
            // Requiring dy > 0 skips controls level with n, so Up and Down never move sideways
            // along a row. When nothing lies in that direction, n itself is returned.
            if (other == n || dy <= 0 || ! canTakeFocus (other))
                continue;

            // Sideways distance weighs three times as much as vertical distance. Example: a
            // control 100 px up and 20 px aside scores 160, beating one 40 px up and 50 px aside,
            // which scores 190.
            const auto score = dy + 3 * std::abs (to.x - from.x);
            if (score < bestScore)
            {
                bestScore = score;
                best = other;
            }
        }
        return best;
    }

    bool KeyboardPicture::keyPressed (const juce::KeyPress& key)
    {
        // With any modifier held, the key is passed on, so combinations like Shift+arrow reach
        // other handlers.
        if (key.getModifiers().isAnyModifierKeyDown())
            return false;

        const auto code = key.getKeyCode();
        if (code != juce::KeyPress::leftKey && code != juce::KeyPress::rightKey && code != juce::KeyPress::upKey
            && code != juce::KeyPress::downKey && code != juce::KeyPress::homeKey && code != juce::KeyPress::endKey)
            return false;

        // Resyncs current with whichever selector really holds the focus before moving. If none
        // does, the last remembered control is used.
        for (int n = 0; n < numShown; ++n)
            if (selectors[(size_t) n].hasKeyboardFocus (false))
                current = n;

        focusControl (controlTowards (current, code));
        // Returns true even when the target is the same control, so an arrow pressed at an end is
        // consumed rather than passed on.
        return true;
    }

    // Keeps current in step when focus arrives by Tab or by a click, not only by the arrow keys.
    void KeyboardPicture::Selector::focusGained (juce::Component::FocusChangeType)
    {
        if (owner != nullptr)
            owner->current = control;
    }

    std::unique_ptr<juce::AccessibilityHandler> KeyboardPicture::Selector::createAccessibilityHandler()
    {
        // A toggle whose value text says whether it is selected and what the page tells of it.
        class Handler final : public juce::AccessibilityHandler
        {
        public:
            // Press and toggle both call triggerClick, which runs onClick and so reaches
            // onControlClicked. The tick itself changes only if the page then calls showTick.
            explicit Handler (Selector& s)
                : juce::AccessibilityHandler (s, juce::AccessibilityRole::toggleButton,
                                              juce::AccessibilityActions().addAction (juce::AccessibilityActionType::press, [&s] { s.triggerClick(); })
                                                                          .addAction (juce::AccessibilityActionType::toggle, [&s] { s.triggerClick(); }),
                                              { std::make_unique<Value> (s) }),
                  selector (s)
            {
            }

            juce::AccessibleState getCurrentState() const override
            {
                // Always reports the selector as checkable, and as checked only while its tick
                // shows.
                auto state = juce::AccessibilityHandler::getCurrentState().withCheckable();
                return selected (selector) ? state.withChecked() : state;
            }

            juce::String getHelp() const override     { return selector.getTooltip(); }

        private:
            static bool selected (const Selector& s)   { return s.owner != nullptr && s.owner->isTickShown (s.control); }

            class Value final : public juce::AccessibilityTextValueInterface
            {
            public:
                explicit Value (Selector& s) : selector (s) {}

                bool isReadOnly() const override                        { return true; }
                void setValueAsString (const juce::String&) override    {}
                // Example: a selected control that the page describes as "gain 100 %" reads as
                // pageTexts::selectedWord() then ", gain 100 %". An unselected control with an
                // empty description reads as an empty string, because empty parts are removed
                // before joining.
                juce::String getCurrentValueAsString() const override
                {
                    juce::StringArray parts;
                    if (selected (selector))
                        parts.add (pageTexts::selectedWord());
                    if (selector.owner != nullptr && selector.owner->describeControl != nullptr)
                        parts.add (selector.owner->describeControl (selector.control));
                    parts.removeEmptyStrings();
                    return parts.joinIntoString (", ");
                }

            private:
                Selector& selector;
            };

            Selector& selector;
        };

        return std::make_unique<Handler> (*this);
    }
}
