/*
 * Keeps each sensor's last velocity and arrival time and draws them over the keyboard picture
 * until they are shownMs old. strokeHeard records a stroke, repaints only that sensor's area and
 * starts a 30 Hz timer. The timer repaints fading sensors and stops itself once none is left
 * showing. paint works out each bar's height and fade from the current time.
 */
#include "pages/sensitivity/LiveStrokes.h"
#include "pages/PageStyle.h"

namespace tovi
{
    namespace
    {
        constexpr float barAlpha = 0.75f;
        constexpr float plateWidth = 30.0f, plateHeight = 16.0f, corner = 3.0f;
        constexpr float fontHeight = 12.0f;
        constexpr int framesPerSecond = 30;
    }

    LiveStrokes::LiveStrokes (KeyboardPicture& keyboardPicture) : picture (keyboardPicture) {}

    LiveStrokes::~LiveStrokes()
    {
        stopTimer();
    }

    void LiveStrokes::strokeHeard (int sensor, int velocity)
    {
        if (! juce::isPositiveAndBelow (sensor, keyboardLayout::numSensors))
            return;

        // The age is later taken by unsigned subtraction from this counter value, so a counter
        // wrap still gives a small age.
        strokes[(size_t) sensor] = { juce::jlimit (0, 127, velocity), juce::Time::getMillisecondCounter() };
        repaintSensor (sensor);
        if (! isTimerRunning())
            startTimerHz (framesPerSecond);
    }

    int LiveStrokes::getVelocity (int sensor) const
    {
        if (! juce::isPositiveAndBelow (sensor, keyboardLayout::numSensors))
            return 0;

        const auto& stroke = strokes[(size_t) sensor];
        const auto age = juce::Time::getMillisecondCounter() - stroke.heardAt;
        return age < (juce::uint32) shownMs ? stroke.velocity : 0;
    }

    void LiveStrokes::repaintSensor (int sensor)
    {
        // The small margin lets the rounded bar edges be repainted along with the sensor.
        picture.repaint (keyboardLayout::control (sensor).bounds.expanded (2));
    }

    void LiveStrokes::timerCallback()
    {
        bool anyShown = false;
        for (int k = 0; k < keyboardLayout::numSensors; ++k)
        {
            auto& stroke = strokes[(size_t) k];
            if (stroke.velocity == 0)
                continue;

            // One last repaint after the stroke has faded clears it.
            if (getVelocity (k) == 0)
                stroke.velocity = 0;
            else
                anyShown = true;

            repaintSensor (k);
        }

        // With every stroke faded the timer stops; the next strokeHeard starts it again.
        if (! anyShown)
            stopTimer();
    }

    void LiveStrokes::paint (juce::Graphics& g) const
    {
        const auto now = juce::Time::getMillisecondCounter();

        for (int k = 0; k < keyboardLayout::numSensors; ++k)
        {
            const auto velocity = getVelocity (k);
            if (velocity == 0)
                continue;

            // The fade runs from 1 at the stroke to 0 at shownMs. At 750 ms it is 0.5, so the
            // bar's alpha is 0.75 × 0.5 = 0.375.
            const auto fade = 1.0f - (float) (now - strokes[(size_t) k].heardAt) / (float) shownMs;
            const auto bounds = keyboardLayout::control (k).bounds.toFloat();
            // A velocity of 127 fills the sensor's height; 64 fills about half of it.
            const auto barHeight = bounds.getHeight() * (float) velocity / 127.0f;

            g.setColour (style::liveStroke.withAlpha (barAlpha * fade));
            g.fillRoundedRectangle (bounds.withTop (bounds.getBottom() - barHeight).reduced (2.0f, 0.0f), corner);

            const auto plate = juce::Rectangle<float> (plateWidth, plateHeight).withCentre (bounds.getCentre());
            g.setColour (style::readoutPlate.withMultipliedAlpha (fade));
            g.fillRoundedRectangle (plate, corner);
            g.setColour (style::textWhite.withAlpha (fade));
            g.setFont (juce::Font (fontHeight, juce::Font::bold));
            g.drawText (juce::String (velocity), plate, juce::Justification::centred);
        }
    }
}
