/*
 * Tests DeviceState, which keeps two sets of words for each parameter: those the keyboard
 * confirmed and those being edited. It notifies listeners with the parameter's index when a change
 * occurs. A table drives one parameter through edits, confirmed reads and writes, reverts and kept
 * edits, then checks both sides, the modified flag and how many notifications went out. Further
 * tests check that only a parameter's own words are compared, that bad indexes, null words and
 * oversized counts are absorbed, and that a listener removed during a notification is not called.
 */
#include "model/DeviceState.h"

#include <gtest/gtest.h>

#include <vector>

namespace tovi::test
{
    namespace
    {
        // Every call a step can make; keepEdits and dropKeptEdits act on the whole state, while
        // the others act on one index.
        enum class Op { edit, confirmRead, confirmWrite, revert, keepEdits, dropKeptEdits };

        struct Step
        {
            Op op;
            // Passed as a one-word array; revert and the keep operations ignore it.
            juce::uint32 word = 0;      // the first word given (edit and confirms)
        };

        struct StateCase
        {
            const char* name;
            std::vector<Step> steps;
            juce::uint32 confirmed, edited;
            bool modified;
            int notifications;
        };

        // Records every index it is told about, so a case can count notifications and check that
        // each one names the parameter under test.
        struct Recorder final : public DeviceState::Listener
        {
            std::vector<int> indexes;
            void deviceStateChanged (int index) override    { indexes.push_back (index); }
        };

        void apply (DeviceState& state, int index, const Step& step)
        {
            const juce::uint32 words[] { step.word };
            switch (step.op)
            {
                case Op::edit:          state.edit (index, words, 1); break;
                case Op::confirmRead:   state.confirmRead (index, words, 1); break;
                case Op::confirmWrite:  state.confirmWrite (index, words, 1); break;
                case Op::revert:        state.revert (index); break;
                case Op::keepEdits:     state.keepEditsOverNextRead(); break;
                case Op::dropKeptEdits: state.dropKeptEdits(); break;
            }
        }
    }

    // One parameter through edits, reads, acknowledged writes and reverts.
    TEST (DeviceState, ConfirmedAndEditedWordsFollowTheirRules)
    {
        // Tracing the case where an edit is made while a write is out: edit 9 and edit 11 each
        // notify. The write of 9 then confirms 9 and notifies a third time, while the later edit
        // 11 stays, so the parameter remains modified. A keep itself never notifies, which is why
        // the kept-edit cases count only edits and reads.
        const StateCase cases[] {
            { "a read sets both sides",                 { { Op::confirmRead, 7 } },                                     7, 7, false, 1 },
            { "an edit leaves the confirmed words",     { { Op::confirmRead, 7 }, { Op::edit, 9 } },                    7, 9, true, 2 },
            { "an edit back to the keyboard's words",   { { Op::confirmRead, 7 }, { Op::edit, 9 }, { Op::edit, 7 } },   7, 7, false, 3 },
            { "an acknowledged edit is no longer modified", { { Op::edit, 9 }, { Op::confirmWrite, 9 } },               9, 9, false, 2 },
            { "a write of an unmodified parameter carries the edit along", { { Op::confirmRead, 7 }, { Op::confirmWrite, 5 } }, 5, 5, false, 2 },
            { "an edit made while the write was out stays", { { Op::edit, 9 }, { Op::edit, 11 }, { Op::confirmWrite, 9 } }, 9, 11, true, 3 },
            { "a read supersedes an unsent edit",       { { Op::edit, 9 }, { Op::confirmRead, 3 } },                    3, 3, false, 2 },
            { "revert returns to the confirmed words",  { { Op::confirmRead, 7 }, { Op::edit, 9 }, { Op::revert } },    7, 7, false, 3 },
            { "nothing changed, no one is told",        { { Op::confirmRead, 0 }, { Op::edit, 0 }, { Op::revert } },    0, 0, false, 0 },

            // Edits kept over the next read (the keyboard released and read again).
            { "a kept edit outlives the next read",     { { Op::edit, 9 }, { Op::keepEdits }, { Op::confirmRead, 3 } }, 3, 9, true, 2 },
            { "but not the one after",                  { { Op::edit, 9 }, { Op::keepEdits }, { Op::confirmRead, 3 }, { Op::confirmRead, 4 } }, 4, 4, false, 3 },
            { "a kept edit the keyboard now holds is no longer modified", { { Op::edit, 9 }, { Op::keepEdits }, { Op::confirmRead, 9 } }, 9, 9, false, 2 },
            { "an edit made after the keep is not kept", { { Op::keepEdits }, { Op::edit, 9 }, { Op::confirmRead, 3 } }, 3, 3, false, 2 },
            { "a kept edit reverted before the read stays reverted", { { Op::confirmRead, 7 }, { Op::edit, 9 }, { Op::keepEdits }, { Op::revert }, { Op::confirmRead, 3 } }, 3, 3, false, 4 },
            { "dropped keeps keep nothing",             { { Op::edit, 9 }, { Op::keepEdits }, { Op::dropKeptEdits }, { Op::confirmRead, 3 } }, 3, 3, false, 2 },
        };

        // A one-word parameter, so each step's single word is the whole value.
        constexpr int index = params::noiseFloor;

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.name);
            // A fresh state and recorder for each case, so no words or counts carry over.
            DeviceState state;
            Recorder recorder;
            state.addListener (&recorder);

            for (const auto& step : c.steps)
                apply (state, index, step);

            EXPECT_EQ (state.getConfirmed (index)[0], c.confirmed);
            EXPECT_EQ (state.getEdited (index)[0], c.edited);
            EXPECT_EQ (state.isModified (index), c.modified);
            EXPECT_EQ ((int) recorder.indexes.size(), c.notifications);
            for (auto told : recorder.indexes)
                EXPECT_EQ (told, index);

            // Unregisters the recorder before it is destroyed at the end of the iteration, which
            // happens ahead of the state's destruction.
            state.removeListener (&recorder);
        }
    }

    TEST (DeviceState, ComparesOnlyTheParameterWordsAndRefusesBadInput)
    {
        DeviceState state;

        // A one-word parameter: a stray second word is stored but never makes it modified.
        const juce::uint32 stray[] { 4, 99 };
        // confirmRead gets count 1 and the edit count 2; the first word is 4 in both.
        state.confirmRead (params::noiseFloor, stray, 1);
        state.edit (params::noiseFloor, stray, 2);
        EXPECT_FALSE (state.isModified (params::noiseFloor));

        // A curve's last word counts.
        std::vector<juce::uint32> curve ((size_t) params::getWordCount (params::userCurve1), 1u);
        state.confirmRead (params::userCurve1, curve.data(), (int) curve.size());
        curve.back() = 2;
        state.edit (params::userCurve1, curve.data(), (int) curve.size());
        EXPECT_TRUE (state.isModified (params::userCurve1));

        // Out of the table, no words, or more words than any parameter has: nothing breaks.
        const juce::uint32 word[] { 1 };
        // Indexes outside the table, as the null getConfirmed below shows: every call must leave
        // nothing modified.
        for (auto index : { -1, params::numParams, 255 })
        {
            state.edit (index, word, 1);
            state.confirmRead (index, word, 1);
            state.confirmWrite (index, word, 1);
            state.revert (index);
            EXPECT_FALSE (state.isModified (index));
            EXPECT_EQ (state.getConfirmed (index), nullptr);
        }

        // A null word pointer with a count of 1 must not be read.
        state.confirmWrite (params::adcFilter, nullptr, 1);
        std::vector<juce::uint32> tooMany ((size_t) params::maxWords + 8, 5u);
        // Of more than maxWords words, the confirmed side keeps maxWords, the last of them at
        // maxWords - 1, and the next parameter's first word stays 0.
        state.confirmRead (params::adcFilter, tooMany.data(), (int) tooMany.size());
        EXPECT_EQ (state.getConfirmed (params::adcFilter)[params::maxWords - 1], 5u);
        EXPECT_EQ (state.getConfirmed (params::adcFilter + 1)[0], 0u);

        // The table is the confirmed side itself.
        EXPECT_EQ (&state.getConfirmedTable()[params::adcFilter][0], state.getConfirmed (params::adcFilter));
    }
}

namespace tovi::test
{
    // A listener that lets another one go while it is told: the one let go hears nothing more.
    TEST (DeviceState, AListenerRemovedWhileOthersAreToldIsNotCalled)
    {
        struct Remover final : public DeviceState::Listener
        {
            DeviceState* state = nullptr;
            DeviceState::Listener* other = nullptr;
            // Removes the other listener from inside its own callback.
            void deviceStateChanged (int) override      { state->removeListener (other); }
        };

        struct Counter final : public DeviceState::Listener
        {
            int calls = 0;
            void deviceStateChanged (int) override      { ++calls; }
        };

        DeviceState state;
        Remover remover;
        Counter counter;
        remover.state = &state;
        remover.other = &counter;
        // remover is added first and is told first, so the counter is removed before its turn; the
        // edit and the revert both notify, and the counter hears neither.
        state.addListener (&remover);
        state.addListener (&counter);

        const juce::uint32 word[] { 3 };
        state.edit (params::noiseFloor, word, 1);
        state.revert (params::noiseFloor);
        EXPECT_EQ (counter.calls, 0);
    }
}
