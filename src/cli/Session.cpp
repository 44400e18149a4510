/*
 * Runs one command line against the keyboard. run handles what needs no ports first (help, a diff
 * of two files), then takes the ports lock, turns boxes into lines, picks the ports and the
 * keyboard, builds the link, waits for a keyboard and dispatches to one handler per command. Each
 * long step is started on the link and then pumpUntil dispatches messages until a completion
 * callback or a field of the host changes, bounded by a time-out. Results go to options.out and
 * messages through say to options.err, and every handler returns the process exit code. The
 * destructor stops and drops the link before it releases the lock.
 */
#include "cli/Session.h"
#include "model/TrafficWords.h"
#include "device/SupportReport.h"
#include "platform/RunLog.h"
#include "EditorVersion.h"
#include "cli/CliTexts.h"
#include "device/LinkTexts.h"
#include "model/ModelTexts.h"
#include "model/SysExCodec.h"
#include "model/FirmwareChecks.h"
#include "model/ReadOrder.h"
#include "model/SetupFile.h"
#include "model/BackupStore.h"
#include "model/PortNames.h"
#include "model/FileWriter.h"
#include "platform/MessageBoxes.h"
#include "platform/PortsLock.h"
#include "platform/WebRequest.h"
#include "device/SystemMidiPortBackend.h"

#include <atomic>
#include <limits>
#include <memory>

// JUCE's own message-loop step: waits for the next event and dispatches it, without the
// 1 ms sleep runDispatchLoopUntil adds whenever the queue is empty.
namespace juce { bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages); }

namespace tovi::cli
{
    namespace
    {
        // The link's own time-outs end every request; these only bound the whole command.
        constexpr int listTimeoutMs = 60000;
        // Bounds the wait for the keyboard's answer to a factory reset.
        constexpr int resetTimeoutMs = 15000;
        constexpr int upgradeTimeoutMs = 300000;
        constexpr int updateCheckTimeoutMs = 30000;
        // During an upgrade, how long the keyboard may be neither connected nor idle before the
        // wait gives up on it.
        constexpr int lostKeyboardMs = 10000;

        // The words in decimal, separated by single spaces; a count of 0 gives an empty string.
        juce::String wordsText (const juce::uint32* words, int count)
        {
            juce::StringArray texts;
            for (int i = 0; i < count; ++i)
                texts.add (juce::String (words[i]));
            return texts.joinIntoString (" ");
        }
    }

    Session::Session (Options o)
        : options (std::move (o)),
          progress ([this] (const juce::String& text) { options.err (text); }, options.terminal)
    {
        // A command --all started shows no progress: its parent prints what it says as one line.
        if (! options.keyboardPorts.has_value())
            host.onProgress = [this] (int done, int total) { progress.show (currentWhat, done, total); };
    }

    Session::~Session()
    {
        // The handler set in run captures this session, so it is cleared before the session goes.
        boxes::setHandler ({});

        // The link stops its scan and its input before it goes; the host outlives it, and the
        // lock is let go once the ports are closed.
        if (ownedLink != nullptr)
            ownedLink->stop();
        ownedLink = nullptr;
        // Both pointers are cleared with the owner so neither the host nor this session keeps the
        // destroyed link.
        host.link = link = nullptr;
        portsLock = nullptr;
    }

    // The condition is tested before any dispatch, so one that already holds returns true at once.
    // The deadline is only checked between messages, so a wait can run past it until the next
    // event wakes the loop.
    bool Session::pumpUntil (const std::function<bool()>& condition, int timeoutMs)
    {
        // Every change the condition looks at is made on this thread, where the link's events
        // arrive and wake this loop; the link's scan timer wakes it at least once a second.
        const auto end = juce::Time::getMillisecondCounterHiRes() + timeoutMs;
        while (! condition())
        {
            if (juce::Time::getMillisecondCounterHiRes() > end)
                return false;
            juce::dispatchNextMessageOnSystemQueue (false);
        }
        return true;
    }

    int Session::run (const Invocation& invocation)
    {
        if (invocation.command == Command::help)
        {
            options.out (cliTexts::helpText());
            return ok;
        }

        // Two files need no keyboard, and no ports.
        if (invocation.command == Command::diff && invocation.otherFile.isNotEmpty())
            return diffFiles (invocation);

        // The lock is taken before any port is opened; failing to enter it means the editor holds
        // the ports and nothing more is tried.
        if (options.checkEditorLock)
        {
            portsLock = std::make_unique<platform::PortsLock> (options.portsLockName);
            if (! portsLock->tryEnter())
            {
                say (cliTexts::editorRunningText());
                return portsInUse;
            }
            // The lock was entered but cannot fully work; the command still runs and says why.
            if (portsLock->getUnavailableReason().isNotEmpty())
                say (cliTexts::withoutLock (portsLock->getUnavailableReason()));
        }

        // The link's boxes become lines: the command reports its own result, so a box only
        // adds its text for the reason. Questions are never asked here; the answer is no.
        boxes::setHandler ([this] (const boxes::Box& box, boxes::Answer answer)
        {
            // Kept so an upgrade that fails can report the box's text instead of the host's
            // status.
            lastBoxText = box.text;
            if (answer)
                answer (false);
        });

        // A ports factory that returns null falls back to the system's ports as well.
        std::unique_ptr<MidiPortBackend> ports = options.ports != nullptr ? options.ports() : nullptr;
        if (ports == nullptr)
            ports = std::make_unique<SystemMidiPortBackend>();

        // Listing works on the ports directly and needs no link.
        if (invocation.command == Command::list)
            return list (std::move (ports), invocation.json);

        // Fills firmwareImage and diffFile, so it must run before the handlers that take them.
        if (const auto code = checkBeforeKeyboard (invocation))
            return code;

        if (invocation.all)
            return runOnAll (invocation, std::move (ports));

        juce::String serial;
        // May replace `ports` with a narrowed set, so it must come before the link takes ownership
        // of them.
        if (const auto code = chooseKeyboard (invocation, ports, serial))
            return code;

        ownedLink = std::make_unique<MidiController> (std::move (ports));
        host.link = link = ownedLink.get();
        link->setHost (&host);
        link->getTraffic().setLogging (invocation.verbose);
        // With a serial, the link is told which keyboard it is after, so another Tovi on shown
        // ports is not taken for it.
        if (serial.isNotEmpty())
            link->wantKeyboard (serial, true);

        // Only after the host, logging and wanted keyboard are set does the link start.
        link->initialise();

        // A report is most wanted when no keyboard is found: it is written all the same.
        if (invocation.command == Command::report)
            return report (fileOf (invocation));

        if (const auto code = findKeyboard())
            return code;

        switch (invocation.command)
        {
            case Command::info:     return info (invocation.json);
            case Command::backup:   return backup (fileOf (invocation));
            case Command::restore:  return restore (fileOf (invocation));
            case Command::get:      return get (invocation.parameter);
            case Command::set:      return set (invocation.parameter, invocation.values);
            case Command::reset:    return reset (! invocation.noBackup);
            case Command::upgrade:  return invocation.checkOnly ? checkForUpdate() : upgrade (fileOf (invocation));
            case Command::diff:     return diffWithKeyboard (invocation.json);
            case Command::monitor:  return monitor (invocation.seconds);
            case Command::report:
            case Command::help:
            case Command::list:
                break;
        }

        // Reached only by commands already handled before the link was made.
        return failed;
    }

    //==============================================================================
    int Session::findKeyboard()
    {
        // A keyboard in its boot loader counts as found; each handler then decides whether it
        // needs normal mode.
        if (pumpUntil ([this] { return link->isConnectedNormal() || link->isConnectedBootLoader(); }, options.findTimeoutMs))
            return ok;

        // Tells a keyboard whose ports another program holds apart from no keyboard at all.
        if (link->arePortsHeldElsewhere())
        {
            say (linkTexts::portsHeldText());
            return portsInUse;
        }

        say (cliTexts::noToviFound (MidiController::normalPortName, MidiController::bootLoaderPortName));
        return noKeyboard;
    }

    bool Session::requireNormalMode (const juce::String& refusal)
    {
        if (link->isConnectedNormal())
            return true;

        say (refusal);
        return false;
    }

    int Session::keyboardFailure (const juce::String& what, int code)
    {
        say (cliTexts::failure (what, modelTexts::errorText (code).trim()));
        // Only keyboardNotFound becomes noKeyboard; every other code, including a time-out, is
        // keyboardError.
        return code == sysex::keyboardNotFound ? noKeyboard : keyboardError;
    }

    int Session::runList (const std::vector<int>& indexes, bool write, const std::map<int, std::vector<juce::uint32>>& words,
                          const juce::String& what)
    {
        // Shared with the completion: a list that ends after the time-out finds it still there.
        // Set on this thread, by the link's events.
        auto result = std::make_shared<std::atomic<int>> (-1);
        // -1 means still running; any code the link reports, 0 included, ends the wait. The shared
        // pointer keeps the value alive if the completion runs after this method has returned.
        const auto finished = [result] (int code) { *result = code; };
        currentWhat = what;

        if (write)
            link->startWriteList (indexes, words, finished);
        else
            link->startReadList (indexes, finished);

        const auto ended = pumpUntil ([&result] { return *result != -1; }, listTimeoutMs);
        // The progress line is ended whether the list finished or timed out.
        progress.finish();
        // A list still running after listTimeoutMs is reported as sysex::noAnswer.
        return ended ? result->load() : (int) sysex::noAnswer;
    }

    int Session::readSetup (juce::MemoryBlock& setup)
    {
        // Which parameters make up the whole keyboard depends on its firmware version.
        const auto order = readorder::wholeKeyboard (link->getIdentity().firmwareVersion);
        if (const auto code = runList (order, false, {}, cliTexts::reading()))
            return code;

        // The mirror holds what the keyboard answered, word for word.
        std::vector<setupfile::Entry> entries;
        for (int index : order)
        {
            const auto count = params::getWordCount (index);
            // Copies each parameter's word count from the confirmed state the read list just
            // filled.
            entries.push_back ({ index, std::vector<juce::uint32> (link->getDeviceState().getConfirmed (index), link->getDeviceState().getConfirmed (index) + count) });
        }
        setup = setupfile::build (entries);
        return 0;
    }

    //==============================================================================
    int Session::monitor (int seconds)
    {
        // Everything since the link began (the identity the keyboard was found by), then each
        // message as it comes, for the time asked or until the command is stopped.
        const auto end = seconds > 0 ? juce::Time::getMillisecondCounterHiRes() + seconds * 1000.0
                                     : std::numeric_limits<double>::max();
        TrafficWords words;
        juce::int64 printed = 0;
        for (;;)
        {
            for (const auto& entry : link->getTraffic().since (printed))
            {
                // Remembering the last number printed makes the next pass ask only from there, so
                // no entry is printed twice.
                printed = entry.number;
                options.out (monitorLine (entry, words) + "\n");
            }

            if (juce::Time::getMillisecondCounterHiRes() >= end)
                return ok;
            // A condition that never holds just pumps messages for about 100 ms, so new traffic is
            // looked at roughly ten times a second.
            pumpUntil ([] { return false; }, 100);
        }
    }

    int Session::report (const juce::File& zip)
    {
        if (! zip.getParentDirectory().isDirectory())
        {
            say (cliTexts::folderMissing (zip.getFullPathName(), zip.getParentDirectory().getFullPathName()));
            return badFile;
        }

        // The keyboard's setup goes in when one answers; a report without one says so.
        support::Sources sources;
        sources.link = link;
        sources.program = juce::String ("tovi-rivi-cli ") + editorVersion;
        sources.logFolder = RunLog::defaultFolder();
        // Report skips findKeyboard, so it waits here itself. A setup is read only in normal mode,
        // and a failed read leaves sources.setup empty because readSetup assigns it only on
        // success.
        if (pumpUntil ([this] { return link->isConnectedNormal() || link->isConnectedBootLoader(); }, options.findTimeoutMs)
            && link->isConnectedNormal())
            readSetup (sources.setup);

        if (const auto written = support::write (zip, support::gather (sources)); written.failed())
        {
            say (cliTexts::notSaved (written.getErrorMessage()));
            return badFile;
        }

        say (cliTexts::savedTo (zip.getFullPathName()));
        return ok;
    }

    int Session::info (bool json)
    {
        options.out (describe (link->getIdentity(), json));
        return ok;
    }

    int Session::backup (const juce::File& file)
    {
        // A keyboard in its boot loader has no setup to read.
        if (! requireNormalMode (cliTexts::cannotBeBackedUp()))
            return keyboardError;

        // The writer would make a missing folder; a mistyped one is the user's to correct.
        if (! file.getParentDirectory().isDirectory())
        {
            say (cliTexts::folderMissing (file.getFullPathName(), file.getParentDirectory().getFullPathName()));
            return badFile;
        }

        juce::MemoryBlock setup;
        // A read failure is reported with its code; nothing is written to the file.
        if (const auto code = readSetup (setup))
            return keyboardFailure (cliTexts::notSavedNotRead(), code);

        if (const auto written = files::writeWhole (file, setup); written.failed())
        {
            say (cliTexts::notSaved (written.getErrorMessage()));
            return badFile;
        }

        say (cliTexts::savedTo (file.getFullPathName()));
        return ok;
    }

    int Session::restore (const juce::File& file)
    {
        const auto refuse = [this, &file] (const juce::String& reason)
        {
            say (cliTexts::fileNotLoaded (file.getFileName(), reason));
            return (int) badFile;
        };

        if (! requireNormalMode (cliTexts::cannotTakeSetup()))
            return keyboardError;

        const auto version = link->getIdentity().firmwareVersion;
        // The file is read for the keyboard's firmware version; entries it cannot use are listed
        // in parsed.skipped and said below, not refused.
        const auto parsed = setupfile::load (file, version);
        if (! parsed.ok())
            return refuse (parsed.error);

        const auto skippedText = setupfile::skippedText (parsed.skipped);
        if (skippedText.isNotEmpty())
            say (skippedText);

        const auto plan = setupfile::planWrites (parsed.entries);
        if (const auto code = runList (plan.order, true, plan.words, cliTexts::writing()))
            return keyboardFailure (cliTexts::notFullyWritten (params::getName (link->getCurrentParam())), code);

        // The count is the number of parameters in the write order.
        say (cliTexts::setupWritten (file.getFileName(), (int) plan.order.size()));
        return ok;
    }

    int Session::loadForDiff (const juce::File& file, compare::Side& side)
    {
        auto loaded = compare::fromFile (file);
        if (loaded.error.isNotEmpty())
        {
            say (cliTexts::fileNotCompared (file.getFileName(), loaded.error));
            return badFile;
        }

        side = std::move (loaded.side);
        return ok;
    }

    int Session::showDiff (const compare::Side& a, const compare::Side& b, bool json)
    {
        say (cliTexts::sides (a.name, b.name));
        const auto result = compare::compare (a, b);
        options.out (describe (result, a, b, json));
        // A difference is not a failure of the command but gets its own exit code so scripts can
        // tell.
        return result.same() ? ok : setupsDiffer;
    }

    int Session::diffFiles (const Invocation& invocation)
    {
        // Relative names resolve against the working directory; a first file that cannot be loaded
        // stops before the second is tried.
        const auto root = juce::File::getCurrentWorkingDirectory();
        compare::Side a, b;
        if (const auto code = loadForDiff (root.getChildFile (invocation.file), a))
            return code;
        if (const auto code = loadForDiff (root.getChildFile (invocation.otherFile), b))
            return code;
        return showDiff (a, b, invocation.json);
    }

    int Session::diffWithKeyboard (bool json)
    {
        if (! requireNormalMode (cliTexts::cannotBeCompared()))
            return keyboardError;

        const auto version = link->getIdentity().firmwareVersion;
        // Reads the whole keyboard first so the comparison uses the confirmed values it answered
        // with.
        if (const auto code = runList (readorder::wholeKeyboard (version), false, {}, cliTexts::reading()))
            return keyboardFailure (cliTexts::notComparedNotRead(), code);

        return showDiff (diffFile, compare::fromDevice (link->getDeviceState(), version, compare::Which::confirmed, "Tovi"), json);
    }

    int Session::get (const juce::String& parameter)
    {
        const auto index = findParameter (parameter);
        if (! index.has_value())
        {
            say (noSuchParameter (parameter));
            return usage;
        }

        // The parameter name is checked before the mode, so a mistyped name is a usage error even
        // with a keyboard in its boot loader.
        if (! requireNormalMode (cliTexts::cannotBeRead()))
            return keyboardError;

        if (const auto code = runList ({ *index }, false, {}, cliTexts::reading()))
            return keyboardFailure (cliTexts::notRead(), code);

        // Prints the confirmed words the read just brought in, not values held from earlier.
        options.out (wordsText (link->getDeviceState().getConfirmed (*index), params::getWordCount (*index)) + "\n");
        return ok;
    }

    int Session::set (const juce::String& parameter, const juce::StringArray& values)
    {
        const auto index = findParameter (parameter);
        if (! index.has_value())
        {
            say (noSuchParameter (parameter));
            return usage;
        }

        // Values that are not words are refused before the keyboard is asked anything.
        const auto words = parseValues (values);
        if (! words.has_value())
        {
            say (cliTexts::valueNotAWord());
            return valueRefused;
        }

        if (! requireNormalMode (cliTexts::cannotBeWritten()))
            return keyboardError;

        // Checked against the keyboard's firmware version; any nonzero code means nothing is sent.
        const auto validation = params::validateParam (words->data(), *index, (int) words->size(), link->getIdentity().firmwareVersion);
        if (validation.code != 0)
        {
            say (cliTexts::refusedNothingWritten (params::getName (*index), validation.message.trim()));
            return valueRefused;
        }

        if (const auto code = runList ({ *index }, true, { { *index, *words } }, cliTexts::writing()))
            return keyboardFailure (cliTexts::notTaken (params::getName (*index)), code);

        return ok;
    }

    //==============================================================================
    int Session::backupFirst (backups::Reason action)
    {
        // A keyboard in its boot loader has no setup to save.
        if (! link->isConnectedNormal())
            return ok;

        juce::MemoryBlock setup;
        if (const auto code = readSetup (setup))
            return keyboardFailure (cliTexts::noBackupNotRead (action), code);

        // The backup is stored under the keyboard's serial with the time, the reason and the
        // firmware version.
        const auto saved = backups::save (options.backupRoot, link->getIdentity().serial, setup, juce::Time::getCurrentTime(),
                                          { backups::storedWord (action), DeviceIdentity::formatVersion (link->getIdentity().firmwareVersion) });
        if (! saved.ok())
        {
            say (cliTexts::noBackup (action, saved.error));
            return badFile;
        }

        say (cliTexts::backedUpTo (saved.file.getFullPathName()));
        return ok;
    }

    int Session::reset (bool withBackup)
    {
        // A backup that fails stops the reset before anything is sent.
        if (withBackup)
            if (const auto code = backupFirst (backups::Reason::reset))
                return code;

        // -1 marks no answer yet; the wait below ends when the host records the keyboard's code.
        host.factoryResetCode = -1;
        if (const auto code = link->sendFactoryReset())
            return keyboardFailure (cliTexts::resetNotSent(), code);

        if (! pumpUntil ([this] { return host.factoryResetCode != -1; }, resetTimeoutMs))
            return keyboardFailure (cliTexts::resetNotAcknowledged(), sysex::noAnswer);

        // Checked in this order so a keyboard that left and one that never answered each get their
        // own message, and any other nonzero code counts as refused.
        if (host.factoryResetCode == sysex::keyboardNotFound)
            return keyboardFailure (cliTexts::leftDuringReset(), host.factoryResetCode);
        if (host.factoryResetCode == sysex::noAnswer)
            return keyboardFailure (cliTexts::resetNotAcknowledged(), host.factoryResetCode);
        if (host.factoryResetCode != 0)
            return keyboardFailure (cliTexts::resetRefused(), host.factoryResetCode);

        say (cliTexts::resetDone());
        return ok;
    }

    int Session::upgrade (const juce::File& file)
    {
        // The file was read and checked before the keyboard was looked for.
        auto image = std::move (firmwareImage);
        const auto fileVersion = firmwareFileVersion;

        if (const auto code = backupFirst (backups::Reason::upgrade))
            return code;

        say (cliTexts::programmingFirmware (DeviceIdentity::formatVersion (fileVersion), file.getFileName()));

        // Cleared before starting so values from an earlier run cannot end the wait or decide the
        // result.
        host.upgradeStatus = {};
        host.upgradeSucceeded = false;
        host.upgradeEndCode = -1;
        currentWhat = cliTexts::programming();
        link->setFirmwareImage (std::move (image));

        // As the editor does: a keyboard in normal mode restarts into its boot loader, and
        // the link starts the transfer (through the host) once "MOX BL" answers.
        auto code = link->restartInBootLoader();
        // Only a keyboard already answering as its boot loader gets the init here; otherwise the
        // link sends it when the boot loader answers.
        if (code == 0 && link->isConnectedBootLoader())
            code = link->sendBootLoaderInit();
        if (code != 0)
            return keyboardFailure (cliTexts::upgradeNotStarted(), code);

        // A keyboard that never comes back as "MOX BL" (or leaves it) ends the wait too.
        auto lastSeen = juce::Time::getMillisecondCounter();
        // lastSeen advances while the keyboard is connected in either mode or no upgrade is under
        // way. If it vanishes mid-transfer, lastSeen stops; 10000 ms later the wait ends with the
        // transfer unfinished, which is reported as keyboardNotFound. The unsigned subtraction
        // stays right across a counter wrap.
        const auto ended = pumpUntil ([this, &lastSeen]
        {
            if (link->isConnectedNormal() || link->isConnectedBootLoader() || link->isUpgradeInProgress() == false)
                lastSeen = juce::Time::getMillisecondCounter();
            return (link->isTransferFinished() && ! link->isUpgradeInProgress())
                     || juce::Time::getMillisecondCounter() - lastSeen > (juce::uint32) lostKeyboardMs;
        }, upgradeTimeoutMs);
        progress.finish();

        // Not ended means the whole upgradeTimeoutMs ran out.
        if (! ended)
            return keyboardFailure (cliTexts::upgradeNotFinished(), sysex::noAnswer);
        if (! link->isTransferFinished())
            return keyboardFailure (cliTexts::upgradeNotFinished(), sysex::keyboardNotFound);

        if (! host.upgradeSucceeded)
        {
            // The last box's text, with blank lines collapsed, says more than the host's status
            // line, so it is preferred when there is one.
            say (lastBoxText.isNotEmpty() ? lastBoxText.replace ("\n\n", "\n").trim() : host.upgradeStatus);
            return host.upgradeEndCode == sysex::keyboardNotFound ? noKeyboard : keyboardError;
        }

        say (cliTexts::upgraded());
        return ok;
    }

    int Session::checkForUpdate()
    {
        // Nothing else runs while the server answers, so the request may block this thread.
        const auto request = firmware::makeRequestFacts (link->getIdentity());
        const auto answer = WebRequest::fetch (firmware::makeCheckUrl (options.updateServerUrl, request), updateCheckTimeoutMs);

        firmware::FirmwareUpdateInfo received;
        // A request that did not complete and a reply that does not parse are both reported as a
        // server error.
        if (! answer.complete || ! firmware::parseCheckReply (answer.body.toString(), received))
        {
            say (juce::String (modelTexts::checkFailedText()).replace ("\n\n", "\n"));
            return serverError;
        }

        // The result goes to out, for scripts: the keyboard's version, the latest one and how they
        // compare.
        const auto comparison = firmware::compare (received.latestFirmwareVersion, link->getIdentity().firmwareVersion);
        options.out (cliTexts::versions (DeviceIdentity::formatVersion (link->getIdentity().firmwareVersion),
                                         DeviceIdentity::formatVersion (received.latestFirmwareVersion),
                                         modelTexts::statusText (comparison).trim()));
        return ok;
    }
}
