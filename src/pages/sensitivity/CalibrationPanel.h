#pragma once

#include "pages/sensitivity/GainCalibration.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tovi
{
    // The gain calibration assistant, shown over the sensitivity page: it explains what to
    // play, counts the strokes of every sensor, proposes gains and shows the expected
    // evenness before anything is written, then offers a check round and shows the spread
    // before and after. It writes nothing itself: Accept hands the gains to the page, and
    // Cancel or Close at any step leaves the keyboard as it was.
    class CalibrationPanel final : public juce::Component
    {
    public:
        enum class Step { intro, collecting, proposal, writing, checking, result };

        CalibrationPanel();

        // The gains the keyboard holds now, sensor by sensor; asked when a proposal is made.
        std::function<std::array<juce::uint32, calibration::numSensors>()> currentGains;
        // The user accepted: write these (sensor, gain word) pairs; writeFinished follows.
        std::function<void (std::vector<std::pair<int, juce::uint32>>)> onAccept;
        // The assistant is done (closed, cancelled, or the result read).
        std::function<void()> onClose;

        // Message thread: a stroke of a sensing control (0..27) with its velocity.
        void strokeHeard (int sensor, int velocity);
        // The page's answer to onAccept: true when every gain was written; otherwise how many
        // of them the keyboard took before the write failed.
        void writeFinished (bool ok, int written = 0, int total = 0);

        Step getStep() const noexcept                       { return step; }
        const calibration::Proposal& getProposal() const    { return proposal; }

        void paint (juce::Graphics&) override;
        void resized() override;

        static juce::String sensorName (int sensor);

        juce::Label title, message;
        juce::TextButton startButton { "Start" }, proposeButton { "Propose gains" }, acceptButton { "Accept" },
                         checkButton { "Show the result" }, cancelButton { "Cancel" };

    private:
        void show (Step next);
        void propose();
        juce::String evennessText (const std::vector<int>& medians) const;
        std::vector<int> medians (const calibration::StrokeLog& log) const;

        Step step = Step::intro;
        calibration::StrokeLog strokes, checkStrokes;
        calibration::Proposal proposal;
        std::vector<int> mediansBefore;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CalibrationPanel)
    };
}
