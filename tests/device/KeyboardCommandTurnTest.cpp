/*
 * Runs the link fixture once for each command, kind of request already out, and way of ending. The
 * keyboard holds its replies so the first request stays out, and the command and a later write are
 * queued behind it. Then either the replies are released or the keyboard is unplugged. Completions
 * named outstanding, command, after and readAll record every code and the order in which they end.
 * The boot-loader case is brought back to normal mode by replugging, and every case finishes with
 * a read of the whole keyboard.
 */
#include "support/LinkFixture.h"
#include "model/ReadOrder.h"

#include <map>

using namespace tovi;
using tovi::test::LinkFixture;

// A factory reset or a restart into the boot loader asked for while a parameter request is
// out waits its turn like any request: it never goes out before that request has ended,
// every request (the one out, the command, a write asked for after it) ends through its
// completion exactly once, whether the replies flow or the keyboard is unplugged, and the
// link is then idle and reads the whole keyboard as before.
namespace
{
    // Which command is asked for while another request is out.
    enum class Command { factoryReset, bootLoaderRestart };
    // The request already out: a two-index read, a single write, or a two-index write.
    enum class Outstanding { readList, singleWrite, writeList };
    // Whether the held replies are released, or the keyboard is unplugged with them still held.
    enum class Ending { repliesFlow, unplugged };

    struct TurnCase
    {
        Command command;
        Outstanding outstanding;
        Ending ending;
    };

    // Builds the readable name of each instance, such as reset_during_readList_repliesFlow.
    void PrintTo (const TurnCase& c, std::ostream* os)
    {
        *os << (c.command == Command::factoryReset ? "reset" : "bootLoaderRestart") << "_during_"
            << (c.outstanding == Outstanding::readList ? "readList" : c.outstanding == Outstanding::singleWrite ? "singleWrite" : "writeList")
            << (c.ending == Ending::repliesFlow ? "_repliesFlow" : "_unplugged");
    }
}

class KeyboardCommandTurn : public LinkFixture, public ::testing::WithParamInterface<TurnCase>
{
protected:
    // Keyed by request name; a second code under one name means that completion ran twice.
    std::map<juce::String, std::vector<int>> heard;     // each request's completion codes
    std::vector<juce::String> endOrder;

    // Returns a completion that logs its code under the name and appends the name to endOrder, so
    // both the count and the order can be checked.
    RequestQueue::Completion hear (const juce::String& request)
    {
        return [this, request] (int code)
        {
            heard[request].push_back (code);
            endOrder.push_back (request);
        };
    }

    // True once the three requests made before the final read have each ended at least once.
    bool allHeard() const
    {
        return heard.count ("outstanding") > 0 && heard.count ("command") > 0 && heard.count ("after") > 0;
    }

    int commandCode() const
    {
        return GetParam().command == Command::factoryReset ? (int) sysex::cmdFactoryReset : (int) sysex::cmdEnterBootLoader;
    }
};

TEST_P (KeyboardCommandTurn, WaitsForTheRequestOutAndEveryRequestEndsOnce)
{
    const auto c = GetParam();
    startConnected();
    recorder->answerCancel (true);
    keyboard().clearReceivedMessages();
    // Held replies keep the first request out for as long as the test needs.
    keyboard().setHoldingReplies (true);

    switch (c.outstanding)
    {
        case Outstanding::readList:     link().startReadList ({ params::noiseFloor, params::adcFilter }, hear ("outstanding")); break;
        case Outstanding::singleWrite:  link().writeSingle (params::afterTouchPeriod, hear ("outstanding")); break;
        case Outstanding::writeList:    link().startWriteList ({ params::afterTouchPeriod, params::noiseFloor }, hear ("outstanding")); break;
    }
    // One queued reply means the first request has gone out and awaits its answer.
    ASSERT_TRUE (pumpUntil ([this] { return keyboard().getNumQueuedReplies() == 1; }));

    const auto asked = c.command == Command::factoryReset ? link().sendFactoryReset (hear ("command"))
                                                          : link().restartInBootLoader (hear ("command"));
    EXPECT_EQ (asked, 0);
    link().writeSingle (params::modPitchPeriod, hear ("after"));
    pumpFor (100);

    EXPECT_EQ (countReceived (commandCode()), 0) << "the command waits for the request out";
    EXPECT_TRUE (link().isReadInProgress() || link().isWriteInProgress());
    // The command and the later write, both waiting behind the request out.
    EXPECT_EQ (link().getNumWaitingRequests(), 2);

    if (c.ending == Ending::repliesFlow)
    {
        keyboard().setHoldingReplies (false);
        keyboard().releaseHeldReplies();
        ASSERT_TRUE (pumpUntil ([this] { return allHeard(); }, 10000));

        EXPECT_EQ (heard["outstanding"], std::vector<int> { 0 });
        EXPECT_EQ (heard["command"], std::vector<int> { 0 });
        EXPECT_EQ (countReceived (commandCode()), 1);

        // The command went out only once the request before it had ended.
        const auto commands = receivedCommands();
        const auto sentAt = std::find (commands.begin(), commands.end(), commandCode());
        // A read list or write list of two indices sends its command twice before the keyboard
        // command; a single write sends it once.
        const auto firstAsked = c.outstanding == Outstanding::readList ? (int) sysex::cmdReadParam : (int) sysex::cmdWriteParam;
        EXPECT_EQ (std::count (commands.begin(), sentAt, firstAsked), c.outstanding == Outstanding::singleWrite ? 1 : 2);

        if (c.command == Command::factoryReset)
        {
            EXPECT_EQ (heard["after"], std::vector<int> { 0 });     // sent after the acknowledge
            // After a reset the later write is still sent, and only after the command.
            EXPECT_NE (std::find (sentAt, commands.end(), (int) sysex::cmdWriteParam), commands.end());
            ASSERT_TRUE (pumpUntil ([this] { return listIdle() && link().getNumWaitingRequests() == 0; }, 10000));
        }
        else
        {
            // Nothing meant for the keyboard in normal mode reaches its boot loader.
            EXPECT_EQ (heard["after"], std::vector<int> { sysex::keyboardNotFound });
            // The restart ends in the boot loader, where the later write has already failed with
            // keyboardNotFound.
            ASSERT_TRUE (pumpUntil ([this] { return link().isConnectedBootLoader(); }, 5000));

            // The user starts it normally again.
            keyboard().unplug();
            ASSERT_TRUE (pumpUntil ([this] { return ! link().isConnected() && ! link().isBusy(); }, 5000));
            keyboard().plugIn();
        }
    }
    else
    {
        // Unplugging with replies held ends all three requests with keyboardNotFound before the
        // command is ever sent.
        keyboard().unplug();
        ASSERT_TRUE (pumpUntil ([this] { return allHeard(); }, 5000));

        EXPECT_EQ (heard["outstanding"], std::vector<int> { sysex::keyboardNotFound });
        EXPECT_EQ (heard["command"], std::vector<int> { sysex::keyboardNotFound });
        EXPECT_EQ (heard["after"], std::vector<int> { sysex::keyboardNotFound });
        EXPECT_EQ (countReceived (commandCode()), 0);
        EXPECT_FALSE (link().isBusy());

        // Holding is turned off before plugging in, so the keyboard answers the reads that follow.
        keyboard().setHoldingReplies (false);
        keyboard().releaseHeldReplies();
        keyboard().plugIn();
    }

    // The link is idle and the next read-all completes.
    ASSERT_TRUE (pumpUntil ([this] { return link().isConnectedNormal() && listIdle() && link().getNumWaitingRequests() == 0; }, 10000));
    keyboard().clearReceivedMessages();
    // The whole-keyboard order depends on the firmware version the link identified.
    const auto order = readorder::wholeKeyboard (link().getIdentity().firmwareVersion);
    link().startReadList (order, hear ("readAll"));
    ASSERT_TRUE (pumpUntil ([this] { return heard.count ("readAll") > 0; }, 10000));
    EXPECT_EQ (heard["readAll"], std::vector<int> { 0 });
    EXPECT_EQ (receivedReads(), order);
    EXPECT_FALSE (link().isBusy());

    // In the order they were asked for, each once.
    pumpFor (200);
    EXPECT_EQ (endOrder, (std::vector<juce::String> { "outstanding", "command", "after", "readAll" }));
    for (const auto& [request, codes] : heard)
        EXPECT_EQ (codes.size(), 1u) << request << " ended more than once";
}

// Instantiates all twelve combinations of command, outstanding request and ending.
INSTANTIATE_TEST_SUITE_P (LinkFixture, KeyboardCommandTurn, ::testing::Values (
    TurnCase { Command::factoryReset,      Outstanding::readList,    Ending::repliesFlow },
    TurnCase { Command::factoryReset,      Outstanding::singleWrite, Ending::repliesFlow },
    TurnCase { Command::factoryReset,      Outstanding::writeList,   Ending::repliesFlow },
    TurnCase { Command::factoryReset,      Outstanding::readList,    Ending::unplugged },
    TurnCase { Command::factoryReset,      Outstanding::singleWrite, Ending::unplugged },
    TurnCase { Command::factoryReset,      Outstanding::writeList,   Ending::unplugged },
    TurnCase { Command::bootLoaderRestart, Outstanding::readList,    Ending::repliesFlow },
    TurnCase { Command::bootLoaderRestart, Outstanding::singleWrite, Ending::repliesFlow },
    TurnCase { Command::bootLoaderRestart, Outstanding::writeList,   Ending::repliesFlow },
    TurnCase { Command::bootLoaderRestart, Outstanding::readList,    Ending::unplugged },
    TurnCase { Command::bootLoaderRestart, Outstanding::singleWrite, Ending::unplugged },
    TurnCase { Command::bootLoaderRestart, Outstanding::writeList,   Ending::unplugged }),
    [] (const ::testing::TestParamInfo<TurnCase>& c)
    {
        std::ostringstream name;
        PrintTo (c.param, &name);
        return name.str();
    });
