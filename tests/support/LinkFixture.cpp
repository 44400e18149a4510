/*
 * Implements the fixture's lifecycle and probes: SetUp installs a port factory around the world's
 * simulated keyboard, start() builds a MidiController on it and hands it to a MainContent, keeping
 * a raw pointer to the link, and stopContent drops both. Time moves with the real clock or, after
 * useManualClock, only as pumpFor and skipTime advance the ManualClock. The received helpers read
 * back the sysex the simulated keyboard got, with byte 6 as the command code and bytes 7 onward as
 * the parameter and value.
 */
#include "support/LinkFixture.h"
#include "support/Pump.h"
#include "model/ParamTable.h"
#include "pages/info/ToviClass.h"
#include "pages/timings/TimingClass.h"

namespace tovi::test
{
    void LinkFixture::SetUp()
    {
        // The lambda reads otherPorts and keyboardPortsShownAs when it is called, not when SetUp
        // runs, so a test may set them after SetUp as long as it does so before start().
        makePorts = [this]
        {
            auto backend = std::make_unique<sim::SimulatedMidiPortBackend> (simulated);
            for (auto& name : otherPorts)
                backend->addOtherPort (name);
            backend->showKeyboardAs (keyboardPortsShownAs);
            // systemPorts points into a backend the link will own, so it is valid only while that
            // link lives; each new start repoints it.
            systemPorts = backend.get();
            return backend;
        };
    }

    void LinkFixture::TearDown()
    {
        // Destroying the content here ends the link and its ports before the SimulatedWorld base
        // removes the home folder and the recorder.
        stopContent();
    }

    void LinkFixture::start (const juce::String& portsLockName)
    {
        // The clock is chosen at each start; the manual clock is passed by reference and stays
        // owned by the fixture, so it outlives the content.
        auto owned = std::make_unique<MidiController> (makePorts(), manualClock != nullptr ? *manualClock
                                                                                           : LinkClock::system());
        // The pointer is taken before the move, since `owned` is empty afterwards.
        linkInUse = owned.get();
        content = std::make_unique<MainContent> (std::move (owned), portsLockName);
    }

    void LinkFixture::stopContent()
    {
        // The content goes first, which destroys the link, and only then is the pointer to it
        // cleared.
        content = nullptr;
        linkInUse = nullptr;
    }

    void LinkFixture::skipTime (int milliseconds)
    {
        jassert (manualClock != nullptr);
        // Example: now 1000, skipTime (500), timers due at 1200 and 1400: advance 200 and
        // dispatch, advance 200 and dispatch; if the next is due at 1600, past 1500, the loop
        // stops and the last step advances 100.
        const auto end = manualClock->nowMs() + milliseconds;

        for (;;)
        {
            const auto next = manualClock->nextDueMs();
            // A negative next means nothing is scheduled.
            if (next < 0 || next > end)
                break;

            manualClock->advance ((int) (next - manualClock->nowMs()));
            // One short dispatch lets the replies and callbacks of this tick reach the link before
            // the clock moves again.
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
        }

        manualClock->advance ((int) (end - manualClock->nowMs()));
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    }

    void LinkFixture::startConnected()
    {
        start();
        ASSERT_TRUE (pumpUntil ([this] { return link().isConnectedNormal() && listIdle() && pagesEnabled(); }, 10000));
    }

    void LinkFixture::startReadList (std::initializer_list<int> indexes)
    {
        link().startReadList (indexes);
    }

    bool LinkFixture::pumpUntil (const std::function<bool()>& condition, int timeoutMs)
    {
        if (manualClock == nullptr)
            return pumpMessagesUntil (condition, timeoutMs);

        // The timeout counts real time even on a manual clock.
        const auto end = juce::Time::getMillisecondCounterHiRes() + timeoutMs;
        while (! condition() || LinkEvents::anyPendingInProcess())
        {
            if (juce::Time::getMillisecondCounterHiRes() > end)
                return condition();

            // pumpFor moves the manual clock by the real time each pass takes.
            pumpFor (5);
        }
        return true;
    }

    void LinkFixture::pumpFor (int milliseconds)
    {
        const auto started = juce::Time::getMillisecondCounterHiRes();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);

        // The manual clock gains exactly the real time the dispatch took, so link time keeps pace
        // with time pumped.
        if (manualClock != nullptr)
            manualClock->advance ((int) (juce::Time::getMillisecondCounterHiRes() - started));
    }

    juce::MouseEvent LinkFixture::mouseEvent (juce::Component& component, juce::Point<int> position,
                                              juce::Point<int> pressedAt, int clicks)
    {
        const auto now = juce::Time::getCurrentTime();
        // The event counts as a drag whenever the position differs from where the press was.
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position.toFloat(),
                                 juce::ModifierKeys(), 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &component, &component, now,
                                 pressedAt.toFloat(), now, clicks, position != pressedAt);
    }

    MidiController& LinkFixture::link() const
    {
        jassert (linkInUse != nullptr);
        return *linkInUse;
    }

    std::vector<int> LinkFixture::receivedCommands() const
    {
        std::vector<int> commands;
        for (auto& message : simulated->getReceivedMessages())
            commands.push_back (message.getSize() > 6 ? (int) static_cast<const juce::uint8*> (message.getData())[6] : -1);
        return commands;
    }

    std::vector<int> LinkFixture::receivedReads() const
    {
        std::vector<int> reads;
        for (auto& message : simulated->getReceivedMessages())
        {
            const auto* bytes = static_cast<const juce::uint8*> (message.getData());
            // Only 14-byte reads count; the address decoded from byte 8 is mapped back to indexes
            // by scanning the parameter table, so an unknown address adds nothing and an address
            // shared by several parameters adds each.
            if (message.getSize() == 14 && bytes[6] == sysex::cmdReadParam)
            {
                const auto address = sysex::decodeValue (bytes + 8);
                for (int i = 0; i < params::numParams; ++i)
                    if (params::getAddress (i) == address)
                        reads.push_back (i);
            }
        }
        return reads;
    }

    std::vector<int> LinkFixture::receivedWrites() const
    {
        std::vector<int> writes;
        for (auto& message : simulated->getReceivedMessages())
        {
            const auto* bytes = static_cast<const juce::uint8*> (message.getData());
            if (message.getSize() > 8 && bytes[6] == sysex::cmdWriteParam)
                writes.push_back (bytes[7]);
        }
        return writes;
    }

    std::vector<Write> LinkFixture::receivedWriteValues() const
    {
        std::vector<Write> writes;
        for (auto& message : simulated->getReceivedMessages())
        {
            const auto* bytes = static_cast<const juce::uint8*> (message.getData());
            // The value is decoded from byte 9 on, after the index in byte 7.
            if (message.getSize() > 14 && bytes[6] == sysex::cmdWriteParam)
                writes.push_back ({ bytes[7], sysex::decodeValue (bytes + 9) });
        }
        return writes;
    }

    std::ostream& operator<< (std::ostream& os, const Write& w)
    {
        return os << "(" << w.param << ", " << w.value << ")";
    }

    int LinkFixture::countReceived (int command) const
    {
        const auto commands = receivedCommands();
        return (int) std::count (commands.begin(), commands.end(), command);
    }

    bool LinkFixture::hasBox (const juce::String& title, const juce::String& text) const
    {
        for (auto& box : recorder->getBoxes())
            if (box.title == title && box.text == text)
                return true;
        return false;
    }

    bool LinkFixture::pagesEnabled() const
    {
        // The page counts as enabled only when it is enabled and fully opaque, not partway through
        // a fade.
        return content != nullptr && content->getTimingPage()->isEnabled() && content->getTimingPage()->getAlpha() == 1.0f;
    }

    bool LinkFixture::listIdle() const
    {
        // False when no link is running.
        return linkInUse != nullptr && ! link().isBusy();
    }
}
