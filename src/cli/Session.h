#pragma once

#include "cli/CommandLine.h"
#include "model/BackupStore.h"
#include "cli/HeadlessHost.h"
#include "device/MidiController.h"
#include "model/KeyboardNames.h"
#include "platform/PortsLock.h"

#include <functional>

namespace tovi::cli
{
    // One run of a command against the keyboard, through the same device link as the
    // editor: it finds the keyboard, runs the command, pumps the message loop while the
    // keyboard answers, and says what happened as text and as an exit code. It runs on the
    // message thread and makes and owns its link for its lifetime.
    class Session final
    {
    public:
        struct Options
        {
            std::function<void (const juce::String&)> out;      // results, for scripts
            std::function<void (const juce::String&)> err;      // progress and messages
            bool terminal = false;                              // err is a terminal: a bar, not lines

            // The ports: the system's when empty.
            std::function<std::unique_ptr<MidiPortBackend>()> ports;

            // Whether the lock on the system's ports is taken, and held for the whole command:
            // while the editor holds it the command refuses to run, and while the command
            // holds it the editor waits.
            bool checkEditorLock = true;
            juce::String portsLockName = platform::portsLockName;

            juce::File backupRoot;                              // automatic backups, per serial
            juce::String updateServerUrl;                       // firmware::updateServerBaseUrl() for users

            // How long to look for a keyboard before giving up.
            int findTimeoutMs = 4000;

            // The names users gave their keyboards (--keyboard, list, --all).
            KeyboardNames names;

            // tovi-rivi-cli itself: --all runs it once per keyboard.
            juce::File program;

            // Set in a command --all started: the ports of the keyboard its --keyboard names.
            // The parent holds the lock on the ports and prints the results; no progress here.
            std::optional<PortPair> keyboardPorts;
        };

        explicit Session (Options options);
        ~Session();

        int run (const Invocation& invocation);

    private:
        int list (std::unique_ptr<MidiPortBackend> ports, bool json);
        // --all: the command on every keyboard found, each in a tovi-rivi-cli of its own.
        int runOnAll (const Invocation& invocation, std::unique_ptr<MidiPortBackend> ports);
        // Which keyboard the command works on among several (--keyboard, or the only or the
        // first one found): `ports` then show only its ports, and `serial` says which it is.
        // 0, or the exit code (with the message said).
        int chooseKeyboard (const Invocation& invocation, std::unique_ptr<MidiPortBackend>& ports, juce::String& serial);
        // Every Tovi answering on the system `ports` show, in the order of their ports: each
        // pair that may be a Tovi's asked at the same time, over ports of its own; `ports`
        // stay closed.
        std::vector<FoundKeyboard> survey (MidiPortBackend& ports);
        juce::String nameOf (const FoundKeyboard& keyboard) const;
        juce::String entries (const std::vector<FoundKeyboard>& keyboards) const;
        int info (bool json);
        int backup (const juce::File& file);
        int restore (const juce::File& file);
        int get (const juce::String& parameter);
        int set (const juce::String& parameter, const juce::StringArray& values);
        int reset (bool withBackup);
        int upgrade (const juce::File& file);
        int checkForUpdate();
        // Compares the setup file read before the keyboard was looked for with the keyboard,
        // or two files without one: ok when they match, setupsDiffer when they do not.
        int diffWithKeyboard (bool json);
        int monitor (int seconds);
        int report (const juce::File& zip);
        int diffFiles (const Invocation& invocation);
        int loadForDiff (const juce::File& file, compare::Side& side);
        int showDiff (const compare::Side& a, const compare::Side& b, bool json);

        // What needs no keyboard, checked before looking for one: parameter names, values
        // that are not words, files that cannot be read or folders that do not exist.
        // 0, or the exit code (with the message said).
        int checkBeforeKeyboard (const Invocation& invocation);
        juce::File fileOf (const Invocation& invocation) const;
        static juce::String noSuchParameter (const juce::String& parameter);

        // Waits for the keyboard: ok, or (with the message said) noKeyboard when none
        // answers, portsInUse when another program holds its ports.
        int findKeyboard();
        // Whether the keyboard is in normal mode; otherwise says `refusal` (why a keyboard in
        // its boot loader cannot do what was asked).
        bool requireNormalMode (const juce::String& refusal);

        // Runs a read or write list to its end: 0 or the failing step's code.
        int runList (const std::vector<int>& indexes, bool write, const std::map<int, std::vector<juce::uint32>>& words,
                     const juce::String& what);
        // Reads every parameter and builds the setup file's bytes.
        int readSetup (juce::MemoryBlock& setup);
        // Saves the setup under backupRoot before a reset or an upgrade: 0 or an exit code.
        int backupFirst (backups::Reason action);

        int keyboardFailure (const juce::String& what, int code);
        bool pumpUntil (const std::function<bool()>& condition, int timeoutMs);

        void say (const juce::String& line)         { options.err (line + "\n"); }

        Options options;
        // Held from the start of a command on the system's ports until the session ends,
        // after the link has let the ports go.
        std::unique_ptr<platform::PortsLock> portsLock;
        HeadlessHost host;
        Progress progress;
        std::unique_ptr<MidiController> ownedLink;
        MidiController* link = nullptr;
        juce::String lastBoxText;
        juce::String currentWhat;       // what the progress shows

        // The firmware file of an upgrade, read and checked before the keyboard is looked for.
        juce::MemoryBlock firmwareImage;
        float firmwareFileVersion = 0.0f;
        // The setup file of a diff against the keyboard, read before the keyboard is looked for.
        compare::Side diffFile;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Session)
    };
}
