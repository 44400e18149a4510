#include "support/LinkFixture.h"
#include "app/EditDescriptions.h"
#include "pages/assignments/AssignmentsClass.h"
#include "pages/sensitivity/SensitivityClass.h"
#include "pages/timings/TimingClass.h"

using namespace tovi;
using tovi::test::LinkFixture;
using tovi::test::Write;

namespace
{
    const std::vector<int> listOrder { 34, 39, 35, 36, 37, 38 };
}

// Undo and redo through the main content, against the simulated keyboard: what each step
// writes, what the pages show afterwards, and when the history ends.
class UndoRedoTest : public LinkFixture
{
protected:
    TimingClass& timings() const            { return *content->getTimingPage(); }
    SensitivityClass& sensitivity() const   { return *content->getSensitivityPage(); }
    EditHistory& history() const            { return content->getEditHistory(); }

    void moveTiming (int param, double value)
    {
        timings().getSliderFor (param)->setValue (value, juce::sendNotificationSync);
    }

    // Idle: nothing outstanding, nothing waiting to be written, the step closed.
    bool settled() const
    {
        return listIdle() && pagesEnabled() && ! timings().isWritePending() && ! sensitivity().hasPendingWrites()
               && ! history().isWriting();
    }

    void settle()
    {
        pumpFor (100);
        ASSERT_TRUE (pumpUntil ([this] { return settled(); }));
        pumpFor (100);
    }

    bool pressKeys (int key, juce::ModifierKeys mods)
    {
        return content->keyPressed (juce::KeyPress (key, mods, 0), content.get());
    }

    void startConnectedAndClear()
    {
        startConnected();
        settle();
        keyboard().clearReceivedMessages();
    }
};

TEST_F (UndoRedoTest, AnEditUndoneAndRedoneWritesTheOldThenTheNewWordsAndThePageFollows)
{
    startConnectedAndClear();
    const auto before = keyboard().getParam (34)[0];
    EXPECT_FALSE (content->undoButton->isEnabled());

    moveTiming (34, before + 20);
    settle();
    ASSERT_TRUE (content->undoButton->isEnabled());
    EXPECT_EQ (content->undoButton->getTooltip(),
               "Undo: Note interval time " + juce::String (before) + juce::String::fromUTF8 (" \xe2\x86\x92 ") + juce::String (before + 20) + " ms");
    keyboard().clearReceivedMessages();

    // Ctrl+Z from anywhere in the window.
    EXPECT_TRUE (pressKeys ('z', juce::ModifierKeys::commandModifier));
    settle();
    EXPECT_EQ (receivedWriteValues(), (std::vector<Write> { { 34, before } }));
    EXPECT_EQ (keyboard().getParam (34)[0], before);
    EXPECT_EQ (timings().getSliderFor (34)->getValue(), (double) before) << "the page shows what the keyboard holds";
    EXPECT_FALSE (history().canUndo());
    EXPECT_TRUE (content->redoButton->isEnabled());
    EXPECT_TRUE (content->redoButton->getTooltip().startsWith ("Redo: Note interval time "));

    // Ctrl+Shift+Z and Ctrl+Y redo.
    keyboard().clearReceivedMessages();
    EXPECT_TRUE (pressKeys ('Z', juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier));
    settle();
    EXPECT_EQ (receivedWriteValues(), (std::vector<Write> { { 34, before + 20 } }));
    EXPECT_EQ (timings().getSliderFor (34)->getValue(), (double) (before + 20));

    EXPECT_TRUE (pressKeys ('z', juce::ModifierKeys::commandModifier));
    settle();
    keyboard().clearReceivedMessages();
    EXPECT_TRUE (pressKeys ('y', juce::ModifierKeys::commandModifier));
    settle();
    EXPECT_EQ (receivedWriteValues(), (std::vector<Write> { { 34, before + 20 } }));

    // Nothing to redo: nothing written.
    keyboard().clearReceivedMessages();
    EXPECT_TRUE (pressKeys ('y', juce::ModifierKeys::commandModifier));
    settle();
    EXPECT_TRUE (receivedWriteValues().empty());
}

TEST_F (UndoRedoTest, AListIsOneStepAndItsUndoWritesEveryParameterBack)
{
    startConnectedAndClear();
    moveTiming (34, 90);
    moveTiming (39, 12);
    settle();
    ASSERT_EQ (receivedWriteValues().size(), 2u);
    keyboard().clearReceivedMessages();

    // The page's reset is a list of its parameters: one step.
    timings().resetAllButton.triggerClick();
    settle();
    ASSERT_EQ (receivedWriteValues().size(), listOrder.size());
    keyboard().clearReceivedMessages();

    // Only what the reset changed goes back, in the list's order.
    ASSERT_TRUE (content->undo());
    settle();
    EXPECT_EQ (receivedWriteValues(), (std::vector<Write> { { 34, 90 }, { 39, 12 } }));
    EXPECT_EQ (timings().getSliderFor (39)->getValue(), 12.0);
}

TEST_F (UndoRedoTest, AFailedUndoKeepsTheHistoryAndSaysSo)
{
    startConnectedAndClear();
    const auto before = keyboard().getParam (34)[0];
    moveTiming (34, before + 10);
    settle();

    keyboard().forceStatus (5, sysex::cmdWriteParam);
    ASSERT_TRUE (content->undo());
    settle();

    EXPECT_EQ (keyboard().getParam (34)[0], before + 10);
    EXPECT_TRUE (history().canUndo()) << "the step is still there to undo";
    EXPECT_FALSE (history().canRedo());
    EXPECT_TRUE (hasBox ("Tovi Param update error", "The undo could not be written to the Tovi: it keeps its values."));
}

TEST_F (UndoRedoTest, AValueChangedOutsideTheEditorEndsTheHistory)
{
    startConnectedAndClear();
    moveTiming (34, 95);
    settle();
    ASSERT_TRUE (history().canUndo());

    // Another program set the parameter; the next read finds it.
    keyboard().setParam (34, { 70 });
    timings().readAllButton.triggerClick();
    settle();
    EXPECT_FALSE (history().canUndo());
}

TEST (EditDescriptions, StepsSayWhatChangedInThePagesWords)
{
    using C = EditHistory::Change;
    const auto arrow = juce::String::fromUTF8 (" \xe2\x86\x92 ");
    struct Case { std::vector<C> changes; juce::String text; };
    const Case cases[] {
        { { C { 34, { 60 }, { 80 } } }, "Note interval time 60" + arrow + "80 ms" },
        { { C { 5, { 1023 }, { 682 } } }, "Gain of C#1 100" + arrow + "150 %" },
        { { C { 5, { 0 }, { 1023 } } }, "Gain of C#1 ---" + arrow + "100 %" },
        { { C { 40, { 4 }, { 9 } } }, "Noise floor level 4" + arrow + "9" },
        { { C { 73, { 1, 2 }, { 3, 4 } } }, "Assignment of SUSTAIN" },
        { { C { 4, { 1 }, { 2 } }, C { 6, { 1 }, { 2 } } }, "2 gains" },
        { { C { 34, { 1 }, { 2 } }, C { 40, { 1 }, { 2 } } }, "2 parameters" },
    };
    for (auto& c : cases)
        EXPECT_EQ (describeEdit (c.changes), c.text);
}

//==============================================================================
// Each kind of edit, undone and redone: the one parameter it wrote goes back to the words
// the keyboard held, then forward to the edited ones, and nothing else is written.
struct EditCase
{
    const char* name;
    int param;
    std::function<void (MainContent&)> edit;
};

std::ostream& operator<< (std::ostream& os, const EditCase& c)     { return os << c.name; }

class UndoRedoOfEachEdit : public UndoRedoTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P (UndoRedoOfEachEdit, WritesTheOldWordsThenTheNewOnes)
{
    const auto& c = GetParam();
    startConnectedAndClear();
    const auto before = keyboard().getParam (c.param);

    c.edit (*content);
    settle();
    const auto after = keyboard().getParam (c.param);
    ASSERT_NE (before, after) << "the edit changed the keyboard";
    ASSERT_EQ (receivedWrites(), (std::vector<int> { c.param }));

    keyboard().clearReceivedMessages();
    ASSERT_TRUE (content->undo());
    settle();
    EXPECT_EQ (receivedWrites(), (std::vector<int> { c.param }));
    EXPECT_EQ (keyboard().getParam (c.param), before);

    keyboard().clearReceivedMessages();
    ASSERT_TRUE (content->redo());
    settle();
    EXPECT_EQ (receivedWrites(), (std::vector<int> { c.param }));
    EXPECT_EQ (keyboard().getParam (c.param), after);
}

INSTANTIATE_TEST_SUITE_P (Edits, UndoRedoOfEachEdit, ::testing::Values (
    EditCase { "timingSlider", 36, [] (MainContent& m) { m.getTimingPage()->getSliderFor (36)->setValue (77, juce::sendNotificationSync); } },
    EditCase { "noiseFloorSlider", 40, [] (MainContent& m) { m.getSensitivityPage()->noiseFloorSlider.setValue (9, juce::sendNotificationSync); } },
    EditCase { "filterSelector", 41, [] (MainContent& m) { m.getSensitivityPage()->filterTypeCombo.setSelectedItemIndex (0, juce::sendNotificationSync); } },
    EditCase { "gainOfAKey", 4, [] (MainContent& m)
    {
        auto* page = m.getSensitivityPage();
        page->toggleKey (&page->keyboard.getSelector (0));
        page->gainSlider.setValue (200, juce::sendNotificationSync);
    } },
    EditCase { "globalOption", 32, [] (MainContent& m)
    {
        m.getAssignmentsPage()->globalOptions.afterTouchFollowsCurveToggle.triggerClick();
    } }),
    [] (const auto& testCase) { return std::string (testCase.param.name); });
