/*
 * Holds the one table of the global options word's fields and derives everything else from it:
 * each field's mask from its shift and width, packing and unpacking limited by the firmware's
 * capabilities, the factory values, and the first field whose value the keyboard would refuse.
 * Checks at compile time keep each row at the index of its field and keep the fields' bits apart,
 * so pack and unpack can handle each row on its own. The text accessors translate a row's English
 * strings only where the row has them.
 */
#include "model/GlobalOptionsWord.h"

namespace tovi::optionsWord
{
    namespace
    {
        // Each row sits at its field's index, and the word uses bits 0 to 10: channel 0-3,
        // aftertouch type 4-7, transpose 8, first value 9, follows curve 10. Only the aftertouch
        // type has a maximum (3) below what its width allows (0..15).
        constexpr std::array<Row, numFields> table {{
            { channel, "channel", 0, 4, nullptr, 0, -1, nullptr,
              Widget::channelSelectors, nullptr, nullptr, nullptr, nullptr, nullptr, false },

            { afterTouchType, "afterTouchType", 4, 4, &Capabilities::afterTouchTypeAndTranspose, 1,
              3, NEEDS_TRANS ("Selected After touch message is unknown"),
              Widget::selector, "fullAssign209", NEEDS_TRANS ("Aftertouch Message"), "fullAssign201",
              NEEDS_TRANS ("None|Poly. key pressure|Channel pressure"),
              NEEDS_TRANS ("Aftertouch type:\n\nSelect the type of Aftertouch messages sent by the Tovi.\n\nSelect 'None' to disable Aftertouch. \n\n"
                           "This parameter is global, it will affect all the keys."), false },

            { transpose, "transpose", 8, 1, &Capabilities::afterTouchTypeAndTranspose, 0, -1, nullptr,
              Widget::toggle, "fullAssign206", NEEDS_TRANS ("Enable transpose"), nullptr, nullptr,
              NEEDS_TRANS ("If this option is checked, keep [SUSTAIN] button pressed and [OCT+/-] buttons will transpose the note up/down"), false },

            { firstAfterTouchValue, "firstAfterTouchValue", 9, 1, &Capabilities::afterTouchFirstValueOptions, 1, -1, nullptr,
              Widget::selector, "fullAssign208", NEEDS_TRANS ("First Aftertouch value"), "fullAssign202", NEEDS_TRANS ("Zero|Note velocity"),
              NEEDS_TRANS ("First Aftertouch value: \n\nSelect the first value of Aftertouch message. \n\n"
                           "If 'Zero' is selected Aftertouch will ramp smoothly from 0 to the key pressure.\n\n"
                           "If 'Note velocity' is selected, the first value will equal to the note velocity. \n\n"
                           "This parameter is global, it will affect all the keys."), true },

            { followsCurve, "followsCurve", 10, 1, &Capabilities::afterTouchFirstValueOptions, 1, -1, nullptr,
              Widget::toggle, "fullAssign207", NEEDS_TRANS ("AT follows Velocity curve"), nullptr, nullptr,
              NEEDS_TRANS ("If this option is checked, Aftertouch message will follow the velocity curve of the key. "
                           "This parameter is global, it will affect all the keys."), true },
        }};

        // row(), pack and unpack index values by field, so a row out of place would read and write
        // another field's value; this catches it at compile time.
        constexpr bool rowsInFieldOrder()
        {
            for (size_t i = 0; i < table.size(); ++i)
                if (table[i].field != (Field) i)
                    return false;
            return true;
        }

        // Gathers each row's bits into `taken`, so an overlap, an empty width or a field past bit
        // 31 fails the static_assert below and pack can OR fields without one overwriting another.
        constexpr bool fieldsApart()
        {
            juce::uint32 taken = 0;
            for (const auto& r : table)
            {
                const auto bits = ((1u << r.width) - 1u) << r.shift;
                if (r.width <= 0 || r.shift + r.width > 32 || (taken & bits) != 0)
                    return false;
                taken |= bits;
            }
            return true;
        }

        static_assert (rowsInFieldOrder(), "a row's place is its field");
        static_assert (fieldsApart(), "fields share no bit");
    }

    const std::array<Row, numFields>& rows() noexcept      { return table; }
    // Indexes straight by the field, which rowsInFieldOrder guarantees; the field must be below
    // numFields.
    const Row& row (Field field) noexcept                   { return table[(size_t) field]; }

    // TRANS looks the English text up in the current translation; a null text gives an empty
    // string.
    juce::String textOf (const Row& r)              { return r.text != nullptr ? TRANS (r.text) : juce::String(); }
    juce::String tooltipOf (const Row& r)           { return r.tooltip != nullptr ? TRANS (r.tooltip) : juce::String(); }
    juce::String outOfRangeOf (const Row& r)        { return r.outOfRange != nullptr ? TRANS (r.outOfRange) : juce::String(); }

    juce::StringArray itemsOf (const Row& r)
    {
        // The items are translated as one text and split afterwards, so a translation has to keep
        // the '|' separators; "Zero|Note velocity" gives two items.
        return r.items != nullptr ? juce::StringArray::fromTokens (TRANS (r.items), "|", {}) : juce::StringArray();
    }

    juce::uint32 mask (const Row& r) noexcept
    {
        // A width of 32 takes the whole word, since shifting 1u by 32 is undefined; shift 4 and
        // width 4 give 0xF << 4 = 0xF0.
        return (r.width >= 32 ? 0xFFFFFFFFu : (1u << r.width) - 1u) << r.shift;
    }

    bool isPresent (const Row& r, float firmwareVersion) noexcept
    {
        // A row without a capability member is present on every firmware; otherwise that member is
        // read from the capabilities of this version.
        return r.present == nullptr || Capabilities::forFirmware (firmwareVersion).*(r.present);
    }

    // Each value is shifted and then masked, so one too wide for its field loses its high bits
    // instead of spilling into the next field: channel 17 becomes 1.
    juce::uint32 pack (const Values& values, float firmwareVersion) noexcept
    {
        juce::uint32 word = 0;
        for (const auto& r : table)
            if (isPresent (r, firmwareVersion))
                word |= ((juce::uint32) values[(size_t) r.field] << r.shift) & mask (r);
        return word;
    }

    // Only present fields are written; the caller's values for the others stay, so passing
    // factoryValues() first gives them their defaults.
    void unpack (juce::uint32 word, float firmwareVersion, Values& values) noexcept
    {
        for (const auto& r : table)
            if (isPresent (r, firmwareVersion))
                values[(size_t) r.field] = (int) ((word & mask (r)) >> r.shift);
    }

    Values factoryValues() noexcept
    {
        Values values {};
        for (const auto& r : table)
            values[(size_t) r.field] = r.factory;
        return values;
    }

    // Rows are checked in table order and the first one that fails is returned; a row with maximum
    // -1 is never refused, and an absent field is ignored whatever its bits hold. An aftertouch
    // type of 5 (bits 4-7 = 0x50) is above 3, so that row is returned.
    const Row* refusedField (juce::uint32 word, float firmwareVersion) noexcept
    {
        for (const auto& r : table)
            if (r.maximum >= 0 && isPresent (r, firmwareVersion) && ((word & mask (r)) >> r.shift) > (juce::uint32) r.maximum)
                return &r;
        return nullptr;
    }
}

namespace tovi
{
    // With every field present, the factory values pack as 1<<4 | 1<<9 | 1<<10 = 0x610; without
    // the first-value options, bits 9 and 10 stay 0 and the word is 0x10.
    juce::uint32 factoryGlobalOptionsWord (float firmwareVersion) noexcept
    {
        return optionsWord::pack (optionsWord::factoryValues(), firmwareVersion);
    }
}
