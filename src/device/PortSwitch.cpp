#include "device/PortSwitch.h"
#include "model/PortNames.h"

namespace tovi
{
    namespace
    {
        // The names under which a Tovi shows itself, in normal mode and in its boot loader.
        bool namesATovi (const juce::StringArray& names)
        {
            // True as soon as any single name is recognised as a Tovi's; an empty list gives
            // false.
            for (auto& name : names)
                if (portnames::isATovi (name))
                    return true;
            return false;
        }
    }

    PortSwitch::PortSwitch (std::unique_ptr<MidiPortBackend> systemPorts) : system (std::move (systemPorts))
    {
        // Every method dereferences system without a check, so a null backend is not allowed.
        jassert (system != nullptr);
    }

    PortSwitch::~PortSwitch()
    {
        closeInput();
        closeOutput();
    }

    void PortSwitch::setStandIn (std::unique_ptr<MidiPortBackend> newStandIn)
    {
        std::unique_ptr<MidiPortBackend> leaving;
        {
            // A send from the MIDI input thread (the next step of a list) picks its side under
            // the same lock, so it never sees a stand-in half moved.
            const std::lock_guard<std::mutex> guard (sendLock);

            // A stand-in whose ports are open is kept until the link closes them (while an
            // earlier one is retired, that one holds the open ports).
            const auto standInOpen = (inputSide == Side::standIn || outputSide == Side::standIn) && retired == nullptr;
            if (standIn != nullptr && standInOpen)
                retired = std::move (standIn);

            leaving = std::move (standIn);
            standIn = std::move (newStandIn);
            shown = false;
        }
    }

    bool PortSwitch::isStandInShown()
    {
        shown = standIn != nullptr && ! namesATovi (system->getInputNames()) && ! namesATovi (system->getOutputNames());
        return shown;
    }

    MidiPortBackend* PortSwitch::openStandIn() const noexcept
    {
        return retired != nullptr ? retired.get() : standIn.get();
    }

    void PortSwitch::dropRetired()
    {
        if (inputSide != Side::standIn && outputSide != Side::standIn)
            retired = nullptr;
    }

    juce::StringArray PortSwitch::getInputNames()
    {
        auto names = system->getInputNames();
        if (isStandInShown())
            names.addArray (standIn->getInputNames());
        return names;
    }

    juce::StringArray PortSwitch::getOutputNames()
    {
        auto names = system->getOutputNames();
        if (isStandInShown())
            names.addArray (standIn->getOutputNames());
        return names;
    }

    bool PortSwitch::openInput (int index, juce::MidiInputCallback* callback)
    {
        closeInput();
        const auto systemCount = system->getInputNames().size();

        if (index < systemCount)
        {
            if (! system->openInput (index, callback))
                return false;
            inputSide = Side::system;
            return true;
        }

        if (! isStandInShown() || ! standIn->openInput (index - systemCount, callback))
            return false;
        inputSide = Side::standIn;
        return true;
    }

    bool PortSwitch::openOutput (int index)
    {
        closeOutput();
        const auto systemCount = system->getOutputNames().size();

        if (index < systemCount)
        {
            if (! system->openOutput (index))
                return false;
            outputSide = Side::system;
            return true;
        }

        if (! isStandInShown() || ! standIn->openOutput (index - systemCount))
            return false;
        outputSide = Side::standIn;
        return true;
    }

    void PortSwitch::closeInput()
    {
        if (inputSide == Side::system)
            system->closeInput();
        else if (inputSide == Side::standIn)
            if (auto* ports = openStandIn())
                ports->closeInput();

        inputSide = Side::none;
        dropRetired();
    }

    void PortSwitch::closeOutput()
    {
        if (outputSide == Side::system)
            system->closeOutput();
        else if (outputSide == Side::standIn)
            if (auto* ports = openStandIn())
                ports->closeOutput();

        outputSide = Side::none;
        dropRetired();
    }

    bool PortSwitch::isInputOpen() const
    {
        if (inputSide == Side::system)      return system->isInputOpen();
        if (inputSide == Side::standIn)     return openStandIn() != nullptr && openStandIn()->isInputOpen();
        return false;
    }

    bool PortSwitch::isOutputOpen() const
    {
        if (outputSide == Side::system)     return system->isOutputOpen();
        if (outputSide == Side::standIn)    return openStandIn() != nullptr && openStandIn()->isOutputOpen();
        return false;
    }

    bool PortSwitch::send (const juce::MidiMessage& message)
    {
        // Held across the choice of side and the send, so setStandIn cannot move the backend away
        // between them.
        const std::lock_guard<std::mutex> guard (sendLock);
        if (outputSide == Side::system)
            return system->send (message);
        if (outputSide == Side::standIn)
            if (auto* ports = openStandIn())
                return ports->send (message);
        return false;
    }

    std::unique_ptr<MidiPortBackend> PortSwitch::createSibling() const
    {
        return system->createSibling();
    }

    bool PortSwitch::isOutputStuck() const
    {
        // The stand-in is the editor's own and never hangs.
        return outputSide == Side::system && system->isOutputStuck();
    }

    juce::String PortSwitch::getUnavailableReason()
    {
        // A setup file is edited without the system's MIDI.
        if (standIn != nullptr && (inputSide == Side::standIn || isStandInShown()))
            return {};
        return system->getUnavailableReason();
    }

    bool PortSwitch::isHeldByAnotherProgram (bool input, int index)
    {
        // A stand-in is the editor's own.
        const auto systemCount = input ? system->getInputNames().size() : system->getOutputNames().size();
        return index < systemCount && system->isHeldByAnotherProgram (input, index);
    }

    bool PortSwitch::hasLostDevice() const
    {
        const auto onStandIn = inputSide == Side::standIn || outputSide == Side::standIn;
        if (! onStandIn)
            return system->hasLostDevice();

        // Taken away, or hidden by a real keyboard at the last listing.
        return retired != nullptr || standIn == nullptr || ! shown || standIn->hasLostDevice();
    }
}
