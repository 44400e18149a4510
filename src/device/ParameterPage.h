#pragma once

#include <juce_core/juce_core.h>

namespace tovi
{
    // What the device link tells every page that owns keyboard parameters. The owner column
    // of the parameter table says which page hears of a parameter's reads and writes; the
    // words written are the device state's edited ones, which the pages record as the user
    // edits. A plain interface: the link knows no component, so it runs the same without a
    // window.
    class ParameterPage
    {
    public:
        virtual ~ParameterPage() = default;

        // Takes edits while enabled; refuses them while the link has a request outstanding.
        virtual void setPageEnabled (bool shouldBeEnabled) = 0;

        // A successful read of `index`, and the keyboard's status for a write of it (the
        // device state has taken the keyboard's words, or gone back to them, before this is
        // called).
        virtual void handleParamRead (int index, const juce::uint32* values) = 0;
        virtual void handleParamWritten (int index, int code) = 0;

        // All of the above run on the message thread, through the link's events.
    };
}
