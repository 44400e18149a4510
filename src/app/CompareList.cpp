/*
 * Turns a comparison result into the compare view's rows, which are rebuilt whole on each show().
 * The order is an optional "same" row, then a heading band for each page with its difference rows,
 * then the lines of what was not compared. Whether a side gets take buttons comes from
 * `takes.offered`, and whether they start enabled comes from `takes.canTake`. A click calls back
 * by page or by the difference's index in the result. Each row carries a key made from its page,
 * indexes and bits, so the view can find a focused take's row again after a rebuild. layOut() must
 * follow show() before the rows have any size.
 */
#include "app/CompareList.h"
#include "app/AppTexts.h"
#include "app/CompareRow.h"
#include "model/ModelTexts.h"

namespace tovi
{
    CompareList::CompareList() = default;
    CompareList::~CompareList() = default;

    void CompareList::show (const compare::Result& result, const Takes& takes)
    {
        // The previous rows and their buttons are destroyed here, so a button pointer taken from
        // an earlier show() is no longer valid.
        rows.clear();

        if (result.same())
            rows.push_back (std::make_unique<CompareRow> (modelTexts::sameText(), false, "same"));

        std::optional<params::Page> shownPage;
        for (size_t n = 0; n < result.differences.size(); ++n)
        {
            const auto& d = result.differences[n];
            // A heading opens each run of differences that belong to the same page, and it is made
            // as the run's first difference is reached.
            if (! shownPage.has_value() || *shownPage != d.page)
            {
                shownPage = d.page;
                auto heading = std::make_unique<CompareRow> (modelTexts::pageName (d.page), true, "page " + juce::String ((int) d.page));
                // The page's take covers every difference of that page in the result. They are
                // gathered here so that canTake judges the same set that takePage will write.
                std::vector<const compare::Difference*> onPage;
                for (auto& other : result.differences)
                    if (other.page == d.page)
                        onPage.push_back (&other);
                const auto page = d.page;
                const auto pageNumber = juce::String ((int) page);
                for (const bool fromA : { true, false })
                    if (takes.offered (fromA))
                        heading->addTake ((fromA ? "takePageA" : "takePageB") + pageNumber,
                                          fromA ? appTexts::pageFromA() : appTexts::pageFromB(), fromA, takes.canTake (onPage, fromA),
                                          [takePage = takes.takePage, page, fromA] { takePage (page, fromA); });
                rows.push_back (std::move (heading));
            }

            juce::StringArray indexes;
            for (auto index : d.indexes)
                indexes.add (juce::String (index));
            // For example, page 2 with parameters 14 and 15 and mask 48 gives the key "page 2: 14
            // 15 bits 30".
            const auto key = "page " + juce::String ((int) d.page) + ": " + indexes.joinIntoString (" ") + " bits " + juce::String::toHexString ((int) d.mask);
            auto row = std::make_unique<CompareRow> (d.text, false, key);
            for (const bool fromA : { true, false })
                if (takes.offered (fromA))
                    row->addTake ((fromA ? "takeA" : "takeB") + juce::String ((int) n), fromA ? appTexts::takeA() : appTexts::takeB(), fromA,
                                  takes.canTake ({ &d }, fromA),
                                  [takeDifference = takes.takeDifference, n, fromA] { takeDifference (n, fromA); });
            // Only a difference with curve points on side A gets a thumbnail, and that makes its
            // row taller.
            if (! d.curveA.empty())
                row->setCurves (d.curveA, d.curveB);
            rows.push_back (std::move (row));
        }

        for (const auto& line : compare::notComparedLines (result))
            rows.push_back (std::make_unique<CompareRow> (line, false, "not compared: " + line));

        // The rows become children only after all of them are built, in their final order.
        for (auto& row : rows)
            addAndMakeVisible (*row);
    }

    void CompareList::layOut (int width)
    {
        // Stacks the rows by each one's wanted height and makes the list as tall as their sum,
        // which is what the viewport scrolls. A heading of 30 and two plain rows of 26 give 82.
        int y = 0;
        for (auto& row : rows)
        {
            const auto height = row->getWantedHeight();
            row->setBounds (0, y, width, height);
            y += height;
        }
        setSize (width, y);
    }

    void CompareList::disableTakes()
    {
        for (auto& row : rows)
            row->disableTakes();
    }

    juce::StringArray CompareList::getRowKeys() const
    {
        juce::StringArray keys;
        for (auto& row : rows)
            keys.add (row->getKey());
        return keys;
    }

    // Gives the row's index, in the order getRowKeys() returns, and true for side A. It gives
    // nullopt when `c` is no row's take, such as a take-all button.
    std::optional<std::pair<int, bool>> CompareList::findTakePlace (const juce::Component* c) const
    {
        for (size_t i = 0; i < rows.size(); ++i)
            if (const auto side = rows[i]->sideOf (c))
                return std::make_pair ((int) i, *side);
        return std::nullopt;
    }

    // Only the first row with this key is looked at. When its own side has no enabled take, the
    // other side's is used, so focus can still land on that row. It returns null when no row has
    // the key or the row has no enabled take.
    juce::Button* CompareList::enabledTakeOn (const juce::String& key, bool fromA) const
    {
        for (auto& row : rows)
        {
            if (row->getKey() == key)
            {
                auto* same = row->enabledTake (fromA);
                return same != nullptr ? same : row->enabledTake (! fromA);
            }
        }
        return nullptr;
    }

    juce::StringArray CompareList::getShownLines() const
    {
        juce::StringArray lines;
        for (auto& row : rows)
            lines.add (row->getText());
        return lines;
    }

    // Within one show() the names are all different, since pages and difference indexes use
    // different prefixes; the first match is returned.
    juce::Button* CompareList::findTake (const juce::String& name) const
    {
        for (auto& row : rows)
            if (auto* button = row->findTake (name))
                return button;
        return nullptr;
    }
}
