#pragma once

#include "model/GainCalibration.h"
#include "pages/sensitivity/SensitivityTexts.h"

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
        // How each sensor's strength shows in what it sends (its record and curve, as the
        // keyboard holds them); asked at Start. Without it, the factory's.
        std::function<calibration::Responses()> currentResponses;
        // The user accepted: write these (sensor, gain word) pairs; writeFinished follows.
        std::function<void (std::vector<std::pair<int, juce::uint32>>)> onAccept;
        // The assistant is done (closed, cancelled, or the result read).
        std::function<void()> onClose;

        // Message thread: a stroke of a sensing control (0..27) with the value it sent (a
        // velocity, a controller value or a bend's size; 0 for a message without one).
        void strokeHeard (int sensor, int value);

        // The sensors the assistant leaves out, whatever is played: their message carries no
        // velocity, or their curve and range hide the strength.
        std::vector<int> getSkippedSensors() const;
        // The page's answer to onAccept: true when every gain was written; otherwise how many
        // of them the keyboard took before the write failed.
        void writeFinished (bool ok, int written = 0, int total = 0);

        Step getStep() const noexcept                       { return step; }
        const calibration::Proposal& getProposal() const    { return proposal; }
        const calibration::StrokeLog& getStrokes() const    { return strokes; }

        void paint (juce::Graphics&) override;
        void resized() override;

        static juce::String sensorName (int sensor);

        juce::Label title, message;
        juce::TextButton startButton { sensitivityTexts::startButton() }, proposeButton { sensitivityTexts::proposeButton() },
                         acceptButton { sensitivityTexts::acceptButton() }, checkButton { sensitivityTexts::showResultButton() },
                         cancelButton { sensitivityTexts::cancelButton() };

    private:
        void show (Step next);
        void propose();
        juce::String evennessText (const std::vector<int>& medians) const;
        std::vector<int> medians (const calibration::StrokeLog& log) const;

        Step step = Step::intro;
        juce::String collectingText() const;
        juce::String skippedText() const;
        std::vector<int> sensorsStillNeeded (const calibration::StrokeLog& log) const;
        bool isSkipped (int sensor) const;

        calibration::Responses responses = calibration::factoryResponses();
        calibration::StrokeLog strokes, checkStrokes;
        calibration::Proposal proposal;
        std::vector<int> mediansBefore;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CalibrationPanel)
    };
}
