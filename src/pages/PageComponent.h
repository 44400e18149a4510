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

        // Enabled at full opacity or disabled at 0.7.
        void setPageEnabled (bool shouldBeEnabled) override
        {
            setEnabled (shouldBeEnabled);
            setAlpha (shouldBeEnabled ? 1.0f : 0.7f);
        }

    protected:
        // The other pages, reached through their operations.
        PageHost* pageHost;
    };
}
