/*
 * Draws the keyboard focus ring as an overlay over its parent, the window content. Focus changes
 * anywhere only trigger a repaint. Then paint looks up the currently focused component and asks
 * ringArea where the ring goes. keyboardMoved turns the ring on, and any mouse press on the
 * desktop turns it off.
 */
#include "app/FocusRing.h"
#include "app/LookAndFeelCustom.h"

namespace tovi
{
    namespace
    {
        // For example, a 40×20 control at (10, 10) gets a ring over (8, 8, 44, 24).
        constexpr int ringGap = 2;      // between the control and the ring
    }

    FocusRing::FocusRing()
    {
        setName ("focusRing");
        setInterceptsMouseClicks (false, false);
        setWantsKeyboardFocus (false);
        setAccessible (false);
        setAlwaysOnTop (true);
        // Each listener added here is removed in the destructor, so the desktop never calls a
        // destroyed ring.
        juce::Desktop::getInstance().addFocusChangeListener (this);
        juce::Desktop::getInstance().addGlobalMouseListener (this);
    }

    FocusRing::~FocusRing()
    {
        juce::Desktop::getInstance().removeGlobalMouseListener (this);
        juce::Desktop::getInstance().removeFocusChangeListener (this);
    }

    void FocusRing::keyboardMoved()
    {
        keyboardMode = true;
        repaint();
    }

    void FocusRing::mouseDown (const juce::MouseEvent&)
    {
        // Only a press that actually hides the ring causes a repaint.
        if (keyboardMode)
        {
            keyboardMode = false;
            repaint();
        }
    }

    std::optional<juce::Rectangle<int>> FocusRing::ringArea (juce::Component* focused) const
    {
        auto* content = getParentComponent();
        // There is no ring for a focused component outside the parent, for example in another
        // window.
        if (focused == nullptr || content == nullptr || ! content->isParentOf (focused))
            return std::nullopt;

        // A hidden ancestor anywhere between the focused control and the content also hides the
        // ring, even when the control itself is visible.
        for (auto* c = focused; c != content; c = c->getParentComponent())
            if (! c->isVisible())
                return std::nullopt;

        return getLocalArea (focused, focused->getLocalBounds()).expanded (ringGap);
    }

    void FocusRing::paint (juce::Graphics& g)
    {
        if (! keyboardMode)
            return;

        if (const auto area = ringArea (juce::Component::getCurrentlyFocusedComponent()))
        {
            // Under any other look and feel, nothing is drawn.
            if (auto* look = dynamic_cast<LookAndFeelCustom*> (&getLookAndFeel()))
                look->drawFocusRing (g, area->toFloat());
        }
    }
}
