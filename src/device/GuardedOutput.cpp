#include "device/GuardedOutput.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace tovi
{
    struct GuardedOutput::Shared
    {
        explicit Shared (std::unique_ptr<MidiPortBackend> d) : driver (std::move (d)) {}

        bool isStuck (int stuckAfterMs) const
        {
            return callStartedMs >= 0 && (juce::int64) juce::Time::getMillisecondCounter() - callStartedMs >= stuckAfterMs;
        }

        std::unique_ptr<MidiPortBackend> driver;

        // Held by the output thread for each driver call, so the questions that look at the
        // driver's open output never overlap one; a question asked meanwhile gets the answer
        // of a port still in use.
        std::mutex driverLock;

        std::mutex lock;
        std::condition_variable wake;
        std::deque<std::function<void (MidiPortBackend&)>> calls;
        juce::int64 callStartedMs = -1;         // while the driver has a call of ours
        juce::uint64 handedOver = 0, done = 0;  // calls counted as queued and as returned
        bool outputOpen = false;
        bool quitting = false;
    };

    GuardedOutput::GuardedOutput (std::unique_ptr<MidiPortBackend> driver, int stuckAfter, int openWithin)
        : shared (std::make_shared<Shared> (std::move (driver))), stuckAfterMs (stuckAfter), openWithinMs (openWithin)
    {
        jassert (shared->driver != nullptr);
        thread = std::thread (serve, shared);
    }

    GuardedOutput::~GuardedOutput()
    {
        closeInput();
        closeOutput();

        std::unique_lock<std::mutex> guard (shared->lock);
        shared->quitting = true;
        shared->wake.notify_all();

        // A driver that never returns keeps the output thread, and the thread keeps the
        // driver until it does; the link does not wait for it.
        const auto done = shared->wake.wait_for (guard, std::chrono::seconds (2),
                                                 [this] { return shared->calls.empty() && shared->callStartedMs < 0; });
        guard.unlock();
        if (done)
            thread.join();
        else
            thread.detach();
    }

    void GuardedOutput::serve (std::shared_ptr<Shared> shared)
    {
        auto& s = *shared;
        std::unique_lock<std::mutex> guard (s.lock);
        for (;;)
        {
            s.wake.wait (guard, [&s] { return ! s.calls.empty() || s.quitting; });
            if (s.calls.empty())
                return;

            auto call = std::move (s.calls.front());
            s.calls.pop_front();
            ++s.handedOver;
            s.callStartedMs = (juce::int64) juce::Time::getMillisecondCounter();
            guard.unlock();
            {
                const std::lock_guard<std::mutex> calling (s.driverLock);
                call (*s.driver);
            }
            guard.lock();
            s.callStartedMs = -1;
            ++s.done;
            s.wake.notify_all();
        }
    }

    bool GuardedOutput::openOutput (int index)
    {
        closeOutput();

        // The scan needs the answer; an open not answered in time counts as failed, and the
        // port it may still open is closed by the next close.
        auto answer = std::make_shared<std::optional<bool>>();
        std::unique_lock<std::mutex> guard (shared->lock);
        if (shared->isStuck (stuckAfterMs))
            return false;

        shared->calls.push_back ([answer, index, s = shared.get()] (MidiPortBackend& d)
        {
            const auto opened = d.openOutput (index);
            const std::lock_guard<std::mutex> g (s->lock);
            *answer = opened;
        });
        shared->wake.notify_all();

        shared->wake.wait_for (guard, std::chrono::milliseconds (openWithinMs), [&answer] { return answer->has_value(); });
        shared->outputOpen = answer->value_or (false);
        return shared->outputOpen;
    }

    void GuardedOutput::closeOutput()
    {
        const std::lock_guard<std::mutex> guard (shared->lock);
        shared->outputOpen = false;
        shared->calls.push_back ([] (MidiPortBackend& d) { d.closeOutput(); });
        shared->wake.notify_all();
    }

    bool GuardedOutput::isOutputOpen() const
    {
        const std::lock_guard<std::mutex> guard (shared->lock);
        return shared->outputOpen;
    }

    bool GuardedOutput::send (const juce::MidiMessage& message)
    {
        std::unique_lock<std::mutex> guard (shared->lock);
        // A message that would go out whenever the driver comes back is refused instead.
        if (! shared->outputOpen || shared->isStuck (stuckAfterMs))
            return false;

        // Copied in: the caller reuses its own.
        shared->calls.push_back ([copy = message] (MidiPortBackend& d) { d.send (copy); });
        const auto ticket = shared->handedOver + shared->calls.size();
        shared->wake.notify_all();

        // Gone once the driver has returned from it; one still with the driver goes later.
        shared->wake.wait_for (guard, std::chrono::milliseconds (sendWithinMs), [this, ticket] { return shared->done >= ticket; });
        return true;
    }

    bool GuardedOutput::isOutputStuck() const
    {
        const std::lock_guard<std::mutex> guard (shared->lock);
        return shared->isStuck (stuckAfterMs);
    }

    //==============================================================================
    juce::StringArray GuardedOutput::getInputNames()                     { return shared->driver->getInputNames(); }
    juce::StringArray GuardedOutput::getOutputNames()                    { return shared->driver->getOutputNames(); }
    bool GuardedOutput::openInput (int index, juce::MidiInputCallback* c) { return shared->driver->openInput (index, c); }
    void GuardedOutput::closeInput()                                     { shared->driver->closeInput(); }
    bool GuardedOutput::isInputOpen() const                              { return shared->driver->isInputOpen(); }

    bool GuardedOutput::isHeldByAnotherProgram (bool input, int index)
    {
        return shared->driver->isHeldByAnotherProgram (input, index);
    }

    juce::String GuardedOutput::getUnavailableReason()
    {
        // A driver busy with our output is a MIDI service that works.
        const std::unique_lock<std::mutex> calling (shared->driverLock, std::try_to_lock);
        return calling.owns_lock() ? shared->driver->getUnavailableReason() : juce::String();
    }

    bool GuardedOutput::hasLostDevice() const
    {
        const std::unique_lock<std::mutex> calling (shared->driverLock, std::try_to_lock);
        return calling.owns_lock() && shared->driver->hasLostDevice();
    }

    std::unique_ptr<MidiPortBackend> GuardedOutput::createSibling() const
    {
        // The driver's settings alone are read: no call on its ports.
        auto sibling = shared->driver->createSibling();
        return sibling != nullptr ? std::make_unique<GuardedOutput> (std::move (sibling), stuckAfterMs, openWithinMs) : nullptr;
    }
}
