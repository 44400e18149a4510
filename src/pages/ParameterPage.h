#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tovi
{
    class MainContent;

    // What the device link needs of every page that owns keyboard parameters.
    class ParameterPage : public juce::Component
    {
    public:
        explicit ParameterPage (MainContent* owner) : mainContent (owner) {}
        ~ParameterPage() override = default;

        // Enabled at full opacity or disabled at 0.7; the link calls it under the
        // message-manager lock.
        virtual void setPageEnabled (bool shouldBeEnabled)
        {
            setEnabled (shouldBeEnabled);
            setAlpha (shouldBeEnabled ? 1.0f : 0.7f);
        }

        // Both run under the message-manager lock, usually on the MIDI input thread.
        // The parameter concerned is the link's currentParam.
        virtual void handleParamRead (const juce::uint32* values) = 0;
        virtual void handleParamWritten (int code) = 0;

    protected:
        MainContent* mainContent;
    };
}
