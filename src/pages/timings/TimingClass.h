#pragma once

#include "pages/ParameterPage.h"

namespace tovi
{
    // The "Timings" tab: the six key-scan timing constants.
    class TimingClass final : public ParameterPage
    {
    public:
        explicit TimingClass (MainContent* owner);

        void handleParamRead (const juce::uint32* values) override;
        void handleParamWritten (int code) override;

        // The slider value of a timing parameter (34 to 39).
        double getTimingValue (int index) const;

    private:
        double values[6] { 60, 35, 10, 10, 15, 30 };

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TimingClass)
    };
}
