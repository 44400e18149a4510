#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tovi
{
    class CompareCurveThumb;

    // One line of the compare view's list: a page's name, or a difference with its take
    // buttons. Its key names what it shows (the page, or the parameters and bits of the
    // difference), so the row is found again when the list is made anew. Message thread.
    class CompareRow final : public juce::Component
    {
    public:
        CompareRow (const juce::String& text, bool pageHeading, const juce::String& rowKey);
        ~CompareRow() override;

        void addTake (const juce::String& name, const juce::String& text, bool fromA, bool enabled, std::function<void()> onClick);
        // Both sides' points of the user curve the row shows.
        void setCurves (std::vector<juce::uint8> a, std::vector<juce::uint8> b);

        juce::String getText() const                { return label.getText(); }
        const juce::String& getKey() const noexcept { return key; }
        bool isHeading() const noexcept             { return heading; }
        // The height the row needs: a page's band, a curve's, or a line of text.
        int getWantedHeight() const noexcept;

        juce::Button* findTake (const juce::String& name) const;
        // The side of the take button `c`, if it is one of this row's.
        std::optional<bool> sideOf (const juce::Component* c) const;
        // This side's take, if it can be pressed.
        juce::Button* enabledTake (bool fromA) const;
        void disableTakes();

        void paint (juce::Graphics& g) override;
        void resized() override;

    private:
        struct Take
        {
            std::unique_ptr<juce::TextButton> button;
            bool fromA;
        };

        juce::Label label;
        const bool heading;
        const juce::String key;
        std::vector<Take> takes;
        std::unique_ptr<CompareCurveThumb> thumb;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CompareRow)
    };
}
