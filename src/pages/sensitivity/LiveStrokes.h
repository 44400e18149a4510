#pragma once

#include "pages/KeyboardPicture.h"

#include <array>

namespace tovi
{
    // The last stroke of every sensor, shown over the keyboard picture for a moment: a bar as
    // high as the stroke's velocity over the sensor and the velocity on a dark plate, fading
    // out over shownMs. Message thread only.
    class LiveStrokes final : private juce::Timer
    {
    public:
        explicit LiveStrokes (KeyboardPicture& picture);
        ~LiveStrokes() override;

        // A stroke of sensor 0..27 with its velocity 1..127.
        void strokeHeard (int sensor, int velocity);

        // The velocity sensor n shows now; 0 once its stroke has faded.
        int getVelocity (int sensor) const;

        // Called from the picture's paint, in page coordinates.
        void paint (juce::Graphics& g) const;

        static constexpr int shownMs = 1500;

    private:
        void timerCallback() override;
        void repaintSensor (int sensor);

        struct Stroke
        {
            int velocity = 0;
            juce::uint32 heardAt = 0;       // juce::Time::getMillisecondCounter()
        };

        KeyboardPicture& picture;
        std::array<Stroke, keyboardLayout::numSensors> strokes {};

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LiveStrokes)
    };
}
