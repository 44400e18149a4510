#include "support/LinkFixture.h"
#include "cli/CommandLine.h"
#include "pages/info/ToviClass.h"
#include "pages/timings/TimingClass.h"
#include "platform/PlatformTexts.h"

using namespace tovi;
using tovi::test::LinkFixture;

namespace
{
    // A small translation file as a translator would write it: whole sentences, with the
    // placeholders left as they are and moved where the language puts them.
    constexpr const char* germanFile = R"(language: German
countries: de at ch

"Reset to factory" = "Auf Werkseinstellungen"
"No Tovi found. Check that its USB cable is plugged in at both ends,\nor try another cable or USB port." = "Kein Tovi gefunden. Steckt sein USB-Kabel an beiden Enden?"
"Note interval time" = "Notenabstand"
"Tovi Setup" = "Tovi-Setup"
"The setup file %file% was not loaded:\n\n%why%\n\nNothing was written to the Tovi." = "%why%\n\nDie Setup-Datei %file% wurde nicht geladen; der Tovi blieb, wie er war."
"The file does not exist." = "Die Datei gibt es nicht."
"unknown command %command%" = "%command%: unbekannter Befehl"
"serial:       %serial%\nfirmware:     %firmware%\nboot loader:  %bootLoader%\nUSB mode:     %mode%\n" = "Seriennummer: %serial%\nFirmware: %firmware%\nBoot-Loader: %bootLoader%\nUSB-Modus: %mode%\n"
"boot loader" = "Boot-Loader"
)";

    // The translation is the process's current one while this lives; the English texts come back after.
    struct ScopedTranslation
    {
        ScopedTranslation()     { juce::LocalisedStrings::setCurrentMappings (new juce::LocalisedStrings (germanFile, false)); }
        ~ScopedTranslation()    { juce::LocalisedStrings::setCurrentMappings (nullptr); }
    };
}

// Pages and boxes take their texts from the translation that is current when they are made.
class TranslatedWindow : public LinkFixture
{
protected:
    ScopedTranslation translation;
    ToviClass& info() const     { return *content->getInfoPage(); }
};

TEST_F (TranslatedWindow, PagesShowTheTranslatedCaptions)
{
    keyboard().unplug();
    start();

    EXPECT_EQ (info().resetButton.getButtonText(), "Auf Werkseinstellungen");
    EXPECT_EQ (info().connectHint.getText(), "Kein Tovi gefunden. Steckt sein USB-Kabel an beiden Enden?");
    // A caption from the parameter table, and one the translation lacks, which stays English.
    EXPECT_EQ (content->getTimingPage()->captions[0].getText(), "Notenabstand");
    EXPECT_EQ (content->getTimingPage()->captions[1].getText(), "After touch delay time");
}

TEST_F (TranslatedWindow, BoxesSayWholeTranslatedSentencesWithTheirPlaceholdersFilled)
{
    startConnected();
    const auto missing = home.getChildFile ("missing.syx");

    info().loadSetupFrom (missing);

    ASSERT_TRUE (pumpUntil ([this] { return recorder->size() > 0; }));
    const auto box = recorder->getBoxes().back();
    EXPECT_EQ (box.title, "Tovi-Setup");
    EXPECT_EQ (box.text, "Die Datei gibt es nicht.\n\nDie Setup-Datei missing.syx wurde nicht geladen; der Tovi blieb, wie er war.");
}

TEST (TranslatedCommandLine, SaysItsMessagesTranslatedAndKeepsItsJsonAsItIs)
{
    const ScopedTranslation translation;

    EXPECT_EQ (cli::parse ({ "flash" }).error, "flash: unbekannter Befehl");

    DeviceIdentity identity;
    identity.serial = "0012";
    identity.firmwareVersion = 1.6f;
    identity.bootLoaderVersion = 1.1f;
    identity.bootLoaderMode = true;
    EXPECT_EQ (cli::describe (identity, false), "Seriennummer: 0012\nFirmware: 1.6\nBoot-Loader: 1.1\nUSB-Modus: Boot-Loader\n");
    EXPECT_EQ (cli::describe (identity, true),
               "{\"serial\": \"0012\", \"firmware\": \"1.6\", \"bootLoader\": \"1.1\", \"usbMode\": \"boot loader\"}\n");
}

TEST (TranslatedCommandLine, SaysEnglishAgainOnceTheTranslationIsGone)
{
    {
        const ScopedTranslation translation;
        EXPECT_EQ (cli::parse ({ "flash" }).error, "flash: unbekannter Befehl");
    }
    EXPECT_EQ (cli::parse ({ "flash" }).error, "unknown command flash");
}

// The editor and tovi-rivi-cli take the user's translation file, when there is one, at start.
TEST (TranslatedCommandLine, TakesTheUsersTranslationFileWhenThereIsOne)
{
    const test::SimulatedWorld world;       // a home of its own
    EXPECT_FALSE (platformTexts::useUserTranslation());
    EXPECT_EQ (cli::parse ({ "flash" }).error, "unknown command flash");

    const auto file = platformTexts::userTranslationFile();
    ASSERT_TRUE (file.getParentDirectory().createDirectory().wasOk());
    ASSERT_TRUE (file.replaceWithText (germanFile));
    const juce::ScopeGuard englishAgain { [] { juce::LocalisedStrings::setCurrentMappings (nullptr); } };
    EXPECT_TRUE (platformTexts::useUserTranslation());
    EXPECT_EQ (cli::parse ({ "flash" }).error, "flash: unbekannter Befehl");
}
