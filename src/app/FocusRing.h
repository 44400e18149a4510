#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace tovi
{
    // The ring around the control that has the keyboard focus, drawn over the whole window
    // content by its look and feel. It shows once the focus has been moved with the keyboard
    // and hides at the next mouse press, so a click leaves the pages as they always looked.
    // Takes no clicks and no focus, and is no control to a screen reader. Message thread only.
    class FocusRing final : public juce::Component,
                            private juce::FocusChangeListener
    {
    public:
        FocusRing();
        ~FocusRing() override;

        // The keyboard moved the focus: the ring shows.
        void keyboardMoved();
        bool isShowingRing() const noexcept             { return keyboardMode; }

        // Where the ring goes around `focused`, in this component's coordinates; none when
        // it is not a visible control of the window content.
        std::optional<juce::Rectangle<int>> ringArea (juce::Component* focused) const;

        void paint (juce::Graphics&) override;

    private:
        void globalFocusChanged (juce::Component*) override   { repaint(); }
        // Every press on the desktop (the ring listens to them all; it takes none of its own).
        void mouseDown (const juce::MouseEvent&) override;

        bool keyboardMode = false;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FocusRing)
    };
}
