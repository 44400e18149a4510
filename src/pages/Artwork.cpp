/*
 * Draws the editor's artwork with JUCE paths, fills and gradients. Most public functions save the
 * graphics state, add the transform fitDesign makes from a fixed design size to the bounds given,
 * and draw in those design units, so the numbers below are design coordinates; the saved state
 * undoes the transform and any clip on return. drawBackground and drawTransposeArrows instead draw
 * straight in the caller's coordinates. drawMark and drawTickDesign are shared pieces: the emblem
 * draws the mark, and each tick shape draws the tick design. Colours, gradients, polylines and
 * round strokes come from the shapes namespace.
 */
#include "pages/Artwork.h"
#include "pages/ArtworkShapes.h"

#include <array>
#include <cmath>

namespace tovi::artwork
{
    namespace
    {
        using namespace shapes;
        using juce::Colour;
        using Rect = juce::Rectangle<float>;

        //==============================================================================
        void drawMark (juce::Graphics& g, float cx, float cy, float r)
        {
            // The mark is built up as a soft shadow, a dark ring, then an orange disc at 0.9 of
            // the radius; the shadow is the ring moved down and widened by a few hundredths of r.
            const auto ring = Rect (cx - r, cy - r, 2.0f * r, 2.0f * r);
            g.setColour (juce::Colours::black.withAlpha (0.2f));
            g.fillEllipse (ring.translated (0.0f, r * 0.03f).expanded (r * 0.02f));
            // The ring's gradient spans the emblem's whole 390 × 480 design box rather than the
            // ring itself, so its shade depends on where the mark sits in that box.
            g.setGradientFill (vertical ({ 0.0f, 0.0f, 390.0f, 480.0f }, { { 0.0f, Colour (74, 77, 82) }, { 1.0f, Colour (40, 42, 46) } }));
            g.fillEllipse (ring);

            const auto ri = r * 0.9f;
            const auto discBox = Rect (cx - ri, cy - ri, 2.0f * ri, 2.0f * ri);
            g.setGradientFill (vertical (discBox, { { 0.0f, Colour (255, 140, 30) }, { 1.0f, orangeDeep } }));
            g.fillEllipse (discBox);

            // Keys, clipped to the disc.
            {
                // The saved state drops the disc clip again once the keys are drawn, so the wave
                // drawn over them is not cut by it.
                juce::Graphics::ScopedSaveState saved (g);
                juce::Path disc;
                disc.addEllipse (discBox);
                g.reduceClipRegion (disc);

                // The five white keys start just below the centre and run past the disc's bottom,
                // and their row is 2.2 ri wide, wider than the disc, so the clip cuts the outer
                // keys and the key bottoms to the disc's curve.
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
                // Black keys sit on the edges after the first, second and fourth white keys, the
                // pattern from C to G; they start one unit above the white keys so no sliver shows
                // between them.
                for (int edge : { 1, 2, 4 })
                {
                    const auto ex = x0 + (float) edge * kw;
                    g.fillRoundedRectangle (Rect::leftTopRightBottom (ex - bw / 2.0f, keyTop - 1.0f, ex + bw / 2.0f, keyTop + ri * 0.5f), ri * 0.035f);
                }
            }

            // The sound wave above the keys.
            std::vector<juce::Point<float>> wave;
            const auto x0 = cx - ri * 0.72f, x1 = cx + ri * 0.72f, base = cy - ri * 0.28f;
            // The wave is 121 points across 1.44 ri. The cosine makes 2.5 cycles with a crest in
            // the middle: t = 0.5 gives cos 0 = 1 and y = base - 0.27 ri. At t = 0.3 the cosine is
            // -1, a trough below the base, scaled by the envelope there; the envelope, a sine
            // raised to 1.6, takes the swing to nothing at both ends.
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
            // The tick starts on the left at 54 % of the height, drops to near the bottom at 40 %
            // of the width and rises to the top right; pad keeps it off the edges.
            const auto tick = polyline ({ { pad, h * 0.54f }, { w * 0.40f, h - pad * 1.1f }, { w - pad, pad * 1.05f } });
            // The white-key tick gets a wider, partly transparent white stroke behind it, so the
            // orange has a white edge against the key it sits on.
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
        // Five gradient stops take the grey from light at the top to darker at the bottom.
        const auto area = page.toFloat();
        g.setGradientFill (vertical (area, { { 0.0f, Colour (214, 216, 219) }, { 0.18f, Colour (218, 220, 223) },
                                             { 0.32f, Colour (207, 209, 212) }, { 0.45f, Colour (203, 205, 208) },
                                             { 1.0f, Colour (176, 178, 181) } }));
        g.fillRect (page);

        // The brushing: each row carries a few long and short streaks, lighter or darker,
        // the same on every run. Only the rows being painted are drawn.
        const auto clip = g.getClipBounds().getIntersection (page);
        // The fixed seed gives every run the same sequence of numbers, so the same streaks.
        juce::Random random (20240611);
        const auto width = (float) page.getWidth();
        for (int y = page.getY(); y < page.getBottom(); ++y)
        {
            // Each row gets three to six streaks. x is a streak's centre, and its length lies
            // between 0.1 and 0.9 of the width and leans to short, because it uses the product of
            // two uniform numbers.
            const auto streaks = 3 + random.nextInt (4);
            for (int s = 0; s < streaks; ++s)
            {
                const auto x = random.nextFloat() * width;
                const auto length = width * (0.1f + 0.8f * random.nextFloat() * random.nextFloat());
                const auto light = random.nextBool();
                // Dark streaks are fainter: texts on the metal keep their contrast.
                const auto alpha = light ? 0.015f + 0.035f * random.nextFloat() : 0.01f + 0.02f * random.nextFloat();
                // All of a row's random numbers are drawn before this test, so each row gets the
                // same streaks whatever part of the page is repainted; skipping the draws for rows
                // outside the clip would shift the streaks of every later row.
                if (y < clip.getY() || y >= clip.getBottom())
                    continue;
                g.setColour ((light ? juce::Colours::white : juce::Colours::black).withAlpha (alpha));
                // Each streak is one pixel high and centred on x.
                g.fillRect (Rect ((float) page.getX() + x - length / 2.0f, (float) y, length, 1.0f));
            }
        }
    }

    void drawTick (juce::Graphics& g, TickShape shape, juce::Rectangle<float> bounds)
    {
        // Each shape has its own design box: 50 square for a white key, 18 square for a black key,
        // 23 × 15 for a button, with stroke and padding sized to suit.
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
                // The button tick first fills its whole box in light grey, covering whatever lies
                // under the selector.
                g.setColour (Colour (214, 215, 217));
                g.fillRect (Rect (23.0f, 15.0f));
                drawTickDesign (g, 23.0f, 15.0f, 2.6f, 3.2f, false);
                break;
        }
    }

    void drawTabIcon (juce::Graphics& g, int tab, juce::Rectangle<float> bounds)
    {
        juce::Graphics::ScopedSaveState saved (g);
        // Every icon is drawn in a 40 × 40 design box; a tab number outside 0 to 4 draws nothing.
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
                // Seven white keys fill 31 units, each inset 0.5 from its neighbours; the black
                // keys at edges 1, 2, 4, 5 and 6 follow an octave from C, with none after the
                // third or seventh key.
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
                // Grid lines sit at a third and two thirds of the 32-unit frame, at about 14.7 and
                // 25.3.
                for (float f : { 1.0f / 3.0f, 2.0f / 3.0f })
                {
                    const auto p = 4.0f + 32.0f * f;
                    g.fillRect (Rect (p - 0.5f, 6.0f, 1.0f, 28.0f));
                    g.fillRect (Rect (6.0f, p - 0.5f, 28.0f, 1.0f));
                }
                g.setColour (dark);
                g.drawRoundedRectangle (frame.reduced (1.2f), 2.4f, 2.4f);
                std::vector<juce::Point<float>> curve;
                // 41 points of y = t^2.2, flipped so the curve rises from (8, 32) at the bottom
                // left to (32, 8) at the top right, flat at first and steep at the end.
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
                // A notch across the socket's top, from the outer rim into the dark inside.
                g.fillRoundedRectangle (Rect::leftTopRightBottom (cx - 2.6f, cy - r - 0.5f, cx + 2.6f, cy - ri + 2.5f), 0.8f);
                g.setColour (orange);
                const float pin = 2.3f;
                // Five pins on a half circle of radius 8.6 around a point 2.5 above the centre:
                // the cosine spreads them from -8.6 to 8.6 across, and the absolute sine puts 180
                // and 360 level with that point and 270 lowest, 8.6 below it.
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
                // A pie from -90° to 90° in JUCE's angles, which run clockwise from twelve, is the
                // upper half disc; the rounded bar beneath it is the gauge's base.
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
                // With the 90° shift, 185 lands just past nine o'clock and 355 just short of
                // three, so the grey and orange arcs together sweep the dome's top from left to
                // right with a small gap between them.
                arc (185.0f, 290.0f, Colour (200, 202, 206));
                arc (294.0f, 355.0f, orange);

                // With y growing downward, the needle at -40° points up and to the right, into the
                // orange range.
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
                // The side button at -45° is drawn before the case, so the case covers its inner
                // part and only the stub outside the rim shows.
                g.drawLine (cx + std::cos (a) * r * 0.8f, cy + std::sin (a) * r * 0.8f, cx + std::cos (a) * (r + 1.0f), cy + std::sin (a) * (r + 1.0f), 3.0f);
                g.fillEllipse (cx - r, cy - r, 2.0f * r, 2.0f * r);
                g.setColour (paper);
                g.fillEllipse (cx - ri, cy - ri, 2.0f * ri, 2.0f * ri);
                g.setColour (Colour (120, 122, 126));
                // Twelve ticks at 30° steps; the four at multiples of 90° start further in, at 8.0
                // rather than 9.2, so they are longer.
                for (int i = 0; i < 12; ++i)
                {
                    const auto angle = juce::degreesToRadians ((float) i * 30.0f);
                    const auto r0 = (i % 3) != 0 ? 9.2f : 8.0f;
                    g.drawLine (cx + std::sin (angle) * r0, cy - std::cos (angle) * r0, cx + std::sin (angle) * 10.6f, cy - std::cos (angle) * 10.6f, 1.2f);
                }
                juce::Path sweep;
                // The pale sweep and the hand both end at 100°: addPieSegment measures clockwise
                // from twelve, and sine for x with minus cosine for y measures the hand the same
                // way.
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
            // The shaft runs 2s into the head so the two join without a seam, and its corner
            // radius equals its half height, which rounds the left end.
            g.fillRoundedRectangle (Rect::leftTopRightBottom (bounds.getX() + 4.0f * s, y - shaft, head + 2.0f * s, y + shaft), shaft);
            juce::Path arrowHead;
            arrowHead.addTriangle (head, y - half, tip, y, head, y + half);
            g.fillPath (arrowHead);
        }
    }

    void drawCurveGraph (juce::Graphics& g, juce::Rectangle<float> square)
    {
        juce::Graphics::ScopedSaveState saved (g);
        // The 528 square has a 3-unit orange border, leaving 522 inside for the grid.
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
        // The fine lines at 32nds of the inner square skip every fourth, where the 8ths lines
        // fall, and the middle 8th line is darker. Positions are rounded to whole units so that
        // under a 1:1 transform each 1-unit line covers one pixel: the first 8th sits at 3 +
        // round(65.25) = 68.
        for (int i = 1; i < 32; ++i)
            if (i % 4 != 0)
                line (border + std::round (inner * (float) i / 32.0f), Colour (243, 244, 246));
        for (int i = 1; i < 8; ++i)
            line (border + std::round (inner * (float) i / 8.0f), i != 4 ? Colour (226, 228, 232) : Colour (210, 213, 218));

        g.setColour (orange);
        // The frame is drawn last, over the ends of the grid lines.
        g.drawRect (Rect (size, size), border);
    }

    void drawOnOffBar (juce::Graphics& g, juce::Rectangle<float> bounds)
    {
        juce::Graphics::ScopedSaveState saved (g);
        constexpr float w = 620.0f, h = 58.0f, cy = h / 2.0f, handle = 46.0f;
        g.addTransform (fitDesign (w, h, bounds));
        // The handle is a 46-unit square 3 units from the right end; the bar line runs from the
        // left end to 2 units under the handle, so no gap shows between them.
        const auto x1 = w - 3.0f, x0 = x1 - handle;

        g.setColour (juce::Colours::black.withAlpha (0.5f));
        g.fillRect (Rect::leftTopRightBottom (0.0f, cy - 1.5f, x0 + 2.0f, cy + 1.5f));

        const auto box = Rect::leftTopRightBottom (x0, cy - handle / 2.0f, x1, cy + handle / 2.0f);
        g.setColour (juce::Colours::black.withAlpha (0.25f));
        // The shadow is the handle moved down 1.5 and grown by 0.5, drawn first so only its lower
        // edge shows below the handle.
        g.fillRoundedRectangle (box.translated (0.0f, 1.5f).expanded (0.5f), 6.5f);
        g.setGradientFill (vertical (box, { { 0.0f, Colour (46, 47, 50) }, { 1.0f, Colour (8, 8, 9) } }));
        g.fillRoundedRectangle (box, 6.0f);
        g.setColour (juce::Colours::black);
        g.drawRoundedRectangle (box.reduced (0.5f), 6.0f, 1.0f);

        const auto cx = box.getCentreX();
        constexpr float a = 11.0f, hh = 8.0f;
        juce::Path arrows;
        // Two triangles 22 wide and 16 tall point up and down, each starting 5 units from the
        // handle's centre.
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
        // The ring is cap units tall and the baseline lies half of cap below the middle, so the
        // ring is centred vertically in the 69-unit box and the letters stand on its lower edge.
        const auto base = h / 2.0f + cap / 2.0f;
        const auto mWidth = font.getStringWidthFloat ("M"), xWidth = font.getStringWidthFloat ("X");
        // The M, the ring and the X, with two gaps of track between them, are centred across the
        // 185 units.
        auto x = (w - (mWidth + cap + xWidth + 2.0f * track)) / 2.0f;

        g.setColour (dark);
        g.setFont (font);
        g.drawSingleLineText ("M", juce::roundToInt (x), juce::roundToInt (base));
        x += mWidth + track;

        const auto ring = Rect (x, base - cap, cap, cap);
        juce::Path o;
        o.addEllipse (ring);
        o.addEllipse (ring.reduced (stroke));
        // Even-odd filling turns the inner ellipse into a hole, leaving a ring 10.5 units wide.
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
        // The mark is centred at y 172 with radius 150 in the 390 × 480 box, the same box
        // drawMark's ring gradient spans.
        drawMark (g, cx, 172.0f, 150.0f);

        g.setColour (dark);
        const auto font = sansFont ("Liberation Sans", 104.0f, true);
        // The letters' widths plus three gaps of 16 between the four letters give the tracked
        // word's width, which centres it on cx.
        float total = 0.0f;
        for (auto c : juce::String ("TOVI"))
            total += font.getStringWidthFloat (juce::String::charToString (c));
        total += 3.0f * 16.0f;
        drawTracked (g, "TOVI", font, 16.0f, cx - total / 2.0f, 428.0f, false);

        g.setColour (orange);
        // A 92-unit orange bar lies under the word, from 446 to 453, below the 428 baseline.
        g.fillRoundedRectangle (Rect::leftTopRightBottom (cx - 46.0f, 446.0f, cx + 46.0f, 453.0f), 3.5f);
    }
}
