/*
 * Paints a picture of a small keyboard controller: a charcoal body, a recessed key bed with
 * fifteen white keys and ten black keys, a column of six buttons with captions and brackets, and
 * name plates along the front rim. Everything is drawn in a fixed 1200 x 420 design space.
 * drawKeyboard maps that space into the caller's area with fitDesign and then calls
 * drawKeyboardDesign. Key and button positions are given in page coordinates. picX, picY and
 * picRect convert them into design coordinates by undoing the fit of the design into the page
 * rectangle. Paint order decides what overlaps: body, bed, white keys, the back panel shadow,
 * black keys, buttons, then the divider and text.
 */
#include "pages/Artwork.h"
#include "pages/ArtworkShapes.h"

#include <array>

// The Tovi's picture on the sensitivity and assignments pages.
namespace tovi::artwork
{
    namespace
    {
        using namespace shapes;
        using juce::Colour;
        using Rect = juce::Rectangle<float>;

        //==============================================================================
        // The keyboard is designed in a 1200 x 420 box that the pages fit into the page
        // rectangle (51, 246, 862, 296); the controls' rectangles below are page coordinates.
        constexpr float kbWidth = 1200.0f, kbHeight = 420.0f;
        constexpr float fitX = 51.0f, fitY = 246.0f, fitW = 862.0f, fitH = 296.0f;
        // The scale is uniform and set by the tighter axis: min (862 / 1200, 296 / 420) = min
        // (0.718, 0.705), so about 0.705, and the height fills the page rectangle exactly.
        const float kbScale = juce::jmin (fitW / kbWidth, fitH / kbHeight);
        // Centres the scaled design horizontally: 51 + (862 - 845.7) / 2 gives about 59.1.
        // Vertically there is no slack, so kbY0 is 246.
        const float kbX0 = fitX + (fitW - kbWidth * kbScale) / 2.0f;
        const float kbY0 = fitY + (fitH - kbHeight * kbScale) / 2.0f;

        // Inverse of the fit above, turning a page coordinate into a design one: picX (130) is
        // (130 - 59.1) / 0.705, about 100.5.
        float picX (float pageX)    { return (pageX - kbX0) / kbScale; }
        float picY (float pageY)    { return (pageY - kbY0) / kbScale; }
        Rect picRect (float x, float y, float w, float h)
        {
            // Converts both corners, so the width and height come out divided by kbScale.
            return Rect::leftTopRightBottom (picX (x), picY (y), picX (x + w), picY (y + h));
        }

        // Page x of the left edges of the first 14 white key fronts, each whiteFrontW wide. The
        // fifteenth key uses topCX and topCW instead.
        constexpr std::array<float, 14> whiteKeyX { 130, 183, 234, 285, 336, 388, 440, 491, 542, 594, 645, 696, 747, 799 };
        constexpr float whiteFrontW = 40, topCX = 850, topCW = 40;
        constexpr std::array<float, 10> blackKeyX { 162, 223, 314, 372, 431, 521, 582, 673, 732, 790 };
        constexpr float blackY = 257, blackW = 20, blackH = 159;
        // All six buttons share one x and one size; buttonY gives each button's top in page
        // coordinates.
        constexpr float buttonX = 79, buttonW = 32, buttonH = 14;
        constexpr std::array<float, 6> buttonY { 264, 299, 354, 409, 444, 499 };    // OCT+, OCT-, MOD, pitch up, pitch down, SUSTAIN
        // Top and bottom of the white keys in page coordinates, converted with picY when drawing.
        constexpr float keyTopPageY = 255.5f, keyBottomPageY = 519.5f;

        // Page x of the 16 edges between the 15 white keys: midway across each gap between
        // their rectangles, half a mean gap outside the first and the last.
        std::array<float, 16> whiteKeyEdges()
        {
            // The loop fills the 14 keys of whiteKeyX, and the fifteenth is set after it.
            std::array<float, 15> lefts {}, rights {};
            for (size_t i = 0; i < whiteKeyX.size(); ++i)
            {
                lefts[i] = whiteKeyX[i];
                rights[i] = whiteKeyX[i] + whiteFrontW;
            }
            lefts[14] = topCX;
            rights[14] = topCX + topCW;

            // The 14 gaps sum to 850 - 130 - 14 * 40 = 160, so the mean gap is about 11.43 page
            // units.
            float gaps = 0.0f;
            for (size_t i = 0; i < 14; ++i)
                gaps += lefts[i + 1] - rights[i];
            const auto meanGap = gaps / 14.0f;

            std::array<float, 16> edges {};
            // With that mean, edges[0] is 130 - 5.71, about 124.3; edges[1] is (170 + 183) / 2 =
            // 176.5; and edges[15] is 890 + 5.71, about 895.7.
            edges[0] = lefts[0] - meanGap / 2.0f;
            for (size_t i = 0; i < 14; ++i)
                edges[i + 1] = (rights[i] + lefts[i + 1]) / 2.0f;
            edges[15] = rights[14] + meanGap / 2.0f;
            return edges;
        }

        void drawButtonSymbol (juce::Graphics& g, int kind, float cx, float cy)
        {
            // Traces 41 points over one period, 22 units wide and 4.2 high. y subtracts the sine
            // because screen y grows downward, so the first half bulges upward.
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

            // Kind 1 keeps s at 1, which puts the base 3.5 below the centre and the apex 4.5
            // above: an upward arrow. Any other kind flips it to point down.
            const auto s = kind == 1 ? 1.0f : -1.0f;     // pitch up, pitch down
            juce::Path p;
            p.addTriangle (cx - 6.0f, cy + 3.5f * s, cx + 6.0f, cy + 3.5f * s, cx, cy - 4.5f * s);
            g.fillPath (p);
        }

        void drawKeyboardDesign (juce::Graphics& g)
        {
            // The edges are computed in page space and converted once, so each white key sits
            // between neighbouring converted edges.
            const auto pageEdges = whiteKeyEdges();
            std::array<float, 16> edges {};
            for (size_t i = 0; i < edges.size(); ++i)
                edges[i] = picX (pageEdges[i]);

            const auto keyTop = picY (keyTopPageY), keyBottom = picY (keyBottomPageY);
            // The bed reaches 3 units past the outer key edges and 4 above and below the keys,
            // framing them.
            const auto bedLeft = edges.front() - 3.0f, bedRight = edges.back() + 3.0f;
            const auto bedTop = keyTop - 4.0f, bedBottom = keyBottom + 4.0f;

            // Body: a dark charcoal shell with a soft bevel.
            const auto body = Rect::leftTopRightBottom (2.0f, 2.0f, kbWidth - 2.0f, kbHeight - 3.0f);
            // Two offset translucent copies are painted first and act as a drop shadow; the body
            // is then painted over them.
            g.setColour (juce::Colours::black.withAlpha (0.25f));
            g.fillRoundedRectangle (body.translated (0.0f, 2.5f).expanded (1.0f), 23.0f);
            g.setColour (juce::Colours::black.withAlpha (0.3f));
            g.fillRoundedRectangle (body.translated (0.0f, 1.5f), 22.0f);
            // The gradient spans the full design box, so its stops are fractions of 420 and the
            // light band covers only the top 4 percent.
            g.setGradientFill (vertical ({ 0.0f, 0.0f, kbWidth, kbHeight }, { { 0.0f, Colour (64, 66, 71) }, { 0.04f, Colour (50, 52, 56) },
                                                                               { 0.6f, Colour (40, 42, 46) }, { 1.0f, Colour (30, 31, 34) } }));
            g.fillRoundedRectangle (body, 22.0f);
            g.setColour (Colour (20, 21, 23));
            g.drawRoundedRectangle (body, 22.0f, 1.5f);
            // An inner highlight 1.5 inside the outline forms the bevel. The radius shrinks by the
            // same 1.5 so the corners stay concentric.
            g.setColour (Colour (92, 95, 100).withAlpha ((juce::uint8) 120));
            g.drawRoundedRectangle (body.reduced (1.5f).withTrimmedBottom (0.5f), 20.5f, 1.0f);

            // Key bed: the black recess the keys sit in.
            g.setColour (Colour (10, 10, 11));
            g.fillRoundedRectangle (Rect::leftTopRightBottom (bedLeft, bedTop, bedRight, bedBottom), 4.0f);
            g.setColour (Colour (90, 93, 98).withAlpha ((juce::uint8) 200));
            // A light line just below the bed's bottom edge, inset 3 at each end, marks the rim.
            g.drawLine (bedLeft + 3.0f, bedBottom + 0.5f, bedRight - 3.0f, bedBottom + 0.5f, 1.0f);

            // White keys.
            const auto lip = 10.0f / (keyBottom - keyTop);
            for (size_t i = 0; i < 15; ++i)
            {
                // Insetting each side by 1 leaves a 2-unit strip of dark bed between neighbouring
                // keys.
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
                // A highlight 9.5 above the key bottom marks the top of the front lip.
                g.drawLine (key.getX() + 1.0f, key.getBottom() - 9.5f, key.getRight() - 1.0f, key.getBottom() - 9.5f, 1.0f);
            }

            // The back panel's shadow falling onto the keys.
            {
                // Drawn after all white keys and before the black ones, so it darkens only the top
                // 16 units of the white keys.
                const auto shade = Rect::leftTopRightBottom (edges.front(), keyTop, edges.back(), keyTop + 16.0f);
                g.setGradientFill (vertical (shade, { { 0.0f, juce::Colours::black.withAlpha ((juce::uint8) 110) },
                                                      { 1.0f, juce::Colours::black.withAlpha ((juce::uint8) 0) } }));
                g.fillRect (shade);
            }

            // Black keys, each exactly under its selector.
            for (auto x : blackKeyX)
            {
                // Converted from page coordinates, so each black key lines up with its page x in
                // blackKeyX.
                const auto key = picRect (x, blackY, blackW, blackH);
                // A wide soft shadow and a closer, darker one are painted before the key itself,
                // both offset down and to the right.
                g.setColour (juce::Colours::black.withAlpha (0.18f));
                g.fillPath (keyShape (key.translated (3.0f, 6.0f).expanded (1.5f, 0.0f).withTrimmedTop (1.5f), 4.0f));
                g.setColour (juce::Colours::black.withAlpha (0.3f));
                g.fillPath (keyShape (key.translated (1.0f, 2.0f), 3.0f));

                g.setGradientFill (vertical (key, { { 0.0f, Colour (16, 16, 18) }, { 1.0f, Colour (8, 8, 9) } }));
                g.fillPath (keyShape (key, 3.0f));

                // The key is split into a top face, inset 3.2 at the sides and ending 17 units
                // above the bottom, and a front lip below it.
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
                // A faint vertical highlight along the left edge of the top face.
                g.drawLine (top.getX() + 0.8f, top.getY() + 6.0f, top.getX() + 0.8f, top.getBottom() - 2.0f, 1.0f);
            }

            // The control column: six rubber buttons.
            const auto labelFont = sansFont ("DejaVu Sans", 10.5f, true);
            const auto captionFont = sansFont ("DejaVu Sans Condensed", 8.6f, true);
            // These arrays run parallel to buttonY. A button shows its label when one is set,
            // otherwise the symbol of the same index, so the -1 entries are never read. Captions
            // sit over the first button of each pair and over the single buttons.
            const char* const labels[] { "8va", "8vb", nullptr, nullptr, nullptr, "Ped." };
            const int symbols[] { -1, -1, 0, 1, 2, -1 };
            const char* const captions[] { "OCTAVE", nullptr, "MOD", "PITCH", nullptr, "SUSTAIN" };
            const Colour ink (226, 228, 230);

            for (size_t i = 0; i < buttonY.size(); ++i)
            {
                const auto box = picRect (buttonX, buttonY[i], buttonW, buttonH);
                g.setColour (Colour (18, 19, 21));
                // Drawn in three layers: a dark bezel 2.2 wider on three sides and 2.8 below, then
                // a shadow 1.5 down, then the gradient face on top.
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
                    // The text box is 20 wider than the button, so labels can overhang it without
                    // being squashed. It is also nudged 0.3 down.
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
                    // The caption's baseline is 5.5 above the button and centred on its x, so the
                    // text sits over the button.
                    g.drawSingleLineText (captions[i], juce::roundToInt (centre.x), juce::roundToInt (box.getY() - 5.5f), juce::Justification::horizontallyCentred);
                }
            }

            // Brackets joining the paired octave and pitch buttons.
            g.setColour (Colour (120, 123, 128));
            // Entries 0-1 and 3-4 of buttonY are the paired buttons. Each bracket runs 9 left of
            // the buttons, with 4-unit ticks at their centres.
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
            // The divider sits 4 left of the bed. A dark 1.5 line beside a lighter 1 line forms a
            // groove, shortened by 6 at each end.
            g.setColour (Colour (20, 21, 23));
            g.drawLine (panelRight, bedTop + 6.0f, panelRight, bedBottom - 6.0f, 1.5f);
            g.setColour (Colour (78, 80, 85));
            g.drawLine (panelRight + 1.5f, bedTop + 6.0f, panelRight + 1.5f, bedBottom - 6.0f, 1.0f);

            // Name plates on the front rim.
            const auto rimY = (bedBottom + kbHeight - 3.0f) / 2.0f + 5.0f;
            g.setColour (Colour (196, 198, 202));
            drawTracked (g, "MOX", sansFont ("Liberation Sans", 14.0f, true), 2.5f, bedLeft + 6.0f, rimY, false);
            g.setColour (orange);
            // Right-aligned 6 in from the bed's right edge. Its returned width places the
            // description and the bar.
            const auto modelWidth = drawTracked (g, "TOVI", sansFont ("DejaVu Sans", 13.0f, true), 4.0f, bedRight - 6.0f, rimY, true);
            g.setColour (Colour (146, 149, 154));
            // Right-aligned 14 left of the model name, leaving room for the separator bar drawn
            // next.
            drawTracked (g, "25-KEY USB MIDI CONTROLLER", sansFont ("DejaVu Sans", 8.5f, false), 1.2f,
                         bedRight - 6.0f - modelWidth - 14.0f, rimY, true);
            g.setColour (Colour (110, 113, 118));
            // A bar 1.5 wide, from 8 to 6.5 left of the model name, rising 9 up to the baseline,
            // separating the two texts.
            g.fillRect (Rect::leftTopRightBottom (bedRight - 6.0f - modelWidth - 8.0f, rimY - 9.0f, bedRight - 6.0f - modelWidth - 6.5f, rimY));
        }

    }

    void drawKeyboard (juce::Graphics& g, juce::Rectangle<float> area)
    {
        // Restores the graphics state when this returns, so the added transform does not reach the
        // caller's later drawing.
        juce::Graphics::ScopedSaveState saved (g);
        // Maps the 1200 x 420 design box into area, keeping its proportions and centring it.
        g.addTransform (fitDesign (kbWidth, kbHeight, area));
        drawKeyboardDesign (g);
    }
}
