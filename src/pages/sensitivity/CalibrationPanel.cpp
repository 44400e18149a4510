/*
 * Guides the user through evening out the keyboard's sensor sensitivity in steps: intro,
 * collecting strokes, a proposal of gains, writing them, a checking round and a result. Strokes
 * arrive through `strokeHeard`, which reads them back to strengths and logs them in `strokes`
 * while collecting or in `checkStrokes` while checking. `propose` turns the first log and the
 * current gains into `proposal`, Accept hands its gains to `onAccept`, and `writeFinished` moves
 * on to checking or back to the proposal. `show` is the single place that sets the step, the
 * visible buttons and the message, while `paint` draws one cell per sensor from whichever log the
 * step uses. The responses taken at Start decide which sensors are skipped for the whole run.
 */
#include "pages/sensitivity/CalibrationPanel.h"
#include "pages/sensitivity/SensitivityTexts.h"
#include "pages/PageStyle.h"
#include "pages/KeyboardAccess.h"

namespace tovi
{
    namespace layout
    {
        // The panel is drawn centred at this size, whatever the component's size; a column takes
        // 46 + 4 = 50 px, so 14 columns end at 20 + 13 * 50 + 46 = 716 px, inside the 720 px
        // plate.
        constexpr int panelWidth = 720, panelHeight = 440;
        constexpr int margin = 20, titleHeight = 30, messageHeight = 195;
        constexpr int cellWidth = 46, cellHeight = 44, cellGap = 4, cellsPerRow = 14;
        constexpr int buttonWidth = 150, buttonHeight = 30;
    }

    namespace
    {
        // The Propose button while collecting and the Check button while checking stay disabled
        // below this many complete sensors.
        constexpr int minimumForAProposal = 2;      // sensors with their strokes

        // Sensor names in the given order, joined with ", ", for example sensors {0, 3} give
        // "<name of 0>, <name of 3>".
        juce::String joinNames (const std::vector<int>& sensors)
        {
            juce::StringArray names;
            for (auto s : sensors)
                names.add (CalibrationPanel::sensorName (s));
            return names.joinIntoString (", ");
        }

        // Counted as the sensor total minus the log's own list of sensors still needing strokes,
        // without filtering out skipped sensors.
        int completeSensors (const calibration::StrokeLog& log)
        {
            return calibration::numSensors - (int) log.sensorsStillNeeded().size();
        }

        // A line of its own naming the sensors, when there are any; `line` is the sentence.
        juce::String namedLine (juce::String (*line) (const juce::String&), const std::vector<int>& sensors)
        {
            // An empty list adds nothing, so no blank line appears; otherwise the sentence starts
            // on a new line.
            return sensors.empty() ? juce::String() : "\n" + line (joinNames (sensors));
        }

        // One decimal place, for example 2.36 gives "2.4".
        juce::String tenths (double value)      { return juce::String (value, 1); }
    }

    // The five buttons are added hidden; `show` alone decides which are visible and enabled in
    // each step.
    CalibrationPanel::CalibrationPanel()
    {
        setName ("calibrationPanel");

        title.setText (sensitivityTexts::calibrationTitle(), juce::dontSendNotification);
        title.setFont (juce::Font (20.0f, juce::Font::bold));
        message.setJustificationType (juce::Justification::topLeft);
        message.setFont (juce::Font (15.0f));

        for (auto* label : { &title, &message })
        {
            label->setColour (juce::Label::textColourId, style::textWhite);
            addAndMakeVisible (label);
        }

        for (auto* button : { &startButton, &proposeButton, &acceptButton, &checkButton, &cancelButton })
        {
            button->setColour (juce::TextButton::buttonColourId, style::buttonColour);
            button->setColour (juce::TextButton::buttonOnColourId, style::buttonOnColour);
            addChildComponent (button);
        }

        // Start begins a fresh run: old strokes go, and the responses are taken again so the
        // skipped sensors match the keyboard's current curves; without `currentResponses` the
        // previous responses stay.
        startButton.onClick = [this]
        {
            strokes.clear();
            if (currentResponses)
                responses = currentResponses();
            show (Step::collecting);
        };
        proposeButton.onClick = [this] { propose(); };
        // The step becomes writing before `onAccept` runs, so the buttons are already hidden and
        // an answer that reaches `writeFinished` at once is not ignored.
        acceptButton.onClick = [this]
        {
            show (Step::writing);
            if (onAccept)
                onAccept (proposal.gainsToWrite());
        };
        checkButton.onClick = [this] { show (Step::result); };
        cancelButton.onClick = [this] { if (onClose) onClose(); };

        setInterceptsMouseClicks (true, true);      // nothing behind the panel takes a click meanwhile
        show (Step::intro);
    }

    juce::String CalibrationPanel::sensorName (int sensor)     { return sensitivity::sensorName (sensor); }

    // Strokes count only while collecting or checking, and only for an in-range sensor that is not
    // skipped; anything else is dropped.
    void CalibrationPanel::strokeHeard (int sensor, int value)
    {
        if ((step != Step::collecting && step != Step::checking) || ! juce::isPositiveAndBelow (sensor, calibration::numSensors)
             || isSkipped (sensor))
            return;

        // The value goes back through the sensor's curve and range to the strength it came
        // from; a stroke at a limit is counted apart and never taken for a strength.
        const auto reading = calibration::read (responses[(size_t) sensor], value);
        (step == Step::collecting ? strokes : checkStrokes).add (sensor, reading);
        // Showing the same step again refreshes the message and the Propose or Check button's
        // enabled state after each stroke.
        show (step);
    }

    // Any use other than measured leaves the sensor out of the strokes, the proposal and the
    // counts.
    bool CalibrationPanel::isSkipped (int sensor) const
    {
        return responses[(size_t) sensor].use != calibration::SensorResponse::Use::measured;
    }

    std::vector<int> CalibrationPanel::getSkippedSensors() const
    {
        std::vector<int> skipped;
        for (int sensor = 0; sensor < calibration::numSensors; ++sensor)
            if (isSkipped (sensor))
                skipped.push_back (sensor);
        return skipped;
    }

    // The log's own list of sensors still needing strokes, minus the skipped ones, so a skipped
    // sensor is never asked for.
    std::vector<int> CalibrationPanel::sensorsStillNeeded (const calibration::StrokeLog& log) const
    {
        std::vector<int> needed;
        for (auto sensor : log.sensorsStillNeeded())
            if (! isSkipped (sensor))
                needed.push_back (sensor);
        return needed;
    }

    // Groups the skipped sensors by why they are left out, each group on its own line, in the
    // order no velocity, fixed velocity, hidden strength.
    juce::String CalibrationPanel::skippedText() const
    {
        using Use = calibration::SensorResponse::Use;
        std::vector<int> noVelocity, fixed, hidden;
        for (int sensor = 0; sensor < calibration::numSensors; ++sensor)
        {
            switch (responses[(size_t) sensor].use)
            {
                case Use::noVelocity:           noVelocity.push_back (sensor); break;
                case Use::fixedVelocity:        fixed.push_back (sensor); break;
                case Use::curveHidesStrength:   hidden.push_back (sensor); break;
                case Use::measured:             break;
            }
        }

        return namedLine (sensitivityTexts::leftOutNoVelocity, noVelocity)
               + namedLine (sensitivityTexts::leftOutFixedVelocity, fixed)
               + namedLine (sensitivityTexts::leftOutHiddenStrength, hidden);
    }

    // Each sensor still needing strokes is sorted by its last stroke: at the high limit it is too
    // hard, at the low limit too soft, otherwise it just needs playing.
    juce::String CalibrationPanel::collectingText() const
    {
        using Limit = calibration::Reading::Limit;
        std::vector<int> toPlay, tooHard, tooSoft;
        for (auto sensor : sensorsStillNeeded (strokes))
        {
            const auto limit = strokes.lastLimit (sensor);
            (limit == Limit::high ? tooHard : limit == Limit::low ? tooSoft : toPlay).push_back (sensor);
        }

        auto text = sensitivityTexts::playTimes (calibration::strokesNeeded) + "\n";
        // The "every sensor has its strokes" line appears only when all three lists are empty;
        // skipped sensors never fill them.
        if (toPlay.empty() && tooHard.empty() && tooSoft.empty())
            text << "\n" << sensitivityTexts::everySensorHasItsStrokes();
        text << namedLine (sensitivityTexts::stillToPlay, toPlay)
             << namedLine (sensitivityTexts::tooHard, tooHard)
             << namedLine (sensitivityTexts::tooSoft, tooSoft)
             << skippedText();
        return text;
    }

    // Answers outside the writing step are ignored.
    void CalibrationPanel::writeFinished (bool ok, int written, int total)
    {
        if (step != Step::writing)
            return;

        if (! ok)
        {
            // Going back to the proposal brings Accept back; the failure text is set after `show`,
            // so it replaces the proposal text, for example 3 of 14 gains written gives the
            // partly-written message.
            show (Step::proposal);
            const auto failure = written > 0 ? sensitivityTexts::partlyWritten (written, total) : sensitivityTexts::notWritten();
            access::announce (failure);
            message.setText (failure, juce::dontSendNotification);
            return;
        }

        // A successful write starts the checking round with an empty log, so the check measures
        // only strokes played with the new gains.
        checkStrokes.clear();
        show (Step::checking);
    }

    // Only complete sensors give a median, in sensor order, so the list can be shorter than the
    // sensor count.
    std::vector<int> CalibrationPanel::medians (const calibration::StrokeLog& log) const
    {
        std::vector<int> values;
        for (int sensor = 0; sensor < calibration::numSensors; ++sensor)
            if (log.isComplete (sensor))
                values.push_back (log.median (sensor));
        return values;
    }

    // The spread is the highest median minus the lowest, for example {60, 72, 66} gives 12, with
    // the standard deviation in tenths beside it; no medians give "-".
    juce::String CalibrationPanel::evennessText (const std::vector<int>& values) const
    {
        if (values.empty())
            return "-";
        const auto [low, high] = std::minmax_element (values.begin(), values.end());
        return sensitivityTexts::spread (*high - *low, tenths (calibration::standardDeviation (values)));
    }

    void CalibrationPanel::propose()
    {
        // Without `currentGains` the proposal starts from all-zero gains.
        const auto gains = currentGains ? currentGains() : std::array<juce::uint32, calibration::numSensors> {};
        proposal = calibration::propose (strokes, gains);
        // The medians before the change are kept for the proposal's and the result's comparison.
        mediansBefore = medians (strokes);
        show (Step::proposal);
    }

    void CalibrationPanel::show (Step next)
    {
        step = next;
        // Every step starts with all buttons hidden and Cancel relabelled, since the proposal,
        // checking and result steps turn Cancel into Close; the writing step shows no button at
        // all.
        for (auto* button : { &startButton, &proposeButton, &acceptButton, &checkButton, &cancelButton })
            button->setVisible (false);

        juce::String text;
        cancelButton.setButtonText (sensitivityTexts::cancelButton());

        switch (step)
        {
            case Step::intro:
                text = sensitivityTexts::introText();
                startButton.setVisible (true);
                cancelButton.setVisible (true);
                break;

            case Step::collecting:
            {
                text = collectingText();
                proposeButton.setVisible (true);
                proposeButton.setEnabled (completeSensors (strokes) >= minimumForAProposal);
                cancelButton.setVisible (true);
                break;
            }

            case Step::proposal:
                if (! proposal.changesAnything())
                {
                    text = sensitivityTexts::evenAlready (evennessText (mediansBefore)) + skippedText();
                    cancelButton.setButtonText (sensitivityTexts::closeButton());
                }
                else
                {
                    // Only sensors with a median take part in the expected spread, matching the
                    // "-" the cells show for the others.
                    std::vector<int> expected;
                    for (auto& s : proposal.sensors)
                        if (s.median > 0)
                            expected.push_back (s.expectedVelocity);

                    text = sensitivityTexts::proposal (proposal.target, evennessText (mediansBefore), evennessText (expected));
                    if (! proposal.cappedSensors.empty())
                        text << "\n\n" << sensitivityTexts::capped (sensitivity::maxPercent, joinNames (proposal.cappedSensors));
                    text << skippedText() << "\n\n" << sensitivityTexts::acceptBacksUp();
                    acceptButton.setVisible (true);
                }
                cancelButton.setVisible (true);
                break;

            case Step::writing:
                text = sensitivityTexts::writing();
                break;

            case Step::checking:
                // Complete check sensors are shown out of the sensors that are not skipped.
                text = sensitivityTexts::checking (completeSensors (checkStrokes),
                                                   calibration::numSensors - (int) getSkippedSensors().size());
                checkButton.setVisible (true);
                checkButton.setEnabled (completeSensors (checkStrokes) >= minimumForAProposal);
                cancelButton.setButtonText (sensitivityTexts::closeButton());
                cancelButton.setVisible (true);
                break;

            case Step::result:
                text = sensitivityTexts::result (evennessText (mediansBefore), evennessText (medians (checkStrokes)));
                cancelButton.setButtonText (sensitivityTexts::closeButton());
                cancelButton.setVisible (true);
                break;
        }

        // The text is announced only when it changes, with line breaks turned into spaces; while
        // collecting it changes only when a sensor moves between lists or finishes, not on every
        // stroke.
        if (text != message.getText())
            access::announce (text.replace ("\n", " "));
        message.setText (text, juce::dontSendNotification);
        repaint();
    }

    void CalibrationPanel::paint (juce::Graphics& g)
    {
        // The whole component is dimmed behind the plate, matching the panel taking every click.
        g.fillAll (juce::Colours::black.withAlpha (0.35f));

        const auto panel = getLocalBounds().withSizeKeepingCentre (layout::panelWidth, layout::panelHeight);
        g.setColour (style::statusPlate);
        g.fillRoundedRectangle (panel.toFloat(), 8.0f);

        // One cell per sensor: its strokes while playing, its proposed gain after a proposal.
        const auto cellsTop = panel.getY() + layout::margin + layout::titleHeight + layout::messageHeight + 10;
        g.setFont (juce::Font (12.0f));

        for (int sensor = 0; sensor < calibration::numSensors; ++sensor)
        {
            // Sensors fill rows of 14 from the left, for example sensor 15 lands in column 1 of
            // row 1.
            const auto column = sensor % layout::cellsPerRow, row = sensor / layout::cellsPerRow;
            const juce::Rectangle<int> cell (panel.getX() + layout::margin + column * (layout::cellWidth + layout::cellGap),
                                             cellsTop + row * (layout::cellHeight + layout::cellGap),
                                             layout::cellWidth, layout::cellHeight);

            juce::String value;
            auto colour = style::textWhite;
            // Checking and result show the check strokes; every other step shows the first
            // strokes.
            const auto& log = step == Step::checking || step == Step::result ? checkStrokes : strokes;

            // In the intro and result steps a measured sensor's value stays empty, so its cell
            // shows only the name.
            if (isSkipped (sensor))
            {
                value = "-";
                colour = style::textWhite.withAlpha (0.4f);
            }
            else if (step == Step::collecting || step == Step::checking)
            {
                // Strokes read; a stroke at a limit shows as a red "!" until one is read again.
                value = juce::String (log.count (sensor));
                if (log.lastLimit (sensor) != calibration::Reading::Limit::none)
                    value << "!";
                // Green once the sensor is complete, red while its last stroke hit a limit, orange
                // while it still needs strokes.
                colour = log.isComplete (sensor) ? style::successGreen
                       : log.lastLimit (sensor) != calibration::Reading::Limit::none ? style::errorRed : style::statusOrange;
            }
            else if (step == Step::proposal || step == Step::writing)
            {
                const auto& s = proposal.sensors[(size_t) sensor];
                value = s.median > 0 ? juce::String (s.proposedPercent) + "%" : juce::String ("-");
                // Red when the gain was capped, orange when it changes, white when it stays as it
                // is.
                colour = s.capped ? style::errorRed : s.changes ? style::statusOrange : style::textWhite;
            }

            g.setColour (colour);
            g.drawRoundedRectangle (cell.toFloat().reduced (0.5f), 4.0f, 1.0f);
            g.drawText (sensorName (sensor), cell.withHeight (cell.getHeight() / 2), juce::Justification::centred);
            g.drawText (value, cell.withTrimmedTop (cell.getHeight() / 2), juce::Justification::centred);
        }
    }

    void CalibrationPanel::resized()
    {
        // The same centred rectangle as `paint`, inset by the margin, so the title and message sit
        // above the cells, which start at margin + title + message + 10.
        auto panel = getLocalBounds().withSizeKeepingCentre (layout::panelWidth, layout::panelHeight).reduced (layout::margin);
        title.setBounds (panel.removeFromTop (layout::titleHeight));
        message.setBounds (panel.removeFromTop (layout::messageHeight));

        // Cancel sits at the right of the bottom row, and the step's action button 10 px to its
        // left.
        auto buttons = panel.removeFromBottom (layout::buttonHeight);
        cancelButton.setBounds (buttons.removeFromRight (layout::buttonWidth));
        buttons.removeFromRight (10);

        // One step shows one of these at a time, in the same place.
        const auto action = buttons.removeFromRight (layout::buttonWidth);
        for (auto* button : { &startButton, &proposeButton, &acceptButton, &checkButton })
            button->setBounds (action);
    }
}
