#include "device/EditHistory.h"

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
            // Collects each failure text so tests can check both its wording and how many were
            // reported.
            history.onFailure = [this] (const juce::String& m) { failures.add (m); };
        }

        void answer (bool ok)
        {
            ASSERT_TRUE (pending != nullptr);
            // The completion is cleared before it runs, so a write started from inside it can
            // store its own, and a second answer fails the assertion instead of ending the same
            // write twice.
            auto done = std::exchange (pending, nullptr);
            done (ok);
        }

        // One parameter index with a single word before and after, e.g. change (34, 60, 80) moves
        // index 34 from 60 to 80.
        static EditHistory::Change change (int index, juce::uint32 before, juce::uint32 after)
        {
            return { index, { before }, { after } };
        }

        std::vector<std::pair<std::vector<int>, Words>> writes;
        std::function<void (bool)> pending;
        juce::StringArray failures;

        // Nothing is sent: the write stays pending until answer is called.
        EditHistory history { [this] (const std::vector<int>& order, const Words& words, std::function<void (bool)> done)
        {
            writes.push_back ({ order, words });
            pending = std::move (done);
        } };
    };
}

TEST_F (EditHistoryTest, UndoAndRedoWriteTheWordsEachSideOfAStep)
{
    history.record ({ change (34, 60, 80) }, noteInterval);
    history.record ({ change (4, 1023, 608), change (6, 1023, 512) }, "Gains");
    EXPECT_TRUE (writes.empty()) << "recording writes nothing";
    EXPECT_EQ (history.getUndoDescription(), "Gains");

    ASSERT_TRUE (history.undo());
    EXPECT_FALSE (history.undo()) << "one write of the history at a time";
    ASSERT_EQ (writes.size(), 1u);
    // Undoing "Gains" writes the before-words of both changes, with the indices in the order they
    // were recorded.
    EXPECT_EQ (writes[0].first, (std::vector<int> { 4, 6 }));
    EXPECT_EQ (writes[0].second, (Words { { 4, { 1023 } }, { 6, { 1023 } } }));
    answer (true);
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
    EXPECT_FALSE (history.canRedo());
    EXPECT_TRUE (failures.isEmpty());
}

TEST_F (EditHistoryTest, AFailedUndoLeavesTheHistoryAsItWasAndSaysSo)
{
    history.record ({ change (34, 60, 80) }, "a");
    ASSERT_TRUE (history.undo());
    answer (false);
    EXPECT_TRUE (history.canUndo());
    EXPECT_FALSE (history.canRedo());
    EXPECT_EQ (history.getUndoDescription(), "a");
    EXPECT_EQ (failures, juce::StringArray ({ "The undo could not be written to the Tovi: it keeps its values." }));
    EXPECT_EQ (writes.size(), 1u) << "moving back writes nothing";

    ASSERT_TRUE (history.undo());
    answer (true);
    ASSERT_TRUE (history.redo());
    answer (false);
    EXPECT_TRUE (history.canRedo());
    EXPECT_EQ (failures.size(), 2);
}

TEST_F (EditHistoryTest, StepsThatChangeNothingAreNotKept)
{
    history.record ({ change (34, 60, 60) }, "same");
    history.record ({}, "empty");
    EXPECT_FALSE (history.canUndo());
}

TEST_F (EditHistoryTest, AnotherKeyboardOrAChangeFromOutsideEndsTheHistory)
{
    history.keyboardConnected ("A");
    history.record ({ change (34, 60, 80) }, "a");
    history.keyboardConnected ("A");
    EXPECT_TRUE (history.canUndo()) << "the same keyboard again";

    // Index 35 is in no recorded step, so the history survives; index 34 is, so it is cleared.
    history.changedOutside (35);
    EXPECT_TRUE (history.canUndo()) << "a parameter no step touches";
    history.changedOutside (34);
    EXPECT_FALSE (history.canUndo());

    history.record ({ change (34, 60, 80) }, "a");
    ASSERT_TRUE (history.undo());
    // Switching to keyboard B while the undo is pending clears the history at once.
    history.keyboardConnected ("B");
    EXPECT_FALSE (history.canUndo());
    answer (true);      // the old keyboard's late answer moves nothing
    EXPECT_FALSE (history.canRedo());
    EXPECT_FALSE (history.isWriting());
}
