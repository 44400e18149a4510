#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <functional>
#include <map>
#include <set>
#include <vector>

namespace tovi
{
    // The user's edits that the keyboard acknowledged, as undo and redo steps. One step is
    // one write, or one list of writes (a quiet period's edits, a page's reset, a loaded
    // setup), with the words the keyboard held before and after each parameter.
    //
    // Undo writes the earlier words back through the writer (and redo the later ones); the
    // history moves only once the keyboard has acknowledged them: a failed write leaves it
    // as it was. The history belongs to one keyboard, and a parameter found changed outside
    // the editor ends every step that touches it.
    //
    // Message thread only.
    class EditHistory final
    {
    public:
        struct Change
        {
            int index = -1;
            std::vector<juce::uint32> before, after;
        };

        using Words = std::map<int, std::vector<juce::uint32>>;

        // Writes the words of these parameters in this order, then calls done (true when the
        // keyboard acknowledged every one).
        using Writer = std::function<void (const std::vector<int>& order, const Words& words, std::function<void (bool ok)> done)>;

        explicit EditHistory (Writer writer);

        // A step the user made and the keyboard acknowledged. Steps that change nothing are
        // not kept; a new step ends whatever could be redone.
        void record (std::vector<Change> changes, const juce::String& description);

        bool canUndo() const;
        bool canRedo() const;
        juce::String getUndoDescription() const;        // "Note interval time 60 → 80 ms"; empty when none
        juce::String getRedoDescription() const;
        bool isWriting() const noexcept                 { return writing; }

        // Start writing the step's other words; false when there is nothing to do or a
        // write of the history is still under way.
        bool undo();
        bool redo();

        // A different keyboard (serial) forgets the history; the same one keeps it.
        void keyboardConnected (const juce::String& serial);

        // The keyboard holds words for this parameter that no step put there.
        void changedOutside (int index);

        void clear();

        // Called whenever what can be undone or redone changes, and with a message when a
        // write of the history failed.
        std::function<void()> onChange;
        std::function<void (const juce::String& message)> onFailure;

    private:
        struct Step;
        void finished (bool wasUndo, bool ok);
        void changed();

        Writer writer;
        juce::UndoManager steps { 0, 200 };
        bool writing = false;
        bool replaying = false;
        int generation = 0;
        std::set<int> touched;          // every parameter a kept step writes
        juce::String serial;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditHistory)
    };
}
