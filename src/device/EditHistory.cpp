#include "device/EditHistory.h"

namespace tovi
{
    // One step in JUCE's undo manager. Its first perform is the edit the user already made;
    // later performs (redo) and undos write through the history's writer, whose answer comes
    // later: the manager moves at once, and a failed write moves it back without writing.
    struct EditHistory::Step final : public juce::UndoableAction
    {
        Step (EditHistory& h, std::vector<Change> c) : history (h), changes (std::move (c)) {}

        bool perform() override
        {
            if (std::exchange (firstPerform, false) || history.replaying)
                return true;
            write (false);
            return true;
        }

        bool undo() override
        {
            if (! history.replaying)
                write (true);
            return true;
        }

        void write (bool earlier)
        {
            std::vector<int> order;
            Words words;
            for (auto& c : changes)
            {
                order.push_back (c.index);
                words[c.index] = earlier ? c.before : c.after;
            }

            auto* h = &history;
            history.writer (order, words, [h, earlier, generation = history.generation] (bool ok)
            {
                if (generation == h->generation)
                    h->finished (earlier, ok);
            });
        }

        bool touches (int index) const
        {
            return std::any_of (changes.begin(), changes.end(), [index] (const Change& c) { return c.index == index; });
        }

        EditHistory& history;
        std::vector<Change> changes;
        bool firstPerform = true;
    };

    EditHistory::EditHistory (Writer w) : writer (std::move (w)) {}

    void EditHistory::record (std::vector<Change> changes, const juce::String& description)
    {
        changes.erase (std::remove_if (changes.begin(), changes.end(), [] (const Change& c) { return c.before == c.after; }),
                       changes.end());
        if (changes.empty())
            return;

        for (auto& c : changes)
            touched.insert (c.index);

        steps.beginNewTransaction (description);
        steps.perform (new Step (*this, std::move (changes)));
        changed();
    }

    bool EditHistory::canUndo() const                       { return steps.canUndo(); }
    bool EditHistory::canRedo() const                       { return steps.canRedo(); }
    juce::String EditHistory::getUndoDescription() const    { return steps.getUndoDescription(); }
    juce::String EditHistory::getRedoDescription() const    { return steps.getRedoDescription(); }

    bool EditHistory::undo()
    {
        if (writing || ! steps.canUndo())
            return false;

        writing = true;
        steps.undo();
        return true;
    }

    bool EditHistory::redo()
    {
        if (writing || ! steps.canRedo())
            return false;

        writing = true;
        steps.redo();
        return true;
    }

    void EditHistory::finished (bool wasUndo, bool ok)
    {
        writing = false;

        if (! ok)
        {
            // Back to where the history stood: the keyboard kept the words it had.
            replaying = true;
            if (wasUndo)
                steps.redo();
            else
                steps.undo();
            replaying = false;

            if (onFailure)
                onFailure (juce::String (wasUndo ? "The undo" : "The redo") + " could not be written to the Tovi: it keeps its values.");
        }

        changed();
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
        steps.clearUndoHistory();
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
