#include "support/LinkFixture.h"
#include "app/KeyboardNavigation.h"
#include "app/EditDescriptions.h"
#include "model/ReadOrder.h"
#include "pages/info/ToviClass.h"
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
        return content->getNavigation().keyPressed (juce::KeyPress (key, mods, 0), content.get());
    }

    void startConnectedAndClear()
    {
        startConnected();
        settle();
        keyboard().clearReceivedMessages();
    }

    void pressUndo()        { pressKeys ('z', juce::ModifierKeys::commandModifier); }

    // The keyboard takes the next `taken` writes, then answers the one after with `status`.
    void refuseWriteAfter (int taken, juce::uint8 status)
    {
        for (int i = 0; i < taken; ++i)
            keyboard().forceStatus (0, sysex::cmdWriteParam);
        keyboard().forceStatus (status, sysex::cmdWriteParam);
    }

    // Every box shown, as "title: text", joined by " | ".
    juce::String boxTexts() const
    {
        juce::StringArray texts;
        for (auto& box : recorder->getBoxes())
            texts.add (box.title + ": " + box.text);
        return texts.joinIntoString (" | ");
    }
};

TEST_F (UndoRedoTest, AnEditUndoneAndRedoneWritesTheOldThenTheNewWordsAndThePageFollows)
{
    startConnectedAndClear();
    const auto before = keyboard().getParam (34)[0];
    EXPECT_FALSE (content->undoButton.isEnabled());

    moveTiming (34, before + 20);
    settle();
    ASSERT_TRUE (content->undoButton.isEnabled());
    EXPECT_EQ (content->undoButton.getTooltip(),
               "Undo: Note interval time " + juce::String (before) + juce::String::fromUTF8 (" \xe2\x86\x92 ") + juce::String (before + 20) + " ms");
    keyboard().clearReceivedMessages();

    // Ctrl+Z from anywhere in the window.
    EXPECT_TRUE (pressKeys ('z', juce::ModifierKeys::commandModifier));
    settle();
    EXPECT_EQ (receivedWriteValues(), (std::vector<Write> { { 34, before } }));
    EXPECT_EQ (keyboard().getParam (34)[0], before);
    EXPECT_EQ (timings().getSliderFor (34)->getValue(), (double) before) << "the page shows what the keyboard holds";
    EXPECT_FALSE (history().canUndo());
    EXPECT_TRUE (content->redoButton.isEnabled());
    EXPECT_TRUE (content->redoButton.getTooltip().startsWith ("Redo: Note interval time "));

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

    // A Tovi the user named: the box says which one kept its values.
    content->getInfoPage()->naming.store (link().getIdentity().serial, "Stage");
    keyboard().forceStatus (5, sysex::cmdWriteParam);
    ASSERT_TRUE (content->undo());
    settle();
    const auto boxes = recorder->getBoxes();
    ASSERT_FALSE (boxes.empty());
    EXPECT_TRUE (boxes.back().text.startsWith ("Tovi \"Stage\"")) << boxes.back().text;
    EXPECT_TRUE (boxes.back().text.endsWith ("The undo could not be written to the Tovi: it keeps its values.")) << boxes.back().text;
}

TEST_F (UndoRedoTest, WithoutAKeyboardUndoIsOffAndTheSameKeyboardBackUndoesTheNewestStep)
{
    startConnectedAndClear();
    moveTiming (34, 90);
    settle();
    const auto before = keyboard().getParam (35)[0];
    moveTiming (35, before + 15);
    settle();
    recorder->clear();

    keyboard().unplug();
    ASSERT_TRUE (pumpUntil ([this] { return ! link().isConnectedNormal(); }));
    EXPECT_FALSE (content->undoButton.isEnabled());
    EXPECT_FALSE (content->redoButton.isEnabled());
    pressUndo();
    pressUndo();
    pumpFor (300);
    EXPECT_EQ (boxTexts(), "") << "nothing to write to, nothing to say";
    EXPECT_TRUE (history().canUndo());
    EXPECT_FALSE (history().canRedo());

    // The same keyboard again: the newest step is the first to go back.
    keyboard().plugIn();
    ASSERT_TRUE (pumpUntil ([this] { return link().isConnectedNormal(); }));
    settle();
    ASSERT_TRUE (content->undoButton.isEnabled());
    keyboard().clearReceivedMessages();
    pressUndo();
    settle();
    EXPECT_EQ (receivedWriteValues(), (std::vector<Write> { { 35, before } }));
    EXPECT_EQ (keyboard().getParam (34)[0], 90u);
    EXPECT_EQ (boxTexts(), "");
}

// The undo's write fails, whichever way: one box, the history as it was.
TEST_F (UndoRedoTest, AnUndoThatFailsShowsOneBoxAndKeepsTheHistory)
{
    useManualClock();
    startConnectedAndClear();
    moveTiming (34, 90);
    settle();

    enum class Way { unplugged, unanswered };
    for (auto way : { Way::unanswered, Way::unplugged })
    {
        SCOPED_TRACE (way == Way::unplugged ? "unplugged during the write" : "no answer to the write nor to the read-back");
        recorder->clear();
        keyboard().clearReceivedMessages();

        if (way == Way::unplugged)
        {
            keyboard().setHoldingReplies (true);
            ASSERT_TRUE (content->undo());
            ASSERT_TRUE (pumpUntil ([this] { return receivedWrites().size() == 1; }));
            keyboard().unplug();
            ASSERT_TRUE (pumpUntil ([this] { return ! link().isConnectedNormal() && ! history().isWriting(); }));
            pumpFor (300);
        }
        else
        {
            keyboard().injectFault (sim::SimulatedKeyboard::ReplyFault::noReply, sysex::cmdWriteParam);
            keyboard().injectFault (sim::SimulatedKeyboard::ReplyFault::noReply, sysex::cmdReadParam);
            ASSERT_TRUE (content->undo());
            // Neither the write nor the read-back after it is answered.
            for (auto awaited : { sysex::cmdWriteParam, sysex::cmdReadParam })
            {
                ASSERT_TRUE (pumpUntil ([this, awaited] { return countReceived (awaited) == 1; }));
                skipTime (MidiController::paramReplyTimeoutMs);
            }
            settle();
        }

        EXPECT_EQ (boxTexts(), "Tovi Param update error: The undo could not be written to the Tovi: it keeps its values.");
        EXPECT_TRUE (history().canUndo());
        EXPECT_FALSE (history().canRedo());
    }
}

// A list the keyboard takes part of: the part it took is undone, the rest stays to undo,
// the pages show what the keyboard holds and one box says which is which.
TEST_F (UndoRedoTest, AnUndoTakenInPartIsRecordedAsTakenAndSaysWhat)
{
    startConnectedAndClear();
    const auto first34 = keyboard().getParam (34)[0], first39 = keyboard().getParam (39)[0];
    moveTiming (34, 90);
    moveTiming (39, 12);        // one quiet period: one step of two writes
    settle();
    ASSERT_EQ (history().getUndoDescription(), "2 timings");
    recorder->clear();
    keyboard().clearReceivedMessages();

    refuseWriteAfter (1, 5);
    ASSERT_TRUE (content->undo());
    settle();

    EXPECT_EQ (keyboard().getParam (34)[0], first34);
    EXPECT_EQ (keyboard().getParam (39)[0], 12u);
    EXPECT_EQ (timings().getSliderFor (34)->getValue(), (double) first34);
    EXPECT_EQ (timings().getSliderFor (39)->getValue(), 12.0);

    using C = EditHistory::Change;
    const auto undone = describeEdit ({ C { 34, { first34 }, { 90 } } });
    const auto kept = describeEdit ({ C { 39, { first39 }, { 12 } } });
    EXPECT_EQ (boxTexts(), "Tovi Param update error: The undo could be written to the Tovi only in part.\n\nUndone: "
                           + undone + ".\nNot undone, the Tovi keeps its values: " + kept + ".");
    EXPECT_EQ (history().getUndoDescription(), kept);
    EXPECT_EQ (history().getRedoDescription(), undone);

    // The rest goes back as a step of its own.
    keyboard().clearReceivedMessages();
    ASSERT_TRUE (content->undo());
    settle();
    EXPECT_EQ (receivedWriteValues(), (std::vector<Write> { { 39, first39 } }));
}

// A page's list that the keyboard refuses part-way: one box that says how far it got, the
// pages read back, and the part the keyboard took is a step to undo.
TEST_F (UndoRedoTest, APageResetTakenInPartSaysHowFarItGotAndIsAStep)
{
    startConnectedAndClear();
    moveTiming (34, 90);
    settle();
    moveTiming (39, 12);
    settle();
    recorder->clear();
    keyboard().clearReceivedMessages();

    refuseWriteAfter (1, 5);        // 34 back to its default, then 39 refused
    timings().resetAllButton.triggerClick();
    settle();

    ASSERT_EQ (recorder->size(), 1);
    EXPECT_TRUE (recorder->getBoxes()[0].text.endsWith ("\n\nOf the 6 parameters written together, the Tovi took the first 1; the other 5 "
                                                        "keep the values the Tovi had. The pages show what the Tovi holds."))
        << recorder->getBoxes()[0].text;
    EXPECT_EQ (timings().getSliderFor (39)->getValue(), 12.0) << "never written";
    EXPECT_EQ (receivedReads(), listOrder) << "read back";
    ASSERT_TRUE (history().canUndo());
    keyboard().clearReceivedMessages();
    ASSERT_TRUE (content->undo());
    settle();
    EXPECT_EQ (receivedWriteValues(), (std::vector<Write> { { 34, 90 } }));
}

// A load the keyboard refuses part-way: one box says how far it got, the keyboard is read
// back once, and the step holds what the load changed, counted as such.
TEST_F (UndoRedoTest, ALoadRefusedPartWaySaysHowFarItGotAndIsAStepOfWhatChanged)
{
    startConnectedAndClear();
    auto& info = *content->getInfoPage();
    const auto file = home.getChildFile ("setup.syx");
    info.saveSetupTo (file);
    ASSERT_TRUE (pumpUntil ([this] { return recorder->size() > 0 && listIdle(); }, 15000));

    // Two gains changed meanwhile; the editor has read them.
    const auto order = readorder::wholeKeyboard (keyboard().getFirmwareVersion());
    ASSERT_EQ (std::vector<int> (order.begin(), order.begin() + 4), (std::vector<int> { 40, 41, 4, 5 }));
    const auto gain4 = keyboard().getParam (4)[0], gain5 = keyboard().getParam (5)[0];
    keyboard().setParam (4, { 700 });
    keyboard().setParam (5, { 700 });
    link().startReadList ({ 4, 5 });
    settle();
    recorder->clear();
    keyboard().clearReceivedMessages();

    refuseWriteAfter (5, 5);
    info.loadSetupFrom (file);
    settle();

    EXPECT_EQ (receivedWrites(), std::vector<int> (order.begin(), order.begin() + 6));
    EXPECT_EQ (receivedReads(), order) << "read back once";
    EXPECT_EQ (keyboard().getParam (4)[0], gain4);
    EXPECT_EQ (keyboard().getParam (5)[0], gain5);
    ASSERT_EQ (recorder->size(), 1) << boxTexts();
    EXPECT_TRUE (recorder->getBoxes()[0].text.endsWith ("Of the " + juce::String ((int) order.size()) + " parameters written "
                                                        "together, the Tovi took the first 5; the other " + juce::String ((int) order.size() - 5)
                                                        + " keep the values the Tovi had. The pages show what the Tovi holds."))
        << boxTexts();
    EXPECT_EQ (history().getUndoDescription(), "2 gains");
}

// A step holds the writes of one keyboard: what the one before acknowledged is no step of
// the keyboard that comes next.
TEST_F (UndoRedoTest, WritesOfTheKeyboardBeforeAreNoStepOfTheNextOne)
{
    startConnectedAndClear();
    moveTiming (34, 90);
    moveTiming (39, 12);
    settle();
    keyboard().clearReceivedMessages();

    // The page's reset: the first write is acknowledged, then another keyboard takes the port.
    keyboard().setHoldingReplies (true);
    timings().resetAllButton.triggerClick();
    ASSERT_TRUE (pumpUntil ([this] { return receivedWrites().size() == 1; }));
    keyboard().releaseHeldReplies();
    ASSERT_TRUE (pumpUntil ([this] { return receivedWrites().size() == 2; }));
    const auto firstSerial = link().getIdentity().serial;
    keyboard().unplug();
    keyboard().setSerial (7, 7, 7);
    keyboard().setHoldingReplies (false);
    keyboard().plugIn();
    ASSERT_TRUE (pumpUntil ([&] { return link().isConnectedNormal() && link().getIdentity().serial != firstSerial; }));
    settle();

    EXPECT_FALSE (history().canUndo()) << history().getUndoDescription();
}

// Ctrl+Z while an edit still waits for its quiet period: that edit is the newest step. It
// goes out first and is the one undone, on the same parameter as the step before or on
// another, and it can be redone.
class UndoWithinTheQuietPeriod : public UndoRedoTest, public ::testing::WithParamInterface<int> {};

TEST_P (UndoWithinTheQuietPeriod, TheWaitingEditIsTheStepUndone)
{
    const auto param = GetParam();
    startConnectedAndClear();
    moveTiming (34, 90);
    settle();
    const auto held = keyboard().getParam (param)[0];

    moveTiming (param, held + 10);
    ASSERT_TRUE (timings().isWritePending());
    keyboard().clearReceivedMessages();
    pressUndo();
    settle();

    EXPECT_EQ (receivedWriteValues(), (std::vector<Write> { { param, held + 10 }, { param, held } }));
    EXPECT_EQ (keyboard().getParam (param)[0], held);
    EXPECT_EQ (keyboard().getParam (34)[0], param == 34 ? held : 90u) << "the step before is still on the keyboard";
    EXPECT_EQ (timings().getSliderFor (param)->getValue(), (double) held);

    keyboard().clearReceivedMessages();
    ASSERT_TRUE (content->redo());
    settle();
    EXPECT_EQ (receivedWriteValues(), (std::vector<Write> { { param, held + 10 } }));
}

INSTANTIATE_TEST_SUITE_P (Parameters, UndoWithinTheQuietPeriod, ::testing::Values (34, 36),
                          [] (const auto& c) { return c.param == 34 ? std::string ("sameParameter") : std::string ("anotherParameter"); });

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
        { { C { 31, { 818 }, { 341 } } }, "Gain of Mod 125" + arrow + "300 %" },
        { { C { 41, { 22 }, { 31 } } }, "ADC filter and speed" },
        { { C { 73, { 1, 2 }, { 3, 4 } } }, "Assignment of SUSTAIN" },
        { { C { 4, { 1 }, { 2 } }, C { 6, { 1 }, { 2 } } }, "2 gains" },
        { { C { 34, { 1 }, { 2 } }, C { 40, { 1 }, { 2 } } }, "2 parameters" },
        // Parameters written with the words they held are no part of what changed.
        { { C { 34, { 60 }, { 80 } }, C { 40, { 4 }, { 4 } } }, "Note interval time 60" + arrow + "80 ms" },
        { { C { 4, { 1 }, { 2 } }, C { 5, { 1 }, { 1 } }, C { 6, { 1 }, { 2 } }, C { 34, { 60 }, { 60 } } }, "2 gains" },
        { { C { 73, { 1, 2 }, { 1, 2 } } }, "" },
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
