#pragma once

#include "device/MidiPortBackend.h"
#include "model/DeviceIdentity.h"

#include <functional>
#include <memory>
#include <vector>

namespace tovi
{
    // One Tovi found among the system's ports: who answered, and on which ports.
    struct FoundKeyboard
    {
        DeviceIdentity identity;
        juce::String input, output;         // the ports' names as the system lists them
        int inputIndex = -1, outputIndex = -1;

        bool isBootLoader() const noexcept  { return identity.bootLoaderMode; }
    };

    // A pair of ports, by their names as listed and their places in the lists (those a link
    // holds, or those a survey probes).
    struct PortPair
    {
        juce::String input, output;
        int inputIndex = -1, outputIndex = -1;

        bool isEmpty() const noexcept   { return input.isEmpty() && output.isEmpty(); }
    };

    // Finds every Tovi connected: each pair of ports that may be a Tovi's, in normal mode or in
    // its boot loader ("Tovi", "2- Tovi", names the system numbers or makes identical), is
    // opened in turn, asked who is there with one identity request, and closed again. Keyboards
    // are told apart by the serial each gives, never by their ports' names. It works over ports
    // of its own, so that a link may keep its keyboard's ports open meanwhile; the ports it is
    // told to skip (the link's) it leaves alone.
    //
    // Threads: the message thread; replies arrive on the input thread and are taken over at
    // the next poll.
    class KeyboardSurvey final
    {
    public:
        explicit KeyboardSurvey (std::unique_ptr<MidiPortBackend> ports);
        ~KeyboardSurvey();

        static constexpr int answerTimeoutMs = 600;

        // Ports a link holds: not opened.
        using Skip = PortPair;

        // Probes every pair but those skipped, one after another, then calls `done` with the
        // keyboards that answered, in the order the system lists their ports. A survey under
        // way is abandoned (its `done` is not called).
        void start (std::function<void (std::vector<FoundKeyboard>)> done, Skip skip = {});
        bool isRunning() const noexcept;
        void cancel();

        // The pairs of ports that may be a Tovi's, without opening any: their number tells
        // whether a survey is needed at all.
        static int countCandidatePairs (MidiPortBackend& ports);
        // Those pairs, by their names and places in the lists, the order the system lists them.
        static std::vector<PortPair> candidatePairs (const juce::StringArray& inputs, const juce::StringArray& outputs);
        MidiPortBackend& getPorts() noexcept    { return *ports; }

    private:
        class Probe;
        std::unique_ptr<MidiPortBackend> ports;
        std::unique_ptr<Probe> probe;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KeyboardSurvey)
    };
}
