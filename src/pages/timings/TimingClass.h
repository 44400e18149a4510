#pragma once

#include "device/PageLink.h"
#include "pages/timings/TimingsTexts.h"
#include "pages/PageComponent.h"
#include "pages/DelayedWriter.h"
#include "pages/KeyboardAccess.h"
#include "model/ParamTable.h"

#include <array>

namespace tovi
{
    // The "Timings" tab: the key-scan timing constants, one slider each, as the parameter
    // table's display facts describe them. Slider moves are written 500 ms after the last
    // movement; the two buttons write the defaults or read the values back. Every move is
    // recorded in the link's device state as it happens, and the sliders show its edited
    // words: the user's edits, what a read found, what a refused write went back to.
    class TimingClass final : public PageComponent,
                              private DeviceState::Listener,
                              private juce::Slider::Listener,
                              private juce::Button::Listener
    {
    public:
        explicit TimingClass (PageHost* host);
        ~TimingClass() override;

        void paint (juce::Graphics&) override;
        void resized() override;

        // Run on the message thread, through the link's events. The words the link writes
        // are the edited ones.
        void handleParamRead (int index, const juce::uint32* values) override;
        void handleParamWritten (int index, int code) override;
        void setPageEnabled (bool shouldBeEnabled) override;

        // The slider value of a timing parameter; 0 for any other index.
        double getTimingValue (int index) const;

        // One row per timing parameter, in the order its display facts give; each row's
        // caption, unit, span, default and tooltip come from the parameter table.
        static constexpr int numRows = params::numTimings;

        static constexpr int writeDelayMs = 500;

        // The parameters moved since the last write, in the order of their first movement.
        const std::vector<int>& getPendingParameters() const noexcept   { return writer.getPending(); }
        bool isWritePending() const                                      { return writer.hasPending(); }

        juce::Slider* getSliderFor (int param);

        juce::Label warningLabel;
        std::array<juce::Label, numRows> captions;
        std::array<access::Slider, numRows> sliders;
        std::array<juce::Label, numRows> unitLabels;
        juce::TextButton resetAllButton { timingsTexts::resetAllButton() };
        juce::TextButton readAllButton { timingsTexts::readAllButton() };

    private:
        void deviceStateChanged (int index) override;
        void sliderValueChanged (juce::Slider*) override;
        void buttonClicked (juce::Button*) override;

        // The link the host gives the page; null while the window closes.
        PageLink* getLink() const;

        // Records the slider's value as the parameter's edited word.
        void noteEdit (int param, const juce::Slider& slider);
        void setDefaults (float firmwareVersion);
        void resetAll();
        void startList (bool write);

        const std::vector<int> rowParams;           // the parameter of each row
        DeviceState* listenedState = nullptr;
        DelayedWriter writer { writeDelayMs, pageHost };

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TimingClass)
    };
}
