/*
 * Runs one child process of `program` for each keyboard and gathers their results. start passes
 * each child its keyboard's ports through an environment variable that is set only around that
 * child's launch. finish waits for all the children against one shared deadline and reads each
 * one's output as a single line. describe and overallCode turn the results into text or JSON and
 * one exit code, setupFileName gives each keyboard a distinct file name, and portsToText and
 * portsFromText carry a port pair as JSON.
 */
#include "cli/AllKeyboards.h"
#include "cli/CliTexts.h"
#include "model/KeyboardNames.h"

#include <cstdlib>

namespace tovi::cli
{
    namespace
    {
        void setEnvironmentVariable (const char* name, const juce::String& value)
        {
           #if JUCE_WINDOWS
            // On Windows an empty value removes the variable, as unsetenv does elsewhere.
            _putenv_s (name, value.toRawUTF8());
           #else
            if (value.isEmpty())
                unsetenv (name);
            else
                setenv (name, value.toRawUTF8(), 1);
           #endif
        }

        // What a child said (it shows no progress), as one line.
        juce::String asOneLine (const juce::String& output)
        {
            auto lines = juce::StringArray::fromLines (output);
            lines.trim();
            // Blank lines and the spaces around lines are dropped, so "a", "", " b " become "a b".
            lines.removeEmptyStrings();
            return lines.joinIntoString (" ");
        }
    }

    juce::String describe (const std::vector<KeyboardResult>& results, bool json)
    {
        if (json)
        {
            juce::Array<juce::var> list;
            for (const auto& r : results)
            {
                auto* object = new juce::DynamicObject();
                object->setProperty ("name", r.name);
                object->setProperty ("serial", r.serial);
                object->setProperty ("result", r.result);
                object->setProperty ("exitCode", r.exitCode);
                list.add (juce::var (object));
            }
            // The second argument writes the whole array on one line, and a newline follows it.
            return juce::JSON::toString (juce::var (list), true) + "\n";
        }

        juce::String text;
        for (const auto& r : results)
            text << (r.exitCode == ok ? cliTexts::allSucceeded (r.name, r.serial, r.result)
                                      : cliTexts::allFailed (r.name, r.serial, r.exitCode, r.result)) << "\n";
        return text;
    }

    int overallCode (const std::vector<KeyboardResult>& results)
    {
        // An empty list gives noKeyboard, any child whose code is not ok makes the whole run
        // someFailed, and ok comes only when every child succeeded.
        if (results.empty())
            return noKeyboard;
        for (const auto& r : results)
            if (r.exitCode != ok)
                return someFailed;
        return ok;
    }

    juce::String setupFileName (const juce::String& displayName, const juce::String& serial, juce::StringArray& taken)
    {
        // A name that is empty, or only dots, once made legal falls back to the serial's short
        // form.
        auto name = juce::File::createLegalFileName (displayName).trim();
        if (name.isEmpty() || name.containsOnly ("."))
            name = KeyboardNames::shortSerial (serial);

        // Names differ by case alone on some systems' folders only: compare as they do.
        if (taken.contains (name, true))
            name << "-" << KeyboardNames::shortSerial (serial);
        // When the name with the serial is taken too, ~2, ~3 and so on are tried, each replacing
        // the previous suffix: "A" becomes "A~2", then "A~3".
        for (int n = 2; taken.contains (name, true); ++n)
            name = name.upToLastOccurrenceOf ("~", false, false) + "~" + juce::String (n);

        // taken holds the names without .syx, so later calls compare like with like.
        taken.add (name);
        return name + ".syx";
    }

    juce::String portsToText (const PortPair& ports)
    {
        auto* object = new juce::DynamicObject();
        object->setProperty ("input", ports.input);
        object->setProperty ("inputIndex", ports.inputIndex);
        object->setProperty ("output", ports.output);
        object->setProperty ("outputIndex", ports.outputIndex);
        return juce::JSON::toString (juce::var (object), true);
    }

    std::optional<PortPair> portsFromText (const juce::String& text)
    {
        const auto parsed = juce::JSON::parse (text);
        if (! parsed.isObject() || ! parsed.hasProperty ("input") || ! parsed.hasProperty ("output"))
            return std::nullopt;

        PortPair ports;
        ports.input = parsed["input"].toString();
        ports.output = parsed["output"].toString();
        // Indices missing from the text become -1.
        ports.inputIndex = parsed.getProperty ("inputIndex", -1);
        ports.outputIndex = parsed.getProperty ("outputIndex", -1);
        // A pair that reports itself empty is refused, the same as text that is no pair at all.
        if (ports.isEmpty())
            return std::nullopt;
        return ports;
    }

    //==============================================================================
    struct KeyboardProcesses::Child
    {
        KeyboardResult result;
        juce::ChildProcess process;
        bool started = false;
    };

    KeyboardProcesses::KeyboardProcesses (juce::File p)
        : program (std::move (p))
    {
    }

    KeyboardProcesses::~KeyboardProcesses()
    {
        // Children still running when this goes are killed, so none of them outlives the caller.
        for (auto& child : children)
            if (child->started && child->process.isRunning())
                child->process.kill();
    }

    void KeyboardProcesses::start (const juce::String& name, const FoundKeyboard& keyboard, const juce::StringArray& arguments)
    {
        auto child = std::make_unique<Child>();
        child->result.name = name;
        child->result.serial = keyboard.identity.serial;

        // The child inherits the environment as it is when it starts: its keyboard's ports, and
        // whatever steers a simulated system (the same keyboards, the same control file).
        juce::StringArray command { program.getFullPathName() };
        command.addArray (arguments);
        // Set just before this child starts and cleared right after, so each child sees only its
        // own keyboard's ports and no later launch inherits a stale pair.
        setEnvironmentVariable (portsVariable, portsToText ({ keyboard.input, keyboard.output, keyboard.inputIndex, keyboard.outputIndex }));
        // A missing program file counts as not started, without an attempt to run it.
        child->started = program.existsAsFile()
                           && child->process.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr);
        setEnvironmentVariable (portsVariable, {});

        if (! child->started)
            child->result.result = cliTexts::notStarted();
        children.push_back (std::move (child));
    }

    std::vector<KeyboardResult> KeyboardProcesses::finish (int timeoutMs)
    {
        // A child says a few lines only (no progress), which its pipe holds until it is read.
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
        std::vector<KeyboardResult> results;
        for (auto& child : children)
        {
            if (child->started)
            {
                // Computed in 64 bits so that a deadline already passed gives a wait of 0.
                const auto left = (int) juce::jmax<juce::int64> (0, (juce::int64) end - (juce::int64) juce::Time::getMillisecondCounter());
                if (child->process.waitForProcessToFinish (left))
                {
                    const auto line = asOneLine (child->process.readAllProcessOutput());
                    child->result.exitCode = (int) child->process.getExitCode();
                    // With no output, a success gets the stock text for done, and a failure an
                    // empty result.
                    child->result.result = line.isNotEmpty() ? line : (child->result.exitCode == ok ? cliTexts::done() : juce::String());
                }
                else
                {
                    child->process.kill();
                    child->result.result = cliTexts::didNotFinish();
                }
            }
            // Every child gives a result, in the order they were started, including those that
            // never started.
            results.push_back (child->result);
        }
        // The children are cleared here, so the destructor finds none left to kill.
        children.clear();
        return results;
    }
}
