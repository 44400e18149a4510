/*
 * Drives the velocity page as a user would: connecting a keyboard of a chosen firmware, picking a
 * curve, replaying a mouse path on the drawing, and reading or packing a curve row.
 */
#include "pages/velocity/VelocityPageFixture.h"

namespace tovi::test
{
    void VelocityPageFixture::connect (const juce::String& version)
    {
        // Set before startConnected, so the read-all meets this version.
        keyboard().setFirmwareVersion (version);
        startConnected();
    }

    void VelocityPageFixture::chooseCurve (int curveIndex)
    {
        page().curveIndexSegment.setSelectedItemIndex (curveIndex, juce::sendNotificationSync);
    }

    void VelocityPageFixture::swipe (const std::vector<juce::Point<int>>& path)
    {
        auto& d = drawing();
        const auto start = path.front();
        d.mouseDown (mouseEvent (d, start, start));
        // The first point is dragged through as well as pressed, and every event reports start as
        // its press position; path must not be empty.
        for (auto point : path)
            d.mouseDrag (mouseEvent (d, point, start));
        d.mouseUp (mouseEvent (d, path.back(), start));
    }

    std::vector<juce::uint8> VelocityPageFixture::row (int curveIndex) const
    {
        const auto& r = page().getCurves()[curveIndex];
        return { r, r + curves::numPoints };
    }

    std::vector<juce::uint32> VelocityPageFixture::packed (const std::vector<juce::uint8>& points)
    {
        std::vector<juce::uint32> words (curves::numWords);
        params::packCurveRow (points.data(), words.data());
        return words;
    }
}
