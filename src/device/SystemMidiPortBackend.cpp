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
        return output != nullptr;
    }

    void SystemMidiPortBackend::closeInput()
    {
        if (input != nullptr)
            input->stop();
        input.reset();
    }

    void SystemMidiPortBackend::closeOutput()   { output.reset(); }

    bool SystemMidiPortBackend::send (const juce::MidiMessage& message)
    {
        if (output == nullptr)
            return false;

        output->sendMessageNow (message);
        return true;
    }
}
