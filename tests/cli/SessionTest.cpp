/*
 * Drives each command of the command-line tool in-process against simulated Tovi keyboards and
 * checks its exit code, its printed output and what reached the keyboard. Each test sets up the
 * simulated keyboard and files under the fixture's home folder, then calls runCli, which parses
 * the arguments, builds a cli::Session whose output callbacks collect into a Result, and runs it
 * to completion. Every run builds its own simulated port backend over the fixture's keyboard, plus
 * any extra keyboards, so state left on the keyboard carries from one run to the next within a
 * test. Some tests act mid-command from a second thread or from the onOut hook.
 */
#include "support/LinkFixture.h"
#include "cli/CliTexts.h"
#include "device/LinkTexts.h"
#include "model/ModelTexts.h"
#include "cli/Session.h"
#include "model/SysExCodec.h"
#include "model/ReadOrder.h"
#include "model/BackupStore.h"
#include "model/SetupFile.h"
#include "pages/info/ToviClass.h"
#include "sim/FirmwareImage.h"
#include "UpdateServer.h"
#include "support/FileSizeLimit.h"
#include "support/ThreeParameterSetup.h"

#include <atomic>
#include <thread>

using namespace tovi;
using tovi::test::LinkFixture;

// The command line's commands run in-process against the simulated keyboard, through the
// same device link as the editor, with their output and exit codes captured.
class CliSession : public LinkFixture
{
protected:
    // What one run of the command left behind: its exit code and everything written to each
    // stream.
    struct Result
    {
        // Stays -1 only if the session never returned a code.
        int code = -1;
        juce::String out, err;
    };

    // Runs one command synchronously and returns its code and captured text. A parse error fails
    // the test but the session still runs, so the exit code is checked too. Tests that expect no
    // keyboard pass a shorter findTimeoutMs so the search gives up sooner than the default 3000
    // ms.
    Result runCli (const juce::StringArray& arguments, const juce::String& serverUrl = "http://127.0.0.1:9/", int findTimeoutMs = 3000)
    {
        Result result;
        const auto invocation = cli::parse (arguments);
        EXPECT_TRUE (invocation.error.isEmpty()) << invocation.error;

        cli::Session::Options options;
        // Captures result by reference, which holds because the session lives only until this
        // function returns. After each piece of output it runs onOut, so a test can act while the
        // command is still working.
        options.out = [this, &result] (const juce::String& text)
        {
            result.out << text;
            if (onOut)
                onOut();
        };
        options.err = [&result] (const juce::String& text) { result.err << text; };
        // Called by the session when it needs ports: each call builds a fresh backend over the
        // same simulated keyboard, so one run's port state never leaks into the next.
        options.ports = [this]
        {
            auto ports = std::make_unique<sim::SimulatedMidiPortBackend> (simulated);
            // Passes outputHeldElsewhere through to the backend so a test can make the keyboard's
            // output port look taken by another program.
            ports->holdByAnotherProgram (false, outputHeldElsewhere);
            for (auto& other : otherKeyboards)
                ports->addKeyboard (other);
            return ports;
        };
        // The lock is checked only when a test has set a name, so most tests run without touching
        // a real lock.
        options.checkEditorLock = portsLockName.isNotEmpty();
        options.portsLockName = portsLockName;
        options.backupRoot = backupRoot();
        options.updateServerUrl = serverUrl;
        options.findTimeoutMs = findTimeoutMs;
        // Nicknames keyed by serial; the --keyboard option can pick a keyboard by one of these.
        options.names = names;

        // The session takes the options by move; it and its callbacks end before result is
        // returned.
        cli::Session session (std::move (options));
        result.code = session.run (invocation);
        return result;
    }

    // Not empty: the command takes this lock on the ports, as it takes the real one.
    juce::String portsLockName;
    // Another program holds the keyboard's output port.
    bool outputHeldElsewhere = false;
    // Runs on the message thread while the command prints its result.
    std::function<void()> onOut;
    // Tovis plugged in beside the first ("2- Tovi  ", ...), and the names users gave them.
    std::vector<std::shared_ptr<sim::SimulatedKeyboard>> otherKeyboards;
    // Filled with setNickname (serial, name), as the multi-keyboard test does.
    KeyboardNames names;

    // Where reset and upgrade put their automatic backups.
    juce::File backupRoot() const       { return home.getChildFile ("backups"); }
    // Searches recursively, so backups in subfolders of the backup root count too.
    juce::Array<juce::File> backups() const { return backupRoot().findChildFiles (juce::File::findFiles, true, "*.syx"); }
    juce::File file (const char* name) const { return home.getChildFile (name); }

    // Parameters away from their factory values, so a restore has something to put back.
    void changeSomeParameters()
    {
        // Three kinds of change: a single word, one entry of an indexed group, and a 32-word
        // curve, so a restore has to put back each shape.
        keyboard().setParam (params::afterTouchPeriod, { 150 });
        keyboard().setParam (params::keyGain0 + 3, { 700 });
        keyboard().setParam (params::userCurve2, std::vector<juce::uint32> (32, 0x01020304u));
    }

    // Compares files as hex text so a mismatch prints readable bytes rather than an opaque block.
    static juce::String hex (const juce::MemoryBlock& block)  { return juce::String::toHexString (block.getData(), (int) block.getSize()); }

    // Gives an empty block when the file is missing or unreadable; callers check the size where
    // that matters.
    static juce::MemoryBlock load (const juce::File& f)
    {
        juce::MemoryBlock data;
        f.loadFileAsData (data);
        return data;
    }
};

namespace
{
    // One firmware to run the backup test against: name for the test's name, firmware for the
    // simulated keyboard.
    struct FirmwareCase { const char* name; const char* firmware; };
    // Must sit in the same namespace as FirmwareCase so googletest finds it by argument lookup and
    // prints the case's name in failures.
    void PrintTo (const FirmwareCase& c, std::ostream* os)     { *os << c.name; }
}

// The fixture with a firmware parameter, so the same backup test runs once per firmware.
class CliBackup : public CliSession, public ::testing::WithParamInterface<FirmwareCase> {};

// The command's backup must equal, byte for byte, the file the editor's info page saves from the
// same keyboard.
TEST_P (CliBackup, IsByteForByteTheEditorsSavedSetup)
{
    // Set before connecting, so both the editor and the command read this firmware's parameter
    // set.
    keyboard().setFirmwareVersion (GetParam().firmware);
    if (keyboard().getFirmwareVersion() < 1.155f)
    {
        // Older firmware has no AD speed and no after-touch message choice: the editor writes
        // those bits as zero, so the keyboard starts with them zero.
        keyboard().setParam (params::adcFilter, { keyboard().getParam (params::adcFilter)[0] & 3u });
        // & 3u keeps bits 0 and 1 of the first word; & 0x0Fu keeps bits 0 to 3.
        keyboard().setParam (params::globalOptions, { keyboard().getParam (params::globalOptions)[0] & 0x0Fu });
    }
    changeSomeParameters();

    startConnected();
    content->getInfoPage()->saveSetupTo (file ("editor.syx"));
    // The editor saves in the background; this waits up to 15 s until the recorder holds something
    // and the list is idle before the content is stopped.
    ASSERT_TRUE (pumpUntil ([this] { return recorder->size() > 0 && listIdle(); }, 15000));
    stopContent();

    // Clears the editor's traffic so the checks below see only what the command sent.
    keyboard().clearReceivedMessages();
    const auto result = runCli ({ "backup", file ("cli.syx").getFullPathName() });

    EXPECT_EQ (result.code, cli::ok) << result.err;
    // The command reads the same parameters, in the same order, as the whole-keyboard read order
    // for this firmware.
    EXPECT_EQ (receivedReads(), readorder::wholeKeyboard (keyboard().getFirmwareVersion()));
    EXPECT_TRUE (receivedWrites().empty());
    ASSERT_GT (load (file ("editor.syx")).getSize(), 0u);
    EXPECT_EQ (hex (load (file ("cli.syx"))), hex (load (file ("editor.syx"))));
    // The progress line ends on the total for this firmware, and the two cases produce one of
    // these two totals.
    EXPECT_TRUE (result.err.contains ("reading 73/73") || result.err.contains ("reading 42/42")) << result.err;
}

// The lambda names each instance after its case, so the tests show up as
// Firmware/CliBackup.IsByteForByteTheEditorsSavedSetup/v1_6 and /v1_1.
INSTANTIATE_TEST_SUITE_P (Firmware, CliBackup,
                          ::testing::Values (FirmwareCase { "v1_6", "1.6" }, FirmwareCase { "v1_1", "1.1" }),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

// A file under a folder that does not exist cannot be created, and that is reported as a bad file,
// not as a keyboard problem.
TEST_F (CliSession, BackupIntoAFolderThatDoesNotExistIsABadFile)
{
    const auto result = runCli ({ "backup", home.getChildFile ("missing/setup.syx").getFullPathName() });
    EXPECT_EQ (result.code, cli::badFile);
    EXPECT_TRUE (result.err.contains ("could not be written")) << result.err;
}

// A disk that fills up: `backup` says the setup was not saved and leaves the file that was
// there, and a reset or an upgrade whose backup failed is not done.
TEST_F (CliSession, OnAFullDiskNothingIsReportedAsSavedAndNothingIsDone)
{
    changeSomeParameters();
    // A file already at the target, so the test can check that the failed backup left it as it
    // was.
    ASSERT_TRUE (file ("setup.syx").replaceWithText ("last week's setup"));
    const auto image = sim::makeFirmwareImage (49148, "1.7");
    ASSERT_TRUE (file ("tovi-1.7.bin").replaceWithData (image.getData(), image.getSize()));

    struct Case { const char* name; juce::StringArray arguments; int command; };
    // command is the keyboard command that must not arrive once the backup fails; -1 for backup,
    // which sends no such command.
    const Case cases[] {
        { "backup", { "backup", file ("setup.syx").getFullPathName() }, -1 },
        { "reset", { "reset" }, sysex::cmdFactoryReset },
        { "upgrade", { "upgrade", file ("tovi-1.7.bin").getFullPathName() }, sysex::cmdEnterBootLoader },
    };

    for (const auto& c : cases)
    {
        // Tags each failure with the case's name, since all three cases run in one test.
        SCOPED_TRACE (c.name);
        keyboard().clearReceivedMessages();
        Result result;
        {
            // The limit holds only inside this block, so the file checks after the loop read and
            // compare normally.
            const tovi::testing::FileSizeLimit full (512);
            result = runCli (c.arguments);
        }

        EXPECT_EQ (result.code, cli::badFile) << result.err;
        EXPECT_TRUE (result.err.contains ("could not be written")) << result.err;
        EXPECT_FALSE (result.err.contains ("saved to") || result.err.contains ("backed up to")) << result.err;
        // Only reset and upgrade go on to change the keyboard, so only they must say nothing was
        // done and send no command.
        if (c.command >= 0)
        {
            EXPECT_TRUE (result.err.contains ("Nothing was done")) << result.err;
            EXPECT_EQ (countReceived (c.command), 0);
        }
    }

    // After all three cases: the earlier file is untouched, no automatic backup was left behind,
    // the changed parameter is still there and the firmware is still 1.6.
    EXPECT_EQ (file ("setup.syx").loadFileAsString(), "last week's setup");
    EXPECT_TRUE (backups().isEmpty());
    EXPECT_EQ (keyboard().getParam (params::afterTouchPeriod), std::vector<juce::uint32> { 150 });
    EXPECT_EQ (keyboard().getFirmwareVersionText(), "1.6");
}

TEST_F (CliSession, RestorePutsBackWhatTheBackupHeld)
{
    changeSomeParameters();
    // The backup holds the changed values; the two setParam calls below then move them away again.
    ASSERT_EQ (runCli ({ "backup", file ("setup.syx").getFullPathName() }).code, cli::ok);

    keyboard().setParam (params::afterTouchPeriod, { 20 });
    keyboard().setParam (params::userCurve2, std::vector<juce::uint32> (32, 0));
    // Clears the traffic so the next check sees only the restore's writes.
    keyboard().clearReceivedMessages();

    const auto result = runCli ({ "restore", file ("setup.syx").getFullPathName() });

    EXPECT_EQ (result.code, cli::ok) << result.err;
    // Restore writes every parameter in the whole-keyboard order, the same order a backup reads;
    // 1.6 is the simulated keyboard's firmware in this test.
    EXPECT_EQ (receivedWrites(), readorder::wholeKeyboard (1.6f));
    EXPECT_EQ (keyboard().getParam (params::afterTouchPeriod), std::vector<juce::uint32> { 150 });
    EXPECT_EQ (keyboard().getParam (params::userCurve2), std::vector<juce::uint32> (32, 0x01020304u));
}

// Restore checks the whole file before it writes anything, so a bad file leaves the keyboard
// untouched however late the problem appears in it.
TEST_F (CliSession, ABadSetupFileIsRefusedWholeWithItsFirstBadMessageNamed)
{
    ASSERT_EQ (runCli ({ "backup", file ("good.syx").getFullPathName() }).code, cli::ok);
    const auto good = load (file ("good.syx"));
    // With the layout in the existing comment, each message is 16 bytes if it carries one group.
    const int messageSize = 9 + 5 + 2;      // F0, header, code, index, count; one group; checksum, F7

    struct Case { const char* name; std::function<juce::MemoryBlock()> make; const char* expected; };
    const Case cases[] {
        { "checksum of the third message", [&]
          {
              auto data = good;
              // Third message spans bytes 32 to 47; 3 * 16 - 2 = 46 is the byte before its closing
              // F7, the checksum, and flipping its lowest bit makes the checksum wrong.
              static_cast<juce::uint8*> (data.getData())[3 * messageSize - 2] ^= 0x01;
              return data;
          }, "Message 3" },
        { "cut short in its last message", [&]
          {
              // Drops the last three bytes, so the last message has no end; an empty expected text
              // means any message is accepted.
              return juce::MemoryBlock (good.getData(), good.getSize() - 3);
          }, "" },
        { "value out of range (after-touch period 5)", [&]
          {
              // A well-formed file whose second message carries a value below afterTouchPeriod's
              // range, so the error names message 2.
              std::vector<setupfile::Entry> entries { { params::noiseFloor, { 10 } }, { params::afterTouchPeriod, { 5 } } };
              return setupfile::build (entries);
          }, "Message 2" },
        { "not a setup at all", [] { return juce::MemoryBlock ("hello", 5); }, "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto data = c.make();
        file ("bad.syx").replaceWithData (data.getData(), data.getSize());
        keyboard().clearReceivedMessages();

        const auto result = runCli ({ "restore", file ("bad.syx").getFullPathName() });

        EXPECT_EQ (result.code, cli::badFile);
        EXPECT_TRUE (result.err.contains (c.expected)) << result.err;
        // Whatever the fault, the message says nothing was written, and no write reached the
        // keyboard.
        EXPECT_TRUE (result.err.contains ("Nothing was written to the Tovi.")) << result.err;
        EXPECT_TRUE (receivedWrites().empty());
    }

    // A path with no file behind it is also a bad file, with its own message.
    const auto missing = runCli ({ "restore", file ("none.syx").getFullPathName() });
    EXPECT_EQ (missing.code, cli::badFile);
    EXPECT_TRUE (missing.err.contains ("The file does not exist.")) << missing.err;
}

TEST_F (CliSession, UnpluggingMidRestoreEndsWithNoKeyboard)
{
    ASSERT_EQ (runCli ({ "backup", file ("setup.syx").getFullPathName() }).code, cli::ok);
    keyboard().clearReceivedMessages();
    // Slows each reply so the restore is still running when the puller thread acts.
    keyboard().setReplyDelay (5);

    // Pulls the cable once the tenth write has gone out.
    std::atomic<bool> done { false };
    // Polls the writes seen so far and pulls the cable once ten have arrived. done lets it stop
    // waiting if the restore ends first.
    std::thread puller ([this, &done]
    {
        while (! done && receivedWrites().size() < 10)
            juce::Thread::sleep (1);
        keyboard().unplug();
    });

    const auto result = runCli ({ "restore", file ("setup.syx").getFullPathName() });
    // Set before join, so the thread stops polling even if ten writes never arrived.
    done = true;
    puller.join();

    EXPECT_EQ (result.code, cli::noKeyboard) << result.err;
    EXPECT_TRUE (result.err.contains (modelTexts::errorText (sysex::keyboardNotFound).trim())) << result.err;
    // The message warns that the keyboard holds part of the setup, since the restore stopped
    // partway.
    EXPECT_TRUE (result.err.contains ("holds part of it")) << result.err;
    // The restore stopped partway: fewer writes than the whole-keyboard order holds.
    EXPECT_LT (receivedWrites().size(), readorder::wholeKeyboard (1.6f).size());
}

TEST_F (CliSession, GetPrintsTheWordsOfAParameterByNameOrIndex)
{
    keyboard().setParam (params::afterTouchPeriod, { 150 });
    // Two words for the third assignment entry.
    keyboard().setParam (params::assignment0 + 2, { 0x12345678u, 0x9Au });

    EXPECT_EQ (runCli ({ "get", "afterTouchPeriod" }).out, "150\n");
    // A parameter can be named by its index; 36 reaches afterTouchPeriod.
    EXPECT_EQ (runCli ({ "get", "36" }).out, "150\n");
    // Names match regardless of case. The words print in decimal, separated by spaces: 0x12345678
    // is 305419896 and 0x9A is 154.
    EXPECT_EQ (runCli ({ "get", "ASSIGNMENT2" }).out, "305419896 154\n");

    // 74 names no parameter, which is a usage error, and nothing is printed.
    const auto unknown = runCli ({ "get", "74" });
    EXPECT_EQ (unknown.code, cli::usage);
    EXPECT_TRUE (unknown.out.isEmpty());
}

TEST_F (CliSession, SetWritesOnlyValuesThatPassTheParameterChecks)
{
    // Values may be written in hex: 0x64 is 100.
    const auto written = runCli ({ "set", "afterTouchPeriod", "0x64" });
    EXPECT_EQ (written.code, cli::ok) << written.err;
    EXPECT_EQ (keyboard().getParam (params::afterTouchPeriod), std::vector<juce::uint32> { 100 });

    struct Case { const char* name; juce::StringArray arguments; int code; const char* message; };
    // Each refusal has its code and message. A value the parameter checks refuse sends nothing; an
    // unknown name is a usage error instead.
    const Case cases[] {
        { "below its range", { "set", "afterTouchPeriod", "5" }, cli::valueRefused, "afterTouchPeriod: After touch period time is out of range" },
        { "too many words", { "set", "afterTouchPeriod", "50", "60" }, cli::valueRefused, "Wrong parameter length (should be 1)" },
        { "not a number", { "set", "afterTouchPeriod", "1,5" }, cli::valueRefused, "not a whole number" },
        { "unknown parameter", { "set", "loudness", "5" }, cli::usage, "No parameter is named loudness" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        keyboard().clearReceivedMessages();
        const auto result = runCli (c.arguments);
        EXPECT_EQ (result.code, c.code);
        EXPECT_TRUE (result.err.contains (c.message)) << result.err;
        EXPECT_TRUE (receivedWrites().empty());
    }

    // None of the refused cases changed the value the first set wrote.
    EXPECT_EQ (keyboard().getParam (params::afterTouchPeriod), std::vector<juce::uint32> { 100 });
}

TEST_F (CliSession, AWriteTheKeyboardRefusesIsAKeyboardError)
{
    // The keyboard answers every write with a checksum-mismatch status, so the command's one write
    // is refused.
    keyboard().forceStatus (sysex::checksumMismatch, sysex::cmdWriteParam);

    const auto result = runCli ({ "set", "afterTouchPeriod", "100" });

    EXPECT_EQ (result.code, cli::keyboardError);
    EXPECT_TRUE (result.err.contains ("did not take afterTouchPeriod")) << result.err;
    // The message includes the model's text for the keyboard's status, trimmed as errorText gives
    // it.
    EXPECT_TRUE (result.err.contains (modelTexts::errorText (sysex::checksumMismatch).trim())) << result.err;
}

TEST_F (CliSession, ResetBacksUpFirstUnlessToldNot)
{
    // Changes the setup so the backup taken before the reset differs from what the reset leaves.
    changeSomeParameters();

    const auto result = runCli ({ "reset" });

    EXPECT_EQ (result.code, cli::ok) << result.err;
    EXPECT_EQ (countReceived (sysex::cmdFactoryReset), 1);
    // The reset took effect: the changed value is gone.
    EXPECT_NE (keyboard().getParam (params::afterTouchPeriod), std::vector<juce::uint32> { 150 });
    const auto saved = backups();
    ASSERT_EQ (saved.size(), 1);
    // Exactly one automatic backup, and its path is printed on the error stream.
    EXPECT_TRUE (result.err.contains ("backed up to " + saved[0].getFullPathName())) << result.err;
    // Named for the reset, with the firmware it came from beside it.
    EXPECT_TRUE (saved[0].getFileName().endsWith (" before reset.syx")) << saved[0].getFileName();
    EXPECT_EQ (backups::readFacts (saved[0]).firmware, "1.6");

    // The backup holds the setup from before the reset: restoring it brings the change back.
    ASSERT_EQ (runCli ({ "restore", saved[0].getFullPathName() }).code, cli::ok);
    EXPECT_EQ (keyboard().getParam (params::afterTouchPeriod), std::vector<juce::uint32> { 150 });

    keyboard().clearReceivedMessages();
    // With --no-backup the reset reads nothing first and adds no backup, so the count stays at
    // one.
    EXPECT_EQ (runCli ({ "reset", "--no-backup" }).code, cli::ok);
    EXPECT_TRUE (receivedReads().empty());
    EXPECT_EQ (backups().size(), 1);
}

TEST_F (CliSession, AResetTheKeyboardRefusesIsAKeyboardError)
{
    // Forces a refusal status on the factory reset; the check below compares against whatever
    // errorText gives for that status.
    keyboard().forceStatus (6, sysex::cmdFactoryReset);

    const auto result = runCli ({ "reset", "--no-backup" });

    EXPECT_EQ (result.code, cli::keyboardError);
    EXPECT_TRUE (result.err.contains (modelTexts::errorText (6).trim())) << result.err;
}

TEST_F (CliSession, UpgradeProgramsACheckedFileAfterABackup)
{
    // A firmware file that passes the tool's checks, as the upgrade test needs.
    const auto image = sim::makeFirmwareImage (49148, "1.7");
    file ("tovi-1.7.bin").replaceWithData (image.getData(), image.getSize());

    const auto result = runCli ({ "upgrade", file ("tovi-1.7.bin").getFullPathName() });

    EXPECT_EQ (result.code, cli::ok) << result.err;
    EXPECT_TRUE (keyboard().hasVerifiedFirmware());
    EXPECT_EQ (keyboard().getFirmwareVersionText(), "1.7");
    // The upgrade took a backup before programming.
    EXPECT_EQ (backups().size(), 1);
    EXPECT_TRUE (result.err.contains ("programming")) << result.err;
}

TEST_F (CliSession, AKeyboardInItsBootLoaderIsProgrammedAtOnceWithoutABackup)
{
    keyboard().unplug();
    // Plugs the keyboard back in with true, which the test name takes as starting in its boot
    // loader.
    keyboard().plugIn (true);
    const auto image = sim::makeFirmwareImage (49148, "1.7");
    file ("tovi-1.7.bin").replaceWithData (image.getData(), image.getSize());

    const auto result = runCli ({ "upgrade", file ("tovi-1.7.bin").getFullPathName() });

    EXPECT_EQ (result.code, cli::ok) << result.err;
    EXPECT_TRUE (keyboard().hasVerifiedFirmware());
    // Already in the boot loader: no request to enter it is sent and no backup is taken.
    EXPECT_EQ (countReceived (sysex::cmdEnterBootLoader), 0);
    EXPECT_TRUE (backups().isEmpty());
}

TEST_F (CliSession, ABlockTheBootLoaderRefusesEndsTheUpgradeAsAKeyboardError)
{
    const auto image = sim::makeFirmwareImage (49148, "1.7");
    file ("tovi-1.7.bin").replaceWithData (image.getData(), image.getSize());
    // The boot loader answers each firmware block with a checksum mismatch.
    keyboard().forceStatus (sysex::checksumMismatch, sysex::cmdFirmwareBlock);

    const auto result = runCli ({ "upgrade", file ("tovi-1.7.bin").getFullPathName() });

    EXPECT_EQ (result.code, cli::keyboardError);
    EXPECT_TRUE (result.err.contains ("ERROR WHILE UPGRADING DEVICE")) << result.err;
    EXPECT_TRUE (result.err.contains ("Checksum mismatch")) << result.err;
    // The refused block leaves the keyboard without verified firmware.
    EXPECT_FALSE (keyboard().hasVerifiedFirmware());
}

TEST_F (CliSession, AFirmwareFileThatFailsItsChecksIsNeverSent)
{
    // An image built with this extra argument fails the tool's file checks, as the expectations
    // below show.
    const auto image = sim::makeFirmwareImage (49148, "1.7", 0x08000000u);
    file ("bad.bin").replaceWithData (image.getData(), image.getSize());

    const auto result = runCli ({ "upgrade", file ("bad.bin").getFullPathName() });

    EXPECT_EQ (result.code, cli::badFile);
    EXPECT_TRUE (result.err.contains ("cannot be programmed")) << result.err;
    EXPECT_EQ (countReceived (sysex::cmdEnterBootLoader), 0);
    // The file is refused before anything is sent, including the reads of a backup.
    EXPECT_TRUE (receivedReads().empty());      // no backup either
}

TEST_F (CliSession, UpgradeCheckAsksTheUpdateServer)
{
    // A local update server that reports 1.7 as the latest firmware.
    tools::UpdateServer::Options serverOptions;
    serverOptions.firmwareVersion = "1.7";
    tools::UpdateServer server (serverOptions);
    ASSERT_TRUE (server.start());

    // The server's address replaces the default URL, so --check asks this server.
    const auto result = runCli ({ "upgrade", "--check" }, server.getBaseUrl());
    EXPECT_EQ (result.code, cli::ok) << result.err;
    EXPECT_TRUE (result.out.contains ("latest:   1.7")) << result.out;
    EXPECT_TRUE (result.out.contains ("keyboard: 1.6")) << result.out;

    // Once the server answers with an HTTP error, the check ends with the server-error code.
    server.setFault ("http-error");
    EXPECT_EQ (runCli ({ "upgrade", "--check" }, server.getBaseUrl()).code, cli::serverError);
}

TEST_F (CliSession, NoKeyboardIsSaidAndHasItsOwnCode)
{
    keyboard().unplug();

    const auto result = runCli ({ "info" });

    EXPECT_EQ (result.code, cli::noKeyboard);
    EXPECT_TRUE (result.err.startsWith ("No Tovi found")) << result.err;
}

TEST_F (CliSession, PortsHeldByAnotherProgramAreSaidAndHaveTheirOwnCode)
{
    // The backend reports the output port as held by another program.
    outputHeldElsewhere = true;

    const auto result = runCli ({ "info" });

    EXPECT_EQ (result.code, cli::portsInUse);
    EXPECT_TRUE (result.err.startsWith (linkTexts::portsHeldText())) << result.err;
    // The command gives up before sending anything.
    EXPECT_EQ (keyboard().getNumReceivedMessages(), 0);
}

// The cases that can be judged from the arguments or local files fail before any search. The
// others show that a keyboard is still needed once those checks pass; none is plugged in.
TEST_F (CliSession, WhatNeedsNoKeyboardIsCheckedBeforeLookingForOne)
{
    keyboard().unplug();
    const auto firmware = sim::makeFirmwareImage (49148, "1.7", 0x08000000u);
    file ("bad.bin").replaceWithData (firmware.getData(), firmware.getSize());
    // A folder named like a setup file, so restore finds something at the path that is not a file.
    file ("folder.syx").createDirectory();

    struct Case { const char* name; juce::StringArray arguments; int code; const char* message; };
    const Case cases[] {
        { "unknown parameter to get",   { "get", "nosuch" },                                      cli::usage,        "No parameter is named nosuch" },
        { "unknown parameter to set",   { "set", "nosuch", "5" },                                 cli::usage,        "No parameter is named nosuch" },
        { "a value that is not a word", { "set", "afterTouchPeriod", "1,5" },                     cli::valueRefused, "not a whole number" },
        { "too many words",             { "set", "afterTouchPeriod", "50", "60" },                cli::valueRefused, "Wrong parameter length (should be 1)" },
        { "a missing setup file",       { "restore", file ("missing.syx").getFullPathName() },    cli::badFile,      "The file does not exist." },
        { "a folder for a setup",       { "restore", file ("folder.syx").getFullPathName() },     cli::badFile,      "The file does not exist." },
        { "a backup into no folder",    { "backup", file ("none/setup.syx").getFullPathName() },  cli::badFile,      "check that the folder exists" },
        { "a missing firmware file",    { "upgrade", file ("missing.bin").getFullPathName() },    cli::badFile,      "cannot be programmed" },
        { "a firmware file that fails", { "upgrade", file ("bad.bin").getFullPathName() },        cli::badFile,      "cannot be programmed" },
        { "info needs the keyboard",    { "info" },                                               cli::noKeyboard,   "No Tovi found" },
        { "a good get needs it too",    { "get", "afterTouchPeriod" },                            cli::noKeyboard,   "No Tovi found" },
        { "a good set needs it too",    { "set", "afterTouchPeriod", "100" },                     cli::noKeyboard,   "No Tovi found" },
        { "a readable setup needs it",  { "restore", file ("folder.syx").getParentDirectory().getChildFile ("bad.bin").getFullPathName() },
                                                                                                  cli::noKeyboard,   "No Tovi found" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A short find timeout, since every case that searches finds nothing.
        const auto result = runCli (c.arguments, "http://127.0.0.1:9/", 200);
        EXPECT_EQ (result.code, c.code) << result.err;
        EXPECT_TRUE (result.err.contains (c.message)) << result.err;
        // Every failure goes to the error stream only, so a script reading the output gets
        // nothing.
        EXPECT_TRUE (result.out.isEmpty());
    }
}

TEST_F (CliSession, AKeyboardThatLeavesDuringTheResetIsNotSaidToRefuseIt)
{
    // A long reply delay, so the puller can unplug while the command still waits for the reset's
    // answer.
    keyboard().setReplyDelay (300);

    std::atomic<bool> done { false };
    // Unplugs as soon as the reset command has arrived, before the keyboard's answer.
    std::thread puller ([this, &done]
    {
        while (! done && countReceived (sysex::cmdFactoryReset) == 0)
            juce::Thread::sleep (1);
        keyboard().unplug();
    });

    const auto result = runCli ({ "reset", "--no-backup" });
    done = true;
    puller.join();

    EXPECT_EQ (result.code, cli::noKeyboard) << result.err;
    EXPECT_TRUE (result.err.contains ("went away during the factory reset")) << result.err;
    // A keyboard that went away is reported as gone, not as refusing the reset.
    EXPECT_FALSE (result.err.contains ("refused")) << result.err;
}

TEST_F (CliSession, TheLockOnThePortsIsHeldForTheWholeCommand)
{
    // A random name, so this lock cannot collide with the real editor's or another run's.
    portsLockName = "ToviRivi.test." + juce::String (juce::Random::getSystemRandom().nextInt64());
    keyboard().setParam (params::afterTouchPeriod, { 150 });

    // While the editor holds the lock the command refuses, and sends the keyboard nothing.
    {
        // Stands in for the editor holding the lock; it is released when this block ends.
        platform::PortsLock editor (portsLockName);
        ASSERT_TRUE (editor.tryEnter());
        const auto refused = runCli ({ "get", "afterTouchPeriod" });
        EXPECT_EQ (refused.code, cli::portsInUse);
        EXPECT_TRUE (refused.err.contains (cliTexts::editorRunningText())) << refused.err;
        EXPECT_EQ (keyboard().getNumReceivedMessages(), 0);
    }

    // While the command works, an editor finds the lock held; once it ends, it is free.
    bool heldWhileWorking = false;
    // Runs while the command prints its value, that is while it still works; if an editor cannot
    // enter the lock then, the command holds it.
    onOut = [this, &heldWhileWorking]
    {
        platform::PortsLock editor (portsLockName);
        heldWhileWorking = ! editor.tryEnter();
    };
    const auto result = runCli ({ "get", "afterTouchPeriod" });
    EXPECT_EQ (result.code, cli::ok) << result.err;
    EXPECT_EQ (result.out, "150\n");
    EXPECT_TRUE (heldWhileWorking);

    // After the command, an editor can take the lock again.
    platform::PortsLock editor (portsLockName);
    EXPECT_TRUE (editor.tryEnter());
    editor.exit();
    // Deletes the lock's file under /tmp so the test leaves nothing behind.
    juce::File ("/tmp/" + portsLockName + ".lock").deleteFile();
}

// diff: a file against the keyboard reads the keyboard and changes nothing; two files need no
// keyboard at all. The exit code tells a script whether they matched.
TEST_F (CliSession, DiffSaysWhatDiffersAndExitsByWhetherTheSetupsMatch)
{
    ASSERT_EQ (runCli ({ "backup", file ("before.syx").getFullPathName() }).code, cli::ok);
    keyboard().clearReceivedMessages();

    // The file was just taken from the keyboard, so they match: exit code ok, and no writes.
    const auto same = runCli ({ "diff", file ("before.syx").getFullPathName() });
    EXPECT_EQ (same.code, cli::ok) << same.err;
    EXPECT_EQ (same.out, "The setups are the same.\n");
    EXPECT_TRUE (receivedWrites().empty());

    keyboard().setParam (params::noteToNoteLockTime, { 80 });
    const auto differs = runCli ({ "diff", file ("before.syx").getFullPathName() });
    // A difference gives its own exit code. The text groups by page; A (the file) held 60 ms and B
    // (the keyboard) now holds 80 ms.
    EXPECT_EQ (differs.code, cli::setupsDiffer) << differs.err;
    EXPECT_EQ (differs.out, juce::String::fromUTF8 ("Timings\n  Note interval time: 60 ms \xe2\x86\x92 80 ms\n"));
    EXPECT_TRUE (differs.err.contains ("A is before.syx, B is Tovi.")) << differs.err;
    EXPECT_TRUE (receivedWrites().empty());

    ASSERT_EQ (runCli ({ "backup", file ("after.syx").getFullPathName() }).code, cli::ok);
    // With the keyboard gone, the two-file diff below still works, since it reads no keyboard.
    keyboard().unplug();
    // --json prints one object: the two file names, same, and for each difference its page, its
    // parameter indices and its text.
    const auto json = runCli ({ "diff", file ("before.syx").getFullPathName(), file ("after.syx").getFullPathName(), "--json" });
    EXPECT_EQ (json.code, cli::setupsDiffer) << json.err;
    const auto parsed = juce::JSON::parse (json.out);
    EXPECT_EQ (parsed["a"].toString(), "before.syx");
    EXPECT_EQ (parsed["b"].toString(), "after.syx");
    EXPECT_FALSE ((bool) parsed["same"]);
    ASSERT_EQ (parsed["differences"].size(), 1);
    EXPECT_EQ (parsed["differences"][0]["page"].toString(), "Timings");
    EXPECT_EQ ((int) parsed["differences"][0]["parameters"][0], (int) params::noteToNoteLockTime);
    EXPECT_EQ (parsed["differences"][0]["text"].toString(), juce::String::fromUTF8 ("Note interval time: 60 ms \xe2\x86\x92 80 ms"));

    // Two files touch no port: they compare while the editor holds the ports.
    portsLockName = "ToviRivi.test." + juce::String (juce::Random::getSystemRandom().nextInt64());
    platform::PortsLock editor (portsLockName);
    ASSERT_TRUE (editor.tryEnter());
    const auto twoSame = runCli ({ "diff", file ("after.syx").getFullPathName(), file ("after.syx").getFullPathName() });
    EXPECT_EQ (twoSame.code, cli::ok) << twoSame.err;
    EXPECT_EQ (twoSame.out, "The setups are the same.\n");
    // One file still needs the keyboard, so while the lock is held that form gets the ports-in-use
    // code.
    EXPECT_EQ (runCli ({ "diff", file ("after.syx").getFullPathName() }).code, cli::portsInUse) << "the keyboard needs the ports";
    editor.exit();
    juce::File ("/tmp/" + portsLockName + ".lock").deleteFile();
}

// A file of three parameters: diff lists what it holds that differs, as the compare view and
// the library's count do, and names what it lacks once; once it is restored, nothing differs.
TEST_F (CliSession, DiffOfAFileOfThreeParametersFindsNothingOnceItIsRestored)
{
    const auto three = file ("three.syx");
    // The callback gives each of the three parameters its value: 80 for noteToNoteLockTime and the
    // keyboard's current value for the others.
    ASSERT_TRUE (test::writeThreeParameterSetup (three, [this] (int index)
    {
        return index == params::noteToNoteLockTime ? std::vector<juce::uint32> { 80 } : keyboard().getParam (index);
    }));
    // The text naming what the three-parameter file leaves out; it follows both the differing and
    // the matching result.
    const auto notCompared = test::threeParametersNotCompared (1.6f);

    const auto before = runCli ({ "diff", three.getFullPathName() });
    EXPECT_EQ (before.code, cli::setupsDiffer) << before.err;
    // The file is A and holds 80 ms; the keyboard is B and holds 60 ms, so the arrow runs from 80
    // to 60.
    EXPECT_EQ (before.out, juce::String::fromUTF8 ("Timings\n  Note interval time: 80 ms \xe2\x86\x92 60 ms\n") + notCompared + "\n");

    // Restoring the file writes its three values, so the diff after it finds no difference.
    ASSERT_EQ (runCli ({ "restore", three.getFullPathName() }).code, cli::ok);
    const auto after = runCli ({ "diff", three.getFullPathName() });
    EXPECT_EQ (after.code, cli::ok) << after.out;
    EXPECT_EQ (after.out, "The setups are the same.\n" + notCompared + "\n");

    const auto json = juce::JSON::parse (runCli ({ "diff", three.getFullPathName(), "--json" }).out);
    EXPECT_TRUE ((bool) json["same"]);
    EXPECT_EQ (json["differences"].size(), 0);
    // The JSON lists each parameter the file lacks under onlyInB: the whole keyboard's count minus
    // the three the file holds.
    EXPECT_EQ (json["onlyInB"].size(), (int) readorder::wholeKeyboard (1.6f).size() - 3) << "nothing is lost for a script";
}

TEST_F (CliSession, DiffRefusesAFileItCannotReadBeforeLookingForTheKeyboard)
{
    ASSERT_TRUE (file ("bad.syx").replaceWithText ("not a setup"));
    // With no keyboard, a badFile result shows the file was checked before any search.
    keyboard().unplug();

    for (const auto& arguments : { juce::StringArray { "diff", file ("missing.syx").getFullPathName() },
                                   juce::StringArray { "diff", file ("bad.syx").getFullPathName() },
                                   juce::StringArray { "diff", file ("bad.syx").getFullPathName(), file ("bad.syx").getFullPathName() } })
    {
        // Names the failing argument list, since all three run in one loop.
        SCOPED_TRACE (arguments.joinIntoString (" "));
        const auto result = runCli (arguments);
        EXPECT_EQ (result.code, cli::badFile);
        EXPECT_TRUE (result.err.contains ("was not compared")) << result.err;
        EXPECT_TRUE (result.out.isEmpty());
    }
}

// "monitor" prints the messages of the link in words as they come: the identity the keyboard
// was found by, then what is played meanwhile.
TEST_F (CliSession, MonitorPrintsTheTrafficInWords)
{
    bool played = false;
    // std::exchange returns the old value, so only the first output, the found identity, plays one
    // note on the keyboard.
    onOut = [this, &played] { if (! std::exchange (played, true)) keyboard().play (12, 0.7f); };
    // Monitors for one second, then ends with code 0.
    const auto result = runCli ({ "monitor", "--seconds", "1" });

    EXPECT_EQ (result.code, 0) << result.err;
    EXPECT_TRUE (result.out.contains ("identity?")) << result.out;
    EXPECT_TRUE (result.out.contains ("identity: serial ")) << result.out;
    EXPECT_TRUE (result.out.contains ("Note on ")) << result.out;
}

// "report" writes the report for support with the keyboard's setup, and without a keyboard
// writes one all the same, saying none answered.
TEST_F (CliSession, ReportIsWrittenWithOrWithoutAKeyboard)
{
    // With a keyboard, the zip holds both the setup and the report text.
    const auto withKeyboard = runCli ({ "report", file ("with.zip").getFullPathName() });
    EXPECT_EQ (withKeyboard.code, 0) << withKeyboard.err;
    juce::ZipFile with (file ("with.zip"));
    EXPECT_GE (with.getIndexOfFileName ("setup.syx"), 0);
    EXPECT_GE (with.getIndexOfFileName ("report.txt"), 0);

    keyboard().unplug();
    // A short find timeout, since no keyboard will answer.
    const auto without = runCli ({ "report", file ("without.zip").getFullPathName() }, "http://127.0.0.1:9/", 300);
    EXPECT_EQ (without.code, 0) << without.err;
    juce::ZipFile zip (file ("without.zip"));
    // No setup.syx in the zip, since no keyboard was read.
    EXPECT_LT (zip.getIndexOfFileName ("setup.syx"), 0);
    std::unique_ptr<juce::InputStream> report (zip.createStreamForEntry (zip.getIndexOfFileName ("report.txt")));
    ASSERT_NE (report, nullptr);
    EXPECT_TRUE (report->readEntireStreamAsString().contains ("Tovi: not connected"));
}

TEST_F (CliSession, AmongSeveralKeyboardsAWriteGoesOnlyToTheOneNamedAndAReadTakesTheFirst)
{
    auto second = std::make_shared<sim::SimulatedKeyboard> ("1.6");
    // The second keyboard's serial prints as these three words in hex, one after another, which
    // gives secondSerial.
    second->setSerial (0x00350041u, 0x32385107u, 0x20363999u);
    otherKeyboards.push_back (second);
    const juce::String firstSerial ("003500413238510720363934"), secondSerial ("003500413238510720363999");
    // A nickname for the second keyboard only, so --keyboard can name it.
    names.setNickname (secondSerial, "Stage");
    const auto before = keyboard().getParam (params::afterTouchPeriod);

    // Which one is meant cannot be guessed: nothing is written anywhere.
    auto result = runCli ({ "set", "afterTouchPeriod", "120" });
    EXPECT_EQ (result.code, cli::usage);
    EXPECT_TRUE (result.err.contains (firstSerial) && result.err.contains (secondSerial) && result.err.contains ("Stage")) << result.err;
    EXPECT_EQ (keyboard().getParam (params::afterTouchPeriod), before);
    EXPECT_EQ (second->getParam (params::afterTouchPeriod), before);

    struct Case { const char* keyboard; int code; };
    // stage matches the nickname Stage whatever the case, and 720363999 is the tail of the second
    // serial; Room 4 matches nothing, so nothing is found and nothing is written.
    for (auto c : { Case { "stage", cli::ok }, Case { "720363999", cli::ok }, Case { "Room 4", cli::noKeyboard } })
    {
        SCOPED_TRACE (c.keyboard);
        // Puts the second keyboard back before each case, so each case's expectation starts from
        // the same value.
        second->setParam (params::afterTouchPeriod, before);
        result = runCli ({ "--keyboard", c.keyboard, "set", "afterTouchPeriod", "120" });
        EXPECT_EQ (result.code, c.code) << result.err;
        EXPECT_EQ (second->getParam (params::afterTouchPeriod), c.code == cli::ok ? std::vector<juce::uint32> { 120 } : before);
        EXPECT_EQ (keyboard().getParam (params::afterTouchPeriod), before);
        if (c.code != cli::ok)
            EXPECT_TRUE (result.err.contains ("Room 4") && result.err.contains (secondSerial)) << result.err;
    }

    // A read takes the first, and says so.
    result = runCli ({ "get", "afterTouchPeriod" });
    EXPECT_EQ (result.code, cli::ok);
    EXPECT_EQ (result.out.trim(), juce::String (before[0]));
    // The message names the first keyboard by the last six digits of its serial.
    EXPECT_TRUE (result.err.contains ("this is 363934")) << result.err;

    // A name two keyboards answer to is a mistake in the command line.
    names.setNickname (firstSerial, "Stage");
    result = runCli ({ "--keyboard", "Stage", "get", "afterTouchPeriod" });
    EXPECT_EQ (result.code, cli::usage);
    // An ambiguous name is a usage error, and the message lists both serials it matched.
    EXPECT_TRUE (result.err.contains (firstSerial) && result.err.contains (secondSerial)) << result.err;
}
