#include "app/HistoryKeeper.h"
#include "app/AppTexts.h"
#include "app/EditDescriptions.h"
#include "device/LinkTexts.h"
#include "pages/DelayedWriter.h"
#include "platform/MessageBoxes.h"

#include <algorithm>

namespace tovi
{
    HistoryKeeper::HistoryKeeper (KeyboardLink& linkToUse, juce::Button& undo, juce::Button& redo,
                                  std::function<void()> whenLinkIdle)
        : link (linkToUse), undoButton (undo), redoButton (redo), callWhenLinkIdle (std::move (whenLinkIdle))
    {
        undoButton.onClick = [this] { this->undo(); };
        redoButton.onClick = [this] { this->redo(); };

        // The history's box says what its failure means (what was written and what not):
        // the link shows none of its own for these writes, nor for the read-back.
        history = std::make_unique<EditHistory> ([this] (const std::vector<int>& order, const EditHistory::Words& words,
                                                         std::function<void (size_t)> done)
        {
            if (! link.isConnectedNormal())
                return done (0);

            historyWritesAcknowledged = 0;
            link.startWriteList (order, words, [this, order, done] (int code)
            {
                // The pages show what the keyboard holds now, whatever it took.
                if (link.isConnectedNormal())
                    link.startReadList (order, {}, PageLink::Failures::toldByRequester);
                done (code == 0 ? order.size() : historyWritesAcknowledged);
            }, PageLink::Failures::toldByRequester);
        }, [] (const std::vector<EditHistory::Change>& changes) { return describeEdit (changes); });
        history->onChange = [this] { show(); };
        history->onFailure = [this] (const juce::String& message)
        {
            boxes::show ({ boxes::Icon::warning, linkTexts::paramUpdateErrorTitle(),
                           aboutKeyboard != nullptr ? aboutKeyboard (message) : message });
        };
        show();
    }

    void HistoryKeeper::writeAcknowledged (int index, const juce::uint32* before, const juce::uint32* after, int count)
    {
        // The history's own writes are its steps already.
        if (history->isWriting())
        {
            ++historyWritesAcknowledged;
            return;
        }

        // A step holds the writes of one keyboard: what another one acknowledged before it
        // came is no step of this one.
        if (stepChanges.empty() || stepKeyboard != history->getKeyboard())
        {
            stepChanges.clear();
            stepKeyboard = history->getKeyboard();
        }

        EditHistory::Change change { index, { before, before + count }, { after, after + count } };
        auto existing = std::find_if (stepChanges.begin(), stepChanges.end(), [index] (auto& c) { return c.index == index; });
        if (existing != stepChanges.end())
            existing->after = change.after;
        else
            stepChanges.push_back (std::move (change));

        callWhenLinkIdle();
    }

    void HistoryKeeper::readDiffers (int index)
    {
        history->changedOutside (index);
    }

    void HistoryKeeper::linkIdle()
    {
        if (! stepChanges.empty())
        {
            auto changes = std::exchange (stepChanges, {});
            const auto description = describeEdit (changes);
            history->record (std::move (changes), description, stepKeyboard);
        }

        // A move waits for the newest edits to be written and recorded first.
        if (waitingMove != Move::none)
        {
            if (! link.isConnectedNormal())
                waitingMove = Move::none;
            else if (link.isBusy() || DelayedWriter::anyPending (link))
                callWhenLinkIdle();
            else if (const auto back = std::exchange (waitingMove, Move::none) == Move::undo; back ? history->undo() : history->redo())
                show();
        }
    }

    void HistoryKeeper::connectionChanged (bool connectedNormal, const juce::String& keyboard)
    {
        // The history belongs to one keyboard: another serial starts a new one.
        if (connectedNormal)
            history->keyboardConnected (keyboard);

        show();     // undo and redo need a keyboard to write to
    }

    bool HistoryKeeper::canMove() const
    {
        return link.isConnectedNormal() && ! history->isWriting();
    }

    void HistoryKeeper::show()
    {
        const auto canUndo = history->canUndo() && canMove();
        const auto canRedo = history->canRedo() && canMove();
        undoButton.setEnabled (canUndo);
        redoButton.setEnabled (canRedo);
        undoButton.setTooltip (canUndo ? appTexts::undoTooltip (history->getUndoDescription()) : appTexts::nothingToUndo());
        redoButton.setTooltip (canRedo ? appTexts::redoTooltip (history->getRedoDescription()) : appTexts::nothingToRedo());
    }

    bool HistoryKeeper::move (bool back)
    {
        if (! canMove() || waitingMove != Move::none)
            return false;

        // Edits still waiting for their quiet period, or whose writes are still being
        // gathered, are the newest step: they go out and are recorded first, then the move.
        if (DelayedWriter::anyPending (link) || ! stepChanges.empty() || link.isBusy())
        {
            waitingMove = back ? Move::undo : Move::redo;
            DelayedWriter::writeAllPendingNow (link);
            callWhenLinkIdle();
            return true;
        }

        const auto started = back ? history->undo() : history->redo();
        show();
        return started;
    }
}
