/*
 * Builds the update server's check and download URLs and parses its "|"-separated reply into a
 * FirmwareUpdateInfo. It also compares versions and verifies firmware images, either downloaded
 * against that announcement or read from disk, returning a FileError code. A download is checked
 * with checkFirmwareFile using the info that parseCheckReply filled, so the reply must be parsed
 * first. All numbers in the replies are read by hand, so the user's locale never changes them.
 */
#include "model/FirmwareChecks.h"
#include "model/ModelTexts.h"

#include "platform/PlatformFacts.h"

namespace tovi::firmware
{
    namespace
    {
        // "%.1f" without the C library's locale: the stream JUCE formats with is classic.
        juce::String tenths (float value)      { return juce::String ((double) value, 1); }

        bool isDigit (juce::juce_wchar c) noexcept      { return c >= '0' && c <= '9'; }

        // The image's first word, little-endian, must be one the boot loader starts from.
        bool hasBootLoaderFirstWord (const juce::uint8* bytes) noexcept
        {
            // The bytes are assembled one by one, so the result does not depend on the host's byte
            // order or alignment.
            const auto firstWord = (juce::uint32) bytes[0] | ((juce::uint32) bytes[1] << 8)
                                   | ((juce::uint32) bytes[2] << 16) | ((juce::uint32) bytes[3] << 24);
            return (firstWord & firstWordMask) == firstWordValue;
        }

        // The four version bytes start at versionOffset, so any image shorter than that offset
        // plus 4 cannot hold them.
        bool holdsVersionBytes (size_t size) noexcept   { return size >= (size_t) versionOffset + 4; }
    }

    RequestFacts makeRequestFacts (const DeviceIdentity& keyboard)
    {
        // Every field is copied, so the result stays valid after the keyboard disconnects.
        const auto facts = platform::getFacts();
        RequestFacts request;
        request.macAddress = facts.firstMacAddress;
        request.operatingSystem = facts.operatingSystemName;
        request.sixtyFourBitSystem = facts.sixtyFourBitSystem;
        request.language = facts.userLanguage;
        request.serial = keyboard.serial;
        request.bootLoaderVersion = keyboard.bootLoaderVersion;
        request.firmwareVersion = keyboard.firmwareVersion;
        return request;
    }

    juce::String updateServerBaseUrl()
    {
        const auto fromEnvironment = juce::SystemStats::getEnvironmentVariable ("TOVI_UPDATE_SERVER_URL", {});
        // An environment variable that is set but empty still falls back to the build's URL.
        return fromEnvironment.isNotEmpty() ? fromEnvironment : juce::String (TOVI_UPDATE_SERVER_BASE_URL);
    }

    juce::String machineIdentifier (const RequestFacts& facts)
    {
        // An empty address becomes "noUdid", and any other address is lower-cased, so the server
        // sees one spelling per machine.
        return facts.macAddress.isEmpty() ? juce::String ("noUdid") : facts.macAddress.toLowerCase();
    }

    juce::String languageOrEnglish (const juce::String& language)
    {
        return language.isEmpty() ? juce::String ("en") : language;
    }

    juce::URL makeCheckUrl (const juce::String& baseUrl, const RequestFacts& facts)
    {
        // Built as text and split by juce::URL, which percent-encodes each name and value
        // when it sends the request and keeps their order.
        return juce::URL (baseUrl + "fwUpgrader/checkNewFirmware.php?appVer=" + editorVersion
                          + "&udid=" + machineIdentifier (facts)
                          + "&os=" + facts.operatingSystem
                          + "&osRev=" + platform::osRevision (facts.sixtyFourBitSystem)
                          + "&lang=" + languageOrEnglish (facts.language)
                          + "&prod=" + productName
                          + "&serialNb=" + facts.serial
                          + "&blVersion=" + tenths (facts.bootLoaderVersion)
                          + "&fwVersion=" + tenths (facts.firmwareVersion));
    }

    juce::URL makeDownloadUrl (const juce::String& baseUrl, const RequestFacts& facts, const FirmwareUpdateInfo& info)
    {
        // "newFwLenght" is the key the server knows.
        return juce::URL (baseUrl + "fwUpgrader/downloadFirmware.php?udid=" + machineIdentifier (facts)
                          + "&prod=" + productName
                          + "&serialNb=" + facts.serial
                          + "&newFwVersion=" + tenths (info.latestFirmwareVersion)
                          + "&fwVersion=" + tenths (facts.firmwareVersion)
                          + "&newFwLenght=" + juce::String (info.expectedSize)
                          + "&newFwChecksum=" + juce::String (info.expectedChecksum));
    }

    //==============================================================================
    juce::String collapseDoubleBars (const juce::String& text)
    {
        juce::String result;
        auto remaining = text;

        for (;;)
        {
            // The scan is left to right over what remains. For example, "a||||b" gives "a|" then
            // "a||" and leaves "b", which makes "a||b".
            const auto at = remaining.indexOf ("||");
            if (at < 0)
                break;

            // The inserted "|" is not looked at again: "|||" becomes "||".
            result += remaining.substring (0, at) + "|";
            remaining = remaining.substring (at + 2);
        }

        return result + remaining;
    }

    float leadingFloat (const juce::String& text)
    {
        // Optional white space and sign, digits, an optional point and digits. Parsed by hand
        // so that a comma-decimal locale cannot change it.
        auto p = text.getCharPointer();
        while (p.isWhitespace())
            ++p;

        // A sign with no digits after it still returns 0 below.
        double sign = 1.0;
        if (*p == '+' || *p == '-')
            sign = (p.getAndAdvance() == '-') ? -1.0 : 1.0;

        juce::String digits;
        bool seenDigit = false, seenPoint = false;

        // Only the first point is taken, and the scan stops at anything else. For example, "
        // -3.25.7x" gives "3.25", which is then signed to -3.25.
        for (;; ++p)
        {
            const auto c = *p;
            if (isDigit (c))                    { digits += c; seenDigit = true; }
            else if (c == '.' && ! seenPoint)   { digits += c; seenPoint = true; }
            else break;
        }

        // Text with no digit, such as "." or "abc", reads as 0.
        if (! seenDigit)
            return 0.0f;

        // juce's own reader does not depend on the locale.
        auto number = digits.getCharPointer();
        return (float) (sign * juce::CharacterFunctions::readDoubleValue (number));
    }

    int leadingInt (const juce::String& text)
    {
        auto p = text.getCharPointer();
        while (p.isWhitespace())
            ++p;

        bool negative = false;
        if (*p == '+' || *p == '-')
            negative = p.getAndAdvance() == '-';

        juce::int64 value = 0;
        // Accumulation stops at INT_MAX + 1 so that the 64-bit value never overflows on long digit
        // runs, and the negated cap is exactly INT_MIN.
        for (; isDigit (*p); ++p)
            value = juce::jmin ((juce::int64) std::numeric_limits<int>::max() + 1, value * 10 + (*p - '0'));

        value = negative ? -value : value;
        // For example, "99999999999" caps at 2147483648 and clamps to 2147483647, while
        // "-2147483648" stays INT_MIN.
        return (int) juce::jlimit ((juce::int64) std::numeric_limits<int>::min(), (juce::int64) std::numeric_limits<int>::max(), value);
    }

    bool parseCheckReply (const juce::String& body, FirmwareUpdateInfo& info)
    {
        auto value = body;

        // The last marker and the last closer are used, so any earlier copy of either in the page
        // is skipped. A body without them is parsed whole.
        const auto markerAt = value.lastIndexOf (replyMarker);
        if (markerAt >= 0)
            value = value.substring (markerAt + (int) std::strlen (replyMarker));

        const auto closerAt = value.lastIndexOf (replyCloser);
        if (closerAt >= 0)
            value = value.substring (0, closerAt);

        value = collapseDoubleBars (value).trim();

        // Empty pieces count: "a||b" is three fields before the collapse, two after it.
        juce::StringArray fields;
        fields.addTokens (value, "|", {});
        if (fields.size() != 5)
            return false;

        // Each field reads only its leading number, so trailing text such as "1.6 beta" gives 1.6.
        info.latestFirmwareVersion = leadingFloat (fields[0]);
        info.secondField = fields[1];
        info.whatsNew = fields[2];
        info.expectedSize = leadingInt (fields[3]);
        info.expectedChecksum = leadingInt (fields[4]);
        return true;
    }

    //==============================================================================
    Comparison compare (float latest, float keyboard)
    {
        // Versions are compared exactly as floats, both parsed the same way, so "1.6" against 1.6f
        // is same.
        if (latest < keyboard)
            return Comparison::keyboardNewer;
        if (latest > keyboard)
            return Comparison::newerAvailable;
        return Comparison::same;
    }

    juce::String questionText (const FirmwareUpdateInfo& info, float keyboardVersion)
    {
        return modelTexts::firmwareQuestion (compare (info.latestFirmwareVersion, keyboardVersion), tenths (keyboardVersion),
                                             tenths (info.latestFirmwareVersion), info.whatsNew);
    }

    //==============================================================================
    int checkFirmwareFile (const void* data, size_t size, const FirmwareUpdateInfo& info)
    {
        const auto* bytes = static_cast<const juce::uint8*> (data);

        // Short bodies are the server's text replies. Any short body that is not one of the three
        // known errors counts as an empty file, whether it is empty, an unknown code or another
        // text.
        if (size < (size_t) shortBodyLimit)
        {
            const auto text = juce::String::fromUTF8 (reinterpret_cast<const char*> (bytes), (int) size);
            if (text.length() > 6 && text.startsWith ("ERROR:"))
            {
                const auto code = text.substring (6);
                if (code == "FILE_UNEXPECTED_FW_SIZE_ON_SERVER")    return wrongSizeOnServer;
                if (code == "FILE_USER_DOES_NOT_EXIST_ON_SERVER")   return unknownUser;
                if (code == "FILE_FW_DOES_NOT_EXIST_ON_SERVER")     return unknownFirmware;
            }
            return emptyFile;
        }

        // A negative announced size can never match, so it always gives unexpectedSize.
        if (info.expectedSize < 0 || size != (size_t) info.expectedSize)
            return unexpectedSize;

        // An image that ends before the version bytes cannot carry them.
        const auto version = tenths (info.latestFirmwareVersion);
        // The announced version is checked in the image as a zero byte, then the tenths digit, the
        // point, then the units digit. For example, 1.6 must appear as 0, '6', 0x2E, '1'.
        if (! holdsVersionBytes (size) || version.length() < 3
             || bytes[versionOffset] != 0
             || bytes[versionOffset + 1] != (juce::uint8) version[2]
             || bytes[versionOffset + 2] != 0x2E
             || bytes[versionOffset + 3] != (juce::uint8) version[0])
            return versionNotFound;

        if (! hasBootLoaderFirstWord (bytes))
            return corruptedFirstWord;

        // The sum of all bytes is kept to its low 8 bits, so only an announced checksum from 0 to
        // 255 can ever match.
        int sum = 0;
        for (size_t i = 0; i < size; ++i)
            sum = (sum + bytes[i]) & 0xFF;
        if (sum != info.expectedChecksum)
            return checksumMismatch;

        // The boot loader takes whole 32-bit words only.
        if (size >= (size_t) sizeLimit || size % 4 != 0)
            return sizeOutOfRange;

        return fileOk;
    }

    //==============================================================================
    int checkLocalFirmwareFile (const void* data, size_t size, float& version)
    {
        const auto* bytes = static_cast<const juce::uint8*> (data);

        // This runs the checks in another order than the download check, size first, because there
        // is no announcement to compare with.
        if (size == 0)
            return emptyFile;
        if (size >= (size_t) sizeLimit || size % 4 != 0)
            return sizeOutOfRange;
        if (! holdsVersionBytes (size))
            return versionNotFound;
        if (! hasBootLoaderFirstWord (bytes))
            return corruptedFirstWord;

        const auto* v = bytes + versionOffset;
        if (v[0] != 0 || ! isDigit (v[1]) || v[2] != 0x2E || ! isDigit (v[3]))
            return versionNotFound;

        // Read back the way checkFirmwareFile expects it: v[3] is the units digit and v[1] the
        // tenths. For example, 0, '6', 0x2E, '1' gives 1.6.
        version = (float) (v[3] - '0') + (float) (v[1] - '0') / 10.0f;
        return fileOk;
    }

    juce::String loadLocalFirmwareFile (const juce::File& file, juce::MemoryBlock& image, float& version)
    {
        if (! file.existsAsFile())
            return modelTexts::fileDoesNotExist();
        // The size is checked before loading, so a large file is never read into memory.
        if (file.getSize() >= (juce::int64) sizeLimit)
            return modelTexts::localFileErrorText (sizeOutOfRange);
        if (! file.loadFileAsData (image))
            return modelTexts::fileNotRead();
        // Any nonzero code is an error and is worded for the user. On zero, `version` has been set
        // by the check.
        if (const auto code = checkLocalFirmwareFile (image.getData(), image.getSize(), version))
            return modelTexts::localFileErrorText (code);
        return {};
    }

    juce::String localFileQuestion (const juce::String& fileName, float fileVersion, float keyboardVersion, bool bootLoaderMode)
    {
        return modelTexts::localFileQuestion (fileName, tenths (fileVersion), tenths (keyboardVersion), bootLoaderMode);
    }
}
