/*
 * Draws a user curve's two sides over each other in a white box with a grey border. Each point's
 * value from 0 to 127 sets its height, and its place in the list sets how far across it sits. Side
 * A is drawn first, so B lies on top where they meet. The thumbnail lets every click through to
 * its row.
 */
#include "app/CompareCurveThumb.h"
#include "app/CompareStyle.h"

namespace tovi
{
    namespace
    {
        void drawCurve (juce::Graphics& g, const std::vector<juce::uint8>& points, juce::Colour colour, juce::Rectangle<float> area)
        {
            // With fewer than two points there is no line to draw, and `last` would be zero in the
            // division below.
            if (points.size() < 2)
                return;
            juce::Path path;
            const auto last = (float) (points.size() - 1);
            for (size_t i = 0; i < points.size(); ++i)
            {
                // For example, five points across 80 pixels put point 2 at 80 * 2 / 4 = 40 from
                // the left. A value of 127 sits on the top edge and 0 on the bottom.
                const auto x = area.getX() + area.getWidth() * (float) i / last;
                const auto y = area.getBottom() - area.getHeight() * (float) points[i] / 127.0f;
                if (i == 0)
                    path.startNewSubPath (x, y);
                else
                    path.lineTo (x, y);
            }
            g.setColour (colour);
            g.strokePath (path, juce::PathStrokeType (1.5f));
        }
    }

    CompareCurveThumb::CompareCurveThumb (std::vector<juce::uint8> a, std::vector<juce::uint8> b)
        : pointsA (std::move (a)), pointsB (std::move (b))
    {
        setInterceptsMouseClicks (false, false);
    }

    void CompareCurveThumb::paint (juce::Graphics& g)
    {
        const auto area = getLocalBounds().toFloat().reduced (1.0f);
        g.setColour (juce::Colours::white);
        g.fillRect (area);
        g.setColour (juce::Colours::grey);
        g.drawRect (area, 1.0f);
        drawCurve (g, pointsA, compareStyle::colourA, area.reduced (2.0f));
        // Both curves are drawn 2 pixels inside the border, so the 1.5-pixel stroke does not cover
        // it.
        drawCurve (g, pointsB, compareStyle::colourB, area.reduced (2.0f));
    }
}
