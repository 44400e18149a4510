#include "cli/Session.h"
#include "model/FirmwareChecks.h"
#include "model/SetupFile.h"

// What a command needs no keyboard for is checked before the session looks for one.
namespace tovi::cli
{
    juce::String Session::noSuchParameter (const juce::String& parameter)
    {
        return "No parameter is named " + parameter + ": give a name such as " + params::getName (params::afterTouchPeriod)
               + ", or an index from 0 to " + juce::String (params::numParams - 1) + ".";
    }

    juce::File Session::fileOf (const Invocation& invocation) const
    {
        return juce::File::getCurrentWorkingDirectory().getChildFile (invocation.file);
    }

    int Session::checkBeforeKeyboard (const Invocation& invocation)
    {
        const auto file = fileOf (invocation);

        switch (invocation.command)
        {
            case Command::get:
            case Command::set:
            {
                const auto index = findParameter (invocation.parameter);
                if (! index.has_value())
                {
                    say (noSuchParameter (invocation.parameter));
                    return usage;
                }

                if (invocation.command == Command::get)
                    break;

                const auto words = parseValues (invocation.values);
                if (! words.has_value())
                {
                    say ("A value is not a whole number from 0 to 4294967295 (or 0x0 to 0xFFFFFFFF): nothing was written.");
                    return valueRefused;
                }

                // The word count is the same for every firmware; the values' rules wait for its version.
                if ((int) words->size() != params::getWordCount (*index))
                {
                    say (params::getName (*index) + ": Wrong parameter length (should be " + juce::String (params::getWordCount (*index))
                         + ")\nNothing was written.");
                    return valueRefused;
                }
                break;
            }

            case Command::restore:
            {
                // The whole file is checked against the keyboard's firmware once it answers;
                // one that cannot be read at all is refused now.
                juce::String reason;
                if (! file.existsAsFile())
                    reason = "The file does not exist.";
                else if (file.getSize() > (juce::int64) setupfile::maxFileSize)
                    reason = "The file is too large for a setup (" + juce::String (file.getSize()) + " bytes).";
                else if (juce::FileInputStream stream (file); ! stream.openedOk())
                    reason = "The file could not be read.";

                if (reason.isNotEmpty())
                {
                    say ("The setup file " + file.getFileName() + " was not loaded:\n" + reason + "\nNothing was written to the Tovi.");
                    return badFile;
                }
                break;
            }

            case Command::backup:
                if (! file.getParentDirectory().isDirectory() || file.isDirectory())
                {
                    say ("The setup could not be written to " + file.getFullPathName() + ": check that the folder exists and can be written.");
                    return badFile;
                }
                break;

            case Command::upgrade:
                if (invocation.checkOnly)
                    break;

                if (const auto reason = firmware::loadLocalFirmwareFile (file, firmwareImage, firmwareFileVersion); reason.isNotEmpty())
                {
                    say ("The file " + file.getFileName() + " cannot be programmed into the Tovi:\n" + reason);
                    return badFile;
                }
                break;

            case Command::diff:
                // The file against the keyboard: read and checked now, compared once it answers.
                return loadForDiff (file, diffFile);

            case Command::help:
            case Command::list:
            case Command::info:
            case Command::reset:
                break;
        }

        return ok;
    }
}
