/*
 * Gives the pages keyboard and screen-reader access. focusStops gathers a container's visible,
 * enabled focusable controls and focus groups, and sorts them in reading order: rows by y, then
 * left to right. ReadingOrderTraverser steps through that list with wrap-around. handleControlKey
 * opens a focused combo box or clicks a focused button from the keyboard. Slider handles arrow,
 * page, Home and End keys itself and reports each change as a drag. Slider and ComboBox supply
 * accessibility handlers. spokenText reads a control's title and value from its handler, and
 * announce passes text to a settable announcer or to the platform, later, from the message loop.
 */
#include "pages/KeyboardAccess.h"
#include "pages/PageTexts.h"

#include <algorithm>
#include <cmath>

namespace tovi::access
{
    namespace
    {
        // One focus stop: the component that takes focus and the area used to place it in reading
        // order.
        struct Stop
        {
            juce::Component* component;
            juce::Rectangle<int> area;      // where it reads, in the container's coordinates
        };

        // Walks the tree depth first over visible, enabled children, so a hidden or disabled
        // component hides its whole subtree. A focus group adds only its chosen stop, with its
        // reading area in root coordinates, and its children are not searched. A group that
        // returns no stop adds nothing.
        void collectStops (juce::Component& parent, juce::Component& root, std::vector<Stop>& stops)
        {
            for (auto* child : parent.getChildren())
            {
                if (! child->isVisible() || ! child->isEnabled())
                    continue;

                if (auto* group = dynamic_cast<FocusGroup*> (child))
                {
                    if (auto* stop = group->getFocusStop())
                        stops.push_back ({ stop, root.getLocalArea (child, group->getReadingArea()) });
                    continue;
                }

                // A control's own parts (a slider's text box, a selector's label) are not stops.
                if (child->getWantsKeyboardFocus())
                    stops.push_back ({ child, root.getLocalArea (child, child->getLocalBounds()) });
                else
                    collectStops (*child, root, stops);
            }
        }

        // The stop that holds `c`: itself, or the focus group it is a part of.
        bool holds (const juce::Component* stop, const juce::Component* c)
        {
            // Walks up from c to its nearest focus-group ancestor and answers whether stop is a
            // direct child of that group. The first group found decides; with no group, only c
            // itself matches.
            if (stop == c)
                return true;
            if (c == nullptr || stop == nullptr)
                return false;
            for (auto* p = c->getParentComponent(); p != nullptr; p = p->getParentComponent())
                if (dynamic_cast<const FocusGroup*> (p) != nullptr)
                    return stop->getParentComponent() == p;
            return false;
        }

        double stepOf (const juce::Slider& s)
        {
            const auto interval = s.getInterval();
            // Without a fixed interval, a step is a hundredth of the range: a range of 0 to 200
            // steps by 2.
            return interval > 0.0 ? interval : s.getRange().getLength() * 0.01;
        }

        // A tenth of the span, in whole steps, at least one step.
        double pageOf (const juce::Slider& s)
        {
            const auto step = stepOf (s);
            // For 0 to 127 with interval 1, the page is round (12.7) = 13 steps, so 13. A span of
            // under ten steps still pages by one step, and a zero step gives 0.
            return step > 0.0 ? juce::jmax (1.0, std::round (s.getRange().getLength() * 0.1 / step)) * step : 0.0;
        }

        juce::String valueTextOf (const juce::Slider& s, double value, const juce::String& unit)
        {
            // Reading the text changes nothing; JUCE's function is not marked const.
            const auto text = const_cast<juce::Slider&> (s).getTextFromValue (value);
            return unit.isEmpty() ? text : text + " " + unit;
        }
    }

    //==============================================================================
    std::vector<juce::Component*> focusStops (juce::Component& container)
    {
        std::vector<Stop> stops;
        collectStops (container, container, stops);

        // Stable, so stops at the same y keep their collection order.
        std::stable_sort (stops.begin(), stops.end(), [] (const Stop& a, const Stop& b)
        {
            return a.area.getY() < b.area.getY();
        });

        std::vector<juce::Component*> ordered;
        for (size_t rowStart = 0; rowStart < stops.size();)
        {
            auto rowEnd = rowStart + 1;
            // A stop joins the row while it is within rowTolerance of the row's first stop, not of
            // its neighbour, so rows cannot chain down the page.
            while (rowEnd < stops.size() && stops[rowEnd].area.getY() - stops[rowStart].area.getY() <= rowTolerance)
                ++rowEnd;

            std::stable_sort (stops.begin() + (std::ptrdiff_t) rowStart, stops.begin() + (std::ptrdiff_t) rowEnd,
                              [] (const Stop& a, const Stop& b) { return a.area.getX() < b.area.getX(); });
            for (auto i = rowStart; i < rowEnd; ++i)
                ordered.push_back (stops[i].component);
            rowStart = rowEnd;
        }
        return ordered;
    }

    juce::Component* ReadingOrderTraverser::stepFrom (juce::Component* current, int step)
    {
        // Rebuilt on every step, so the order follows the controls' current visibility and layout.
        const auto stops = focusStops (root);
        if (stops.empty())
            return nullptr;

        const auto found = std::find_if (stops.begin(), stops.end(), [current] (auto* s) { return holds (s, current); });
        // Focus outside every stop starts at the first stop going forward, or at the last going
        // back.
        if (found == stops.end())
            return step >= 0 ? stops.front() : stops.back();

        const auto n = (int) stops.size();
        const auto index = (int) (found - stops.begin());
        // Wraps in both directions: with 5 stops, index 0 and step -1 give ((-1 % 5) + 5) % 5 = 4,
        // and index 4 with step 1 gives 0.
        return stops[(size_t) (((index + step) % n + n) % n)];
    }

    juce::Component* ReadingOrderTraverser::getDefaultComponent (juce::Component*)
    {
        const auto stops = focusStops (root);
        return stops.empty() ? nullptr : stops.front();
    }

    juce::Component* ReadingOrderTraverser::getNextComponent (juce::Component* current)        { return stepFrom (current, 1); }
    juce::Component* ReadingOrderTraverser::getPreviousComponent (juce::Component* current)    { return stepFrom (current, -1); }
    std::vector<juce::Component*> ReadingOrderTraverser::getAllComponents (juce::Component*)   { return focusStops (root); }

    //==============================================================================
    bool handleControlKey (const juce::KeyPress& key, juce::Component* focused)
    {
        if (focused == nullptr || ! focused->isEnabled())
            return false;

        const auto mods = key.getModifiers();
        // Space counts only when no modifier is held.
        const auto space = key.getKeyCode() == juce::KeyPress::spaceKey && ! mods.isAnyModifierKeyDown();

        if (auto* box = dynamic_cast<juce::ComboBox*> (focused))
        {
            const auto altDown = key.getKeyCode() == juce::KeyPress::downKey && mods.isAltDown();
            // Space or Alt+Down opens the list. Other keys return false, so the box or its caller
            // can handle them.
            if (space || altDown)
            {
                box->showPopup();
                return true;
            }
            return false;
        }

        // Space clicks a focused button; any other key is left to other handlers.
        if (auto* button = dynamic_cast<juce::Button*> (focused); button != nullptr && space)
        {
            button->triggerClick();
            return true;
        }

        return false;
    }

    //==============================================================================
    namespace
    {
        class SliderHandler final : public juce::AccessibilityHandler
        {
        public:
            // Has the slider role and no actions of its own; changes go through the value
            // interface.
            explicit SliderHandler (Slider& s)
                : juce::AccessibilityHandler (s, juce::AccessibilityRole::slider, {},
                                              { std::make_unique<Value> (s) }),
                  slider (s)
            {
            }

            juce::String getHelp() const override     { return slider.getTooltip(); }

        private:
            class Value final : public juce::AccessibilityValueInterface
            {
            public:
                explicit Value (Slider& s) : slider (s) {}

                bool isReadOnly() const override        { return false; }
                double getCurrentValue() const override
                {
                    // A two-value slider reports its maximum as its value.
                    return slider.isTwoValue() ? slider.getMaxValue() : slider.getValue();
                }
                void setValue (double v) override
                {
                    // As a drag would: the page hears a drag start, the move and its end.
                    juce::Slider::ScopedDragNotification drag (slider);
                    if (slider.isTwoValue())
                        slider.setMaxValue (v, juce::sendNotificationSync);
                    else
                        slider.setValue (v, juce::sendNotificationSync);
                }
                juce::String getCurrentValueAsString() const override  { return slider.getAccessibleValueText(); }
                // The text is parsed by the slider's own getValueFromText, which reverses the text
                // it shows.
                void setValueAsString (const juce::String& text) override  { setValue (slider.getValueFromText (text)); }
                AccessibleValueRange getRange() const override
                {
                    // Assistive tools are given the same step the arrow keys use.
                    return { { slider.getMinimum(), slider.getMaximum() }, stepOf (slider) };
                }

            private:
                Slider& slider;
            };

            Slider& slider;
        };
    }

    Slider::Slider()
    {
        // Wanting focus makes collectStops treat the slider as a single stop and skip its text
        // box.
        setWantsKeyboardFocus (true);
    }

    Slider::Slider (juce::Slider::SliderStyle style, juce::Slider::TextEntryBoxPosition textBox)
        : juce::Slider (style, textBox)
    {
        setWantsKeyboardFocus (true);
    }

    juce::String Slider::getAccessibleValueText() const
    {
        // Gives both ends, each with accessibleUnit appended when it is set.
        if (isTwoValue())
            return pageTexts::rangeText (valueTextOf (*this, getMinValue(), accessibleUnit), valueTextOf (*this, getMaxValue(), accessibleUnit));
        return valueTextOf (*this, getValue(), accessibleUnit);
    }

    bool Slider::keyPressed (const juce::KeyPress& key)
    {
        if (! isEnabled())
            return false;

        // A two-value slider: the arrows move its minimum, with Shift its maximum.
        const auto mods = key.getModifiers();
        const auto maxThumb = isTwoValue() && mods.isShiftDown();
        // Command or Alt keys, and Shift on a one-value slider, are left for other handlers.
        if (mods.isCommandDown() || mods.isAltDown() || (mods.isShiftDown() && ! isTwoValue()))
            return false;

        // Starts from the thumb that moves: the maximum with Shift, otherwise the minimum.
        const auto current = isTwoValue() ? (maxThumb ? getMaxValue() : getMinValue()) : getValue();
        const auto step = stepOf (*this), page = pageOf (*this);

        using K = juce::KeyPress;
        const auto code = key.getKeyCode();
        double target;
        if (code == K::rightKey || code == K::upKey)            target = current + step;
        else if (code == K::leftKey || code == K::downKey)      target = current - step;
        else if (code == K::pageUpKey)                          target = current + page;
        else if (code == K::pageDownKey)                        target = current - page;
        else if (code == K::homeKey)                            target = getMinimum();
        else if (code == K::endKey)                             target = getMaximum();
        else                                                    return false;

        // Clamped to the range. Right at the maximum leaves the value unchanged but still consumes
        // the key.
        target = juce::jlimit (getMinimum(), getMaximum(), target);

        // The page hears what a drag to the same value tells it.
        ScopedDragNotification drag (*this);
        if (! isTwoValue())
            setValue (target, juce::sendNotificationSync);
        else if (maxThumb)
            setMaxValue (juce::jmax (target, getMinValue()), juce::sendNotificationSync, false);
        else
            setMinValue (juce::jmin (target, getMaxValue()), juce::sendNotificationSync, false);
        return true;
    }

    std::unique_ptr<juce::AccessibilityHandler> Slider::createAccessibilityHandler()
    {
        return std::make_unique<SliderHandler> (*this);
    }

    //==============================================================================
    std::unique_ptr<juce::AccessibilityHandler> ComboBox::createAccessibilityHandler()
    {
        // Press and show-menu both open the popup. The value is the selected item's text,
        // read-only.
        class Handler final : public juce::AccessibilityHandler
        {
        public:
            explicit Handler (ComboBox& b)
                : juce::AccessibilityHandler (b, juce::AccessibilityRole::comboBox,
                                              juce::AccessibilityActions().addAction (juce::AccessibilityActionType::press, [&b] { b.showPopup(); })
                                                                          .addAction (juce::AccessibilityActionType::showMenu, [&b] { b.showPopup(); }),
                                              { std::make_unique<ReadOnlyText> ([&b] { return b.getText(); }) }),
                  box (b)
            {
            }

            juce::AccessibleState getCurrentState() const override
            {
                auto state = juce::AccessibilityHandler::getCurrentState().withExpandable();
                // Always expandable, and expanded exactly while the popup is open.
                return box.isPopupActive() ? state.withExpanded() : state.withCollapsed();
            }

            juce::String getTitle() const override
            {
                const auto title = box.getTitle();
                // Falls back to the shown text when the box has no title.
                return title.isNotEmpty() ? title : box.getText();
            }

            juce::String getHelp() const override     { return box.getTooltip(); }

        private:
            ComboBox& box;
        };

        return std::make_unique<Handler> (*this);
    }

    //==============================================================================
    juce::String spokenText (juce::Component& control)
    {
        auto* handler = control.getAccessibilityHandler();
        if (handler == nullptr)
            return {};

        // The title, then a comma and the value text when there is one: a title Volume with value
        // 64 reads "Volume, 64".
        auto text = handler->getTitle();
        if (auto* value = handler->getValueInterface())
        {
            const auto valueText = value->getCurrentValueAsString();
            if (valueText.isNotEmpty())
                text << ", " << valueText;
        }
        return text;
    }

    namespace
    {
        Announcer& currentAnnouncer()
        {
            // Starts empty, so announcements go to the platform until setAnnouncer installs one.
            static Announcer announcer;
            return announcer;
        }
    }

    void setAnnouncer (Announcer announcer)
    {
        currentAnnouncer() = std::move (announcer);
    }

    void announce (const juce::String& text)
    {
        // Whitespace-only text is not announced.
        if (text.trim().isEmpty())
            return;

        // Status lines change while the link tells a page of a reply: the announcement is
        // made after it, from the message loop.
        juce::MessageManager::callAsync ([text]
        {
            // The announcer is read when the call runs, so whichever one is installed at that
            // moment is used; the text was captured by value.
            if (auto& announcer = currentAnnouncer())
                announcer (text);
            else
                juce::AccessibilityHandler::postAnnouncement (text, juce::AccessibilityHandler::AnnouncementPriority::medium);
        });
    }
}
