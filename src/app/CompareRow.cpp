/*
 * One line of the compare list: a label, the take buttons at its right, and an optional curve
 * thumbnail between them. addTake() and setCurves() add children that resized() then places. Each
 * take remembers its side, which sideOf() and enabledTake() read so the list can find a focused
 * button's place and give focus back after a rebuild.
 */
#include "app/CompareRow.h"
#include "app/CompareCurveThumb.h"
#include "app/CompareStyle.h"

namespace tovi
{
    CompareRow::CompareRow (const juce::String& text, bool pageHeading, const juce::String& rowKey)
        : heading (pageHeading), key (rowKey)
    {
        label.setText (text, juce::dontSendNotification);
        label.setFont (juce::Font (heading ? 16.0f : 14.0f, heading ? juce::Font::bold : juce::Font::plain));
        label.setColour (juce::Label::textColourId, style::labelText);
        // A long text may be squeezed to 70% of its width before it is cut off.
        label.setMinimumHorizontalScale (0.7f);
        addAndMakeVisible (label);
    }

    CompareRow::~CompareRow() = default;

    void CompareRow::addTake (const juce::String& name, const juce::String& text, bool fromA, bool enabled, std::function<void()> onClick)
    {
        auto button = std::make_unique<juce::TextButton> (text);
        button->setName (name);
        button->setComponentID (name);
        compareStyle::styleTake (*button);
        button->setEnabled (enabled);
        button->onClick = std::move (onClick);
        addAndMakeVisible (*button);
        takes.push_back ({ std::move (button), fromA });
    }

    void CompareRow::setCurves (std::vector<juce::uint8> a, std::vector<juce::uint8> b)
    {
        thumb = std::make_unique<CompareCurveThumb> (std::move (a), std::move (b));
        addAndMakeVisible (*thumb);
    }

    int CompareRow::getWantedHeight() const noexcept
    {
        // A heading is always 30 high, even with a thumbnail. A difference is 52 with a curve and
        // 26 without.
        return heading ? compareStyle::pageRowHeight : (thumb != nullptr ? compareStyle::curveRowHeight : compareStyle::rowHeight);
    }

    juce::Button* CompareRow::findTake (const juce::String& name) const
    {
        for (auto& t : takes)
            if (t.button->getName() == name)
                return t.button.get();
        return nullptr;
    }

    std::optional<bool> CompareRow::sideOf (const juce::Component* c) const
    {
        for (auto& t : takes)
            if (t.button.get() == c)
                return t.fromA;
        return std::nullopt;
    }

    // Gives the first enabled take of that side. CompareList gives a row at most one take per
    // side.
    juce::Button* CompareRow::enabledTake (bool fromA) const
    {
        for (auto& t : takes)
            if (t.fromA == fromA && t.button->isEnabled())
                return t.button.get();
        return nullptr;
    }

    void CompareRow::disableTakes()
    {
        for (auto& t : takes)
            t.button->setEnabled (false);
    }

    void CompareRow::paint (juce::Graphics& g)
    {
        if (heading)
            g.fillAll (compareStyle::pageBand);
    }

    void CompareRow::resized()
    {
        using namespace compareStyle;
        auto area = getLocalBounds().reduced (4, 2);
        const auto width = heading ? takePageWidth : takeWidth;
        // Takes are placed from the last one added, so the first added, side A, ends up leftmost.
        // Each slot is `width` wide, with its button two pixels shorter than buttonHeight and
        // centred.
        for (auto it = takes.rbegin(); it != takes.rend(); ++it)
            it->button->setBounds (area.removeFromRight (width).withSizeKeepingCentre (width, buttonHeight - 2));
        if (thumb != nullptr)
            thumb->setBounds (area.removeFromRight (thumbWidth + gap).withTrimmedRight (gap));
        label.setBounds (area);
    }
}
