/*
 * Opens, closes and sends through the system's MIDI devices by way of JUCE, one input and one
 * output at a time, and keeps each open device's identifier so a later listing shows whether it
 * was unplugged. Two platform checks sit beside this: on Windows the multimedia API is asked
 * whether a port is allocated to another program, and on Linux the ALSA sequencer is opened once,
 * with alsa-lib's errors silenced, to learn whether it opens at all. Opening a port closes the one
 * of its direction before it, and the destructor closes both.
 */
#include "device/SystemMidiPortBackend.h"
#include "device/LinkTexts.h"

#if JUCE_WINDOWS
 #include <windows.h>
 #include <mmsystem.h>
#endif

#if JUCE_LINUX && JUCE_ALSA
 #include <cstdarg>
 // alsa-lib declares its thread-local error handler outside the header's extern "C" block.
 extern "C"
 {
  #include <alsa/error.h>
 }
 #include <alsa/asoundlib.h>
#endif

namespace tovi
{
    namespace
    {
       #if JUCE_LINUX && JUCE_ALSA
        // alsa-lib's default error handler hands errors raised on this thread to a
        // thread-local handler when one is set: this one drops them, for its own scope and
        // its own thread only, so errors of other threads still reach the terminal.
        class QuietAlsaErrors final
        {
        public:
            // The handler in place is saved as this one is set, so the destructor puts back
            // exactly what was there before.
            QuietAlsaErrors() : previous (snd_lib_error_set_local (&ignore)) {}
            ~QuietAlsaErrors()      { snd_lib_error_set_local (previous); }

        private:
            // Takes the handler's arguments and does nothing with them, so the error leaves no
            // line.
            static void ignore (const char*, int, const char*, int, const char*, va_list) {}

            snd_local_error_handler_t previous;

            JUCE_DECLARE_NON_COPYABLE (QuietAlsaErrors)
        };
       #endif

       #if JUCE_WINDOWS
        namespace winmm
        {
            // The multimedia MIDI devices of one direction whose name is `name` (JUCE lists the
            // same devices under the names the driver reports): true when one refuses to open
            // because another program holds it. A device that opens is closed again at once.
            bool isAllocated (bool input, const juce::String& name)
            {
                // Device ids run from 0 up to the count for this direction; each id's capabilities
                // give the name the driver reports.
                const auto count = input ? midiInGetNumDevs() : midiOutGetNumDevs();
                for (UINT id = 0; id < count; ++id)
                {
                    juce::String deviceName;
                    if (input)
                    {
                        MIDIINCAPSW caps {};
                        if (midiInGetDevCapsW (id, &caps, sizeof (caps)) == MMSYSERR_NOERROR)
                            deviceName = juce::String (caps.szPname);
                    }
                    else
                    {
                        MIDIOUTCAPSW caps {};
                        if (midiOutGetDevCapsW (id, &caps, sizeof (caps)) == MMSYSERR_NOERROR)
                            deviceName = juce::String (caps.szPname);
                    }

                    // Names are compared with surrounding spaces trimmed; any device of another
                    // name is not opened.
                    if (deviceName.trim() != name.trim())
                        continue;

                    MMRESULT result;
                    if (input)
                    {
                        HMIDIIN handle = nullptr;
                        // Opened with no callback only to learn the result; an open that succeeds
                        // is closed again at once, so the probe holds nothing.
                        result = midiInOpen (&handle, id, 0, 0, CALLBACK_NULL);
                        if (result == MMSYSERR_NOERROR)
                            midiInClose (handle);
                    }
                    else
                    {
                        HMIDIOUT handle = nullptr;
                        result = midiOutOpen (&handle, id, 0, 0, CALLBACK_NULL);
                        if (result == MMSYSERR_NOERROR)
                            midiOutClose (handle);
                    }

                    // Only the allocated result counts; any other failure moves on to the next
                    // device of the same name, and no allocated match gives false.
                    if (result == MMSYSERR_ALLOCATED)
                        return true;
                }
                return false;
            }
        }
       #endif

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
        // The old input is closed first, so a failed open leaves no input open and isInputOpen
        // false.
        closeInput();

        const auto devices = juce::MidiInput::getAvailableDevices();
        // The list is fetched anew, so an index outside it fails without opening anything.
        if (! juce::isPositiveAndBelow (index, devices.size()))
            return false;

        input = juce::MidiInput::openDevice (devices[index].identifier, callback);
        if (input == nullptr)
            return false;

        // The identifier is kept only after a successful open, for hasLostDevice to look for.
        inputIdentifier = devices[index].identifier;
        // Started at once, so its callback may be called as soon as this returns.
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
        // Stopped before it is reset, so its callbacks end before the device goes.
        if (input != nullptr)
            input->stop();
        input.reset();
    }

    void SystemMidiPortBackend::closeOutput()   { output.reset(); }

    juce::String SystemMidiPortBackend::getUnavailableReason()
    {
       #if JUCE_LINUX && JUCE_ALSA
        // An open port proves the sequencer works, and opening a client of our own each
        // second would announce it to every other sequencer client.
        if (input != nullptr || output != nullptr)
            return {};

        // Silences alsa-lib's messages on this thread for as long as the open below takes.
        const QuietAlsaErrors quiet;
        snd_seq_t* sequencer = nullptr;
        // Opened in both directions only to learn whether it opens; it is closed again at once.
        const auto result = snd_seq_open (&sequencer, "default", SND_SEQ_OPEN_DUPLEX, 0);

        // A failed open puts alsa-lib's text for the error code into the reason; success gives an
        // empty one.
        if (result < 0 || sequencer == nullptr)
            return linkTexts::alsaSequencerNotOpened (snd_strerror (result));

        snd_seq_close (sequencer);
       #endif
        // An empty reason means the ports can be listed; off Linux it is always empty.
        return {};
    }

    bool SystemMidiPortBackend::hasLostDevice() const
    {
        // A device counts as present only while its identifier is in the current listing, so a
        // device plugged in again, with a new identifier, still counts as lost.
        const auto listed = [] (const juce::Array<juce::MidiDeviceInfo>& devices, const juce::String& identifier)
        {
            return std::any_of (devices.begin(), devices.end(), [&] (const auto& d) { return d.identifier == identifier; });
        };

        // Only the open sides are checked; with neither open the answer is false.
        return (input != nullptr && ! listed (juce::MidiInput::getAvailableDevices(), inputIdentifier))
            || (output != nullptr && ! listed (juce::MidiOutput::getAvailableDevices(), outputIdentifier));
    }

    bool SystemMidiPortBackend::isHeldByAnotherProgram (bool isInput, int index)
    {
       #if JUCE_WINDOWS
        // The index refers to JUCE's listing, whose name is then matched against the multimedia
        // API's devices.
        const auto devices = isInput ? juce::MidiInput::getAvailableDevices() : juce::MidiOutput::getAvailableDevices();
        if (! juce::isPositiveAndBelow (index, devices.size()))
            return false;

        return winmm::isAllocated (isInput, devices[index].name);
       #else
        juce::ignoreUnused (isInput, index);
        return false;
       #endif
    }

    bool SystemMidiPortBackend::send (const juce::MidiMessage& message)
    {
        // With no output open nothing is sent and the answer is false; otherwise the message goes
        // out at once, and true means only that an output was open.
        if (output == nullptr)
            return false;

        output->sendMessageNow (message);
        return true;
    }
}
