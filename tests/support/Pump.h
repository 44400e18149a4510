#pragma once

#include <juce_events/juce_events.h>

#include <functional>

namespace tovi::test
{
    // Runs the message loop until the condition holds; false after timeoutMs.
    inline bool pumpMessagesUntil (const std::function<bool()>& condition, int timeoutMs)
    {
        const auto end = juce::Time::getMillisecondCounterHiRes() + timeoutMs;
        while (! condition())
        {
            if (juce::Time::getMillisecondCounterHiRes() > end)
                return false;

            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        }
        return true;
    }
}
