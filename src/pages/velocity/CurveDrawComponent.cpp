/*
 * Provides an editable velocity-curve graph. A mouse sweep sets, for each column it crosses, the
 * row under the pointer. On release, gaps are filled and the curve goes to the owner through
 * onCurveFinished, and a DelayedWriter schedules its write to the user-curve parameter. points
 * holds rows counted from the top, that is maxVelocity minus the output, with unsetPoint for
 * undrawn columns. showCurve loads the page's curve the same way. Arrow keys choose a point and
 * nudge its output through the same finishStroke path. Input counts only on a user curve with no
 * write waiting, and the owner must set the selection and redraw callbacks.
 */
#include "pages/velocity/CurveDrawComponent.h"
#include "pages/velocity/VelocityTexts.h"
#include "model/ModelTexts.h"
#include "pages/PageStyle.h"
#include "pages/PageHost.h"

#include "pages/Artwork.h"
#include "pages/KeyboardAccess.h"

namespace tovi
{
    namespace
    {
        const juce::Colour curveColour { style::statusOrange };
        constexpr float lineThickness = 8.0f;
        constexpr float dotSize = 8.0f;
        constexpr float dotCornerSize = 2.0f;
    }

    // Keyboard focus is requested so keyPressed can move and change points. All columns start
    // unset.
    CurveDrawComponent::CurveDrawComponent (const PageHost* pageHost)
        : host (pageHost), writer { curveSendDelayMs, pageHost }
    {
        setSize (componentWidth, componentHeight);
        setAlpha (drawingAlpha);
        setWantsKeyboardFocus (true);
        std::fill (points, points + curves::numPoints, curves::unsetPoint);
    }

    // Gives -1 until the owner installs the selection callback.
    int CurveDrawComponent::getSelectedCurve() const
    {
        return getSelectedCurveIndex != nullptr ? getSelectedCurveIndex() : -1;
    }

    // A write still waiting blocks new strokes, so one curve's write is never overtaken by a
    // second edit.
    bool CurveDrawComponent::acceptsInput() const
    {
        return ! writer.hasPending() && curves::isUserCurve (getSelectedCurve());
    }

    void CurveDrawComponent::showCurve (const juce::uint8* row)
    {
        // A reply arriving in the middle of a swipe does not wipe it; the release decides.
        // Another curve chosen meanwhile ends the swipe unwritten and is shown at once.
        if (stroking)
        {
            if (getSelectedCurve() == strokeCurve)
                return;

            stroking = false;
            modified = false;
        }

        // Each output is clamped to maxVelocity, then flipped into a row. An output of maxVelocity
        // becomes row 0, the top of the graph.
        for (int i = 0; i < curves::numPoints; ++i)
            points[i] = (juce::uint8) (curves::maxVelocity - juce::jmin (row[i], curves::maxVelocity));

        curveComplete = true;
        strokeVisible = true;
        repaint();
    }

    //==============================================================================
    void CurveDrawComponent::mouseDown (const juce::MouseEvent& e)
    {
        if (! acceptsInput())
            return;

        // Every stroke draws the whole curve afresh.
        stroking = true;
        // Remembered so that mouseUp and showCurve can tell whether the selection changed during
        // the swipe.
        strokeCurve = getSelectedCurve();
        pressPosition = e.getPosition();
        std::fill (points, points + curves::numPoints, curves::unsetPoint);
        curveComplete = false;
        strokeVisible = true;
        repaint();
    }

    // Points are placed from the press position plus the drag offset. Positions outside the graph
    // rectangle are skipped, not clamped.
    void CurveDrawComponent::mouseDrag (const juce::MouseEvent& e)
    {
        if (! stroking || ! strokeVisible || writer.hasPending())
            return;

        const auto position = pressPosition + e.getOffsetFromDragStart();
        if (position.x > graphRight || position.y > graphBottom || position.x < graphLeft || position.y < graphTop)
            return;

        // The right and bottom edges belong to the last column and row.
        const auto column = juce::jmin ((position.x - graphLeft) / cellSize, curves::numPoints - 1);
        const auto row = juce::jmin ((position.y - graphTop) / cellSize, curves::numPoints - 1);

        // A column crossed twice keeps the row of the later visit.
        points[column] = (juce::uint8) row;
        strokeVisible = true;
        modified = true;
        repaint();
    }

    void CurveDrawComponent::mouseUp (const juce::MouseEvent&)
    {
        if (! stroking)
            return;

        // stroking is cleared first, so a reply arriving after the release is shown by showCurve.
        // Without all three owner callbacks, the stroke ends without effect.
        stroking = false;
        const auto curve = getSelectedCurve();
        auto* link = host != nullptr ? host->getLink() : nullptr;
        if (onRedrawNeeded == nullptr || onCurveDrawn == nullptr || onCurveFinished == nullptr)
            return;

        // The selection changed under the swipe: nothing is written, the new curve shows.
        if (curve != strokeCurve || ! acceptsInput())
        {
            modified = false;
            onRedrawNeeded();
            return;
        }

        // A click, or a swipe that never touched the graph, leaves the curve as it was.
        if (link == nullptr || ! curves::anyPointSet (points))
        {
            onRedrawNeeded();
            return;
        }

        // fillGaps fills columns the swipe skipped, so finishStroke hands over a curve with every
        // column set.
        curves::fillGaps (points);
        finishStroke (curve);
    }

    // Rows are flipped back to outputs for the owner. The drawn callback and the delayed write
    // follow only while the link reports a normal connection. The write goes to parameter
    // userCurve1 + curve, so curve 2 writes userCurve1 + 2. pendingCurve lets keyPressed tell
    // which curve the waiting write belongs to.
    void CurveDrawComponent::finishStroke (int curve)
    {
        auto* link = host != nullptr ? host->getLink() : nullptr;
        if (link == nullptr)
            return;

        curveComplete = true;

        // The page records the curve and shows what it holds (through showCurve).
        juce::uint8 outputs[curves::numPoints];
        for (int i = 0; i < curves::numPoints; ++i)
            outputs[i] = (juce::uint8) (curves::maxVelocity - points[i]);
        onCurveFinished (curve, outputs);

        strokeVisible = true;
        repaint();

        if (! link->isConnectedNormal())
            return;

        onCurveDrawn();

        if (modified)
        {
            pendingCurve = curve;
            writer.changed (params::userCurve1 + curve);
            modified = false;
        }
    }

    // Blanks the graph without writing anything. The curve the page holds stays as it was.
    void CurveDrawComponent::mouseDoubleClick (const juce::MouseEvent&)
    {
        if (! acceptsInput())
            return;

        // Also ends the stroke of the second press, so its release keeps the graph blank.
        stroking = false;
        strokeVisible = false;
        std::fill (points, points + curves::numPoints, curves::unsetPoint);
        repaint();
    }

    //==============================================================================
    void CurveDrawComponent::paint (juce::Graphics& g)
    {
        // The graph picture is centred in the component. Point coordinates use the fixed graphLeft
        // and graphTop instead.
        const juce::Rectangle<float> square ((float) (getWidth() / 2 - pictureSize / 2), (float) (getHeight() / 2 - pictureSize / 2),
                                             (float) pictureSize, (float) pictureSize);
        artwork::drawCurveGraph (g, square);

        if (! strokeVisible)
            return;

        g.setColour (curveColour);

        for (int i = 0; i < curves::numPoints; ++i)
        {
            // A complete curve is drawn as segments joining each point's row to the next point's
            // row, so the last point starts no segment. A stroke in progress shows a dot at each
            // set column.
            if (curveComplete)
            {
                if (i < curves::numPoints - 1)
                    g.drawLine ((float) (graphLeft + 2 + cellSize * i), (float) (graphTop + 3 + cellSize * points[i]),
                                (float) (graphLeft + 6 + cellSize * i), (float) (graphTop + 3 + cellSize * points[i + 1]),
                                lineThickness);
            }
            else if (points[i] != curves::unsetPoint)
            {
                g.fillRoundedRectangle ((float) (graphLeft + cellSize * i), (float) (graphTop + cellSize * points[i]),
                                        dotSize, dotSize, dotCornerSize);
            }
        }
    }
}

namespace tovi
{
    // Gives -1 for an unset column, otherwise the output recovered from the row, clamped like
    // showCurve's input.
    int CurveDrawComponent::getChosenOutput() const noexcept
    {
        const auto row = points[chosenPoint];
        return row == curves::unsetPoint ? -1 : (int) curves::maxVelocity - juce::jmin ((int) row, (int) curves::maxVelocity);
    }

    juce::String CurveDrawComponent::getAccessibleTitle() const
    {
        const auto curve = getSelectedCurve();
        // User curves are numbered from 1 for the listener, and other curves are named by the
        // model.
        return curves::isUserCurve (curve) ? velocityTexts::userCurveTitle (curve + 1)
                                           : velocityTexts::otherCurveTitle (modelTexts::getCurveName (curve));
    }

    juce::String CurveDrawComponent::getAccessibleValueText() const
    {
        if (const auto output = getChosenOutput(); output >= 0)
            return velocityTexts::pointWithOutputText (chosenPoint + 1, curves::numPoints, output);
        // The point is numbered from 1 of numPoints, and the output is added only when the column
        // is set.
        return velocityTexts::pointText (chosenPoint + 1, curves::numPoints);
    }

    bool CurveDrawComponent::keyPressed (const juce::KeyPress& key)
    {
        // Modifier combinations are left to other handlers.
        if (key.getModifiers().isAnyModifierKeyDown())
            return false;

        const auto code = key.getKeyCode();
        auto choose = [this] (int point)
        {
            // The index is held inside 0 to numPoints - 1, so Left on the first point stays there.
            chosenPoint = juce::jlimit (0, curves::numPoints - 1, point);
            repaint();
            if (auto* handler = getAccessibilityHandler())
                handler->notifyAccessibilityEvent (juce::AccessibilityEvent::valueChanged);
            return true;
        };

        using K = juce::KeyPress;
        if (code == K::leftKey)     return choose (chosenPoint - 1);
        if (code == K::rightKey)    return choose (chosenPoint + 1);
        if (code == K::homeKey)     return choose (0);
        if (code == K::endKey)      return choose (curves::numPoints - 1);

        constexpr int pageStep = 8;
        const auto change = code == juce::KeyPress::upKey       ? 1
                          : code == juce::KeyPress::downKey     ? -1
                          : code == juce::KeyPress::pageUpKey   ? pageStep
                          : code == juce::KeyPress::pageDownKey ? -pageStep : 0;
        // Only unrecognised keys return false. The arrow and page keys below are consumed even
        // when the curve cannot change.
        if (change == 0)
            return false;

        // Only a whole user curve shown between strokes moves, as the page holds it; a move
        // while its write waits restarts the wait, as one stroke to the final curve would
        // write it once.
        const auto curve = getSelectedCurve();
        if (! stroking && onRedrawNeeded != nullptr)
            onRedrawNeeded();
        // A write waiting for this same curve does not block. A further changed call restarts its
        // delay.
        const auto waitsForOther = writer.hasPending() && pendingCurve != curve;
        if (stroking || ! curveComplete || ! curves::isUserCurve (curve) || waitsForOther
            || onRedrawNeeded == nullptr || onCurveDrawn == nullptr || onCurveFinished == nullptr)
            return true;

        // An output of 3 with Page Down, for example, gives 3 - 8 = -5, held to 0.
        const auto output = juce::jlimit (0, (int) curves::maxVelocity, getChosenOutput() + change);
        const auto row = (juce::uint8) (curves::maxVelocity - output);
        // At a limit the row is unchanged, so nothing is recorded or written.
        if (row != points[chosenPoint])
        {
            points[chosenPoint] = row;
            modified = true;
            finishStroke (curve);
        }

        if (auto* handler = getAccessibilityHandler())
            handler->notifyAccessibilityEvent (juce::AccessibilityEvent::valueChanged);
        return true;
    }

    void CurveDrawComponent::paintOverChildren (juce::Graphics& g)
    {
        // The point the keys move, while the graph has the keyboard focus.
        const auto output = getChosenOutput();
        // The ring appears only with focus and on a set column.
        if (! hasKeyboardFocus (false) || output < 0)
            return;

        const auto row = (int) curves::maxVelocity - output;
        // The ring surrounds the chosen cell, expanded by 5 pixels on each side.
        const auto marker = juce::Rectangle<float> ((float) (graphLeft + cellSize * chosenPoint), (float) (graphTop + cellSize * row),
                                                    (float) cellSize, (float) cellSize).expanded (5.0f);
        g.setColour (juce::Colours::black);
        g.drawEllipse (marker, 2.0f);
    }

    std::unique_ptr<juce::AccessibilityHandler> CurveDrawComponent::createAccessibilityHandler()
    {
        class Handler final : public juce::AccessibilityHandler
        {
        public:
            // Announced as a slider whose value is read-only text. The title and help are computed
            // on each query, so they follow the selected curve and the chosen point.
            explicit Handler (CurveDrawComponent& c)
                : juce::AccessibilityHandler (c, juce::AccessibilityRole::slider, {}, { std::make_unique<access::ReadOnlyText> ([&c] { return c.getAccessibleValueText(); }) }),
                  curve (c)
            {
            }

            juce::String getTitle() const override     { return curve.getAccessibleTitle(); }
            juce::String getHelp() const override
            {
                return velocityTexts::curveHelp();
            }

        private:
            CurveDrawComponent& curve;
        };

        return std::make_unique<Handler> (*this);
    }
}
