#include "platform/WebRequest.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace tovi
{
    // Shared by the request and its thread: the thread may outlive a cancelled request for
    // as long as curl takes to notice, and must find the job still there.
    struct WebRequest::Job
    {
        std::mutex lock;
        juce::WebInputStream* stream = nullptr;     // while the thread has one open
        bool cancelled = false;
        bool finished = false;
        std::condition_variable done;
        std::thread thread;

        void cancel()
        {
            const std::lock_guard<std::mutex> guard (lock);
            cancelled = true;
            if (stream != nullptr)
                stream->cancel();
        }
    };

    WebRequest::WebRequest() = default;

    WebRequest::~WebRequest()
    {
        cancel();
    }

    WebRequest::Answer WebRequest::fetch (const juce::URL& url, int timeoutMs, const std::function<void (juce::WebInputStream*)>& publish)
    {
        Answer answer;
        juce::WebInputStream stream (url, false);
        stream.withConnectionTimeout (timeoutMs);

        if (publish)
            publish (&stream);

        // Opened once the server has answered: a transfer cut short may already have failed
        // while the headers were read, and still answered.
        if (stream.connect (nullptr) && (! stream.isError() || stream.getStatusCode() > 0))
        {
            answer.opened = true;
            answer.statusCode = stream.getStatusCode();

            juce::MemoryOutputStream out (answer.body, false);
            out.writeFromInputStream (stream, -1);
            out.flush();

            // A transfer cut short keeps what arrived, for whoever can tell what is missing.
            const auto announced = stream.getTotalLength();
            answer.complete = ! stream.isError() && (announced < 0 || (juce::int64) answer.body.getSize() == announced);
        }

        if (publish)
            publish (nullptr);

        return answer;
    }

    void WebRequest::start (const juce::URL& url, Callback onAnswer, int timeoutMs)
    {
        cancel();

        auto newJob = std::make_shared<Job>();
        job = newJob;
        running = true;

        // The answer is handed over by value on the message thread, where it is dropped if
        // the job was cancelled meanwhile (cancel runs on the message thread too).
        newJob->thread = std::thread ([newJob, url, timeoutMs, onAnswer = std::move (onAnswer), this]
        {
            auto answer = fetch (url, timeoutMs, [&newJob] (juce::WebInputStream* s)
            {
                const std::lock_guard<std::mutex> guard (newJob->lock);
                newJob->stream = newJob->cancelled ? nullptr : s;
                if (s != nullptr && newJob->cancelled)
                    s->cancel();
            });

            {
                const std::lock_guard<std::mutex> guard (newJob->lock);
                newJob->finished = true;
            }
            newJob->done.notify_all();

            juce::MessageManager::callAsync ([newJob, answer = std::move (answer), onAnswer, this]() mutable
            {
                {
                    const std::lock_guard<std::mutex> guard (newJob->lock);
                    if (newJob->cancelled)
                        return;
                }

                if (newJob->thread.joinable())
                    newJob->thread.join();

                running = false;
                job = nullptr;

                if (onAnswer)
                    onAnswer (std::move (answer));
            });
        });
    }

    void WebRequest::cancel()
    {
        if (job == nullptr)
            return;

        job->cancel();

        // curl gives up within moments once cancelled. Should it not (a name lookup that
        // cannot be interrupted), the thread is left to finish on its own rather than hold
        // up the window.
        if (job->thread.joinable())
        {
            std::unique_lock<std::mutex> guard (job->lock);
            const bool ended = job->done.wait_for (guard, std::chrono::milliseconds (1000), [this] { return job->finished; });
            guard.unlock();

            if (ended)
                job->thread.join();
            else
                job->thread.detach();
        }

        job = nullptr;
        running = false;
    }
}
