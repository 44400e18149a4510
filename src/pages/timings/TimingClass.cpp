#include "pages/timings/TimingClass.h"
#include "device/MidiController.h"

namespace tovi
{
    TimingClass::TimingClass (MainContent* owner) : ParameterPage (owner)
    {
        setName ("timingClass");
        setSize (980, 680);
        setPageEnabled (false);
    }

    double TimingClass::getTimingValue (int index) const
    {
        return juce::isPositiveAndBelow (index - params::noteToNoteLockTime, 6) ? values[index - params::noteToNoteLockTime] : 0.0;
    }

    void TimingClass::handleParamRead (const juce::uint32* words)
    {
        auto* link = MidiController::getInstance();
        const int slot = link != nullptr ? link->currentParam - params::noteToNoteLockTime : -1;
        if (juce::isPositiveAndBelow (slot, 6))
            values[slot] = (double) (juce::int32) words[0];
    }

    void TimingClass::handleParamWritten (int) {}
}
