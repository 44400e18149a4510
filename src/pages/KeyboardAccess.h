#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

// Working the editor from the keyboard and with a screen reader: the order Tab follows, the
// keys every kind of control answers to, sliders that speak their unit, and announcements of
// status lines. Message thread only.
namespace tovi::access
{
    // A control made of parts (the keyboard picture): Tab enters it once, at the part it
    // offers, and the arrow keys move between its parts.
    class FocusGroup
    {
    public:
        virtual ~FocusGroup() = default;

        // The part Tab lands on; null when none can take the focus.
        virtual juce::Component* getFocusStop() = 0;

        // Where the group reads among the other controls, in its own coordinates.
        virtual juce::Rectangle<int> getReadingArea() const = 0;
    };

    // The controls Tab visits inside `container`, in reading order: every visible, enabled
    // descendant that wants the keyboard focus (a focus group counts once, as its stop), in
    // rows from the top, each row from the left. Controls whose tops lie within
    // `rowTolerance` pixels of a row's first control belong to that row.
    inline constexpr int rowTolerance = 10;
    std::vector<juce::Component*> focusStops (juce::Component& container);

    // Tab and Shift+Tab through focusStops (container), wrapping at either end.
    class ReadingOrderTraverser final : public juce::ComponentTraverser
    {
    public:
        explicit ReadingOrderTraverser (juce::Component& container) : root (container) {}

        juce::Component* getDefaultComponent (juce::Component* parent) override;
        juce::Component* getNextComponent (juce::Component* current) override;
        juce::Component* getPreviousComponent (juce::Component* current) override;
        std::vector<juce::Component*> getAllComponents (juce::Component* parent) override;

        // The stop `step` places after (or before, for a negative step) the one holding
        // `current`, wrapping; the first stop when `current` holds none.
        juce::Component* stepFrom (juce::Component* current, int step);

    private:
        juce::Component& root;
        JUCE_DECLARE_NON_COPYABLE (ReadingOrderTraverser)
    };

    // The keys a focused control answers to beyond JUCE's own and its own keyPressed: Space
    // presses a button; Space or Alt+Down opens a selector's list. True when used.
    bool handleControlKey (const juce::KeyPress& key, juce::Component* focused);

    // A slider that takes the keyboard focus and tells a screen reader its value with its
    // unit ("60 ms") while its text box shows the number alone.
    class Slider : public juce::Slider
    {
    public:
        Slider();
        Slider (juce::Slider::SliderStyle, juce::Slider::TextEntryBoxPosition);

        void setAccessibleUnit (const juce::String& unit)     { accessibleUnit = unit; }
        juce::String getAccessibleValueText() const;

        // Arrows move by one step (on a two-value slider its minimum, with Shift its
        // maximum), Page Up/Down by a tenth of the span, Home/End to the limits; the page
        // hears a drag to the new value.
        bool keyPressed (const juce::KeyPress&) override;

    protected:
        std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    private:
        juce::String accessibleUnit;
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Slider)
    };

    // A selector a screen reader names by its title (its caption on the page) and whose
    // value is the item it shows; JUCE's own would name it by the item.
    class ComboBox : public juce::ComboBox
    {
    public:
        using juce::ComboBox::ComboBox;

        // Called just before the list opens, from the mouse or the keyboard: a chance to
        // bring its items up to date.
        std::function<void()> beforePopup;

        void showPopup() override
        {
            if (beforePopup != nullptr)
                beforePopup();
            juce::ComboBox::showPopup();
        }

    protected:
        std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ComboBox)
    };

    // A value a screen reader reads but cannot set, as a function gives it.
    class ReadOnlyText final : public juce::AccessibilityTextValueInterface
    {
    public:
        explicit ReadOnlyText (std::function<juce::String()> textToRead) : text (std::move (textToRead)) {}
        bool isReadOnly() const override                        { return true; }
        void setValueAsString (const juce::String&) override    {}
        juce::String getCurrentValueAsString() const override   { return text(); }

    private:
        std::function<juce::String()> text;
    };

    // What a screen reader says for a control: its title, then its value, if any.
    juce::String spokenText (juce::Component& control);

    // Says a status line's new text to a screen reader (once the message loop runs).
    void announce (const juce::String& text);

    // Who says an announcement, on the message thread: the screen reader, unless another
    // listener is set (a test records them). None puts the screen reader back.
    using Announcer = std::function<void (const juce::String&)>;
    void setAnnouncer (Announcer announcer);
}
