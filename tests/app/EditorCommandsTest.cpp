#include "support/LinkFixture.h"
#include "app/KeyboardNavigation.h"
#include "app/EditorCommands.h"

using namespace tovi;
using tovi::test::LinkFixture;

// The window's shortcuts come from one table: each command has a name, a description and its
// keys, and it can act only when its action can.
TEST_F (LinkFixture, EveryShortcutIsACommandWithANameKeysAndAState)
{
    keyboard().unplug();
    start();
    auto& commands = content->getNavigation().getCommands();
    auto& manager = commands.getManager();
    const auto ctrl = juce::ModifierKeys::commandModifier;
    const auto ctrlShift = juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier;

    struct Case { EditorCommands::ID id; std::vector<juce::KeyPress> keys; };
    const Case cases[] {
        { EditorCommands::undo, { juce::KeyPress ('z', ctrl, 0) } },
        { EditorCommands::redo, { juce::KeyPress ('y', ctrl, 0), juce::KeyPress ('z', ctrlShift, 0) } },
        { EditorCommands::nextPage, { juce::KeyPress (juce::KeyPress::tabKey, ctrl, 0) } },
        { EditorCommands::previousPage, { juce::KeyPress (juce::KeyPress::tabKey, ctrlShift, 0) } },
        { EditorCommands::library, {} },
        { EditorCommands::releaseOrConnectAgain, {} },
    };
    for (const auto& c : cases)
    {
        const auto* info = manager.getCommandForID (c.id);
        ASSERT_NE (info, nullptr);
        SCOPED_TRACE (info->shortName);
        EXPECT_TRUE (info->shortName.isNotEmpty());
        EXPECT_TRUE (info->description.isNotEmpty());
        const auto keys = manager.getKeyMappings()->getKeyPressesAssignedToCommand (c.id);
        ASSERT_EQ ((size_t) keys.size(), c.keys.size());
        for (auto& key : c.keys)
            EXPECT_TRUE (keys.contains (key)) << key.getTextDescription();
    }

    // Undo writes to the keyboard: not without one. Its shortcut is then no shortcut.
    juce::ApplicationCommandInfo undo (EditorCommands::undo);
    commands.getCommandInfo (EditorCommands::undo, undo);
    EXPECT_NE (undo.flags & juce::ApplicationCommandInfo::isDisabled, 0);
    EXPECT_FALSE (content->getNavigation().keyPressed (juce::KeyPress ('z', ctrl, 0), content.get()));

    keyboard().plugIn();
    ASSERT_TRUE (pumpUntil ([this] { return link().isConnectedNormal() && listIdle(); }, 10000));
    commands.getCommandInfo (EditorCommands::undo, undo);
    EXPECT_EQ (undo.flags & juce::ApplicationCommandInfo::isDisabled, 0);

    // A page switched by its command, as Ctrl+Tab does.
    const auto page = content->tabs.getCurrentTabIndex();
    EXPECT_TRUE (commands.invoke (EditorCommands::nextPage));
    EXPECT_EQ (content->tabs.getCurrentTabIndex(), (page + 1) % content->tabs.getNumTabs());
}
