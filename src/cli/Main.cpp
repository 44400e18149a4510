#include "cli/AllKeyboards.h"
#include "cli/CommandLine.h"
#include "platform/PlatformTexts.h"
#include "platform/SettingsFile.h"
#include "cli/CliTexts.h"
#include "cli/HeadlessMessageBoxes.h"
#include "cli/Session.h"
#include "model/FirmwareChecks.h"
#include "model/BackupStore.h"
#include "model/FileWriter.h"
#include "model/KeyboardNames.h"
#include "sim/SimulatedMidiPortBackend.h"

#include <cstdlib>
#include <iostream>

#if JUCE_WINDOWS
 #include <io.h>
 #include <windows.h>
 #include <shellapi.h>
#else
 #include <unistd.h>
#endif

namespace
{
    bool errorOutputIsTerminal()
    {
       #if JUCE_WINDOWS
        return _isatty (_fileno (stderr)) != 0;
       #else
        return isatty (STDERR_FILENO) != 0;
       #endif
    }

    void setEnvironmentVariable (const char* name, const juce::String& value)
    {
       #if JUCE_WINDOWS
        _putenv_s (name, value.toRawUTF8());
       #else
        setenv (name, value.toRawUTF8(), 1);
       #endif
    }

    // The words after the program's name. Windows hands `main` its arguments in the ANSI code
    // page, where a file named "Bühne.syx" may arrive garbled: there they are taken from the
    // wide command line instead, as typed.
    juce::StringArray argumentsOf (int argc, char* argv[])
    {
        juce::StringArray arguments;
       #if JUCE_WINDOWS
        int count = 0;
        if (auto** wide = CommandLineToArgvW (GetCommandLineW(), &count))
        {
            for (int i = 1; i < count; ++i)
                arguments.add (juce::String (wide[i]));
            LocalFree (wide);
            return arguments;
        }
       #endif
        for (int i = 1; i < argc; ++i)
            arguments.add (juce::String::fromUTF8 (argv[i]));
        return arguments;
    }

    // "1.6", or "1.6,1.5,1.6" for three keyboards.
    bool simulatedVersionsAreValid (const juce::String& text)
    {
        juce::StringArray versions;
        versions.addTokens (text, ",", {});
        versions.trim();
        for (auto& version : versions)
            if (! tovi::sim::SimulatedKeyboard::isValidVersionText (version))
                return false;
        return ! versions.isEmpty();
    }

    void write (std::ostream& stream, const juce::String& text)
    {
        stream << text.toStdString();
        stream.flush();
    }
}

// tovi-rivi-cli: the editor's device link without a window. Only juce_core, juce_events,
// juce_data_structures and the audio modules are linked; no GUI library is loaded.
int main (int argc, char* argv[])
{
    using namespace tovi;
    files::failWritesPastTheSizeLimit();
    platformTexts::useUserTranslation();
    boxes::setProgramHandler (cli::showBoxAsText);

    const auto invocation = cli::parse (argumentsOf (argc, argv));
    if (invocation.error.isNotEmpty())
    {
        write (std::cerr, cliTexts::lineFault (invocation.error) + "\n");
        return cli::usage;
    }

    if (invocation.simulatedVersion.isNotEmpty() && ! simulatedVersionsAreValid (invocation.simulatedVersion))
    {
        write (std::cerr, cliTexts::simulatedVersionRefused (invocation.simulatedVersion) + "\n");
        return cli::usage;
    }

    int result = cli::failed;
    {
        juce::MessageManager::getInstance();

        cli::Session::Options options;
        options.out = [] (const juce::String& text) { write (std::cout, text); };
        options.err = [] (const juce::String& text) { write (std::cerr, text); };
        options.terminal = errorOutputIsTerminal();
        options.backupRoot = backups::defaultRoot();
        options.updateServerUrl = firmware::updateServerBaseUrl();
        options.program = juce::File::getSpecialLocation (juce::File::currentExecutableFile);
        {
            const juce::PropertiesFile settings (platform::settingsOptions());
            options.names = KeyboardNames::readFrom (settings);
        }

        // Started by --all for one keyboard: its parent holds the lock on the ports.
        options.keyboardPorts = cli::portsFromText (juce::SystemStats::getEnvironmentVariable (cli::KeyboardProcesses::portsVariable, {}));
        if (options.keyboardPorts.has_value())
            options.checkEditorLock = false;

        if (invocation.simulatedVersion.isNotEmpty())
        {
            // The simulated keyboard with its usual switches (reply delay, unplugged, control file).
            setEnvironmentVariable (sim::SimulatedMidiPortBackend::keyboardVariable, invocation.simulatedVersion);
            options.ports = [] { return sim::SimulatedMidiPortBackend::createFromEnvironment(); };
            options.checkEditorLock = false;
        }

        cli::Session session (std::move (options));
        result = session.run (invocation);
    }

    juce::DeletedAtShutdown::deleteAll();
    juce::MessageManager::deleteInstance();
    return result;
}
