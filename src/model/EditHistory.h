#pragma once

#include <juce_core/juce_core.h>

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
    // history moves only once the keyboard has acknowledged them. A write that fails leaves
    // it as it was; a list that fails part-way splits the step into the part the keyboard
    // took and the part it did not, so the history says what the keyboard holds. The history
    // belongs to one keyboard, and a parameter found changed outside the editor ends every
    // step that touches it.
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

        // Writes the words of these parameters in this order, then calls done with how many
        // of them, from the first, the keyboard acknowledged (all of them: order.size()).
        // done may be called before the writer returns.
        using Writer = std::function<void (const std::vector<int>& order, const Words& words,
                                           std::function<void (size_t acknowledged)> done)>;

        // What a step says: "Note interval time 60 → 80 ms", "3 gains".
        using Describer = std::function<juce::String (const std::vector<Change>& changes)>;

        static constexpr size_t maxSteps = 200;

        explicit EditHistory (Writer writer, Describer describer = {});

        // A step the user made and the keyboard acknowledged. Parameters whose words did not
        // change are left out, and a step that changes nothing is not kept; a new step ends
        // whatever could be redone. A step gathered from another keyboard's writes than the
        // one the history belongs to is not kept either.
        void record (std::vector<Change> changes, const juce::String& description);
        void record (std::vector<Change> changes, const juce::String& description, const juce::String& keyboard);

        bool canUndo() const noexcept                   { return position > 0; }
        bool canRedo() const noexcept                   { return position < steps.size(); }
        juce::String getUndoDescription() const;        // "Note interval time 60 → 80 ms"; empty when none
        juce::String getRedoDescription() const;
        bool isWriting() const noexcept                 { return writing; }

        // Start writing the step's other words; false when there is nothing to do or a
        // write of the history is still under way.
        bool undo();
        bool redo();

        // A different keyboard (serial) forgets the history; the same one keeps it.
        void keyboardConnected (const juce::String& serial);
        const juce::String& getKeyboard() const noexcept    { return serial; }

        // The keyboard holds words for this parameter that no step put there.
        void changedOutside (int index);

        void clear();

        // Called whenever what can be undone or redone changes, and with a message when a
        // write of the history failed in whole or in part.
        std::function<void()> onChange;
        std::function<void (const juce::String& message)> onFailure;

    private:
        struct Step
        {
            std::vector<Change> changes;
            juce::String description;
        };

        void move (bool back);
        void finished (bool back, size_t acknowledged);
        juce::String describe (const std::vector<Change>& changes) const;
        void changed();

        Writer writer;
        Describer describer;
        std::vector<Step> steps;
        size_t position = 0;            // steps[0, position) are on the keyboard, the rest can be redone
        bool writing = false;
        int generation = 0;
        std::set<int> touched;          // every parameter a kept step writes
        juce::String serial;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditHistory)
    };
}
