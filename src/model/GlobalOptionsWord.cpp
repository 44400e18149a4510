#include "model/GlobalOptionsWord.h"

namespace tovi::optionsWord
{
    namespace
    {
        constexpr std::array<Row, numFields> table {{
            { channel, "channel", 0, 4, nullptr, 0, -1, nullptr,
              Widget::channelSelectors, nullptr, nullptr, nullptr, nullptr, nullptr, false },

            { afterTouchType, "afterTouchType", 4, 4, &Capabilities::afterTouchTypeAndTranspose, 1,
              3, "Selected After touch message is unknown",
              Widget::selector, "fullAssign209", "Aftertouch Message", "fullAssign201", "None|Poly. key pressure|Channel pressure",
              "Aftertouch type:\n\nSelect the type of Aftertouch messages sent by the Tovi.\n\nSelect 'None' to disable Aftertouch. \n\n"
              "This parameter is global, it will affect all the keys.", false },

            { transpose, "transpose", 8, 1, &Capabilities::afterTouchTypeAndTranspose, 0, -1, nullptr,
              Widget::toggle, "fullAssign206", "Enable transpose", nullptr, nullptr,
              "If this option is checked, keep [SUSTAIN] button pressed and [OCT+/-] buttons will transpose the note up/down", false },

            { firstAfterTouchValue, "firstAfterTouchValue", 9, 1, &Capabilities::afterTouchFirstValueOptions, 1, -1, nullptr,
              Widget::selector, "fullAssign208", "First Aftertouch value", "fullAssign202", "Zero|Note velocity",
              "First Aftertouch value: \n\nSelect the first value of Aftertouch message. \n\n"
              "If 'Zero' is selected Aftertouch will ramp smoothly from 0 to the key pressure.\n\n"
              "If 'Note velocity' is selected, the first value will equal to the note velocity. \n\n"
              "This parameter is global, it will affect all the keys.", true },

            { followsCurve, "followsCurve", 10, 1, &Capabilities::afterTouchFirstValueOptions, 1, -1, nullptr,
              Widget::toggle, "fullAssign207", "AT follows Velocity curve", nullptr, nullptr,
              "If this option is checked, Aftertouch message will follow the velocity curve of the key. "
              "This parameter is global, it will affect all the keys.", true },
        }};

        constexpr bool rowsInFieldOrder()
        {
            for (size_t i = 0; i < table.size(); ++i)
                if (table[i].field != (Field) i)
                    return false;
            return true;
        }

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
    const Row& row (Field field) noexcept                   { return table[(size_t) field]; }

    juce::uint32 mask (const Row& r) noexcept
    {
        return (r.width >= 32 ? 0xFFFFFFFFu : (1u << r.width) - 1u) << r.shift;
    }

    bool isPresent (const Row& r, float firmwareVersion) noexcept
    {
        return r.present == nullptr || Capabilities::forFirmware (firmwareVersion).*(r.present);
    }

    juce::uint32 pack (const Values& values, float firmwareVersion) noexcept
    {
        juce::uint32 word = 0;
        for (const auto& r : table)
            if (isPresent (r, firmwareVersion))
                word |= ((juce::uint32) values[(size_t) r.field] << r.shift) & mask (r);
        return word;
    }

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
    juce::uint32 factoryGlobalOptionsWord (float firmwareVersion) noexcept
    {
        return optionsWord::pack (optionsWord::factoryValues(), firmwareVersion);
    }
}
