/*
 * Tests the firmware update checks: reading the server's check reply into FirmwareUpdateInfo,
 * comparing versions and wording the questions, building the request URLs, and the numeric codes
 * given for a downloaded or local firmware image. `marked` wraps a reply value between replyMarker
 * and replyCloser inside an HTML page, as the server's reply would carry it. File cases are built
 * by imageFor from sim::makeFirmwareImage with at most one Fault applied. modelTexts turns the
 * codes into the messages the user sees.
 */
#include "model/FirmwareChecks.h"
#include "model/ModelTexts.h"
#include "sim/FirmwareImage.h"

#include <gtest/gtest.h>

using namespace tovi;
using namespace tovi::firmware;

namespace
{
    juce::String marked (const juce::String& value)
    {
        // The value sits between the marker and its closer, followed by the end of the page.
        return "<html><body><input type=\"hidden\" " + juce::String (replyMarker) + value + replyCloser + "\n</body></html>";
    }

    // One reply and what reading it must give; the field values matter only when it is accepted.
    struct ReplyCase
    {
        const char* name;
        juce::String body;
        bool accepted;
        float latest;
        juce::String whatsNew;
        int size;
        int checksum;
    };

    // Lets gtest print the case name instead of the struct's bytes.
    void PrintTo (const ReplyCase& c, std::ostream* os)     { *os << c.name; }
}

class CheckReply : public ::testing::TestWithParam<ReplyCase> {};

TEST_P (CheckReply, FieldsOrFailure)
{
    const auto& c = GetParam();
    FirmwareUpdateInfo info;
    // A value no reply gives, to show a rejected reply writes nothing into info.
    info.expectedSize = -7;     // untouched on failure

    ASSERT_EQ (parseCheckReply (c.body, info), c.accepted);
    if (! c.accepted)
    {
        EXPECT_EQ (info.expectedSize, -7);
        return;
    }

    EXPECT_FLOAT_EQ (info.latestFirmwareVersion, c.latest);
    EXPECT_EQ (info.whatsNew, c.whatsNew);
    EXPECT_EQ (info.expectedSize, c.size);
    EXPECT_EQ (info.expectedChecksum, c.checksum);
}

// A reply holds five fields split by bars: version, a second field, what's new, size and checksum.
// Double bars collapse first, so "1.6||Fix|49000|17" has only four fields and is rejected, while
// "|||" leaves one empty field and an empty what's new. Surrounding white space is trimmed, the
// last marker counts, a body without a marker is read whole, leading numbers are taken ("-3x"
// gives -3) and text that is not a number reads as 0.
INSTANTIATE_TEST_SUITE_P (FirmwareChecks, CheckReply, ::testing::Values (
    ReplyCase { "marked",                  marked ("1.6|a|Fix|49000|17"), true, 1.6f, "Fix", 49000, 17 },
    ReplyCase { "plainBody",               "1.6|a|Fix|49000|17", true, 1.6f, "Fix", 49000, 17 },
    ReplyCase { "emptySecondCollapses",    marked ("1.6||Fix|49000|17"), false, 0, {}, 0, 0 },
    ReplyCase { "fourFields",              marked ("1.6|a|Fix|49000"), false, 0, {}, 0, 0 },
    ReplyCase { "tripleBarLeavesOneEmpty", marked ("1.6|a|||49000|17"), true, 1.6f, "", 49000, 17 },
    ReplyCase { "whiteSpaceAround",        marked ("  1.6|a|Fix|49000|17 \n"), true, 1.6f, "Fix", 49000, 17 },
    ReplyCase { "lineBreaksInWhatsNew",    marked ("1.7|a|One\nTwo|48000|255"), true, 1.7f, "One\nTwo", 48000, 255 },
    ReplyCase { "lastMarkerWins",          marked ("1.1|a|Old|1|1") + marked ("1.8|b|New|2|3"), true, 1.8f, "New", 2, 3 },
    ReplyCase { "notNumbersReadAsZero",    marked ("v1.6|a|Fix|size|sum"), true, 0.0f, "Fix", 0, 0 },
    ReplyCase { "leadingNumbers",          marked ("1.6beta|a|Fix| +49000 bytes|-3x"), true, 1.6f, "Fix", 49000, -3 },
    ReplyCase { "htmlErrorPage",           "<html><body>404 Not Found</body></html>", false, 0, {}, 0, 0 },
    ReplyCase { "emptyBody",               "", false, 0, {}, 0, 0 },
    ReplyCase { "sixFields",               marked ("1.6|a|Fix|49000|17|x"), false, 0, {}, 0, 0 }),
    [] (const auto& testCase) { return std::string (testCase.param.name); });

TEST (FirmwareChecks, DoubleBarsCollapseLeftToRight)
{
    // Bars are paired left to right and each pair becomes one: four bars give two pairs, so two
    // bars; three give a pair and a lone bar, also two.
    EXPECT_EQ (collapseDoubleBars ("a||b"), "a|b");
    EXPECT_EQ (collapseDoubleBars ("a|||b"), "a||b");
    EXPECT_EQ (collapseDoubleBars ("a||||b"), "a||b");
    EXPECT_EQ (collapseDoubleBars ("|"), "|");
}

TEST (FirmwareChecks, ComparisonTextsAndQuestions)
{
    FirmwareUpdateInfo info;
    parseCheckReply (marked ("1.6|a|Fix|49000|17"), info);

    // compare (latest, keyboard) picks one of three texts; only the newer-available one shows
    // What's new, the other two ask to upgrade anyway.
    EXPECT_EQ (questionText (info, 1.5f),
               "A newer version of firmware is available\n\nYour keyboard firmware is V1.5\nLatest firmware is V1.6"
               "\nWhat's new:\nFix\nWould you like to upgrade it now ?");
    EXPECT_EQ (compare (1.6f, 1.5f), Comparison::newerAvailable);

    EXPECT_EQ (questionText (info, 1.6f),
               "You already have the latest available firmware\n\nYour keyboard firmware is V1.6\nLatest firmware is V1.6"
               "\n\nWould you like to upgrade it anyway ?");
    EXPECT_EQ (compare (1.6f, 1.6f), Comparison::same);

    EXPECT_EQ (questionText (info, 1.7f),
               "You already have a newer firmware version than the latest available !\n\nYour keyboard firmware is V1.7"
               "\nLatest firmware is V1.6\n\nWould you like to upgrade it anyway ?");
    EXPECT_EQ (compare (1.6f, 1.7f), Comparison::keyboardNewer);
}

TEST (FirmwareChecks, RequestUrlsKeepTheirKeysInOrder)
{
    RequestFacts facts;
    facts.macAddress = "00-1A-2B-3C-4D-5E";
    facts.operatingSystem = "Windows 7";
    facts.sixtyFourBitSystem = true;
    facts.language = "fr";
    facts.serial = "003500413238510720363934";
    facts.bootLoaderVersion = 1.2f;
    facts.firmwareVersion = 1.5f;

    // The check URL keeps its keys in a fixed order; the MAC address is lower-cased, the space in
    // the system name encoded, and a 64-bit system sent as osRev=64.
    const auto check = makeCheckUrl ("http://127.0.0.1:1/", facts);
    EXPECT_EQ (check.toString (true),
               juce::String ("http://127.0.0.1:1/fwUpgrader/checkNewFirmware.php?appVer=") + editorVersion + "&udid=00-1a-2b-3c-4d-5e&os=Windows%207"
               "&osRev=64&lang=fr&prod=Tovi&serialNb=003500413238510720363934&blVersion=1.2&fwVersion=1.5");

    FirmwareUpdateInfo info;
    info.latestFirmwareVersion = 1.6f;
    info.expectedSize = 49000;
    info.expectedChecksum = 17;

    // An empty MAC address is sent as noUdid and an empty language as en, as the two checks below
    // show.
    facts.macAddress = {};
    facts.language = {};
    const auto download = makeDownloadUrl ("http://127.0.0.1:1/", facts, info);
    EXPECT_EQ (download.toString (true),
               "http://127.0.0.1:1/fwUpgrader/downloadFirmware.php?udid=noUdid&prod=Tovi&serialNb=003500413238510720363934"
               "&newFwVersion=1.6&fwVersion=1.5&newFwLenght=49000&newFwChecksum=17");
    EXPECT_TRUE (makeCheckUrl ("http://h/", facts).toString (true).contains ("&udid=noUdid&"));
    EXPECT_TRUE (makeCheckUrl ("http://h/", facts).toString (true).contains ("&lang=en&"));
}

//==============================================================================
namespace
{
    // The single change made to a built image for a case.
    enum class Fault { none, swapDigits, firstWord0800, firstWord3000, noVersion, noPoint };

    struct FileCase
    {
        const char* name;
        juce::MemoryBlock body;     // empty: an image of `size` bytes built for the case
        size_t size;
        Fault fault;
        int announcedSize;          // -1: the image's own size
        int announcedChecksum;      // -1: the image's own sum
        int expected;
    };

    void PrintTo (const FileCase& c, std::ostream* os)     { *os << c.name; }

    juce::MemoryBlock text (const char* t)     { return juce::MemoryBlock (t, std::strlen (t)); }

    // A size of 0 means the case's own bytes are used as they are.
    juce::MemoryBlock imageFor (const FileCase& c)
    {
        if (c.size == 0)
            return c.body;

        // The third argument is the image's first word; the two first-word faults replace the
        // usual value with another.
        auto image = sim::makeFirmwareImage (c.size, "1.6",
                                             c.fault == Fault::firstWord0800 ? 0x08000000u
                                             : c.fault == Fault::firstWord3000 ? 0x30000000u : 0x20005000u);
        if (c.fault == Fault::swapDigits)
        {
            // Putting '1' and '6' in the two digit places swaps the version's digits, so the local
            // check reads 6.1 where the image was built as 1.6.
            image[0xBF01] = '1';
            image[0xBF03] = '6';
        }
        if (c.fault == Fault::noPoint)
            image[0xBF02] = ',';
        return image;
    }
}

class FirmwareFile : public ::testing::TestWithParam<FileCase> {};

TEST_P (FirmwareFile, GetsItsCode)
{
    const auto& c = GetParam();
    const auto image = imageFor (c);

    FirmwareUpdateInfo info;
    info.latestFirmwareVersion = 1.6f;
    // -1 takes the image's own size and sum, so only the fault decides the code.
    info.expectedSize = c.announcedSize >= 0 ? c.announcedSize : (int) image.getSize();
    info.expectedChecksum = c.announcedChecksum >= 0 ? c.announcedChecksum : sim::byteSum (image);

    EXPECT_EQ (checkFirmwareFile (image.getData(), image.getSize(), info), c.expected);
}

// Codes as ErrorMessages words them: 0 accepted, 1 size unlike the announced one, 2 version not
// found, 3 checksum, 4 first word, 5 size out of range, 6 empty, 7 to 9 the server's errors. The
// server texts are recognised only exactly: with a line break, or "ERROR:" alone, they give 6. 199
// bytes give 6 even when announced, while 200 against 48000 gives 1; 49148 bytes pass and 49150 to
// 49152 give 5.
INSTANTIATE_TEST_SUITE_P (FirmwareChecks, FirmwareFile, ::testing::Values (
    FileCase { "serverNoFirmware", text ("ERROR:FILE_FW_DOES_NOT_EXIST_ON_SERVER"), 0, Fault::none, 48000, 0, 9 },
    FileCase { "serverNoFirmwareWithLineBreak", text ("ERROR:FILE_FW_DOES_NOT_EXIST_ON_SERVER\n"), 0, Fault::none, 48000, 0, 6 },
    FileCase { "serverWrongSize", text ("ERROR:FILE_UNEXPECTED_FW_SIZE_ON_SERVER"), 0, Fault::none, 48000, 0, 7 },
    FileCase { "serverUnknownUser", text ("ERROR:FILE_USER_DOES_NOT_EXIST_ON_SERVER"), 0, Fault::none, 48000, 0, 8 },
    FileCase { "bareErrorPrefix", text ("ERROR:"), 0, Fault::none, 48000, 0, 6 },
    FileCase { "empty", {}, 0, Fault::none, 48000, 0, 6 },
    FileCase { "short199", juce::MemoryBlock (199, true), 0, Fault::none, 199, 0, 6 },
    FileCase { "size200AgainstAnnounced48000", juce::MemoryBlock (200, true), 0, Fault::none, 48000, 0, 1 },
    FileCase { "wellFormed", {}, 49148, Fault::none, -1, -1, 0 },
    FileCase { "digitsSwapped", {}, 49148, Fault::swapDigits, -1, -1, 2 },
    FileCase { "tooShortForVersion", {}, 0xBF00, Fault::none, -1, -1, 2 },
    FileCase { "firstWord08000000", {}, 49148, Fault::firstWord0800, -1, -1, 4 },
    FileCase { "firstWord30000000Passes", {}, 49148, Fault::firstWord3000, -1, -1, 0 },
    FileCase { "checksum300NeverMatches", {}, 49148, Fault::none, -1, 300, 3 },
    FileCase { "size49150NotWholeWords", {}, 49150, Fault::none, -1, -1, 5 },
    FileCase { "size49151", {}, 49151, Fault::none, -1, -1, 5 },
    FileCase { "size49152", {}, 49152, Fault::none, -1, -1, 5 }),
    [] (const auto& testCase) { return std::string (testCase.param.name); });

// A file from disk has no announcement: its own version bytes say what it holds.
class LocalFirmwareFile : public ::testing::TestWithParam<FileCase> {};

// The version is set only when the code is 0 and stays -1 otherwise; swapped digits pass as 6.1,
// since a local file has no announcement to contradict it.
TEST_P (LocalFirmwareFile, GetsItsCodeAndVersion)
{
    const auto& c = GetParam();
    const auto image = imageFor (c);

    float version = -1.0f;
    const auto code = checkLocalFirmwareFile (image.getData(), image.getSize(), version);
    EXPECT_EQ (code, c.expected);
    EXPECT_FLOAT_EQ (version, code != 0 ? -1.0f : c.fault == Fault::swapDigits ? 6.1f : 1.6f);
    // localFileErrorText is empty exactly for code 0.
    EXPECT_EQ (modelTexts::localFileErrorText (code).isEmpty(), code == 0);
}

// Local codes differ from the downloaded ones: server error text gives 5, 200 zero bytes give 2,
// and 0xBF04 bytes is the shortest that still holds the version.
INSTANTIATE_TEST_SUITE_P (FirmwareChecks, LocalFirmwareFile, ::testing::Values (
    FileCase { "empty", {}, 0, Fault::none, -1, -1, 6 },
    FileCase { "serverErrorText", text ("ERROR:FILE_FW_DOES_NOT_EXIST_ON_SERVER"), 0, Fault::none, -1, -1, 5 },
    FileCase { "short200", juce::MemoryBlock (200, true), 0, Fault::none, -1, -1, 2 },
    FileCase { "tooShortForVersion", {}, 0xBF00, Fault::none, -1, -1, 2 },
    FileCase { "shortestWithVersion", {}, 0xBF04, Fault::none, -1, -1, 0 },
    FileCase { "largest", {}, 49148, Fault::none, -1, -1, 0 },
    FileCase { "digitsSwappedIsAnotherVersion", {}, 49148, Fault::swapDigits, -1, -1, 0 },
    FileCase { "noPointInVersion", {}, 49148, Fault::noPoint, -1, -1, 2 },
    FileCase { "firstWord08000000", {}, 49148, Fault::firstWord0800, -1, -1, 4 },
    FileCase { "size49150NotWholeWords", {}, 49150, Fault::none, -1, -1, 5 },
    FileCase { "size49152", {}, 49152, Fault::none, -1, -1, 5 }),
    [] (const auto& testCase) { return std::string (testCase.param.name); });

TEST (FirmwareChecks, LocalFileQuestionNamesBothVersions)
{
    EXPECT_EQ (localFileQuestion ("tovi.bin", 1.7f, 1.6f, false),
               "Your keyboard firmware is V1.6\nThe file tovi.bin holds firmware V1.7\n\nWould you like to program it into the Tovi now ?");
    // With version 0 and the boot-loader flag set, the question opens differently.
    EXPECT_TRUE (localFileQuestion ("tovi.bin", 1.7f, 0.0f, true).startsWith ("Your keyboard is in its boot loader"));
}

TEST (FirmwareChecks, ErrorMessages)
{
    FirmwareUpdateInfo info;
    info.expectedSize = 48000;
    const juce::String lead ("Error While downloading firmware file\n");

    // Only code 1 uses the announced and received sizes; code 11 has its own text without the
    // lead.
    EXPECT_EQ (modelTexts::fileErrorText (1, info, 200), lead + "Unexpected file size\nExpected: 48000\nReceived: 200");
    EXPECT_EQ (modelTexts::fileErrorText (2, info, 0), lead + "Firmware version not found in the file");
    EXPECT_EQ (modelTexts::fileErrorText (3, info, 0), lead + "File checksum mismatch");
    EXPECT_EQ (modelTexts::fileErrorText (4, info, 0), lead + "Corrupted first word");
    EXPECT_EQ (modelTexts::fileErrorText (5, info, 0), lead + "Firmware size is out of range");
    EXPECT_EQ (modelTexts::fileErrorText (6, info, 0), lead + "File was empty");
    EXPECT_EQ (modelTexts::fileErrorText (7, info, 0), lead + "Wrong firmware size found on server");
    EXPECT_EQ (modelTexts::fileErrorText (8, info, 0), lead + "User does not exist in server bases");
    EXPECT_EQ (modelTexts::fileErrorText (9, info, 0), lead + "Requested firmware does not exist in server bases");
    EXPECT_EQ (modelTexts::fileErrorText (11, info, 0), "Cannot establish an internet connection to Mox server\nPlease try again later");
}

TEST (FirmwareChecks, NumbersIgnoreTheLocale)
{
    // A locale whose decimal mark is a comma; if it is not installed, setlocale returns null and
    // the checks run in the current locale.
    const auto* previous = std::setlocale (LC_ALL, "de_DE.UTF-8");
    // The point is read whatever the locale, and reading stops at a comma: "1,6" gives 1.
    EXPECT_FLOAT_EQ (leadingFloat ("1.6"), 1.6f);
    EXPECT_FLOAT_EQ (leadingFloat ("1,6"), 1.0f);
    // The braced list fills RequestFacts in declaration order, so 1.2f and 1.6f are the boot
    // loader and firmware versions, printed with points.
    EXPECT_TRUE (makeCheckUrl ("http://h/", { {}, "Linux", false, "de", "S", 1.2f, 1.6f }).toString (true).endsWith ("&blVersion=1.2&fwVersion=1.6"));
    std::setlocale (LC_ALL, previous != nullptr ? "C" : "C");
}
