/*
 * Draws and drives the on/off curve's value bar. A press inside the handle starts a drag, and each
 * drag step turns the bar's new top edge into a value through valueForTop and moves the bar there
 * with showValue. The release hands shownValue to onReleased and restarts the delayed write. The
 * keys take the same path without a drag, and the accessibility handler reads shownValue each time
 * it is asked. shownValue is the one value all these paths share: the label, the release, the keys
 * and the screen reader all report it.
 */
#include "pages/velocity/OnOffCurveDragComponent.h"
#include "pages/velocity/VelocityTexts.h"
#include "pages/PageStyle.h"
#include "model/CurveModel.h"

#include "pages/Artwork.h"
#include "pages/KeyboardAccess.h"

namespace tovi
{
    namespace
    {
        // In the bar's own coordinates: the label spans x 2..50, and the picture starts just right
        // of it at 52.
        const juce::Rectangle<int> labelBounds { 2, 13, 48, 24 };
        const juce::Rectangle<float> pictureBounds { 52.0f, 0.0f, 570.0f, 53.0f };
        constexpr float labelFontHeight = 18.0f;
    }

    OnOffCurveDragComponent::OnOffCurveDragComponent (const PageHost* host)
        : writer { sendDelayMs, host }
    {
        valueLabel.setFont (juce::Font (labelFontHeight, juce::Font::plain));
        valueLabel.setJustificationType (juce::Justification::centredLeft);
        valueLabel.setEditable (false, false, false);
        valueLabel.setColour (juce::TextEditor::textColourId, style::labelText);
        valueLabel.setColour (juce::TextEditor::backgroundColourId, style::transparent);
        addAndMakeVisible (valueLabel);

        setWantsKeyboardFocus (true);
        setTitle (velocityTexts::onOffTitle());
        // Only the size is fixed here; the bar's place in its parent comes from each showValue.
        setSize (barWidth, barHeight);
    }

    void OnOffCurveDragComponent::resized()
    {
        valueLabel.setBounds (labelBounds);
    }

    juce::uint8 OnOffCurveDragComponent::valueForTop (int top) noexcept
    {
        // Each pixelsPerStep pixels below 24 take one step off maxVelocity, with integer division
        // truncating. With maxVelocity at 127, top 25 gives 127, top 278 gives 127 - 254 / 4 = 64,
        // and the lowest top, 535, gives 0.
        auto value = (juce::uint8) (curves::maxVelocity - (top - 24) / pixelsPerStep);
        if (value > curves::maxVelocity)
            value = curves::maxVelocity;
        // 0 is raised to 1, so the lowest drag position still hands the page a value of 1.
        return value == 0 ? (juce::uint8) 1 : value;
    }

    void OnOffCurveDragComponent::showValue (int value)
    {
        shownValue = (juce::uint8) juce::jlimit (0, (int) curves::maxVelocity, value);
        // The top follows valueToTop, 534 - 4 × value: a value of 64 puts it at 278, and
        // valueForTop turns that top back into 64.
        setBounds (barLeft, valueToTop (value), barWidth, barHeight);
        // %03d pads to three digits, so 5 shows as "005".
        valueLabel.setText (juce::String::formatted ("%03d", value), juce::dontSendNotification);
    }

    //==============================================================================
    void OnOffCurveDragComponent::mouseDown (const juce::MouseEvent& e)
    {
        const auto x = e.x, y = e.y;
        // A drag starts only from a press inside the handle, edges included; any other press
        // leaves grabbed false, so the drag and release that follow do nothing.
        grabbed = x >= handleLeft && x <= handleRight && y >= handleTop && y <= handleBottom;
        // The bar's top in its parent at the press; every drag step adds its distance to this.
        if (grabbed)
            topAtPress = getY();
    }

    void OnOffCurveDragComponent::mouseDrag (const juce::MouseEvent& e)
    {
        if (! grabbed)
            return;

        // The distance is measured on the screen, so it stays right while the bar moves.
        const auto top = topAtPress + e.getDistanceFromDragStartY();
        // A step past either limit is dropped, which leaves the bar at its last allowed place
        // rather than at the limit.
        if (top < highestTop || top > lowestTop)
            return;

        // For example, from top 278 (value 64), a drag 8 px up gives top 270, and 127 - 246 / 4 =
        // 66.
        showValue (valueForTop (top));
    }

    void OnOffCurveDragComponent::mouseUp (const juce::MouseEvent&)
    {
        if (! grabbed)
            return;

        // Cleared before the callback, so anything the page asks of isGrabbed during it sees the
        // bar let go.
        grabbed = false;

        if (onReleased != nullptr)
            onReleased (shownValue);

        // Each release restarts the writer's wait for this parameter.
        writer.changed (params::onOffCurveValue);
    }

    //==============================================================================
    void OnOffCurveDragComponent::paint (juce::Graphics& g)
    {
        g.setColour (style::labelText);
        artwork::drawOnOffBar (g, pictureBounds);
    }
}

namespace tovi
{
    bool OnOffCurveDragComponent::keyPressed (const juce::KeyPress& key)
    {
        // With a modifier down or during a drag the key is left unhandled, so it passes on and
        // cannot move the bar under the mouse.
        if (key.getModifiers().isAnyModifierKeyDown() || grabbed)
            return false;

        constexpr int pageStep = 10;
        const int value = shownValue;
        using K = juce::KeyPress;
        const auto code = key.getKeyCode();
        int target;
        if (code == K::upKey)               target = value + 1;
        else if (code == K::downKey)        target = value - 1;
        else if (code == K::pageUpKey)      target = value + pageStep;
        else if (code == K::pageDownKey)    target = value - pageStep;
        else if (code == K::homeKey)        target = 1;
        else if (code == K::endKey)         target = curves::maxVelocity;
        else                                return false;

        // 1..127, as a drag gives.
        target = juce::jlimit (1, (int) curves::maxVelocity, target);
        // At a limit (Up at 127, Home at 1) nothing is handed over or written, yet the key is
        // still taken.
        if (target != value)
        {
            showValue (target);
            if (onReleased != nullptr)
                onReleased (shownValue);
            writer.changed (params::onOffCurveValue);

            // The screen reader is told, so it reads the value again from the handler's text.
            if (auto* handler = getAccessibilityHandler())
                handler->notifyAccessibilityEvent (juce::AccessibilityEvent::valueChanged);
        }
        return true;
    }

    std::unique_ptr<juce::AccessibilityHandler> OnOffCurveDragComponent::createAccessibilityHandler()
    {
        class Handler final : public juce::AccessibilityHandler
        {
        public:
            // A slider whose value text is read from the bar through the captured reference at
            // each query, so it matches shownValue. The bar owns its handler, so the reference
            // never outlives the bar.
            explicit Handler (OnOffCurveDragComponent& b)
                : juce::AccessibilityHandler (b, juce::AccessibilityRole::slider, {}, { std::make_unique<access::ReadOnlyText> ([&b] { return juce::String ((int) b.getShownValue()); }) })
            {
            }

            juce::String getHelp() const override     { return velocityTexts::onOffHelp(); }

        };

        return std::make_unique<Handler> (*this);
    }
}
