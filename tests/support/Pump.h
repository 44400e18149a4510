#pragma once

#include "device/LinkEvents.h"

#include <juce_events/juce_events.h>

#include <functional>

namespace tovi::test
{
    // Runs the message loop until the condition holds and the window has heard all the links
    // had to tell it (a link's state may be ahead of its pages by the events still waiting);
    // false after timeoutMs.
    inline bool pumpMessagesUntil (const std::function<bool()>& condition, int timeoutMs)
    {
        const auto end = juce::Time::getMillisecondCounterHiRes() + timeoutMs;
        while (! condition() || LinkEvents::anyPendingInProcess())
        {
            if (juce::Time::getMillisecondCounterHiRes() > end)
                return condition();

            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        }
        return true;
    }
}
