/*
 * Tests how an update-check answer page is read into a Verdict and how the check URL is built.
 * answer() builds pages with either or both marker inputs; the cases cover precedence, exact
 * lower-case matching, absent markers and a page cut short inside or right after a value. The URL
 * test checks parameter order, the lower-cased hardware address as udid, and that udid disappears
 * when there is no address.
 */
#include "app/OnlineServices.h"
#include "EditorVersion.h"

#include <gtest/gtest.h>

using namespace tovi;
using online::Verdict;

namespace
{
    // A null argument leaves that marker input out of the page.
    juce::String answer (const char* mustUpdate, const char* newApp)
    {
        juce::String text ("<html><body>\n");
        if (mustUpdate != nullptr)
            text << "<input id=\"mustUpdateApp\" value=\"" << mustUpdate << "\" />\n";
        if (newApp != nullptr)
            text << "<input id=\"newAppAvailable\" value=\"" << newApp << "\" />\n";
        return text + "</body></html>";
    }

    struct AnswerCase { const char* name; juce::String text; Verdict verdict; };
    void PrintTo (const AnswerCase& c, std::ostream* os)     { *os << c.name; }
}

class AppCheckAnswer : public ::testing::TestWithParam<AnswerCase> {};

TEST_P (AppCheckAnswer, Verdict)
{
    EXPECT_EQ (online::readAnswer (GetParam().text), GetParam().verdict);
}

// mustUpdate outranks newerEditor; "ye" cut short is no yes, while "yes" with no closing quote
// still counts.
INSTANTIATE_TEST_SUITE_P (OnlineServices, AppCheckAnswer, ::testing::Values (
    AnswerCase { "bothYesShowsOnlyMustUpdate", answer ("yes", "yes"), Verdict::mustUpdate },
    AnswerCase { "newerEditor", answer ("no", "yes"), Verdict::newerEditor },
    AnswerCase { "upperCaseYesIsNotYes", answer ("no", "YES"), Verdict::nothing },
    AnswerCase { "bothNo", answer ("no", "no"), Verdict::nothing },
    AnswerCase { "noMarkers", "<html>maintenance</html>", Verdict::nothing },
    AnswerCase { "valueCutShort", "id=\"newAppAvailable\" value=\"ye", Verdict::nothing },
    AnswerCase { "exactlyYesAtTheEnd", "id=\"newAppAvailable\" value=\"yes", Verdict::newerEditor }),
    [] (const auto& testCase) { return std::string (testCase.param.name); });

TEST (OnlineServices, RequestParametersInOrderAndNoUdidWithoutAdapter)
{
    platform::Facts facts { "Windows 7", "", "00-1A-2B-3C-4D-5E", true };
    const online::KeyboardFacts keyboard { "003500413238510720363934", 1.2f, 1.6f };

    // The space in the OS name is encoded as %20, and osRev comes out as 64 for a 64-bit system.
    EXPECT_EQ (online::makeAppCheckUrl ("http://h/", facts, keyboard).toString (true),
               juce::String ("http://h/iosApp/simpleLogFromApp.php?appVer=") + editorVersion + "&udid=00-1a-2b-3c-4d-5e&os=Windows%207&osRev=64&lang=en"
               "&prod=Tovi&serialNb=003500413238510720363934&blVersion=1.2&fwVersion=1.6");

    // With the address cleared, udid is left out entirely rather than sent empty; a 32-bit system
    // gives osRev=32 and the language goes into lang.
    facts.firstMacAddress = {};
    facts.sixtyFourBitSystem = false;
    facts.userLanguage = "de";
    EXPECT_EQ (online::makeAppCheckUrl ("http://h/", facts, keyboard).toString (true),
               juce::String ("http://h/iosApp/simpleLogFromApp.php?appVer=") + editorVersion + "&os=Windows%207&osRev=32&lang=de"
               "&prod=Tovi&serialNb=003500413238510720363934&blVersion=1.2&fwVersion=1.6");
}
