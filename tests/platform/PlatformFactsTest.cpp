#include "platform/PlatformFacts.h"

#include <gtest/gtest.h>

using namespace tovi;

TEST (LanguageCode, IsTheTwoLetterCodeOfTheLocaleOrEnglish)
{
    struct Case { const char* locale; const char* code; };
    const Case cases[] {
        { "de_DE.UTF-8", "de" },
        { "en_US.UTF-8", "en" },
        { "fr_CA", "fr" },
        { "pt_BR.utf8@euro", "pt" },
        { "sr_RS@latin", "sr" },
        { "it", "it" },
        { "en-GB", "en" },                  // the form other systems report
        { "DE_de", "de" },
        { "C", "en" },
        { "C.UTF-8", "en" },
        { "POSIX", "en" },
        { "", "en" },
        { "   ", "en" },
        { "fil_PH.UTF-8", "en" },           // no two-letter code exists for it
        { "American English", "en" },      // a language's name is no code
        { "1a_XX", "en" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (platform::languageCodeFromLocale (c.locale), c.code) << '"' << c.locale << '"';
}

// The build machines are 64-bit; before, every system but 64-bit Windows reported "32".
TEST (PlatformFacts, SixtyFourBitSystemSaysSixtyFour)
{
    EXPECT_TRUE (platform::getFacts().sixtyFourBitSystem);
    EXPECT_STREQ (platform::osRevision (true), "64");
    EXPECT_STREQ (platform::osRevision (false), "32");
}
