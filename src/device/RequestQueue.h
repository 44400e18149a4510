#pragma once

#include <juce_core/juce_core.h>

#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <vector>

namespace tovi
{
    // The link's requests: at most one outstanding, awaiting its reply until a deadline, and
    // the requests made meanwhile (parameter lists and writes, a factory reset, the restart
    // into the boot loader), waiting in the order they were made. It sends nothing and knows
    // no clock: the link tells it the time, what it sent and what came back.
    //
    // Threads: the outstanding reply is claimed exactly once, by the reply (MIDI input
    // thread), its time-out or a lost keyboard (message thread), so it has a mutex of its
    // own. The waiting requests are used with the link's lock held.
    class RequestQueue final
    {
    public:
        // What the outstanding request waits for.
        enum class Awaiting { nothing, identity, read, write, factoryReset, bootLoader };

        // Ends a request: 0 after its last step, else the failing step's code.
        using Completion = std::function<void (int code)>;

        // What a request does: reads or writes parameters (indexes, write, single and words
        // say which), or one of the keyboard-wide commands.
        enum class Kind { parameters, factoryReset, bootLoaderRestart };

        // A read list, a write list, a single write, a factory reset or a restart into the boot
        // loader, made while another request was running.
        struct Request
        {
            std::vector<int> indexes;
            bool write = false;
            bool single = false;
            std::map<int, std::vector<juce::uint32>> words;     // a setup file's words, by parameter
            Completion completion;
            bool quiet = false;         // the requester tells the user of a failure itself
            Kind kind = Kind::parameters;
        };

        //==============================================================================
        // Arms the outstanding request; a reply arriving after deadlineMs has expired. One reply
        // is awaited at a time: while another is, nothing changes and the answer is false (a
        // fault of the caller, which must wait for the link to be idle).
        bool expect (Awaiting what, juce::int64 deadlineMs);

        // True once, for the reply, time-out or loss that ends the outstanding request.
        bool claim (Awaiting what);

        bool isAwaiting() const;

        // The outstanding request whose deadline has passed, claimed; nothing otherwise.
        Awaiting takeExpired (juce::int64 nowMs);

        //==============================================================================
        void add (Request request)                      { waiting.push_back (std::move (request)); }
        bool hasWaiting() const noexcept                { return ! waiting.empty(); }
        int getNumWaiting() const noexcept              { return (int) waiting.size(); }

        // The oldest waiting request, removed from the queue.
        Request takeNext();

        // Drops every waiting request; each completion hears the code.
        void dropWaiting (int code);

        // Takes every waiting request out, in order, for the caller to end.
        std::deque<Request> takeWaiting()                   { return std::exchange (waiting, {}); }

    private:
        mutable std::mutex awaitingLock;
        Awaiting awaiting = Awaiting::nothing;
        juce::int64 replyDeadline = 0;

        std::deque<Request> waiting;
    };
}
