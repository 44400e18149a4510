#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace tovi
{
    // Every action of the editor that has a shortcut (or a menu entry): its name, what it
    // does, its default keys, whether it can act now and what it does, in one table. The
    // command manager reads it for the shortcuts, and menus and screen readers read the
    // same names. Message thread only.
    class EditorCommands final : public juce::ApplicationCommandTarget
    {
    public:
        enum ID : juce::CommandID
        {
            undo = 0x2001,
            redo,
            nextPage,
            previousPage,
            library,
            releaseOrConnectAgain,
        };

        struct Command
        {
            ID id;
            juce::String name, description, category;
            std::vector<juce::KeyPress> keys;
            std::function<bool()> canAct;       // none: always
            std::function<void()> perform;
        };

        explicit EditorCommands (std::vector<Command> table);
        ~EditorCommands() override;

        // The shortcuts, as a key listener for the window: a key of a command that can act
        // performs it.
        juce::KeyListener& getShortcuts() noexcept          { return *manager.getKeyMappings(); }
        juce::ApplicationCommandManager& getManager() noexcept  { return manager; }

        // Performs a command as its shortcut would: false when it cannot act now.
        bool invoke (ID id);

        // ApplicationCommandTarget
        juce::ApplicationCommandTarget* getNextCommandTarget() override     { return nullptr; }
        void getAllCommands (juce::Array<juce::CommandID>& commands) override;
        void getCommandInfo (juce::CommandID id, juce::ApplicationCommandInfo& info) override;
        bool perform (const InvocationInfo& info) override;

    private:
        const Command* find (juce::CommandID id) const;

        std::vector<Command> table;
        juce::ApplicationCommandManager manager;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditorCommands)
    };
}
