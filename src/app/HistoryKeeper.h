#pragma once

#include "device/PageLink.h"
#include "model/EditHistory.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace tovi
{
    // Undo and redo of the user's edits the keyboard acknowledged, from any page: the header's
    // two buttons, Ctrl+Z, and Ctrl+Shift+Z or Ctrl+Y. A step is every write acknowledged
    // between two idle moments of the link (one edit, one delayed batch, one list); undo
    // writes the earlier words and reads them back so the pages show them.
    //
    // Message thread, where the link reports its writes too.
    class HistoryKeeper final
    {
    public:
        // The history writes through `link`, and shows itself on the two buttons (which it
        // wires; their owner places them). `callWhenLinkIdle` asks the owner to call
        // linkIdle() once the link is idle again (the owner gathers its own waits there too).
        HistoryKeeper (KeyboardLink& link, juce::Button& undoButton, juce::Button& redoButton,
                       std::function<void()> callWhenLinkIdle);

        // The keyboard acknowledged a write (the history's own writes are steps already).
        void writeAcknowledged (int index, const juce::uint32* before, const juce::uint32* after, int count);
        // A read found a value other than the history expected: the history ends there.
        void readDiffers (int index);

        // The link is idle: the writes gathered become one step, and a move waiting for them
        // is carried out.
        void linkIdle();

        // A keyboard in normal mode is there (or went): the history belongs to `keyboard`.
        void connectionChanged (bool connectedNormal, const juce::String& keyboard);
        // The keyboard's values were reset: nothing left to undo.
        void clear()                                            { history->clear(); }

        bool undo()                                             { return move (true); }
        bool redo()                                             { return move (false); }
        // Undo and redo write to the keyboard (or the file's stand-in): not without one.
        bool canMove() const;

        // Heads the text of a box about an undo or a redo with the keyboard it was written to
        // (where several Tovis are known); none: the text alone.
        std::function<juce::String (const juce::String&)> aboutKeyboard;

        EditHistory& getHistory() noexcept                      { return *history; }

    private:
        bool move (bool back);
        void show();

        KeyboardLink& link;
        juce::Button& undoButton;
        juce::Button& redoButton;
        const std::function<void()> callWhenLinkIdle;

        std::unique_ptr<EditHistory> history;
        std::vector<EditHistory::Change> stepChanges;
        juce::String stepKeyboard;              // whose acknowledged writes stepChanges holds
        size_t historyWritesAcknowledged = 0;   // of the history's own write list under way

        // Ctrl+Z or Ctrl+Y while edits are still waiting to be written or gathered: those
        // edits are the newest step, so the move waits until they are written and recorded.
        enum class Move { none, undo, redo };
        Move waitingMove = Move::none;

        JUCE_DECLARE_NON_COPYABLE (HistoryKeeper)
    };
}
