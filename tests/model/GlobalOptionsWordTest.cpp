/*
 * Checks the options-word codec three ways. Every entry of rows() is tested against its own width,
 * factory value and widget. pack, unpack and factoryGlobalOptionsWord are traced over firmware
 * versions with one fully set Values. refusedField is shown to reject only an after-touch type the
 * running firmware knows nothing of.
 */
#include "model/GlobalOptionsWord.h"

#include <gtest/gtest.h>

using namespace tovi;
using namespace tovi::optionsWord;

namespace
{
    // Channel index 3, "Channel pressure", transpose on, first value "Note velocity", follows-curve on.
    const Values allSet { 3, 2, 1, 1, 1 };
}

// Each row says what a field is; these hold for every row, so a new one is checked as it comes.
TEST (GlobalOptionsWord, EveryRowFitsItsBitsAndItsWidget)
{
    for (const auto& row : rows())
    {
        SCOPED_TRACE (row.name);
        // The count of values the field's bits can hold. A width of 4 gives 16, so both the
        // maximum and the factory value must stay below it.
        const auto values = 1 << row.width;

        EXPECT_LT (row.maximum, values) << "a check below the field's width";
        // A row with a non-negative maximum bounds its factory value by that maximum, inclusive. A
        // row with a negative maximum is bounded only by its width.
        EXPECT_LT (row.factory, row.maximum >= 0 ? row.maximum + 1 : values);
        EXPECT_EQ (row.maximum >= 0, row.outOfRange != nullptr) << "a refusal names itself";
        EXPECT_EQ ((factoryGlobalOptionsWord (1.6f) & mask (row)) >> row.shift, (juce::uint32) row.factory);

        if (row.widget == Widget::channelSelectors)
            continue;

        EXPECT_NE (row.componentName, nullptr);
        EXPECT_NE (row.text, nullptr);
        if (row.widget == Widget::selector)
        {
            const auto items = juce::StringArray::fromTokens (row.items, "|", {});
            EXPECT_NE (row.captionName, nullptr);
            EXPECT_LE (items.size(), values);
            EXPECT_LT (row.factory, items.size()) << "the factory value is one the selector offers";
        }
        else
        {
            EXPECT_EQ (row.width, 1) << "a toggle is one bit";
        }
    }
}

struct PackCase { float version; juce::uint32 word, factory; };

TEST (GlobalOptionsWord, TheFirmwareDecidesWhichFieldsTheWordCarries)
{
    const PackCase cases[] {
        { 0.0f,  3,    0 },
        { 1.1f,  3,    0 },
        { 1.15f, 3,    0 },         // exactly 1.15 is not above it
        { 1.2f,  291,  0x10 },
        { 1.25f, 291,  0x10 },
        { 1.3f,  1827, 0x610 },
        { 1.6f,  1827, 0x610 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.version);
        // allSet packs to 3 + 32 + 256 + 512 + 1024 = 1827 from 1.3 on. At 1.2 and 1.25 it packs
        // to 3 + 32 + 256 = 291, without the last two fields. Up to 1.15 it packs to 3 alone.
        EXPECT_EQ (pack (allSet, c.version), c.word);
        EXPECT_EQ (factoryGlobalOptionsWord (c.version), c.factory);

        // What the firmware carries comes back; the rest stays as it was.
        const Values before { 9, 1, 0, 0, 0 };
        auto read = before;
        // Unpacking the full word must overwrite only the fields present at that version, so
        // repacking gives back that version's own word.
        unpack (1827, c.version, read);
        EXPECT_EQ (pack (read, c.version), c.word);
        for (const auto& row : rows())
            EXPECT_EQ (read[row.field], (isPresent (row, c.version) ? allSet : before)[row.field]) << row.name;
    }

    // 17 keeps only its low bits, giving 1. 18 gives 2 in the next field, which is 32. 3 in a
    // one-bit field gives 1, which is 256.
    EXPECT_EQ (pack ({ 17, 16 + 2, 3, 0, 0 }, 1.6f), 1u + 32u + 256u) << "each value is cut to its field";
}

TEST (GlobalOptionsWord, OnlyAnAfterTouchTypeTheFirmwareKnowsPasses)
{
    const std::tuple<juce::uint32, float, bool> cases[] {
        { 3u << 4, 1.2f, true }, { 4u << 4, 1.2f, false }, { 15u << 4, 1.6f, false },
        { 4u << 4, 1.1f, true }, { 4u << 4, 1.15f, true }, { 0xFFFFF80Fu, 1.6f, true },
    };

    // The type sits at shift 4. An unknown type is refused from 1.2 on, but passes at 1.1 and
    // 1.15, where the field is not carried. Bits outside every field, as in 0xFFFFF80F, are
    // ignored.
    for (auto [word, version, passes] : cases)
    {
        SCOPED_TRACE (juce::String::toHexString ((int) word) + " at " + juce::String (version));
        const auto* refused = refusedField (word, version);
        EXPECT_EQ (refused == nullptr, passes);
        if (refused != nullptr)
        {
            EXPECT_EQ (refused->field, afterTouchType);
            EXPECT_STREQ (refused->outOfRange, "Selected After touch message is unknown");
        }
    }
}
