#pragma once

#include "cli/CommandLine.h"
#include "device/KeyboardSurvey.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <optional>
#include <vector>

// --all: one command on every Tovi connected, each in a tovi-rivi-cli of its own so that the
// keyboards are worked on at the same time, and one line per keyboard at the end.
namespace tovi::cli
{
    // What the command did on one keyboard.
    struct KeyboardResult
    {
        juce::String name, serial;
        int exitCode = failed;
        juce::String result;        // what it said, as one line: what was done, or why not
    };

    // One line per keyboard (name, serial, result), or one JSON array of
    // {"name", "serial", "result", "exitCode"} for scripts.
    juce::String describe (const std::vector<KeyboardResult>& results, bool json);

    // ok when every keyboard succeeded, someFailed otherwise, noKeyboard when there were none.
    int overallCode (const std::vector<KeyboardResult>& results);

    // The file a keyboard's backup goes to in a folder: its name made safe for a file name,
    // with the end of its serial added when another keyboard already took that name.
    juce::String setupFileName (const juce::String& displayName, const juce::String& serial, juce::StringArray& taken);

    // The ports a child is to use, passed in the environment: also tells it that the parent
    // holds the lock on the ports.
    juce::String portsToText (const PortPair& ports);
    std::optional<PortPair> portsFromText (const juce::String& text);

    // The children: started at once, then waited for. Runs on the message thread.
    class KeyboardProcesses final
    {
    public:
        // Internal: the ports of the keyboard a child works on (portsToText); set only by a parent.
        static constexpr const char* portsVariable = "TOVI_CLI_KEYBOARD_PORTS";

        explicit KeyboardProcesses (juce::File program);
        ~KeyboardProcesses();

        // Starts `program arguments` for the keyboard on `ports`; a child that cannot be started
        // ends as failed at once.
        void start (const juce::String& name, const FoundKeyboard& keyboard, const juce::StringArray& arguments);

        // Each child's exit code and what it said, in the order they were started; one still
        // running after `timeoutMs` is stopped and counted as failed.
        std::vector<KeyboardResult> finish (int timeoutMs);

    private:
        struct Child;
        juce::File program;
        std::vector<std::unique_ptr<Child>> children;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KeyboardProcesses)
    };
}
