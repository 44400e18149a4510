#pragma once

#include "model/DeviceIdentity.h"
#include "model/SetupCompare.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

// The command line of tovi-rivi-cli as plain values: what the user asked for, the exit codes
// it answers with, parameters named by name or index, their values, and the identity as text.
namespace tovi::cli
{
    // Documented in the manual page and in --help; scripts rely on them.
    enum ExitCode
    {
        ok = 0,
        failed = 1,             // anything not listed below
        usage = 2,              // the command line is wrong
        noKeyboard = 3,         // no Tovi found, or it went away
        portsInUse = 4,         // the editor (or another program) holds the keyboard's ports
        badFile = 5,            // a setup or firmware file that fails its checks, or cannot be read or written
        valueRefused = 6,       // a value outside its parameter's rules
        keyboardError = 7,      // the keyboard refused a command or did not answer
        serverError = 8,        // the update server could not be asked
        setupsDiffer = 9,       // diff: the two setups differ
        someFailed = 10         // --all: some keyboards did not succeed (each one's line says why)
    };

    enum class Command { help, list, info, backup, restore, get, set, reset, upgrade, diff, monitor, report };

    struct Invocation
    {
        Command command = Command::help;
        juce::String file;                  // backup, restore, upgrade, diff, report
        juce::String otherFile;             // diff: the second file; empty: the keyboard
        juce::String parameter;             // get, set: a name or an index
        juce::StringArray values;           // set
        bool json = false;                  // info, list, diff and any --all: JSON for scripts
        bool noBackup = false;              // reset --no-backup
        bool checkOnly = false;             // upgrade --check
        int seconds = 0;                    // monitor --seconds N; 0: until stopped
        bool verbose = false;               // --verbose: every message to and from the keyboard on standard error
        juce::String simulatedVersion;      // --simulated 1.6 (or 1.6,1.5 for two): simulated keyboards instead of the ports
        juce::String keyboard;              // --keyboard NAME|SERIAL: that Tovi, among several
        bool all = false;                   // --all: every Tovi connected (backup, restore, set, reset)
        juce::String error;                 // not empty when the line cannot be used
    };

    // The arguments after the program's name.
    Invocation parse (const juce::StringArray& arguments);

    // The help is cliTexts::helpText.

    // Whether the command changes what the keyboard holds: with several Tovis connected it
    // needs --keyboard or --all, where a command that only reads takes the first.
    bool writesToKeyboard (Command command);

    // The arguments that run `invocation` again with --keyboard SERIAL in place of --all, and
    // `file` in place of its file (a backup's DIR becomes one file per keyboard).
    juce::StringArray argumentsForOneKeyboard (const Invocation& invocation, const juce::String& serial, const juce::String& file);

    // A parameter by its name ("afterTouchPeriod", any case) or its index ("36"); nothing
    // when neither names one.
    std::optional<int> findParameter (const juce::String& nameOrIndex);

    // Values as decimal or 0x-hexadecimal words, without the C locale; nothing when one is not
    // a whole number from 0 to 0xFFFFFFFF (negative numbers are written as the signed word).
    std::optional<std::vector<juce::uint32>> parseValues (const juce::StringArray& values);

    // The identity as lines of text, or as one JSON object.
    juce::String describe (const DeviceIdentity& identity, bool json);

    // A comparison as the lines of compare::toLines, or as one JSON object for scripts:
    // {"a": NAME, "b": NAME, "same": BOOL, "differences": [{"page": ..., "parameters": [...], "text": ...}],
    //  "onlyInA": [...], "onlyInB": [...]}, the last two, alike, for what one side alone holds.
    juce::String describe (const compare::Result& result, const compare::Side& a, const compare::Side& b, bool json);

    // A progress display: a bar redrawn in place on a terminal, otherwise one plain line
    // each time another tenth is done (and at the end).
    class Progress
    {
    public:
        Progress (std::function<void (const juce::String&)> write, bool terminal);

        void show (const juce::String& what, int done, int total);
        void finish();

    private:
        std::function<void (const juce::String&)> write;
        bool terminal;
        int lastTenth = -1;
        juce::String lastWhat;
        bool barShown = false;
    };
}
