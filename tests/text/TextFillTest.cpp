#include "model/TextFill.h"

#include <gtest/gtest.h>

using tovi::text::fill;

// Placeholders are filled in one pass: what a value holds (a path with percent signs, a
// user's file name) is never read as a placeholder, and a lone percent sign stays text.
TEST (TextFill, FillsEachPlaceholderOnceAndLeavesTheRestAsItIs)
{
    struct Case { const char* sentence; const char* expected; };
    const Case cases[] {
        { "%file% could not be written: %why%.",    "/tmp/%why% could not be written: full." },
        { "%why%, then %file%",                     "full, then /tmp/%why%" },
        { "Gain 50 % of %file%",                    "Gain 50 % of /tmp/%why%" },
        { "100 %",                                  "100 %" },
        { "%unknown% stays, %file% goes",           "%unknown% stays, /tmp/%why% goes" },
        { "%%file%%",                               "%/tmp/%why%%" },
        { "",                                       "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.sentence);
        EXPECT_EQ (fill (c.sentence, { { "file", "/tmp/%why%" }, { "why", "full" } }), juce::String (c.expected));
    }

    EXPECT_EQ (fill ("Default value is %value%%unit%", { { "value", 60 }, { "unit", "ms" } }), "Default value is 60ms");
}
