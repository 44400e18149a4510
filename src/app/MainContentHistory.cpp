#include "app/MainContent.h"
#include "app/EditDescriptions.h"
#include "device/MidiController.h"
#include "pages/PageStyle.h"
#include "platform/MessageBoxes.h"

// Undo and redo: the keyboard's confirmed writes gathered into steps, and the buttons and
// keys that move through the history.
namespace tovi
{
    // The undo and redo buttons, and the history whose steps write through the link.
    void MainContent::createHistory()
    {
        undoButton = std::make_unique<juce::TextButton> ("Undo");
        redoButton = std::make_unique<juce::TextButton> ("Redo");
        undoButton->setComponentID ("undoButton");
        redoButton->setComponentID ("redoButton");
        undoButton->onClick = [this] { undo(); };
        redoButton->onClick = [this] { redo(); };
        for (auto* button : { undoButton.get(), redoButton.get() })
        {
            button->setColour (juce::TextButton::buttonColourId, style::buttonColour);
            button->setWantsKeyboardFocus (false);
            addAndMakeVisible (*button);
        }

        editHistory = std::make_unique<EditHistory> ([this] (const std::vector<int>& order, const EditHistory::Words& words,
                                                             std::function<void (bool)> done)
        {
            auto* link = MidiController::getInstance();
            if (link == nullptr || ! link->isConnectedNormal())
                return done (false);

            link->startWriteList (order, words, [order, done] (int code)
            {
                done (code == 0);
                // The pages show what the keyboard holds now.
                if (auto* l = MidiController::getInstance(); l != nullptr && l->isConnectedNormal())
                    l->startReadList (order);
            });
        });
        editHistory->onChange = [this] { showHistory(); };
        editHistory->onFailure = [] (const juce::String& message)
        {
            boxes::show ({ boxes::Icon::warning, "Tovi Param update error", message });
        };
        showHistory();
    }

    void MainContent::paramConfirmed (int index, const juce::uint32* before, const juce::uint32* after, int count)
    {
        if (isEditingWithoutKeyboard() && before != nullptr && ! std::equal (before, before + count, after))
        {
            offlineSetup->markModified();
            updateTitle();
        }

        // The history's own writes are its steps already.
        if (editHistory == nullptr || editHistory->isWriting())
            return;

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

        if (auto* link = MidiController::getInstance())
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
            editHistory->record (std::move (changes), description);
        }
    }

    void MainContent::showHistory()
    {
        const auto canUndo = editHistory->canUndo() && ! editHistory->isWriting();
        const auto canRedo = editHistory->canRedo() && ! editHistory->isWriting();
        undoButton->setEnabled (canUndo);
        redoButton->setEnabled (canRedo);
        undoButton->setTooltip (canUndo ? "Undo: " + editHistory->getUndoDescription() : juce::String ("Nothing to undo"));
        redoButton->setTooltip (canRedo ? "Redo: " + editHistory->getRedoDescription() : juce::String ("Nothing to redo"));
    }

    bool MainContent::undo()    { return moveInHistory (true); }
    bool MainContent::redo()    { return moveInHistory (false); }

    bool MainContent::moveInHistory (bool back)
    {
        // Not while the link is busy or the writes of a step are still being gathered.
        auto* link = MidiController::getInstance();
        if (link == nullptr || link->isBusy() || ! stepChanges.empty())
            return false;
        const auto started = back ? editHistory->undo() : editHistory->redo();
        showHistory();
        return started;
    }

    bool MainContent::keyPressed (const juce::KeyPress& key, juce::Component*)
    {
        const auto mods = key.getModifiers();
        if (! mods.isCommandDown())
            return false;

        const auto code = juce::CharacterFunctions::toUpperCase ((juce::juce_wchar) key.getKeyCode());
        if (code == 'Z' && ! mods.isShiftDown())
            return undo(), true;
        if ((code == 'Z' && mods.isShiftDown()) || code == 'Y')
            return redo(), true;
        return false;
    }
}
