/*
 * Answers the command manager's questions from one table of commands and runs them through it. The
 * constructor makes this object the manager's first target and registers every command in the
 * table. The manager asks getAllCommands, getCommandInfo and perform, and each of these looks its
 * command up by id.
 */
#include "app/EditorCommands.h"

namespace tovi
{
    EditorCommands::EditorCommands (std::vector<Command> commands)
        : table (std::move (commands))
    {
        manager.setFirstCommandTarget (this);
        manager.registerAllCommandsForTarget (this);
    }

    EditorCommands::~EditorCommands()
    {
        // The manager is a member and is destroyed after this body runs, so it is detached here
        // and no longer points at a target that is being torn down.
        manager.setFirstCommandTarget (nullptr);
    }

    const EditorCommands::Command* EditorCommands::find (juce::CommandID id) const
    {
        // This is a linear search; if two entries share an id, the first one wins.
        for (auto& command : table)
            if (command.id == id)
                return &command;
        return nullptr;
    }

    void EditorCommands::getAllCommands (juce::Array<juce::CommandID>& commands)
    {
        for (auto& command : table)
            commands.add (command.id);
    }

    void EditorCommands::getCommandInfo (juce::CommandID id, juce::ApplicationCommandInfo& info)
    {
        if (const auto* command = find (id))
        {
            info.setInfo (command->name, command->description, command->category, 0);
            // The active flag is only a snapshot, taken when the manager asks for the info.
            info.setActive (command->canAct == nullptr || command->canAct());
            for (auto& key : command->keys)
                info.addDefaultKeypress (key.getKeyCode(), key.getModifiers());
        }
    }

    bool EditorCommands::perform (const InvocationInfo& info)
    {
        const auto* command = find (info.commandID);
        // canAct is asked again at the moment the command runs. Returning false tells the manager
        // that nothing was done.
        if (command == nullptr || (command->canAct != nullptr && ! command->canAct()))
            return false;

        command->perform();
        return true;
    }

    bool EditorCommands::invoke (ID id)
    {
        // With false the command is invoked synchronously, so the result is the return value of
        // perform.
        return manager.invokeDirectly (id, false);
    }
}
