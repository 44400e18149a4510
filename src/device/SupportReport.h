#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace tovi
{
    class MidiController;

    // The report for support: one .zip a user sends when something went wrong, with what a
    // maintainer asks for first. report.txt (the program and the system, the MIDI ports as the
    // system lists them and which pair is the Tovi's, the keyboard's identity, the name the
    // settings give it and its connection, the last lines of this run's log), the setup (the keyboard's words as last read, or the
    // file open for editing) as a .syx any SysEx tool sends, the settings, the logs of this
    // run and the one before, and the MIDI monitor's last lines in words. The user's home
    // folder in any text becomes "~", and the user's name with it. Message thread (it reads
    // the link's state); the .zip goes through the checked writer, whole or not at all.
    namespace support
    {
        struct Part
        {
            juce::String name;              // its path in the .zip
            juce::MemoryBlock data;
        };

        struct Sources
        {
            MidiController* link = nullptr;
            juce::String program;           // "Tovi Rivi 1.5", "tovi-rivi-cli 1.5"
            juce::StringArray extraFacts;   // lines only the program knows (Wine, the display's scale)
            juce::MemoryBlock setup;        // empty: the keyboard's words, when it was read
            juce::String settings;          // the program's settings as text; empty: none in the report
            juce::File logFolder;           // the two newest run logs in it
            int monitorLines = 500;
        };

        std::vector<Part> gather (const Sources& sources);

        // The parts' names, one a line, for the user to see before saving.
        juce::String listOf (const std::vector<Part>& parts);

        // The parts in one .zip, written whole or not at all.
        juce::Result write (const juce::File& zip, const std::vector<Part>& parts);

        // The text with the user's home folder as "~" and the user's name hidden with it.
        juce::String hidePersonal (const juce::String& text);
    }
}
