#pragma once

#include "device/ParameterPage.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tovi
{
    class PageHost;

    // A tab that owns keyboard parameters: a component the link drives through ParameterPage,
    // reaching the other pages through its host.
    class PageComponent : public juce::Component,
                          public ParameterPage
    {
    public:
        explicit PageComponent (PageHost* host) : pageHost (host) {}
        ~PageComponent() override = default;

        // Enabled at full opacity or disabled at 0.7. The link turns the pages off while it
        // talks to the keyboard, a write included: the control that had the keyboard focus
        // gets it back once the page is on again, unless the user has moved it meanwhile.
        void setPageEnabled (bool shouldBeEnabled) override
        {
            auto* focused = juce::Component::getCurrentlyFocusedComponent();
            const auto hadFocus = ! shouldBeEnabled && focused != nullptr && isParentOf (focused);

            setEnabled (shouldBeEnabled);
            setAlpha (shouldBeEnabled ? 1.0f : 0.7f);

            if (hadFocus)
            {
                focusToRestore = focused;
                focusFallback = juce::Component::getCurrentlyFocusedComponent();     // where JUCE put it
            }
            else if (shouldBeEnabled && focusToRestore != nullptr)
            {
                // The focus moves once the link has finished telling the page of its reply.
                juce::MessageManager::callAsync ([restore = focusToRestore, fallback = focusFallback]
                {
                    if (restore != nullptr && restore->isShowing() && restore->isEnabled()
                        && juce::Component::getCurrentlyFocusedComponent() == fallback.getComponent())
                        restore->grabKeyboardFocus();
                });
                focusToRestore = nullptr;
                focusFallback = nullptr;
            }
        }

    protected:
        // The other pages, reached through their operations.
        PageHost* pageHost;

    private:
        juce::Component::SafePointer<juce::Component> focusToRestore, focusFallback;
    };
}
