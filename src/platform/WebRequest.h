#pragma once

#include <juce_events/juce_events.h>

#include <functional>
#include <memory>

namespace tovi
{
    // One HTTP GET on a thread of its own, so that neither the message thread nor the MIDI
    // input thread ever waits for the network. The answer comes back on the message thread;
    // deleting the request (or calling cancel) aborts it at once and its answer never comes.
    class WebRequest final
    {
    public:
        struct Answer
        {
            bool opened = false;            // false: no connection, no server, time-out
            bool complete = false;          // the whole body came; one cut short keeps what did
            int statusCode = 0;
            juce::MemoryBlock body;
        };

        using Callback = std::function<void (Answer)>;

        static constexpr int defaultTimeoutMs = 30000;

        WebRequest();
        ~WebRequest();

        // Message thread. Any request still running is cancelled first.
        void start (const juce::URL& url, Callback onAnswer, int timeoutMs = defaultTimeoutMs);
        void cancel();
        bool isRunning() const noexcept          { return running; }

        // Blocking, on the calling thread; what start() runs in the background.
        static Answer fetch (const juce::URL& url, int timeoutMs, const std::function<void (juce::WebInputStream*)>& publish = {});

    private:
        struct Job;
        std::shared_ptr<Job> job;
        bool running = false;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WebRequest)
    };
}
