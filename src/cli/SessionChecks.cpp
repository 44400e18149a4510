/*
 * Checks a command's parameter, values and files before any keyboard is looked for, so a bad
 * argument ends the run with its code and sends no MIDI. checkBeforeKeyboard switches on the
 * command. get and set look up the parameter, and set also parses and counts its words. restore,
 * backup and upgrade check their file or folder, and diff hands its file to loadForDiff. A
 * successful upgrade check leaves the image in firmwareImage and firmwareFileVersion, and diff
 * fills diffFile, for the steps that run once the keyboard answers.
 */
#include "cli/Session.h"
#include "model/ModelTexts.h"
#include "cli/CliTexts.h"
#include "model/FirmwareChecks.h"
#include "model/SetupFile.h"

// What a command needs no keyboard for is checked before the session looks for one.
namespace tovi::cli
{
    // Builds the refusal from the unknown name, the afterTouchPeriod parameter's name and
    // numParams - 1, laid out as cliTexts::noSuchParameter arranges them.
    juce::String Session::noSuchParameter (const juce::String& parameter)
    {
        return cliTexts::noSuchParameter (parameter, params::getName (params::afterTouchPeriod), params::numParams - 1);
    }

    juce::File Session::fileOf (const Invocation& invocation) const
    {
        // A relative invocation.file resolves against the current working directory, while an
        // absolute one stays as it is.
        return juce::File::getCurrentWorkingDirectory().getChildFile (invocation.file);
    }

    int Session::checkBeforeKeyboard (const Invocation& invocation)
    {
        // Resolved once for every command, even those such as get or list that never use it.
        const auto file = fileOf (invocation);

        switch (invocation.command)
        {
            case Command::get:
            case Command::set:
            {
                // get and set share the lookup, so an unknown name returns usage before set's
                // values are parsed.
                const auto index = findParameter (invocation.parameter);
                if (! index.has_value())
                {
                    say (noSuchParameter (invocation.parameter));
                    return usage;
                }

                if (invocation.command == Command::get)
                    break;

                // No value back means some value could not be read as a word, which is refused
                // with valueRefused, not usage.
                const auto words = parseValues (invocation.values);
                if (! words.has_value())
                {
                    say (cliTexts::valueNotAWord());
                    return valueRefused;
                }

                // The word count is the same for every firmware; the values' rules wait for its version.
                if ((int) words->size() != params::getWordCount (*index))
                {
                    // For example, three values for a two-word parameter are refused here with the
                    // parameter's name and its expected count, and nothing is written.
                    say (cliTexts::refusedNothingWritten (params::getName (*index), modelTexts::wrongParameterLength (params::getWordCount (*index))));
                    return valueRefused;
                }
                break;
            }

            case Command::restore:
            {
                // The whole file is checked against the keyboard's firmware once it answers;
                // one that cannot be read at all is refused now.
                juce::String reason;
                // The checks stop at the first reason: missing, then larger than
                // setupfile::maxFileSize, then unopenable. The stream is opened only once the size
                // has passed.
                if (! file.existsAsFile())
                    reason = modelTexts::fileDoesNotExist();
                else if (file.getSize() > (juce::int64) setupfile::maxFileSize)
                    reason = modelTexts::setupTooLarge (file.getSize());
                else if (juce::FileInputStream stream (file); ! stream.openedOk())
                    reason = modelTexts::fileNotRead();

                if (reason.isNotEmpty())
                {
                    say (cliTexts::fileNotLoaded (file.getFileName(), reason));
                    return badFile;
                }
                break;
            }

            case Command::backup:
                if (invocation.all)
                {
                    // A folder, one file per keyboard in it.
                    if (! file.isDirectory())
                    {
                        say (cliTexts::allFolderMissing (file.getFullPathName()));
                        return badFile;
                    }
                    break;
                }
                // A single backup needs an existing parent folder and a path that is not itself a
                // folder. The file itself need not exist yet.
                if (! file.getParentDirectory().isDirectory() || file.isDirectory())
                {
                    say (cliTexts::backupFolderUnwritable (file.getFullPathName()));
                    return badFile;
                }
                break;

            case Command::upgrade:
                // A check-only upgrade loads no local image, so it needs no file.
                if (invocation.checkOnly)
                    break;

                // An empty reason means the file loaded, and its image and version are kept for
                // the later upgrade.
                if (const auto reason = firmware::loadLocalFirmwareFile (file, firmwareImage, firmwareFileVersion); reason.isNotEmpty())
                {
                    say (cliTexts::fileNotProgrammable (file.getFileName(), reason));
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
                // These commands need no file or parameter checked here.
                break;
        }

        return ok;
    }
}
