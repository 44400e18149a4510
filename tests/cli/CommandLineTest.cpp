/*
 * Tests the command-line parser and its output helpers. parse turns the words into an invocation
 * holding a command, an error text, a file, a parameter, values and option flags.
 * argumentsForOneKeyboard rebuilds the words for one keyboard's run of an --all command.
 * findParameter and parseValues read parameters and numbers, while describe and Progress format
 * what is printed. The parse cases run as one parameterized suite, each named after its case.
 */
#include "cli/CommandLine.h"

#include <gtest/gtest.h>

using namespace tovi;
using namespace tovi::cli;

namespace
{
    struct ParseCase
    {
        const char* name;
        const char* line;
        Command command;
        // file and parameter default to empty, so only the cases that expect one set them.
        const char* error;          // empty: the line is good
        const char* file = "";
        const char* parameter = "";
    };

    // gtest calls this to name a failing case by its name instead of dumping the struct's bytes.
    void PrintTo (const ParseCase& c, std::ostream* os)     { *os << c.name; }

    // Splits on single spaces and drops empty pieces, so "" gives no words and repeated spaces
    // give no empty arguments; no quoting is handled, so a test file name cannot hold a space.
    juce::StringArray words (const char* line)
    {
        juce::StringArray a;
        a.addTokens (line, " ", {});
        a.removeEmptyStrings();
        return a;
    }
}

class CommandLineParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P (CommandLineParse, GivesTheCommandOrSaysWhatIsWrong)
{
    const auto& c = GetParam();
    const auto invocation = parse (words (c.line));
    EXPECT_EQ (invocation.error, juce::String (c.error));
    // The command, file and parameter are compared only for good lines, so the Command written in
    // an error case is never checked.
    if (invocation.error.isEmpty())
    {
        EXPECT_EQ (invocation.command, c.command);
        EXPECT_EQ (invocation.file, juce::String (c.file));
        EXPECT_EQ (invocation.parameter, juce::String (c.parameter));
    }
}

// The cases show that --help wins over everything, that options may come before or after the
// command, and that only the first of diff's two files lands in file. The final lambda gives each
// instance its case name, which gtest requires to be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P (Cli, CommandLineParse, ::testing::Values (
    ParseCase { "helpOption", "--help", Command::help, "" },
    ParseCase { "helpWinsOverTheRest", "restore --help", Command::help, "" },
    ParseCase { "nothing", "", Command::help, "no command given" },
    ParseCase { "list", "list", Command::list, "" },
    ParseCase { "infoJson", "info --json", Command::info, "" },
    ParseCase { "jsonElsewhere", "get 36 --json", Command::get, "that option does not go with get" },
    ParseCase { "listJson", "list --json", Command::list, "" },
    ParseCase { "keyboard", "--keyboard Stage restore a.syx", Command::restore, "", "a.syx" },
    ParseCase { "keyboardWithoutName", "info --keyboard", Command::info, "--keyboard needs a Tovi's name or serial number, such as --keyboard Stage" },
    ParseCase { "allBackupIntoAFolder", "backup --all dir", Command::backup, "", "dir" },
    ParseCase { "allBackupWithoutFolder", "backup --all", Command::backup, "backup --all takes one folder, such as backup --all backups" },
    ParseCase { "allWithJson", "reset --all --json", Command::reset, "" },
    ParseCase { "allWithARead", "info --all", Command::info, "--all goes with backup, restore, set and reset, not with info" },
    ParseCase { "allWithUpgrade", "upgrade fw.bin --all", Command::upgrade, "--all goes with backup, restore, set and reset, not with upgrade" },
    ParseCase { "allAndKeyboard", "--all --keyboard Stage reset", Command::reset, "--all and --keyboard do not go together" },
    ParseCase { "backup", "backup my.syx", Command::backup, "", "my.syx" },
    ParseCase { "backupWithoutFile", "backup", Command::backup, "backup takes one file, such as backup setup.syx" },
    ParseCase { "restoreTwoFiles", "restore a.syx b.syx", Command::restore, "restore takes one file, such as restore setup.syx" },
    ParseCase { "get", "get afterTouchPeriod", Command::get, "", "", "afterTouchPeriod" },
    ParseCase { "setWithoutValue", "set 36", Command::set, "set takes a parameter, by name or index, and its values" },
    ParseCase { "set", "set 36 120", Command::set, "", "", "36" },
    ParseCase { "resetNoBackup", "reset --no-backup", Command::reset, "" },
    ParseCase { "resetWithArgument", "reset now", Command::reset, "reset takes no argument" },
    ParseCase { "upgradeFile", "upgrade fw.bin", Command::upgrade, "", "fw.bin" },
    ParseCase { "upgradeCheck", "upgrade --check", Command::upgrade, "" },
    ParseCase { "upgradeCheckAndFile", "upgrade --check fw.bin", Command::upgrade, "upgrade takes one firmware file, or --check alone" },
    ParseCase { "diffWithKeyboard", "diff a.syx", Command::diff, "", "a.syx" },
    ParseCase { "diffJson", "diff a.syx b.syx --json", Command::diff, "", "a.syx" },
    ParseCase { "diffNothing", "diff", Command::diff, "diff takes one setup file (against the keyboard) or two, such as diff a.syx b.syx" },
    ParseCase { "diffThree", "diff a.syx b.syx c.syx", Command::diff, "diff takes one setup file (against the keyboard) or two, such as diff a.syx b.syx" },
    ParseCase { "simulated", "--simulated 1.6 info", Command::info, "" },
    ParseCase { "simulatedWithoutVersion", "info --simulated", Command::info, "--simulated needs a firmware version, such as --simulated 1.6" },
    ParseCase { "monitor", "monitor", Command::monitor, "" },
    ParseCase { "report", "report r.zip", Command::report, "", "r.zip" },
    ParseCase { "reportWithoutFile", "report", Command::report, "report takes one file, such as report tovi-report.zip" },
    ParseCase { "monitorSeconds", "monitor --seconds 5", Command::monitor, "" },
    ParseCase { "monitorSecondsNotANumber", "monitor --seconds x", Command::help, "--seconds needs a whole number of seconds, such as --seconds 10" },
    ParseCase { "secondsElsewhere", "info --seconds 3", Command::info, "that option does not go with info" },
    ParseCase { "unknownOption", "list --fast", Command::list, "unknown option --fast" },
    ParseCase { "unknownCommand", "flash", Command::help, "unknown command flash" }),
    [] (const auto& testCase) { return std::string (testCase.param.name); });

// Options are picked up wherever they stand, and the words after the parameter stay as text, in
// order, in values.
TEST (CommandLine, OptionsAndValuesAreKept)
{
    const auto invocation = parse (words ("--simulated 1.1 set userCurve1 1 2 3"));
    EXPECT_EQ (invocation.simulatedVersion, "1.1");
    EXPECT_EQ (invocation.values, juce::StringArray ({ "1", "2", "3" }));
    EXPECT_TRUE (parse (words ("reset --no-backup")).noBackup);
    EXPECT_TRUE (parse (words ("upgrade --check")).checkOnly);
    EXPECT_EQ (parse (words ("monitor --seconds 5")).seconds, 5);
    EXPECT_TRUE (parse (words ("--verbose backup setup.syx")).verbose);
    EXPECT_FALSE (parse (words ("backup setup.syx")).verbose);
}

// The child's invocation drops --all and --json, takes the serial as its keyboard and the given
// path as its file (empty for commands without a file). Everything else is kept as parsed,
// including values such as "-2" and "0x3", which must not be taken for options.
TEST (CommandLine, AllRunsEachKeyboardWithTheSameLineButItsSerialAndFile)
{
    struct Case { const char* line; const char* file; };
    for (auto c : { Case { "--simulated 1.6,1.5 backup --all dir", "/d/363934.syx" }, Case { "restore --all a.syx --json", "/w/a.syx" },
                    Case { "set --all userCurve1 1 -2 0x3", "" }, Case { "reset --no-backup --all --verbose", "" } })
    {
        SCOPED_TRACE (c.line);
        const auto all = parse (words (c.line));
        ASSERT_TRUE (all.error.isEmpty()) << all.error;

        const auto one = parse (argumentsForOneKeyboard (all, "003500413238510720363934", c.file));
        ASSERT_TRUE (one.error.isEmpty()) << one.error;
        EXPECT_FALSE (one.all);
        EXPECT_FALSE (one.json);       // the parent prints the results
        EXPECT_EQ (one.keyboard, "003500413238510720363934");
        EXPECT_EQ (one.command, all.command);
        EXPECT_EQ (one.file, juce::String (c.file));
        EXPECT_EQ (one.parameter, all.parameter);
        EXPECT_EQ (one.values, all.values);
        EXPECT_EQ (one.noBackup, all.noBackup);
        EXPECT_EQ (one.simulatedVersion, all.simulatedVersion);
    }
}

TEST (CommandLine, ParametersByNameOrIndex)
{
    struct Case { const char* text; std::optional<int> index; };
    // Indices run from 0 to 73, so 74 and -1 fail. Names are matched without regard to case, and
    // "3.5" is neither a name nor an index.
    const Case cases[] {
        { "36", 36 }, { "0", 0 }, { "73", 73 }, { "74", std::nullopt }, { "-1", std::nullopt },
        { "afterTouchPeriod", 36 }, { "AFTERTOUCHPERIOD", 36 }, { "keyGain27", 31 }, { "assignment30", 73 },
        { "userCurve1", 0 }, { "noSuchThing", std::nullopt }, { "", std::nullopt }, { "3.5", std::nullopt },
    };

    for (auto& c : cases)
        EXPECT_EQ (findParameter (c.text), c.index) << '"' << c.text << '"';
}

TEST (CommandLine, ValuesAreWholeWordsInDecimalOrHexadecimal)
{
    struct Case { const char* text; std::optional<juce::uint32> word; };
    // Each value must be one 32-bit word. Decimal runs up to 4294967295, and hexadecimal with 0x
    // or 0X up to eight digits. Negatives down to -2147483648 are stored in two's complement, so
    // -1 gives 0xFFFFFFFF. Anything else, including an empty word or a lone "-", fails the whole
    // call.
    const Case cases[] {
        { "120", 120u }, { "0", 0u }, { "4294967295", 0xFFFFFFFFu }, { "4294967296", std::nullopt },
        { "0x7F", 0x7Fu }, { "0XffFFffFF", 0xFFFFFFFFu }, { "0x", std::nullopt }, { "0x123456789", std::nullopt },
        { "-1", 0xFFFFFFFFu }, { "-2147483648", 0x80000000u }, { "-2147483649", std::nullopt },
        { "1,5", std::nullopt }, { "1.5", std::nullopt }, { "12a", std::nullopt }, { "", std::nullopt }, { "-", std::nullopt },
    };

    for (auto& c : cases)
    {
        const auto parsed = parseValues ({ c.text });
        if (c.word.has_value())
        {
            ASSERT_TRUE (parsed.has_value()) << '"' << c.text << '"';
            EXPECT_EQ ((*parsed)[0], *c.word) << '"' << c.text << '"';
        }
        else
        {
            EXPECT_FALSE (parsed.has_value()) << '"' << c.text << '"';
        }
    }
}

TEST (CommandLine, IdentityAsTextOrJson)
{
    DeviceIdentity identity;
    identity.serial = "003500413238510720363934";
    identity.firmwareVersion = 1.6f;
    identity.bootLoaderVersion = 1.2f;

    // The JSON form is one line with versions as text to one decimal, and usbMode reads "normal"
    // until bootLoaderMode is set.
    EXPECT_EQ (describe (identity, true), "{\"serial\": \"003500413238510720363934\", \"firmware\": \"1.6\", "
                                          "\"bootLoader\": \"1.2\", \"usbMode\": \"normal\"}\n");
    identity.bootLoaderMode = true;
    EXPECT_TRUE (describe (identity, false).contains ("USB mode:     boot loader\n"));
}

TEST (CommandLine, ProgressIsABarOnATerminalAndTenthsOtherwise)
{
    juce::String out;
    Progress plain ([&out] (const juce::String& s) { out += s; }, false);
    // Off a terminal, show writes a line only at each tenth of the way. These 74 calls, from 0 to
    // 73, give 11 lines, starting at 0/73 and ending at 73/73.
    for (int done = 0; done <= 73; ++done)
        plain.show ("reading", done, 73);
    plain.finish();

    EXPECT_EQ (juce::StringArray::fromLines (out.trimEnd()).size(), 11);
    EXPECT_TRUE (out.startsWith ("reading 0/73\n"));
    EXPECT_TRUE (out.endsWith ("reading 73/73\n"));

    juce::String bar;
    Progress terminal ([&bar] (const juce::String& s) { bar += s; }, true);
    terminal.show ("writing", 1, 2);
    terminal.finish();
    // On a terminal, each call starts with a carriage return and redraws a 30-character bar filled
    // in proportion, so 1 of 2 gives 15 '#' and 15 '.'; finish adds the closing newline.
    EXPECT_EQ (bar, "\rwriting [###############...............] 1/2\n");
}
