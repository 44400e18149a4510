/*
 * Guards the MIDI ports with an optional named lock. It calls onOpen once it holds the lock. When
 * the lock is busy, it reports the wait through onWaiting and polls every retryMs with a timer.
 * The gate has two active states, open and waiting (the timer running): openAgain does nothing in
 * either, and letGo ends both. Without a lock name every attempt succeeds at once.
 */
#include "app/PortsGate.h"
#include "app/AppTexts.h"

namespace tovi
{
    PortsGate::PortsGate (const juce::String& lockName, std::function<void()> opened,
                          std::function<void (const juce::String&)> waiting)
        : onOpen (std::move (opened)), onWaiting (std::move (waiting))
    {
        if (lockName.isNotEmpty())
            lock = std::make_unique<platform::PortsLock> (lockName);

        // The first attempt is made here, so onOpen or onWaiting may run before the constructor
        // returns.
        openAgain();
    }

    PortsGate::~PortsGate()
    {
        stopTimer();
    }

    void PortsGate::openAgain()
    {
        // Keeps a second call from starting a second wait or a second open.
        if (open || isTimerRunning())
            return;

        if (tryOpen())
            return;

        juce::Logger::writeToLog (appTexts::waitingText());
        if (onWaiting)
            onWaiting (appTexts::waitingText());
        startTimer (retryMs);
    }

    void PortsGate::letGo()
    {
        if (isTimerRunning())
        {
            // The waiting message is cleared only when a wait was actually running.
            stopTimer();
            if (onWaiting)
                onWaiting ({});
        }

        if (lock != nullptr)
            lock->exit();
        open = false;
    }

    bool PortsGate::tryOpen()
    {
        // A failed tryEnter leaves open false, and the caller starts or keeps the wait.
        if (lock != nullptr && ! lock->tryEnter())
            return false;

        // The lock can be entered and still report a reason it is unavailable; the gate opens
        // anyway and logs that reason.
        if (lock != nullptr && lock->getUnavailableReason().isNotEmpty())
            juce::Logger::writeToLog ("Using the MIDI ports without a lock: " + lock->getUnavailableReason());

        open = true;
        if (onOpen)
            onOpen();
        return true;
    }

    void PortsGate::timerCallback()
    {
        // On failure the timer keeps running and the next try comes retryMs later.
        if (lock != nullptr && ! lock->tryEnter())
            return;

        // The wait is ended and its message cleared before the gate opens through tryOpen.
        stopTimer();
        if (onWaiting)
            onWaiting ({});
        tryOpen();
    }
}
