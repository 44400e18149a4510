#include "pages/Artwork.h"

#include <array>
#include <cmath>

namespace tovi::artwork
{
    namespace
    {
        using juce::Colour;
        using Rect = juce::Rectangle<float>;

        const Colour orange (255, 110, 0);
        const Colour orangeLight (255, 124, 7);
        const Colour orangeDeep (232, 92, 0);
        const Colour dark (58, 60, 64);
        const Colour darker (36, 38, 41);

        struct Stop { float t; Colour colour; };

        // A linear gradient from `from` to `to` through the stops (t from 0 to 1).
        juce::ColourGradient gradient (juce::Point<float> from, juce::Point<float> to, std::initializer_list<Stop> stops)
        {
            juce::ColourGradient g;
            g.point1 = from;
            g.point2 = to;
            g.isRadial = false;
            for (const auto& s : stops)
                g.addColour (juce::jlimit (0.0, 1.0, (double) s.t), s.colour);
            return g;
        }

        juce::ColourGradient vertical (Rect r, std::initializer_list<Stop> stops)
        {
            return gradient (r.getTopLeft(), r.getBottomLeft(), stops);
        }

        juce::ColourGradient horizontal (Rect r, std::initializer_list<Stop> stops)
        {
            return gradient (r.getTopLeft(), r.getTopRight(), stops);
        }

        // A rounded rectangle whose top corners are square (keys come out from under a panel).
        juce::Path keyShape (Rect r, float radius)
        {
            juce::Path p;
            p.addRoundedRectangle (r.getX(), r.getY(), r.getWidth(), r.getHeight(), radius, radius, false, false, true, true);
            return p;
        }

        // Scales a design drawn in a w x h box into `area`, keeping its proportions, centred.
        juce::AffineTransform fitDesign (float w, float h, Rect area)
        {
            const auto fitted = juce::RectanglePlacement (juce::RectanglePlacement::centred).appliedTo (Rect (w, h), area);
            return juce::AffineTransform::scale (fitted.getWidth() / w).translated (fitted.getX(), fitted.getY());
        }

        juce::Font sansFont (const char* name, float emSize, bool bold)
        {
            juce::Font f (name, 10.0f, bold ? juce::Font::bold : juce::Font::plain);
            return f.withPointHeight (emSize);
        }

        // Text with extra space between its letters, its baseline at y; justification left or right of x.
        float drawTracked (juce::Graphics& g, const juce::String& text, juce::Font font, float tracking, float x, float y, bool alignRight)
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

        juce::Path polyline (const std::vector<juce::Point<float>>& points)
        {
            juce::Path p;
            if (points.empty())
                return p;
            p.startNewSubPath (points.front());
            for (size_t i = 1; i < points.size(); ++i)
                p.lineTo (points[i]);
            return p;
        }

        void strokeRound (juce::Graphics& g, const juce::Path& p, float width)
        {
            g.strokePath (p, juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        }

        //==============================================================================
        // The keyboard is designed on a 1200 x 420 picture that the pages fit into the page
        // rectangle (51, 246, 862, 296); the controls' rectangles below are page coordinates.
        constexpr float kbWidth = 1200.0f, kbHeight = 420.0f;
        constexpr float fitX = 51.0f, fitY = 246.0f, fitW = 862.0f, fitH = 296.0f;
        const float kbScale = juce::jmin (fitW / kbWidth, fitH / kbHeight);
        const float kbX0 = fitX + (fitW - kbWidth * kbScale) / 2.0f;
        const float kbY0 = fitY + (fitH - kbHeight * kbScale) / 2.0f;

        float picX (float pageX)    { return (pageX - kbX0) / kbScale; }
        float picY (float pageY)    { return (pageY - kbY0) / kbScale; }
        Rect picRect (float x, float y, float w, float h)
        {
            return Rect::leftTopRightBottom (picX (x), picY (y), picX (x + w), picY (y + h));
        }

        constexpr std::array<float, 14> whiteKeyX { 130, 183, 234, 285, 336, 388, 440, 491, 542, 594, 645, 696, 747, 799 };
        constexpr float whiteFrontW = 40, topCX = 850, topCW = 40;
        constexpr std::array<float, 10> blackKeyX { 162, 223, 314, 372, 431, 521, 582, 673, 732, 790 };
        constexpr float blackY = 257, blackW = 20, blackH = 159;
        constexpr float buttonX = 79, buttonW = 32, buttonH = 14;
        constexpr std::array<float, 6> buttonY { 264, 299, 354, 409, 444, 499 };    // OCT+, OCT-, MOD, pitch up, pitch down, SUSTAIN
        constexpr float keyTopPageY = 255.5f, keyBottomPageY = 519.5f;

        // Page x of the 16 edges between the 15 white keys: midway across each gap between
        // their rectangles, half a mean gap outside the first and the last.
        std::array<float, 16> whiteKeyEdges()
        {
            std::array<float, 15> lefts {}, rights {};
            for (size_t i = 0; i < whiteKeyX.size(); ++i)
            {
                lefts[i] = whiteKeyX[i];
                rights[i] = whiteKeyX[i] + whiteFrontW;
            }
            lefts[14] = topCX;
            rights[14] = topCX + topCW;

            float gaps = 0.0f;
            for (size_t i = 0; i < 14; ++i)
                gaps += lefts[i + 1] - rights[i];
            const auto meanGap = gaps / 14.0f;

            std::array<float, 16> edges {};
            edges[0] = lefts[0] - meanGap / 2.0f;
            for (size_t i = 0; i < 14; ++i)
                edges[i + 1] = (rights[i] + lefts[i + 1]) / 2.0f;
            edges[15] = rights[14] + meanGap / 2.0f;
            return edges;
        }

        void drawButtonSymbol (juce::Graphics& g, int kind, float cx, float cy)
        {
            if (kind == 0)      // modulation: one sine period
            {
                std::vector<juce::Point<float>> points;
                for (int i = 0; i <= 40; ++i)
                {
                    const auto t = (float) i / 40.0f;
                    points.push_back ({ cx + (t - 0.5f) * 22.0f, cy - std::sin (t * juce::MathConstants<float>::twoPi) * 4.2f });
                }
                g.strokePath (polyline (points), juce::PathStrokeType (2.2f, juce::PathStrokeType::curved));
                return;
            }

            const auto s = kind == 1 ? 1.0f : -1.0f;     // pitch up, pitch down
            juce::Path p;
            p.addTriangle (cx - 6.0f, cy + 3.5f * s, cx + 6.0f, cy + 3.5f * s, cx, cy - 4.5f * s);
            g.fillPath (p);
        }

        void drawKeyboardDesign (juce::Graphics& g)
        {
            const auto pageEdges = whiteKeyEdges();
            std::array<float, 16> edges {};
            for (size_t i = 0; i < edges.size(); ++i)
                edges[i] = picX (pageEdges[i]);

            const auto keyTop = picY (keyTopPageY), keyBottom = picY (keyBottomPageY);
            const auto bedLeft = edges.front() - 3.0f, bedRight = edges.back() + 3.0f;
            const auto bedTop = keyTop - 4.0f, bedBottom = keyBottom + 4.0f;

            // Body: a dark charcoal shell with a soft bevel.
            const auto body = Rect::leftTopRightBottom (2.0f, 2.0f, kbWidth - 2.0f, kbHeight - 3.0f);
            g.setColour (juce::Colours::black.withAlpha (0.25f));
            g.fillRoundedRectangle (body.translated (0.0f, 2.5f).expanded (1.0f), 23.0f);
            g.setColour (juce::Colours::black.withAlpha (0.3f));
            g.fillRoundedRectangle (body.translated (0.0f, 1.5f), 22.0f);
            g.setGradientFill (vertical ({ 0.0f, 0.0f, kbWidth, kbHeight }, { { 0.0f, Colour (64, 66, 71) }, { 0.04f, Colour (50, 52, 56) },
                                                                               { 0.6f, Colour (40, 42, 46) }, { 1.0f, Colour (30, 31, 34) } }));
            g.fillRoundedRectangle (body, 22.0f);
            g.setColour (Colour (20, 21, 23));
            g.drawRoundedRectangle (body, 22.0f, 1.5f);
            g.setColour (Colour (92, 95, 100).withAlpha ((juce::uint8) 120));
            g.drawRoundedRectangle (body.reduced (1.5f).withTrimmedBottom (0.5f), 20.5f, 1.0f);

            // Key bed: the black recess the keys sit in.
            g.setColour (Colour (10, 10, 11));
            g.fillRoundedRectangle (Rect::leftTopRightBottom (bedLeft, bedTop, bedRight, bedBottom), 4.0f);
            g.setColour (Colour (90, 93, 98).withAlpha ((juce::uint8) 200));
            g.drawLine (bedLeft + 3.0f, bedBottom + 0.5f, bedRight - 3.0f, bedBottom + 0.5f, 1.0f);

            // White keys.
            const auto lip = 10.0f / (keyBottom - keyTop);
            for (size_t i = 0; i < 15; ++i)
            {
                const auto key = Rect::leftTopRightBottom (edges[i] + 1.0f, keyTop, edges[i + 1] - 1.0f, keyBottom);
                const auto shape = keyShape (key, 5.0f);
                g.setGradientFill (vertical (key, { { 0.0f, Colour (212, 212, 208) }, { 0.06f, Colour (236, 236, 232) },
                                                    { 0.5f, Colour (250, 250, 247) }, { 1.0f - lip - 0.005f, Colour (244, 244, 240) },
                                                    { 1.0f - lip, Colour (226, 226, 221) }, { 1.0f, Colour (196, 196, 190) } }));
                g.fillPath (shape);
                // Side shading so neighbouring keys read as separate pieces.
                g.setGradientFill (horizontal (key, { { 0.0f, juce::Colours::white.withAlpha ((juce::uint8) 70) },
                                                      { 0.08f, juce::Colours::white.withAlpha ((juce::uint8) 0) },
                                                      { 0.9f, juce::Colours::black.withAlpha ((juce::uint8) 0) },
                                                      { 1.0f, juce::Colours::black.withAlpha ((juce::uint8) 28) } }));
                g.fillPath (shape);
                g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 200));
                g.drawLine (key.getX() + 1.0f, key.getBottom() - 9.5f, key.getRight() - 1.0f, key.getBottom() - 9.5f, 1.0f);
            }

            // The back panel's shadow falling onto the keys.
            {
                const auto shade = Rect::leftTopRightBottom (edges.front(), keyTop, edges.back(), keyTop + 16.0f);
                g.setGradientFill (vertical (shade, { { 0.0f, juce::Colours::black.withAlpha ((juce::uint8) 110) },
                                                      { 1.0f, juce::Colours::black.withAlpha ((juce::uint8) 0) } }));
                g.fillRect (shade);
            }

            // Black keys, each exactly under its selector.
            for (auto x : blackKeyX)
            {
                const auto key = picRect (x, blackY, blackW, blackH);
                g.setColour (juce::Colours::black.withAlpha (0.18f));
                g.fillPath (keyShape (key.translated (3.0f, 6.0f).expanded (1.5f, 0.0f).withTrimmedTop (1.5f), 4.0f));
                g.setColour (juce::Colours::black.withAlpha (0.3f));
                g.fillPath (keyShape (key.translated (1.0f, 2.0f), 3.0f));

                g.setGradientFill (vertical (key, { { 0.0f, Colour (16, 16, 18) }, { 1.0f, Colour (8, 8, 9) } }));
                g.fillPath (keyShape (key, 3.0f));

                constexpr float inset = 3.2f, front = 17.0f;
                const auto top = Rect::leftTopRightBottom (key.getX() + inset, key.getY(), key.getRight() - inset, key.getBottom() - front);
                g.setGradientFill (vertical (top, { { 0.0f, Colour (26, 26, 28) }, { 0.25f, Colour (48, 49, 52) },
                                                    { 0.85f, Colour (38, 39, 42) }, { 1.0f, Colour (58, 59, 63) } }));
                g.fillRoundedRectangle (top, 2.0f);
                g.setGradientFill (horizontal (top, { { 0.0f, juce::Colours::white.withAlpha ((juce::uint8) 0) },
                                                      { 0.3f, juce::Colours::white.withAlpha ((juce::uint8) 22) },
                                                      { 0.55f, juce::Colours::white.withAlpha ((juce::uint8) 0) },
                                                      { 1.0f, juce::Colours::white.withAlpha ((juce::uint8) 0) } }));
                g.fillRoundedRectangle (top, 2.0f);

                const auto lipBox = Rect::leftTopRightBottom (key.getX() + 1.6f, key.getBottom() - front + 1.0f,
                                                             key.getRight() - 1.6f, key.getBottom() - 1.2f);
                g.setGradientFill (vertical (lipBox, { { 0.0f, Colour (70, 71, 75) }, { 0.35f, Colour (40, 41, 44) }, { 1.0f, Colour (20, 20, 22) } }));
                g.fillRoundedRectangle (lipBox, 2.0f);
                g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 40));
                g.drawLine (top.getX() + 0.8f, top.getY() + 6.0f, top.getX() + 0.8f, top.getBottom() - 2.0f, 1.0f);
            }

            // The control column: six rubber buttons.
            const auto labelFont = sansFont ("DejaVu Sans", 10.5f, true);
            const auto captionFont = sansFont ("DejaVu Sans Condensed", 8.6f, true);
            const char* const labels[] { "8va", "8vb", nullptr, nullptr, nullptr, "Ped." };
            const int symbols[] { -1, -1, 0, 1, 2, -1 };
            const char* const captions[] { "OCTAVE", nullptr, "MOD", "PITCH", nullptr, "SUSTAIN" };
            const Colour ink (226, 228, 230);

            for (size_t i = 0; i < buttonY.size(); ++i)
            {
                const auto box = picRect (buttonX, buttonY[i], buttonW, buttonH);
                g.setColour (Colour (18, 19, 21));
                g.fillRoundedRectangle (Rect::leftTopRightBottom (box.getX() - 2.2f, box.getY() - 2.2f, box.getRight() + 2.2f, box.getBottom() + 2.8f), 6.0f);
                g.setColour (juce::Colours::black.withAlpha (0.6f));
                g.fillRoundedRectangle (box.translated (0.0f, 1.5f), 4.5f);
                g.setGradientFill (vertical (box, { { 0.0f, Colour (98, 101, 107) }, { 0.12f, Colour (78, 81, 86) },
                                                    { 0.8f, Colour (60, 62, 67) }, { 1.0f, Colour (46, 48, 52) } }));
                g.fillRoundedRectangle (box, 4.5f);
                g.setColour (Colour (22, 23, 25));
                g.drawRoundedRectangle (box.reduced (0.5f), 4.5f, 1.0f);

                const auto centre = box.getCentre();
                g.setColour (ink);
                if (labels[i] != nullptr)
                {
                    g.setFont (labelFont);
                    g.drawText (labels[i], box.withSizeKeepingCentre (box.getWidth() + 20.0f, box.getHeight()).translated (0.0f, 0.3f),
                                juce::Justification::centred, false);
                }
                else
                {
                    drawButtonSymbol (g, symbols[i], centre.x, centre.y);
                }

                if (captions[i] != nullptr)
                {
                    g.setColour (orange);
                    g.setFont (captionFont);
                    g.drawSingleLineText (captions[i], juce::roundToInt (centre.x), juce::roundToInt (box.getY() - 5.5f), juce::Justification::horizontallyCentred);
                }
            }

            // Brackets joining the paired octave and pitch buttons.
            g.setColour (Colour (120, 123, 128));
            for (auto [upper, lower] : { std::pair<size_t, size_t> { 0, 1 }, { 3, 4 } })
            {
                const auto t = picRect (buttonX, buttonY[upper], buttonW, buttonH);
                const auto b = picRect (buttonX, buttonY[lower], buttonW, buttonH);
                const auto x = t.getX() - 9.0f;
                g.strokePath (polyline ({ { x + 4.0f, t.getCentreY() }, { x, t.getCentreY() }, { x, b.getCentreY() }, { x + 4.0f, b.getCentreY() } }),
                              juce::PathStrokeType (1.2f, juce::PathStrokeType::curved));
            }

            // The divider between the control column and the keys.
            const auto panelRight = bedLeft - 4.0f;
            g.setColour (Colour (20, 21, 23));
            g.drawLine (panelRight, bedTop + 6.0f, panelRight, bedBottom - 6.0f, 1.5f);
            g.setColour (Colour (78, 80, 85));
            g.drawLine (panelRight + 1.5f, bedTop + 6.0f, panelRight + 1.5f, bedBottom - 6.0f, 1.0f);

            // Name plates on the front rim.
            const auto rimY = (bedBottom + kbHeight - 3.0f) / 2.0f + 5.0f;
            g.setColour (Colour (196, 198, 202));
            drawTracked (g, "MOX", sansFont ("Liberation Sans", 14.0f, true), 2.5f, bedLeft + 6.0f, rimY, false);
            g.setColour (orange);
            const auto modelWidth = drawTracked (g, "TOVI", sansFont ("DejaVu Sans", 13.0f, true), 4.0f, bedRight - 6.0f, rimY, true);
            g.setColour (Colour (146, 149, 154));
            drawTracked (g, "25-KEY USB MIDI CONTROLLER", sansFont ("DejaVu Sans", 8.5f, false), 1.2f,
                         bedRight - 6.0f - modelWidth - 14.0f, rimY, true);
            g.setColour (Colour (110, 113, 118));
            g.fillRect (Rect::leftTopRightBottom (bedRight - 6.0f - modelWidth - 8.0f, rimY - 9.0f, bedRight - 6.0f - modelWidth - 6.5f, rimY));
        }

        //==============================================================================
        void drawMark (juce::Graphics& g, float cx, float cy, float r)
        {
            const auto ring = Rect (cx - r, cy - r, 2.0f * r, 2.0f * r);
            g.setColour (juce::Colours::black.withAlpha (0.2f));
            g.fillEllipse (ring.translated (0.0f, r * 0.03f).expanded (r * 0.02f));
            g.setGradientFill (vertical ({ 0.0f, 0.0f, 390.0f, 480.0f }, { { 0.0f, Colour (74, 77, 82) }, { 1.0f, Colour (40, 42, 46) } }));
            g.fillEllipse (ring);

            const auto ri = r * 0.9f;
            const auto discBox = Rect (cx - ri, cy - ri, 2.0f * ri, 2.0f * ri);
            g.setGradientFill (vertical (discBox, { { 0.0f, Colour (255, 140, 30) }, { 1.0f, orangeDeep } }));
            g.fillEllipse (discBox);

            // Keys, clipped to the disc.
            {
                juce::Graphics::ScopedSaveState saved (g);
                juce::Path disc;
                disc.addEllipse (discBox);
                g.reduceClipRegion (disc);

                const auto keyTop = cy + ri * 0.12f;
                const auto span = ri * 2.2f;
                const auto x0 = cx - span / 2.0f;
                const auto kw = span / 5.0f;
                const auto gap = ri * 0.035f;
                g.setColour (juce::Colours::white);
                for (int i = 0; i < 5; ++i)
                    g.fillRoundedRectangle (Rect::leftTopRightBottom (x0 + (float) i * kw + gap / 2.0f, keyTop, x0 + (float) (i + 1) * kw - gap / 2.0f, cy + ri * 1.2f),
                                            ri * 0.05f);
                g.setColour (darker);
                const auto bw = kw * 0.56f;
                for (int edge : { 1, 2, 4 })
                {
                    const auto ex = x0 + (float) edge * kw;
                    g.fillRoundedRectangle (Rect::leftTopRightBottom (ex - bw / 2.0f, keyTop - 1.0f, ex + bw / 2.0f, keyTop + ri * 0.5f), ri * 0.035f);
                }
            }

            // The sound wave above the keys.
            std::vector<juce::Point<float>> wave;
            const auto x0 = cx - ri * 0.72f, x1 = cx + ri * 0.72f, base = cy - ri * 0.28f;
            for (int i = 0; i <= 120; ++i)
            {
                const auto t = (float) i / 120.0f;
                const auto envelope = std::pow (juce::jmax (0.0f, std::sin (t * juce::MathConstants<float>::pi)), 1.6f);   // sin (pi) is a little below 0 in float
                wave.push_back ({ x0 + (x1 - x0) * t,
                                  base - std::cos ((t - 0.5f) * 2.5f * juce::MathConstants<float>::twoPi) * ri * 0.27f * envelope });
            }
            g.setColour (juce::Colours::white);
            strokeRound (g, polyline (wave), ri * 0.085f);
        }

        void drawTickDesign (juce::Graphics& g, float w, float h, float stroke, float pad, bool outline)
        {
            const auto tick = polyline ({ { pad, h * 0.54f }, { w * 0.40f, h - pad * 1.1f }, { w - pad, pad * 1.05f } });
            if (outline)
            {
                g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 200));
                strokeRound (g, tick, stroke + 2.4f);
            }
            g.setColour (orange);
            strokeRound (g, tick, stroke);
        }
    }

    //==============================================================================
    void drawBackground (juce::Graphics& g, juce::Rectangle<int> page)
    {
        const auto area = page.toFloat();
        g.setGradientFill (vertical (area, { { 0.0f, Colour (214, 216, 219) }, { 0.18f, Colour (218, 220, 223) },
                                             { 0.32f, Colour (207, 209, 212) }, { 0.45f, Colour (203, 205, 208) },
                                             { 1.0f, Colour (176, 178, 181) } }));
        g.fillRect (page);

        // The brushing: each row carries a few long and short streaks, lighter or darker,
        // the same on every run. Only the rows being painted are drawn.
        const auto clip = g.getClipBounds().getIntersection (page);
        juce::Random random (20240611);
        const auto width = (float) page.getWidth();
        for (int y = page.getY(); y < page.getBottom(); ++y)
        {
            const auto streaks = 3 + random.nextInt (4);
            for (int s = 0; s < streaks; ++s)
            {
                const auto x = random.nextFloat() * width;
                const auto length = width * (0.1f + 0.8f * random.nextFloat() * random.nextFloat());
                const auto light = random.nextBool();
                // Dark streaks are fainter: texts on the metal keep their contrast.
                const auto alpha = light ? 0.015f + 0.035f * random.nextFloat() : 0.01f + 0.02f * random.nextFloat();
                if (y < clip.getY() || y >= clip.getBottom())
                    continue;
                g.setColour ((light ? juce::Colours::white : juce::Colours::black).withAlpha (alpha));
                g.fillRect (Rect ((float) page.getX() + x - length / 2.0f, (float) y, length, 1.0f));
            }
        }
    }

    void drawKeyboard (juce::Graphics& g, juce::Rectangle<float> area)
    {
        juce::Graphics::ScopedSaveState saved (g);
        g.addTransform (fitDesign (kbWidth, kbHeight, area));
        drawKeyboardDesign (g);
    }

    void drawTick (juce::Graphics& g, TickShape shape, juce::Rectangle<float> bounds)
    {
        juce::Graphics::ScopedSaveState saved (g);
        switch (shape)
        {
            case TickShape::whiteKey:
                g.addTransform (fitDesign (50.0f, 50.0f, bounds));
                drawTickDesign (g, 50.0f, 50.0f, 7.5f, 9.0f, true);
                break;
            case TickShape::blackKey:
                g.addTransform (fitDesign (18.0f, 18.0f, bounds));
                drawTickDesign (g, 18.0f, 18.0f, 3.2f, 3.0f, false);
                break;
            case TickShape::button:
                g.addTransform (fitDesign (23.0f, 15.0f, bounds));
                g.setColour (Colour (214, 215, 217));
                g.fillRect (Rect (23.0f, 15.0f));
                drawTickDesign (g, 23.0f, 15.0f, 2.6f, 3.2f, false);
                break;
        }
    }

    void drawTabIcon (juce::Graphics& g, int tab, juce::Rectangle<float> bounds)
    {
        juce::Graphics::ScopedSaveState saved (g);
        g.addTransform (fitDesign (40.0f, 40.0f, bounds));
        const auto paper = Colour (250, 250, 250);

        switch (tab)
        {
            case 0:     // the Tovi: a small keyboard
            {
                g.setColour (dark);
                g.fillRoundedRectangle (Rect::leftTopRightBottom (2.0f, 9.0f, 38.0f, 32.0f), 3.5f);
                g.setColour (orange);
                g.fillRect (Rect::leftTopRightBottom (4.5f, 11.5f, 35.5f, 13.2f));
                const float x0 = 4.5f, x1 = 35.5f, top = 14.8f, bottom = 29.5f, kw = (x1 - x0) / 7.0f;
                g.setColour (paper);
                for (int i = 0; i < 7; ++i)
                    g.fillRoundedRectangle (Rect::leftTopRightBottom (x0 + (float) i * kw + 0.5f, top, x0 + (float) (i + 1) * kw - 0.5f, bottom), 0.9f);
                g.setColour (darker);
                for (int e : { 1, 2, 4, 5, 6 })
                {
                    const auto ex = x0 + (float) e * kw;
                    g.fillRect (Rect::leftTopRightBottom (ex - kw * 0.3f, top, ex + kw * 0.3f, top + 8.6f));
                }
                break;
            }
            case 1:     // velocity curves: a curve on a grid
            {
                const auto frame = Rect::leftTopRightBottom (4.0f, 4.0f, 36.0f, 36.0f);
                g.setColour (paper);
                g.fillRoundedRectangle (frame, 3.0f);
                g.setColour (Colour (196, 198, 202));
                for (float f : { 1.0f / 3.0f, 2.0f / 3.0f })
                {
                    const auto p = 4.0f + 32.0f * f;
                    g.fillRect (Rect (p - 0.5f, 6.0f, 1.0f, 28.0f));
                    g.fillRect (Rect (6.0f, p - 0.5f, 28.0f, 1.0f));
                }
                g.setColour (dark);
                g.drawRoundedRectangle (frame.reduced (1.2f), 2.4f, 2.4f);
                std::vector<juce::Point<float>> curve;
                for (int i = 0; i <= 40; ++i)
                {
                    const auto t = (float) i / 40.0f;
                    curve.push_back ({ 8.0f + 24.0f * t, 32.0f - 24.0f * std::pow (t, 2.2f) });
                }
                g.setColour (orange);
                strokeRound (g, polyline (curve), 3.2f);
                break;
            }
            case 2:     // assignments: a MIDI socket
            {
                const float cx = 20.0f, cy = 20.5f, r = 17.0f, ri = 13.2f;
                g.setColour (dark);
                g.fillEllipse (cx - r, cy - r, 2.0f * r, 2.0f * r);
                g.setColour (Colour (28, 29, 32));
                g.fillEllipse (cx - ri, cy - ri, 2.0f * ri, 2.0f * ri);
                g.setColour (dark);
                g.fillRoundedRectangle (Rect::leftTopRightBottom (cx - 2.6f, cy - r - 0.5f, cx + 2.6f, cy - ri + 2.5f), 0.8f);
                g.setColour (orange);
                const float pin = 2.3f;
                for (int degrees : { 180, 225, 270, 315, 360 })
                {
                    const auto a = juce::degreesToRadians ((float) degrees);
                    const auto px = cx + std::cos (a) * 8.6f, py = cy - 2.5f + std::abs (std::sin (a)) * 8.6f;
                    g.fillEllipse (px - pin, py - pin, 2.0f * pin, 2.0f * pin);
                }
                break;
            }
            case 3:     // sensitivity: a gauge
            {
                const float cx = 20.0f, cy = 26.0f, r = 17.0f, ri = 13.0f;
                juce::Path dome;
                dome.addPieSegment (cx - r, cy - r, 2.0f * r, 2.0f * r, -juce::MathConstants<float>::halfPi, juce::MathConstants<float>::halfPi, 0.0f);
                g.setColour (dark);
                g.fillPath (dome);
                g.fillRoundedRectangle (Rect::leftTopRightBottom (cx - r, cy - 0.5f, cx + r, cy + 6.0f), 2.0f);

                // Scale arcs, angles as the clock runs from twelve: grey, then the upper range in orange.
                const auto arc = [&] (float fromDegrees, float toDegrees, Colour colour)
                {
                    juce::Path p;
                    p.addCentredArc (cx, cy, ri - 1.5f, ri - 1.5f, 0.0f, juce::degreesToRadians (fromDegrees + 90.0f),
                                     juce::degreesToRadians (toDegrees + 90.0f), true);
                    g.setColour (colour);
                    g.strokePath (p, juce::PathStrokeType (3.0f));
                };
                arc (185.0f, 290.0f, Colour (200, 202, 206));
                arc (294.0f, 355.0f, orange);

                const auto a = juce::degreesToRadians (-40.0f);
                g.setColour (paper);
                g.drawLine (cx, cy, cx + std::cos (a) * 11.0f, cy + std::sin (a) * 11.0f, 2.4f);
                g.setColour (orange);
                g.fillEllipse (cx - 2.8f, cy - 2.8f, 5.6f, 5.6f);
                break;
            }
            case 4:     // timings: a stopwatch
            {
                const float cx = 20.0f, cy = 22.5f, r = 15.0f, ri = 12.0f;
                g.setColour (dark);
                g.fillRoundedRectangle (Rect::leftTopRightBottom (cx - 3.5f, 1.5f, cx + 3.5f, 5.0f), 1.0f);
                g.fillRect (Rect::leftTopRightBottom (cx - 1.4f, 4.0f, cx + 1.4f, 8.0f));
                const auto a = juce::degreesToRadians (-45.0f);
                g.drawLine (cx + std::cos (a) * r * 0.8f, cy + std::sin (a) * r * 0.8f, cx + std::cos (a) * (r + 1.0f), cy + std::sin (a) * (r + 1.0f), 3.0f);
                g.fillEllipse (cx - r, cy - r, 2.0f * r, 2.0f * r);
                g.setColour (paper);
                g.fillEllipse (cx - ri, cy - ri, 2.0f * ri, 2.0f * ri);
                g.setColour (Colour (120, 122, 126));
                for (int i = 0; i < 12; ++i)
                {
                    const auto angle = juce::degreesToRadians ((float) i * 30.0f);
                    const auto r0 = (i % 3) != 0 ? 9.2f : 8.0f;
                    g.drawLine (cx + std::sin (angle) * r0, cy - std::cos (angle) * r0, cx + std::sin (angle) * 10.6f, cy - std::cos (angle) * 10.6f, 1.2f);
                }
                juce::Path sweep;
                sweep.addPieSegment (cx - 10.0f, cy - 10.0f, 20.0f, 20.0f, 0.0f, juce::degreesToRadians (100.0f), 0.0f);
                g.setColour (Colour (255, 212, 172));
                g.fillPath (sweep);
                const auto hand = juce::degreesToRadians (100.0f);
                g.setColour (orange);
                g.drawLine (cx, cy, cx + std::sin (hand) * 10.0f, cy - std::cos (hand) * 10.0f, 2.4f);
                g.setColour (dark);
                g.fillEllipse (cx - 2.0f, cy - 2.0f, 4.0f, 4.0f);
                break;
            }
            default:
                break;
        }
    }

    void drawTransposeArrows (juce::Graphics& g, juce::Rectangle<float> bounds)
    {
        // Designed 56 wide; each arrow points at its button's centre (OCT+, OCT-, SUSTAIN),
        // whose page y is the arrows' top plus the offsets below.
        const auto s = bounds.getWidth() / 56.0f;
        g.setColour (orange);
        for (float offset : { 12.0f, 47.0f, 247.0f })
        {
            const auto y = bounds.getY() + offset;
            const auto half = 10.0f * s, shaft = 3.6f * s;
            const auto tip = bounds.getX() + 53.0f * s, head = tip - 20.0f * s;
            g.fillRoundedRectangle (Rect::leftTopRightBottom (bounds.getX() + 4.0f * s, y - shaft, head + 2.0f * s, y + shaft), shaft);
            juce::Path arrowHead;
            arrowHead.addTriangle (head, y - half, tip, y, head, y + half);
            g.fillPath (arrowHead);
        }
    }

    void drawCurveGraph (juce::Graphics& g, juce::Rectangle<float> square)
    {
        juce::Graphics::ScopedSaveState saved (g);
        constexpr float size = 528.0f, border = 3.0f, inner = size - 2.0f * border;
        g.addTransform (fitDesign (size, size, square));
        g.setColour (juce::Colours::white);
        g.fillRect (Rect (size, size));

        const auto line = [&] (float p, Colour colour)
        {
            g.setColour (colour);
            g.fillRect (Rect (p, border, 1.0f, inner));
            g.fillRect (Rect (border, p, inner, 1.0f));
        };
        for (int i = 1; i < 32; ++i)
            if (i % 4 != 0)
                line (border + std::round (inner * (float) i / 32.0f), Colour (243, 244, 246));
        for (int i = 1; i < 8; ++i)
            line (border + std::round (inner * (float) i / 8.0f), i != 4 ? Colour (226, 228, 232) : Colour (210, 213, 218));

        g.setColour (orange);
        g.drawRect (Rect (size, size), border);
    }

    void drawOnOffBar (juce::Graphics& g, juce::Rectangle<float> bounds)
    {
        juce::Graphics::ScopedSaveState saved (g);
        constexpr float w = 620.0f, h = 58.0f, cy = h / 2.0f, handle = 46.0f;
        g.addTransform (fitDesign (w, h, bounds));
        const auto x1 = w - 3.0f, x0 = x1 - handle;

        g.setColour (juce::Colours::black.withAlpha (0.5f));
        g.fillRect (Rect::leftTopRightBottom (0.0f, cy - 1.5f, x0 + 2.0f, cy + 1.5f));

        const auto box = Rect::leftTopRightBottom (x0, cy - handle / 2.0f, x1, cy + handle / 2.0f);
        g.setColour (juce::Colours::black.withAlpha (0.25f));
        g.fillRoundedRectangle (box.translated (0.0f, 1.5f).expanded (0.5f), 6.5f);
        g.setGradientFill (vertical (box, { { 0.0f, Colour (46, 47, 50) }, { 1.0f, Colour (8, 8, 9) } }));
        g.fillRoundedRectangle (box, 6.0f);
        g.setColour (juce::Colours::black);
        g.drawRoundedRectangle (box.reduced (0.5f), 6.0f, 1.0f);

        const auto cx = box.getCentreX();
        constexpr float a = 11.0f, hh = 8.0f;
        juce::Path arrows;
        arrows.addTriangle (cx - a, cy - 5.0f, cx + a, cy - 5.0f, cx, cy - 5.0f - 2.0f * hh);
        arrows.addTriangle (cx - a, cy + 5.0f, cx + a, cy + 5.0f, cx, cy + 5.0f + 2.0f * hh);
        g.setColour (Colour (240, 240, 240));
        g.fillPath (arrows);
    }

    void drawLogo (juce::Graphics& g, juce::Rectangle<float> bounds)
    {
        juce::Graphics::ScopedSaveState saved (g);
        constexpr float w = 185.0f, h = 69.0f, cap = 44.5f, track = 7.0f, stroke = 10.5f, dot = 5.0f;
        g.addTransform (fitDesign (w, h, bounds));

        const auto font = sansFont ("Liberation Sans", 62.0f, true);
        const auto base = h / 2.0f + cap / 2.0f;
        const auto mWidth = font.getStringWidthFloat ("M"), xWidth = font.getStringWidthFloat ("X");
        auto x = (w - (mWidth + cap + xWidth + 2.0f * track)) / 2.0f;

        g.setColour (dark);
        g.setFont (font);
        g.drawSingleLineText ("M", juce::roundToInt (x), juce::roundToInt (base));
        x += mWidth + track;

        const auto ring = Rect (x, base - cap, cap, cap);
        juce::Path o;
        o.addEllipse (ring);
        o.addEllipse (ring.reduced (stroke));
        o.setUsingNonZeroWinding (false);
        g.setColour (orange);
        g.fillPath (o);
        g.setColour (dark);
        g.fillEllipse (ring.withSizeKeepingCentre (2.0f * dot, 2.0f * dot));
        x += cap + track;

        g.drawSingleLineText ("X", juce::roundToInt (x), juce::roundToInt (base));
    }

    void drawEmblem (juce::Graphics& g, juce::Rectangle<float> bounds)
    {
        juce::Graphics::ScopedSaveState saved (g);
        constexpr float w = 390.0f, h = 480.0f, cx = w / 2.0f;
        g.addTransform (fitDesign (w, h, bounds));
        drawMark (g, cx, 172.0f, 150.0f);

        g.setColour (dark);
        const auto font = sansFont ("Liberation Sans", 104.0f, true);
        float total = 0.0f;
        for (auto c : juce::String ("TOVI"))
            total += font.getStringWidthFloat (juce::String::charToString (c));
        total += 3.0f * 16.0f;
        drawTracked (g, "TOVI", font, 16.0f, cx - total / 2.0f, 428.0f, false);

        g.setColour (orange);
        g.fillRoundedRectangle (Rect::leftTopRightBottom (cx - 46.0f, 446.0f, cx + 46.0f, 453.0f), 3.5f);
    }
}
