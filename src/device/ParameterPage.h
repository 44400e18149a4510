#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tovi
{
    class PageHost;

    // What the device link needs of every page that owns keyboard parameters. The owner
    // column of the parameter table says which page the link asks for a parameter's words
    // and which page hears of its reads and writes.
    class ParameterPage : public juce::Component
    {
    public:
        explicit ParameterPage (PageHost* host) : pageHost (host) {}
        ~ParameterPage() override = default;

        // Enabled at full opacity or disabled at 0.7.
        virtual void setPageEnabled (bool shouldBeEnabled)
        {
            setEnabled (shouldBeEnabled);
            setAlpha (shouldBeEnabled ? 1.0f : 0.7f);
        }

        // The words the link writes for a parameter this page owns, for the connected
        // keyboard's firmware version; returns the parameter's word count.
        virtual int packParamWords (int index, float firmwareVersion, juce::uint32* words) = 0;

        // A successful read of `index`, and the keyboard's status for a write of it (the
        // link has copied acknowledged words into its mirror before this is called).
        virtual void handleParamRead (int index, const juce::uint32* values) = 0;
        virtual void handleParamWritten (int index, int code) = 0;

        // All of the above run under the message-manager lock: on the message thread, or on
        // the MIDI input thread inside the link's reply gate. Pages never take the lock.

    protected:
        // The other pages, reached through their operations.
        PageHost* pageHost;
    };
}
