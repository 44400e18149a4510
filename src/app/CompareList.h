#pragma once

#include "model/SetupCompare.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace tovi
{
    class CompareRow;

    // The compare view's list of differences, page by page: a band for each page with its
    // take buttons, a row for each difference (its user curve drawn small) with its own, and
    // the lines of what was not compared. Message thread.
    class CompareList final : public juce::Component
    {
    public:
        // What the take buttons offer and do, asked as the rows are made.
        struct Takes
        {
            // Whether side A (or B) has take buttons at all: not the keyboard's own side.
            std::function<bool (bool fromA)> offered;
            // Whether these differences can be taken from that side now.
            std::function<bool (const std::vector<const compare::Difference*>&, bool fromA)> canTake;
            std::function<void (params::Page, bool fromA)> takePage;
            // The difference at this place of the result.
            std::function<void (size_t, bool fromA)> takeDifference;
        };

        CompareList();
        ~CompareList() override;

        // Makes the rows anew for `result`.
        void show (const compare::Result& result, const Takes& takes);
        // Places the rows one under the other, `width` wide, and takes their height.
        void layOut (int width);
        void disableTakes();

        // The rows' keys, in their order, and where take button `c` is: its row and side.
        juce::StringArray getRowKeys() const;
        std::optional<std::pair<int, bool>> findTakePlace (const juce::Component* c) const;
        // The take of the row with key `key` that can be pressed, this side's first.
        juce::Button* enabledTakeOn (const juce::String& key, bool fromA) const;

        juce::StringArray getShownLines() const;
        juce::Button* findTake (const juce::String& name) const;

    private:
        std::vector<std::unique_ptr<CompareRow>> rows;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CompareList)
    };
}
