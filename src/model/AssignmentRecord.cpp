#include "model/AssignmentRecord.h"
#include "model/ControlTable.h"
#include "model/Capabilities.h"

namespace tovi
{
    bool isBlackKey (int control) noexcept
    {
        return isKey (control) && controls::control (control).kind == controls::Kind::blackKey;
    }

    AssignmentRecord getDefaultAssignment (int control) noexcept
    {
        return juce::isPositiveAndBelow (control, numControls) ? controls::control (control).factoryRecord : AssignmentRecord {};
    }

    uint8 compareAssignments (const AssignmentRecord& a, const AssignmentRecord& b) noexcept
    {
        uint8 mask = 0;
        const auto differs = [&mask] (int x, int y, uint8 bit) { if (x != y) mask |= bit; };

        differs (a.getMinimum(), b.getMinimum(), fieldBits::minimum);
        differs (a.getChannel(), b.getChannel(), fieldBits::channel);
        differs (a.getKind(), b.getKind(), fieldBits::kind);
        differs (a.getNumber(), b.getNumber(), fieldBits::number);
        differs (a.getMode(), b.getMode(), fieldBits::mode);
        differs (a.getMaximum(), b.getMaximum(), fieldBits::maximum);
        differs (a.getInitialValue(), b.getInitialValue(), fieldBits::initialValue);
        differs (a.getCurve(), b.getCurve(), fieldBits::curve);
        return mask;
    }

    void packAssignment (const AssignmentRecord& record, uint32* words) noexcept
    {
        params::packAssignmentRecord (record.bytes, words);
    }

    AssignmentRecord unpackAssignment (const uint32* words) noexcept
    {
        AssignmentRecord record;
        params::unpackAssignmentRecord (words, record.bytes);
        return record;
    }

    //==============================================================================
    uint32 packGlobalOptions (const GlobalOptions& options, float firmwareVersion) noexcept
    {
        const auto capabilities = Capabilities::forFirmware (firmwareVersion);

        auto word = (uint32) (capabilities.afterTouchTypeAndTranspose ? options.channelIndex : options.legacyChannelIndex) & 0x0Fu;

        if (capabilities.afterTouchTypeAndTranspose)
            word |= ((uint32) options.afterTouchType & 0x0Fu) << 4
                  | (options.transpose ? 1u : 0u) << 8;

        if (capabilities.afterTouchFirstValueOptions)
            word |= ((uint32) options.firstAfterTouchValue & 1u) << 9
                  | (options.followsCurve ? 1u : 0u) << 10;

        return word;
    }

    void unpackGlobalOptions (uint32 word, float firmwareVersion, GlobalOptions& options) noexcept
    {
        const auto capabilities = Capabilities::forFirmware (firmwareVersion);

        options.legacyChannelIndex = (int) (word & 0x0Fu);

        if (capabilities.afterTouchTypeAndTranspose)
        {
            options.afterTouchType = (int) ((word >> 4) & 0x0Fu);
            options.transpose = ((word >> 8) & 1u) != 0;
        }

        if (capabilities.afterTouchFirstValueOptions)
        {
            options.firstAfterTouchValue = (int) ((word >> 9) & 1u);
            options.followsCurve = ((word >> 10) & 1u) != 0;
        }
    }

    GlobalOptions factoryGlobalOptions() noexcept
    {
        GlobalOptions options;
        options.channelIndex = 0;
        options.legacyChannelIndex = 0;
        options.afterTouchType = 1;
        options.transpose = false;
        options.firstAfterTouchValue = 1;
        options.followsCurve = true;
        return options;
    }

    uint32 factoryGlobalOptionsWord (float firmwareVersion) noexcept
    {
        return packGlobalOptions (factoryGlobalOptions(), firmwareVersion);
    }
}
