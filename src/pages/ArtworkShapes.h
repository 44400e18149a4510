#pragma once

#include <juce_graphics/juce_graphics.h>

#include <initializer_list>
#include <vector>

// The drawing helpers and colours the artwork's files share: gradients, the key shape, fitting
// a design into an area, fonts and tracked text, polylines.
namespace tovi::artwork::shapes
{
    using juce::Colour;
    using Rect = juce::Rectangle<float>;

    inline const Colour orange (255, 110, 0);
    inline const Colour orangeLight (255, 124, 7);
    inline const Colour orangeDeep (232, 92, 0);
    inline const Colour dark (58, 60, 64);
    inline const Colour darker (36, 38, 41);

    struct Stop { float t; Colour colour; };

    // A linear gradient from `from` to `to` through the stops (t from 0 to 1).
    inline juce::ColourGradient gradient (juce::Point<float> from, juce::Point<float> to, std::initializer_list<Stop> stops)
    {
        juce::ColourGradient g;
        g.point1 = from;
        g.point2 = to;
        g.isRadial = false;
        for (const auto& s : stops)
            g.addColour (juce::jlimit (0.0, 1.0, (double) s.t), s.colour);
        return g;
    }

    inline juce::ColourGradient vertical (Rect r, std::initializer_list<Stop> stops)
    {
        return gradient (r.getTopLeft(), r.getBottomLeft(), stops);
    }

    inline juce::ColourGradient horizontal (Rect r, std::initializer_list<Stop> stops)
    {
        return gradient (r.getTopLeft(), r.getTopRight(), stops);
    }

    // A rounded rectangle whose top corners are square (keys come out from under a panel).
    inline juce::Path keyShape (Rect r, float radius)
    {
        juce::Path p;
        p.addRoundedRectangle (r.getX(), r.getY(), r.getWidth(), r.getHeight(), radius, radius, false, false, true, true);
        return p;
    }

    // Scales a design drawn in a w x h box into `area`, keeping its proportions, centred.
    inline juce::AffineTransform fitDesign (float w, float h, Rect area)
    {
        const auto fitted = juce::RectanglePlacement (juce::RectanglePlacement::centred).appliedTo (Rect (w, h), area);
        return juce::AffineTransform::scale (fitted.getWidth() / w).translated (fitted.getX(), fitted.getY());
    }

    inline juce::Font sansFont (const char* name, float emSize, bool bold)
    {
        juce::Font f (name, 10.0f, bold ? juce::Font::bold : juce::Font::plain);
        return f.withPointHeight (emSize);
    }

    // Text with extra space between its letters, its baseline at y; justification left or right of x.
    inline float drawTracked (juce::Graphics& g, const juce::String& text, juce::Font font, float tracking, float x, float y, bool alignRight)
    {
        juce::GlyphArrangement glyphs;
        float pen = 0.0f;
        for (auto c : text)
        {
            const juce::String ch = juce::String::charToString (c);
            glyphs.addLineOfText (font, ch, pen, 0.0f);
            pen += font.getStringWidthFloat (ch) + tracking;
        }
        const auto total = pen - tracking;
        const auto left = alignRight ? x - total : x;
        glyphs.moveRangeOfGlyphs (0, -1, left, y);
        glyphs.draw (g);
        return total;
    }

    inline juce::Path polyline (const std::vector<juce::Point<float>>& points)
    {
        juce::Path p;
        if (points.empty())
            return p;
        p.startNewSubPath (points.front());
        for (size_t i = 1; i < points.size(); ++i)
            p.lineTo (points[i]);
        return p;
    }

    inline void strokeRound (juce::Graphics& g, const juce::Path& p, float width)
    {
        g.strokePath (p, juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
}
