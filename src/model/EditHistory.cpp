#include "model/EditHistory.h"
#include "model/ModelTexts.h"

#include <algorithm>

namespace tovi
{
    EditHistory::EditHistory (Writer w, Describer d) : writer (std::move (w)), describer (std::move (d)) {}

    void EditHistory::record (std::vector<Change> changes, const juce::String& description)
    {
        record (std::move (changes), description, serial);
    }

    void EditHistory::record (std::vector<Change> changes, const juce::String& description, const juce::String& keyboard)
    {
        // Another keyboard's acknowledged writes are nothing this one could take back.
        if (keyboard != serial)
            return;

        changes.erase (std::remove_if (changes.begin(), changes.end(), [] (const Change& c) { return c.before == c.after; }),
                       changes.end());
        if (changes.empty())
            return;

        for (auto& c : changes)
            touched.insert (c.index);

        steps.resize (position);
        steps.push_back ({ std::move (changes), description });
        if (steps.size() > maxSteps)
            steps.erase (steps.begin());
        position = steps.size();
        changed();
    }

    juce::String EditHistory::getUndoDescription() const    { return canUndo() ? steps[position - 1].description : juce::String(); }
    juce::String EditHistory::getRedoDescription() const    { return canRedo() ? steps[position].description : juce::String(); }

    bool EditHistory::undo()
    {
        if (writing || ! canUndo())
            return false;
        move (true);
        return true;
    }

    bool EditHistory::redo()
    {
        if (writing || ! canRedo())
            return false;
        move (false);
        return true;
    }

    void EditHistory::move (bool back)
    {
        const auto& step = steps[back ? position - 1 : position];
        std::vector<int> order;
        Words words;
        for (auto& c : step.changes)
        {
            order.push_back (c.index);
            words[c.index] = back ? c.before : c.after;
        }

        // The history stays where it is until the keyboard has answered, however soon the
        // writer calls back.
        writing = true;
        changed();
        writer (order, words, [this, back, g = generation] (size_t acknowledged)
        {
            if (g == generation)
                finished (back, acknowledged);
        });
    }

    void EditHistory::finished (bool back, size_t acknowledged)
    {
        writing = false;

        const auto at = back ? position - 1 : position;
        auto& changes = steps[at].changes;
        acknowledged = std::min (acknowledged, changes.size());

        if (acknowledged == changes.size())
        {
            position = back ? position - 1 : position + 1;
        }
        else if (acknowledged == 0)
        {
            if (onFailure)
                onFailure (back ? modelTexts::undoNotWritten() : modelTexts::redoNotWritten());
        }
        else
        {
            // The keyboard took the first writes and not the rest: the part it took moves to
            // the other side of the history, the rest stays where it was.
            std::vector<Change> taken (changes.begin(), changes.begin() + (std::ptrdiff_t) acknowledged);
            std::vector<Change> kept (changes.begin() + (std::ptrdiff_t) acknowledged, changes.end());
            const auto takenText = describe (taken), keptText = describe (kept);

            Step takenStep { std::move (taken), takenText };
            Step keptStep { std::move (kept), keptText };

            if (back)
            {
                // [..., kept (on the keyboard) | taken (can be redone), ...]
                steps[at] = std::move (keptStep);
                steps.insert (steps.begin() + (std::ptrdiff_t) at + 1, std::move (takenStep));
            }
            else
            {
                // [..., taken (on the keyboard) | kept (can be redone), ...]
                steps[at] = std::move (takenStep);
                steps.insert (steps.begin() + (std::ptrdiff_t) at + 1, std::move (keptStep));
                ++position;
            }

            if (onFailure)
                onFailure (back ? modelTexts::undoPartlyWritten (takenText, keptText) : modelTexts::redoPartlyWritten (takenText, keptText));
        }

        changed();
    }

    juce::String EditHistory::describe (const std::vector<Change>& changes) const
    {
        if (describer != nullptr)
            return describer (changes);
        return modelTexts::parameterCount ((int) changes.size());
    }

    void EditHistory::keyboardConnected (const juce::String& newSerial)
    {
        if (newSerial != serial)
            clear();
        serial = newSerial;
    }

    void EditHistory::changedOutside (int index)
    {
        // A step over that parameter would write back what the keyboard no longer holds, and
        // the steps before it would land on the wrong values: the history ends here.
        if (touched.count (index) > 0)
            clear();
    }

    void EditHistory::clear()
    {
        steps.clear();
        position = 0;
        touched.clear();
        writing = false;
        ++generation;       // the answer of a write still under way no longer moves anything
        changed();
    }

    void EditHistory::changed()
    {
        if (onChange)
            onChange();
    }
}
