#pragma once

#include <juce_core/juce_core.h>

namespace tovi
{
    // What the device link needs of every page that owns keyboard parameters. The owner
    // column of the parameter table says which page the link asks for a parameter's words
    // and which page hears of its reads and writes. A plain interface: the link knows no
    // component, so it runs the same without a window.
    class ParameterPage
    {
    public:
        virtual ~ParameterPage() = default;

        // Takes edits while enabled; refuses them while the link has a request outstanding.
        virtual void setPageEnabled (bool shouldBeEnabled) = 0;

        // The words the link writes for a parameter this page owns, for the connected
        // keyboard's firmware version; returns the parameter's word count.
        virtual int packParamWords (int index, float firmwareVersion, juce::uint32* words) = 0;

        // A successful read of `index`, and the keyboard's status for a write of it (the
        // link has copied acknowledged words into its mirror before this is called).
        virtual void handleParamRead (int index, const juce::uint32* values) = 0;
        virtual void handleParamWritten (int index, int code) = 0;

        // All of the above run under the message-manager lock: on the message thread, or on
        // the MIDI input thread inside the link's reply gate. Pages never take the lock.
    };
}
