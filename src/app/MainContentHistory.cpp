#include "app/MainContent.h"
#include "device/LinkTexts.h"
#include "app/AppTexts.h"
#include "app/EditDescriptions.h"
#include "device/MidiController.h"
#include "pages/DelayedWriter.h"
#include "pages/PageStyle.h"
#include "platform/MessageBoxes.h"

// Undo and redo: the keyboard's confirmed writes gathered into steps, and the buttons and
// keys that move through the history.
namespace tovi
{
    // The undo and redo buttons, and the history whose steps write through the link.
    void MainContent::createHistory()
    {
        undoButton.setComponentID ("undoButton");
        redoButton.setComponentID ("redoButton");
        undoButton.onClick = [this] { undo(); };
        redoButton.onClick = [this] { redo(); };
        for (auto* button : { &undoButton, &redoButton })
        {
            button->setColour (juce::TextButton::buttonColourId, style::buttonColour);
            button->setWantsKeyboardFocus (false);
            addAndMakeVisible (*button);
        }

        // The history's box says what its failure means (what was written and what not):
        // the link shows none of its own for these writes, nor for the read-back.
        editHistory = std::make_unique<EditHistory> ([this] (const std::vector<int>& order, const EditHistory::Words& words,
                                                             std::function<void (size_t)> done)
        {
            auto* link = keyboardLink.get();
            if (link == nullptr || ! link->isConnectedNormal())
                return done (0);

            historyWritesAcknowledged = 0;
            link->startWriteList (order, words, [this, order, done] (int code)
            {
                // The pages show what the keyboard holds now, whatever it took.
                if (auto* l = keyboardLink.get(); l != nullptr && l->isConnectedNormal())
                    l->startReadList (order, {}, MidiController::Failures::toldByRequester);
                done (code == 0 ? order.size() : historyWritesAcknowledged);
            }, MidiController::Failures::toldByRequester);
        }, [] (const std::vector<EditHistory::Change>& changes) { return describeEdit (changes); });
        editHistory->onChange = [this] { showHistory(); };
        editHistory->onFailure = [] (const juce::String& message)
        {
            boxes::show ({ boxes::Icon::warning, linkTexts::paramUpdateErrorTitle(), message });
        };
        showHistory();
    }

    void MainContent::paramConfirmed (int index, const juce::uint32* before, const juce::uint32* after, int count)
    {
        if (releaseWaiting)
            releaseAcknowledged.push_back (index);

        if (isEditingWithoutKeyboard() && before != nullptr && ! std::equal (before, before + count, after))
        {
            offlineSetup->markModified();
            updateTitle();
        }

        // The history's own writes are its steps already.
        if (editHistory == nullptr)
            return;
        if (editHistory->isWriting())
        {
            ++historyWritesAcknowledged;
            return;
        }

        // A step holds the writes of one keyboard: what another one acknowledged before it
        // came is no step of this one.
        if (stepChanges.empty() || stepKeyboard != editHistory->getKeyboard())
        {
            stepChanges.clear();
            stepKeyboard = editHistory->getKeyboard();
        }

        EditHistory::Change change { index, { before, before + count }, { after, after + count } };
        auto existing = std::find_if (stepChanges.begin(), stepChanges.end(), [index] (auto& c) { return c.index == index; });
        if (existing != stepChanges.end())
            existing->after = change.after;
        else
            stepChanges.push_back (std::move (change));

        callWhenLinkIdle();
    }

    void MainContent::paramReadDiffers (int index)
    {
        if (editHistory != nullptr)
            editHistory->changedOutside (index);
    }

    void MainContent::callWhenLinkIdle()
    {
        if (std::exchange (waitingForIdleLink, true))
            return;

        auto idle = [safeThis = juce::Component::SafePointer<MainContent> (this)]
        {
            if (safeThis != nullptr)
                safeThis->linkIdle();
        };

        if (auto* link = keyboardLink.get())
            link->callWhenIdle (std::move (idle));
        else
            juce::MessageManager::callAsync (std::move (idle));
    }

    void MainContent::linkIdle()
    {
        waitingForIdleLink = false;
        if (questionWaiting)
            askAboutOpenSetup();

        if (! stepChanges.empty())
        {
            auto changes = std::exchange (stepChanges, {});
            const auto description = describeEdit (changes);
            editHistory->record (std::move (changes), description, stepKeyboard);
        }

        // A move waits for the newest edits to be written and recorded first.
        if (waitingMove != Move::none)
        {
            auto* link = keyboardLink.get();
            if (link == nullptr || ! link->isConnectedNormal())
                waitingMove = Move::none;
            else if (link->isBusy() || DelayedWriter::anyPending())
                callWhenLinkIdle();
            else if (const auto back = std::exchange (waitingMove, Move::none) == Move::undo; back ? editHistory->undo() : editHistory->redo())
                showHistory();
        }
    }

    bool MainContent::canMoveInHistory() const
    {
        // Undo and redo write to the keyboard (or the file's stand-in): not without one.
        auto* link = keyboardLink.get();
        return link != nullptr && link->isConnectedNormal() && ! editHistory->isWriting();
    }

    void MainContent::showHistory()
    {
        const auto canUndo = editHistory->canUndo() && canMoveInHistory();
        const auto canRedo = editHistory->canRedo() && canMoveInHistory();
        undoButton.setEnabled (canUndo);
        redoButton.setEnabled (canRedo);
        undoButton.setTooltip (canUndo ? appTexts::undoTooltip (editHistory->getUndoDescription()) : appTexts::nothingToUndo());
        redoButton.setTooltip (canRedo ? appTexts::redoTooltip (editHistory->getRedoDescription()) : appTexts::nothingToRedo());
    }

    bool MainContent::undo()    { return moveInHistory (true); }
    bool MainContent::redo()    { return moveInHistory (false); }

    bool MainContent::moveInHistory (bool back)
    {
        if (! canMoveInHistory() || waitingMove != Move::none)
            return false;

        // Edits still waiting for their quiet period, or whose writes are still being
        // gathered, are the newest step: they go out and are recorded first, then the move.
        auto* link = keyboardLink.get();
        if (DelayedWriter::anyPending() || ! stepChanges.empty() || link->isBusy())
        {
            waitingMove = back ? Move::undo : Move::redo;
            DelayedWriter::writeAllPendingNow();
            callWhenLinkIdle();
            return true;
        }

        const auto started = back ? editHistory->undo() : editHistory->redo();
        showHistory();
        return started;
    }
}
