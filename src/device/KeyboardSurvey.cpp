/*
 * Surveys every pair of ports named like the keyboard's, one pair at a time, and reports each
 * distinct keyboard that answers. Probe is driven by its timer on the message thread. It opens a
 * pair, sends the request, polls until a reply arrives or the deadline passes, then closes the
 * pair and moves to the next. Replies come in on the MIDI input thread and reach the timer through
 * replyLock and pendingReply. When the last pair is done, the done callback runs once with the
 * keyboards found.
 */
#include "device/KeyboardSurvey.h"
#include "model/PortNames.h"
#include "model/SysExCodec.h"

#include <juce_events/juce_events.h>

namespace tovi
{
    namespace
    {
        // The body is built into a zeroed buffer and framed into one sysex message, which the
        // MidiMessage copies.
        juce::MidiMessage identityRequest()
        {
            juce::uint8 body[sysex::bufferSize] {};
            int length = 0;
            sysex::buildBody ({}, body, length);
            const auto whole = sysex::frame (body, length);
            return juce::MidiMessage (whole.getData(), (int) whole.getSize());
        }
    }

    //==============================================================================
    // One survey: the pairs in turn, each open until it answers or its time is up.
    class KeyboardSurvey::Probe final : private juce::Timer,
                                        private juce::MidiInputCallback
    {
    public:
        Probe (MidiPortBackend& p, std::function<void (std::vector<FoundKeyboard>)> d, Skip skip)
            : ports (p), done (std::move (d))
        {
            // A pair that shares its input or its output with the skipped pair is left out, so
            // ports the caller already holds are not reopened.
            for (auto pair : candidatePairs (ports.getInputNames(), ports.getOutputNames()))
                if (! isSkipped (pair, skip))
                    pairs.push_back (pair);

            // The first pair opens on the first tick, so nothing is opened from inside the
            // constructor.
            startTimer (1);
        }

        ~Probe() override
        {
            stopTimer();
            closePorts();
        }

        bool isFinished() const noexcept    { return finished; }

    private:
        // Names must match, and indexes count only where the skip has one: a skip of input "X" at
        // index -1 matches every input named "X". An empty skip skips nothing.
        static bool isSkipped (const PortPair& pair, const Skip& skip)
        {
            const auto sameInput = pair.input == skip.input && (skip.inputIndex < 0 || pair.inputIndex == skip.inputIndex);
            const auto sameOutput = pair.output == skip.output && (skip.outputIndex < 0 || pair.outputIndex == skip.outputIndex);
            return ! skip.isEmpty() && (sameInput || sameOutput);
        }

        void timerCallback() override
        {
            // current stays -1 until the first pair is tried, so the first tick only opens.
            if (current >= 0)
            {
                const auto answered = takeAnswer();
                if (! answered && juce::Time::getMillisecondCounter() < deadline)
                    return;
                closePorts();
            }

            // With no pairs at all, the first tick finishes at once with nothing found.
            if (++current >= (int) pairs.size())
            {
                stopTimer();
                finished = true;
                if (done != nullptr)
                    std::exchange (done, nullptr) (std::move (found));     // may delete this
                return;
            }

            // Polls every 5 ms while a pair is open.
            startTimer (5);
            const auto pair = pairs[(size_t) current];
            // If the input opened but the output failed, the input stays open until the next
            // tick's closePorts.
            if (! ports.openInput (pair.inputIndex, this) || ! ports.openOutput (pair.outputIndex))
            {
                deadline = 0;       // held by another program, or gone: the next pair
                return;
            }

            deadline = juce::Time::getMillisecondCounter() + (juce::uint32) answerTimeoutMs;
            ports.send (identityRequest());
        }

        bool takeAnswer()
        {
            // The swap empties pendingReply under the lock, so no reply is parsed twice.
            std::vector<juce::uint8> reply;
            {
                const juce::ScopedLock sl (replyLock);
                reply.swap (pendingReply);
            }

            DeviceIdentity identity;
            if (reply.empty() || sysex::parseIdentity (reply.data(), (int) reply.size(), identity) != 0)
                return false;

            const auto pair = pairs[(size_t) current];
            // Only the first pair a serial answers on is recorded.
            for (auto& known : found)
                if (known.identity.serial == identity.serial)
                    return true;        // the same keyboard on another pair of its ports

            found.push_back ({ identity, pair.input, pair.output, pair.inputIndex, pair.outputIndex });
            return true;
        }

        // The input thread: the identity reply is kept for the next poll.
        void handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& message) override
        {
            const auto* data = message.getRawData();
            const auto size = message.getRawDataSize();
            // Runs on the input thread: only an identity reply that fits the sysex buffer is kept,
            // and a later reply replaces an earlier one.
            if (! message.isSysEx() || size > sysex::bufferSize || ! sysex::isReply (data, size)
                || sysex::commandCode (data) != sysex::cmdIdentity)
                return;

            const juce::ScopedLock sl (replyLock);
            pendingReply.assign (data, data + size);
        }

        void closePorts()
        {
            // Clearing the pending reply stops a late answer from the previous pair being credited
            // to the next.
            if (current >= 0)
            {
                ports.closeInput();
                ports.closeOutput();
            }
            const juce::ScopedLock sl (replyLock);
            pendingReply.clear();
        }

        MidiPortBackend& ports;
        std::function<void (std::vector<FoundKeyboard>)> done;
        std::vector<PortPair> pairs;
        std::vector<FoundKeyboard> found;
        int current = -1;
        juce::uint32 deadline = 0;
        bool finished = false;

        juce::CriticalSection replyLock;
        std::vector<juce::uint8> pendingReply;
    };

    //==============================================================================
    KeyboardSurvey::KeyboardSurvey (std::unique_ptr<MidiPortBackend> p) : ports (std::move (p))
    {
        jassert (ports != nullptr);
    }

    KeyboardSurvey::~KeyboardSurvey()
    {
        cancel();
    }

    void KeyboardSurvey::start (std::function<void (std::vector<FoundKeyboard>)> done, Skip skip)
    {
        // The previous probe is destroyed first, which stops its timer and closes its ports, and
        // its done callback never runs.
        cancel();
        probe = std::make_unique<Probe> (*ports, std::move (done), std::move (skip));
    }

    bool KeyboardSurvey::isRunning() const noexcept
    {
        // A finished probe is kept until the next start or cancel, so the result here turns false
        // without the probe being reset.
        return probe != nullptr && ! probe->isFinished();
    }

    void KeyboardSurvey::cancel()
    {
        probe.reset();
    }

    // The k-th input named like the keyboard's with the k-th output, as the system lists one
    // device's ports alike, in either mode; in the order the system lists them.
    std::vector<PortPair> KeyboardSurvey::candidatePairs (const juce::StringArray& inputs, const juce::StringArray& outputs)
    {
        std::vector<PortPair> pairs;
        // Inputs numbered 2 and 5 with outputs 3 and 6 give the pairs (2,3) and (5,6). Ports
        // beyond the shorter list stay unpaired.
        for (auto* name : { portnames::normalPortName, portnames::bootLoaderPortName })
        {
            const auto ins = portnames::candidates (inputs, name);
            const auto outs = portnames::candidates (outputs, name);
            for (size_t k = 0; k < std::min (ins.size(), outs.size()); ++k)
                pairs.push_back ({ inputs[ins[k]], outputs[outs[k]], ins[k], outs[k] });
        }

        // Both modes' pairs are merged into the order of the system's input list.
        std::sort (pairs.begin(), pairs.end(), [] (auto& a, auto& b) { return a.inputIndex < b.inputIndex; });
        return pairs;
    }

    int KeyboardSurvey::countCandidatePairs (MidiPortBackend& ports)
    {
        return (int) candidatePairs (ports.getInputNames(), ports.getOutputNames()).size();
    }
}
