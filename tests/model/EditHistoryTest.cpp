/*
 * Tests EditHistory, which keeps steps of parameter changes and, on undo or redo, writes the words
 * from one side of a step to the keyboard, moving the step only once the keyboard acknowledges.
 * The fixture's writer records each write's index order and words and keeps the completion
 * callback in `pending`, so each test decides when, and for how many indexes, the keyboard
 * answers. The describer joins a change list's indexes with spaces, which is how a step split by a
 * partial answer is named. Messages sent to onFailure are collected. A test must answer one write
 * before starting the next undo or redo.
 */
#include "model/EditHistory.h"

#include <gtest/gtest.h>

using namespace tovi;
using Words = EditHistory::Words;

namespace
{
    const juce::String noteInterval (juce::CharPointer_UTF8 ("Note interval time 60 \xe2\x86\x92 80 ms"));

    // Writes as the link would, answering when the test says so.
    class EditHistoryTest : public ::testing::Test
    {
    protected:
        EditHistoryTest()
        {
            // Collecting the messages lets a test check both their text and that a failure was
            // reported just once.
            history.onFailure = [this] (const juce::String& m) { failures.add (m); };
        }

        // true: every write acknowledged; false: none.
        void answer (bool ok)
        {
            // There must be a write to answer. True acknowledges as many indexes as that write's
            // order holds, so {4, 6} is answered with 2; false answers 0.
            ASSERT_FALSE (writes.empty());
            acknowledge (ok ? writes.back().first.size() : 0);
        }

        void acknowledge (size_t count)
        {
            // std::exchange clears `pending` before the callback runs, so each write is answered
            // once and a second acknowledge with no new write fails here.
            ASSERT_TRUE (pending != nullptr);
            auto done = std::exchange (pending, nullptr);
            done (count);
        }

        // One parameter with a single word on each side of the step.
        static EditHistory::Change change (int index, juce::uint32 before, juce::uint32 after)
        {
            return { index, { before }, { after } };
        }

        // Each write the history asked for, in order: the parameter indexes in writing order and
        // the words for each index.
        std::vector<std::pair<std::vector<int>, Words>> writes;
        std::function<void (size_t)> pending;
        juce::StringArray failures;

        // The writer never answers by itself, so the write stays open until the test calls answer
        // or acknowledge. The describer makes the names checked after a split, such as "5 6".
        EditHistory history { [this] (const std::vector<int>& order, const Words& words, std::function<void (size_t)> done)
        {
            writes.push_back ({ order, words });
            pending = std::move (done);
        }, [] (const std::vector<EditHistory::Change>& changes)
        {
            juce::StringArray indexes;
            for (auto& c : changes)
                indexes.add (juce::String (c.index));
            return indexes.joinIntoString (" ");
        } };
    };
}

TEST_F (EditHistoryTest, UndoAndRedoWriteTheWordsEachSideOfAStep)
{
    // Two steps; undo acts on the newest, "Gains", first.
    history.record ({ change (34, 60, 80) }, noteInterval);
    history.record ({ change (4, 1023, 608), change (6, 1023, 512) }, "Gains");
    EXPECT_TRUE (writes.empty()) << "recording writes nothing";
    EXPECT_EQ (history.getUndoDescription(), "Gains");

    ASSERT_TRUE (history.undo());
    // While the first write is unanswered, a second undo returns false and adds no write.
    EXPECT_FALSE (history.undo()) << "one write of the history at a time";
    ASSERT_EQ (writes.size(), 1u);
    // Undo writes the before words, in the order of the step's changes.
    EXPECT_EQ (writes[0].first, (std::vector<int> { 4, 6 }));
    EXPECT_EQ (writes[0].second, (Words { { 4, { 1023 } }, { 6, { 1023 } } }));
    answer (true);
    // Only after the acknowledgement has the history moved.
    EXPECT_EQ (history.getUndoDescription(), noteInterval);
    EXPECT_EQ (history.getRedoDescription(), "Gains");

    ASSERT_TRUE (history.undo());
    answer (true);
    EXPECT_EQ (writes[1].second, (Words { { 34, { 60 } } }));
    EXPECT_FALSE (history.canUndo());

    ASSERT_TRUE (history.redo());
    answer (true);
    EXPECT_EQ (writes[2].second, (Words { { 34, { 80 } } }));

    // A new step ends what could be redone.
    history.record ({ change (36, 10, 20) }, "Aftertouch period");
    // Redoing "34" and then recording a new step drops anything that could still be redone.
    EXPECT_FALSE (history.canRedo());
    EXPECT_TRUE (failures.isEmpty());
}

TEST_F (EditHistoryTest, AFailedUndoLeavesTheHistoryAsItWasAndSaysSo)
{
    history.record ({ change (34, 60, 80) }, "a");
    ASSERT_TRUE (history.undo());
    // Zero taken: the step stays undoable, nothing becomes redoable, and one message is reported.
    answer (false);
    EXPECT_TRUE (history.canUndo());
    EXPECT_FALSE (history.canRedo());
    EXPECT_EQ (history.getUndoDescription(), "a");
    EXPECT_EQ (failures, juce::StringArray ({ "The undo could not be written to the Tovi: it keeps its values." }));
    // A failed write is not followed by another write putting values back.
    EXPECT_EQ (writes.size(), 1u) << "moving back writes nothing";

    ASSERT_TRUE (history.undo());
    answer (true);
    ASSERT_TRUE (history.redo());
    // A refused redo likewise leaves the step redoable and adds the second message.
    answer (false);
    EXPECT_TRUE (history.canRedo());
    EXPECT_EQ (failures.size(), 2);
}

TEST_F (EditHistoryTest, StepsThatChangeNothingAreNotKept)
{
    // Before equal to after, and an empty list, both give no step.
    history.record ({ change (34, 60, 60) }, "same");
    history.record ({}, "empty");
    EXPECT_FALSE (history.canUndo());
}

TEST_F (EditHistoryTest, AnotherKeyboardOrAChangeFromOutsideEndsTheHistory)
{
    // A second connection with the same name keeps the history.
    history.keyboardConnected ("A");
    history.record ({ change (34, 60, 80) }, "a");
    history.keyboardConnected ("A");
    EXPECT_TRUE (history.canUndo()) << "the same keyboard again";

    // changedOutside clears the history only when a recorded step touches that index: 35 keeps it,
    // 34 ends it.
    history.changedOutside (35);
    EXPECT_TRUE (history.canUndo()) << "a parameter no step touches";
    history.changedOutside (34);
    EXPECT_FALSE (history.canUndo());

    history.record ({ change (34, 60, 80) }, "a");
    ASSERT_TRUE (history.undo());
    // Another keyboard ends the history while the undo is still unanswered; the late answer must
    // neither bring it back nor leave isWriting true.
    history.keyboardConnected ("B");
    EXPECT_FALSE (history.canUndo());
    answer (true);      // the old keyboard's late answer moves nothing
    EXPECT_FALSE (history.canRedo());
    EXPECT_FALSE (history.isWriting());
}

// A writer that answers before it returns (the link refuses at once when the keyboard has
// gone): the history must not move, and says so once.
TEST_F (EditHistoryTest, AWriteThatFailsAtOnceLeavesTheHistoryAsItWas)
{
    int calls = 0;
    bool refuse = false;
    // This writer calls done before it returns, taking either every index of the order or none.
    EditHistory atOnce { [&] (const std::vector<int>& order, const Words&, std::function<void (size_t)> done)
    {
        ++calls;
        done (refuse ? 0 : order.size());
    } };
    atOnce.onFailure = [this] (const juce::String& m) { failures.add (m); };
    atOnce.record ({ change (34, 60, 80) }, "a");
    atOnce.record ({ change (35, 10, 20) }, "b");
    // Now "a" can be undone and "b" redone, so both directions can be tried while the writer
    // refuses.
    ASSERT_TRUE (atOnce.undo());        // b can be redone
    ASSERT_EQ (atOnce.getUndoDescription(), "a");

    refuse = true;
    // Each call still returns true because the write was started; it calls the writer once,
    // reports one failure and leaves both descriptions unchanged.
    for (auto back : { true, false })
    {
        SCOPED_TRACE (back ? "undo" : "redo");
        failures.clear();
        calls = 0;
        ASSERT_TRUE (back ? atOnce.undo() : atOnce.redo());
        EXPECT_EQ (calls, 1);
        EXPECT_EQ (failures.size(), 1);
        EXPECT_FALSE (atOnce.isWriting());
        EXPECT_EQ (atOnce.getUndoDescription(), "a");
        EXPECT_EQ (atOnce.getRedoDescription(), "b");
    }

    refuse = false;
    ASSERT_TRUE (atOnce.undo());
    // With the writer taking everything, the immediate answer moves the history at once.
    EXPECT_FALSE (atOnce.canUndo()) << "the newest step is undone once the keyboard takes it";
}

// A list of writes the keyboard takes only in part: the part it took moves, the rest stays,
// and the message names both.
TEST_F (EditHistoryTest, AListTakenInPartSplitsTheStep)
{
    // One step of three changes, to be split by partial answers.
    history.record ({ change (4, 1, 2), change (5, 1, 2), change (6, 1, 2) }, "3 gains");

    ASSERT_TRUE (history.undo());
    // The keyboard takes only the first index of the order, 4: it moves to the redo side, while 5
    // and 6 stay as a step still to undo.
    acknowledge (1);
    EXPECT_EQ (history.getUndoDescription(), "5 6") << "still on the keyboard";
    EXPECT_EQ (history.getRedoDescription(), "4") << "taken back";
    ASSERT_EQ (failures.size(), 1);
    EXPECT_EQ (failures[0], "The undo could be written to the Tovi only in part.\n\nUndone: 4.\n"
                            "Not undone, the Tovi keeps its values: 5 6.");

    // The rest undone, then a redo taken in part.
    ASSERT_TRUE (history.undo());
    answer (true);
    EXPECT_FALSE (history.canUndo());
    ASSERT_TRUE (history.redo());
    // The redo side now holds "5 6" above "4"; redoing writes the after words of 5 and 6, and
    // taking one splits it again into "5" done and "6" still to redo.
    EXPECT_EQ (writes.back().second, (Words { { 5, { 2 } }, { 6, { 2 } } }));
    acknowledge (1);
    EXPECT_EQ (history.getUndoDescription(), "5");
    EXPECT_EQ (history.getRedoDescription(), "6");
    EXPECT_TRUE (failures[1].startsWith ("The redo could be written to the Tovi only in part."));

    ASSERT_TRUE (history.redo());
    answer (true);
    ASSERT_TRUE (history.redo());
    answer (true);
    EXPECT_FALSE (history.canRedo());
    EXPECT_EQ (writes.back().second, (Words { { 4, { 2 } } }));

    // Every step undone in turn writes each parameter's first words back.
    Words undone;
    // Undo every remaining step, keeping the last words written for each index; each ends at its
    // before word 1, whichever split step held it.
    while (history.canUndo())
    {
        ASSERT_TRUE (history.undo());
        for (auto& [index, words] : writes.back().second)
            undone[index] = words;
        answer (true);
    }
    EXPECT_EQ (undone, (Words { { 4, { 1 } }, { 5, { 1 } }, { 6, { 1 } } }));
}

TEST_F (EditHistoryTest, AStepOfAnotherKeyboardIsNotKept)
{
    // The third argument of record names the keyboard a step belongs to; a step for any keyboard
    // other than the one last connected is dropped.
    history.keyboardConnected ("file setup.syx");
    history.keyboardConnected ("A");
    history.record ({ change (34, 60, 80) }, "the stand-in's", "file setup.syx");
    EXPECT_FALSE (history.canUndo());
    history.record ({ change (34, 60, 80) }, "A's", "A");
    EXPECT_EQ (history.getUndoDescription(), "A's");
}
