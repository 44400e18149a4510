// libFuzzer target for the link's reply path: every byte sequence a MIDI driver could hand
// the link while it is connected and waits for the reply to a read or a write, with the
// pages behind it that the reply reaches. Built by scripts/fuzz.sh.
//
// Input layout: byte 0 picks the parameter (low 7 bits) and the firmware version (high
// bit: 1.6, else 1.1); byte 1 picks a read (even) or a write (odd); the rest is split into
// messages, each ending with an 0xF7 or with the input, each handed to the link as the
// driver would hand it one MIDI message.
#include "support/MidiControllerTestAccess.h"
#include "app/MainContent.h"
#include "device/MidiController.h"
#include "platform/MessageBoxes.h"

#include <cstdint>

namespace
{
    using namespace tovi;

    // Ports that take every request and never answer: the fuzzer's input is the answer.
    class SilentPorts final : public MidiPortBackend
    {
    public:
        juce::StringArray getInputNames() override      { return { MidiController::normalPortName }; }
        juce::StringArray getOutputNames() override     { return { MidiController::normalPortName }; }
        bool openInput (int index, juce::MidiInputCallback*) override   { inputOpen = index == 0; return inputOpen; }
        bool openOutput (int index) override            { outputOpen = index == 0; return outputOpen; }
        void closeInput() override                      { inputOpen = false; }
        void closeOutput() override                     { outputOpen = false; }
        bool isInputOpen() const override               { return inputOpen; }
        bool isOutputOpen() const override              { return outputOpen; }
        bool send (const juce::MidiMessage&) override   { return true; }

    private:
        bool inputOpen = false, outputOpen = false;
    };

    struct Harness
    {
        Harness()
        {
            auto owned = std::make_unique<MidiController> (std::make_unique<SilentPorts>());
            link = owned.get();
            content = std::make_unique<MainContent> (std::move (owned));
        }

        juce::ScopedJuceInitialiser_GUI juce;
        boxes::Recorder recorder;
        std::unique_ptr<MainContent> content;
        MidiController* link = nullptr;         // the content's
        int runs = 0;
    };

    Harness* harness = nullptr;
}

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    harness = new Harness();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;

    auto* link = harness->link;

    const auto index = (data[0] & 0x7F) % params::numParams;
    test::MidiControllerTestAccess::setConnectedNormal (*link);
    test::MidiControllerTestAccess::setFirmwareVersion (*link, (data[0] & 0x80) != 0 ? 1.6f : 1.1f);

    // One outstanding request, as a page or a list would leave it.
    link->clearParamList();
    if ((data[1] & 1) != 0)
    {
        link->writeParam (index);
    }
    else
    {
        link->sendReadRequest (index);
    }

    const auto* bytes = data + 2;
    const auto* end = data + size;
    while (bytes < end)
    {
        const auto* last = bytes + 1;
        while (last < end && *(last - 1) != 0xF7)
            ++last;

        link->handleIncomingMidiMessage (nullptr, juce::MidiMessage (bytes, (int) (last - bytes), 0.0));
        bytes = last;
    }

    harness->recorder.clear();

    // Now and then, whatever the pages posted runs, as the message loop would run it.
    if (++harness->runs % 4096 == 0)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);

    return 0;
}
