#include "device/SystemMidiPortBackend.h"

namespace tovi
{
    namespace
    {
        juce::StringArray namesOf (const juce::Array<juce::MidiDeviceInfo>& devices)
        {
            juce::StringArray names;
            for (const auto& device : devices)
                names.add (device.name);
            return names;
        }
    }

    SystemMidiPortBackend::~SystemMidiPortBackend()
    {
        closeInput();
        closeOutput();
    }

    juce::StringArray SystemMidiPortBackend::getInputNames()    { return namesOf (juce::MidiInput::getAvailableDevices()); }
    juce::StringArray SystemMidiPortBackend::getOutputNames()   { return namesOf (juce::MidiOutput::getAvailableDevices()); }

    bool SystemMidiPortBackend::openInput (int index, juce::MidiInputCallback* callback)
    {
        closeInput();

        const auto devices = juce::MidiInput::getAvailableDevices();
        if (! juce::isPositiveAndBelow (index, devices.size()))
            return false;

        input = juce::MidiInput::openDevice (devices[index].identifier, callback);
        if (input == nullptr)
            return false;

        inputIdentifier = devices[index].identifier;
        input->start();
        return true;
    }

    bool SystemMidiPortBackend::openOutput (int index)
    {
        closeOutput();

        const auto devices = juce::MidiOutput::getAvailableDevices();
        if (! juce::isPositiveAndBelow (index, devices.size()))
            return false;

        output = juce::MidiOutput::openDevice (devices[index].identifier);
        if (output == nullptr)
            return false;

        outputIdentifier = devices[index].identifier;
        return true;
    }

    void SystemMidiPortBackend::closeInput()
    {
        if (input != nullptr)
            input->stop();
        input.reset();
    }

    void SystemMidiPortBackend::closeOutput()   { output.reset(); }

    bool SystemMidiPortBackend::hasLostDevice() const
    {
        const auto listed = [] (const juce::Array<juce::MidiDeviceInfo>& devices, const juce::String& identifier)
        {
            return std::any_of (devices.begin(), devices.end(), [&] (const auto& d) { return d.identifier == identifier; });
        };

        return (input != nullptr && ! listed (juce::MidiInput::getAvailableDevices(), inputIdentifier))
            || (output != nullptr && ! listed (juce::MidiOutput::getAvailableDevices(), outputIdentifier));
    }

    bool SystemMidiPortBackend::send (const juce::MidiMessage& message)
    {
        if (output == nullptr)
            return false;

        output->sendMessageNow (message);
        return true;
    }
}
