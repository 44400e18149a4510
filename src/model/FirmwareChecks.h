#pragma once

#include "EditorVersion.h"

#include "model/DeviceIdentity.h"

#include <juce_core/juce_core.h>

// The firmware check and download as plain code: the request URLs, the server's reply,
// the version comparison with its texts, and the verification of a downloaded image with
// its error codes. Nothing here touches the network, a page or the device link.
namespace tovi::firmware
{
    // What the server announced for the latest firmware.
    struct FirmwareUpdateInfo
    {
        float latestFirmwareVersion = 0.0f;
        juce::String secondField;           // kept, never read
        juce::String whatsNew;
        int expectedSize = 0;
        int expectedChecksum = 0;
    };

    // What the requests tell the server about the machine and the keyboard.
    struct RequestFacts
    {
        juce::String macAddress;            // empty when the machine has none
        juce::String operatingSystem;
        bool sixtyFourBitSystem = false;
        juce::String language;              // empty when the system cannot tell
        juce::String serial;
        float bootLoaderVersion = 0.0f;
        float firmwareVersion = 0.0f;
    };

    // The system's facts (platform::getFacts) and the connected keyboard's identity.
    RequestFacts makeRequestFacts (const DeviceIdentity& keyboard);

    // The update server's base URL: the build's, unless TOVI_UPDATE_SERVER_URL overrides it.
    juce::String updateServerBaseUrl();

    inline constexpr const char* productName = "Tovi";

    // "noUdid" when there is no adapter; the address in lower case otherwise.
    juce::String machineIdentifier (const RequestFacts& facts);
    juce::String languageOrEnglish (const juce::String& language);

    juce::URL makeCheckUrl (const juce::String& baseUrl, const RequestFacts& facts);
    juce::URL makeDownloadUrl (const juce::String& baseUrl, const RequestFacts& facts, const FirmwareUpdateInfo& info);

    //==============================================================================
    inline constexpr const char* replyMarker = "id=\"newFwInfos\" value=\"";
    inline constexpr const char* replyCloser = "\" />";

    // The five "|"-separated fields after the marker (the whole body without it); false
    // unless there are exactly five after "||" collapses to "|".
    bool parseCheckReply (const juce::String& body, FirmwareUpdateInfo& info);

    // The text after "||" collapses: each "||" becomes "|" and the scan goes on after it.
    juce::String collapseDoubleBars (const juce::String& text);

    // A leading decimal number (0 when there is none), read without the C locale.
    float leadingFloat (const juce::String& text);
    int leadingInt (const juce::String& text);

    //==============================================================================
    // Where the keyboard's firmware stands against the latest the server announced; the page
    // words it with modelTexts::statusText and picks its colour.
    enum class Comparison { keyboardNewer, same, newerAvailable };

    Comparison compare (float latest, float keyboard);
    // The question asked before an upgrade from the server, with both versions.
    juce::String questionText (const FirmwareUpdateInfo& info, float keyboardVersion);

    //==============================================================================
    enum FileError
    {
        fileOk               = 0,
        unexpectedSize       = 1,
        versionNotFound      = 2,
        checksumMismatch     = 3,
        corruptedFirstWord   = 4,
        sizeOutOfRange       = 5,
        emptyFile            = 6,
        wrongSizeOnServer    = 7,
        unknownUser          = 8,
        unknownFirmware      = 9,
        noConnection         = 11
    };

    inline constexpr int shortBodyLimit = 200;
    inline constexpr int versionOffset = 0xBF00;
    inline constexpr int sizeLimit = 49151;             // images of this size or more are refused
    inline constexpr juce::uint32 firstWordMask = 0x2FFE0000u;
    inline constexpr juce::uint32 firstWordValue = 0x20000000u;

    // The checks in the order that decides which code a file with several faults gets:
    // short bodies and server errors, size against the announcement, version bytes, first
    // word, checksum, size limit. An image too short to hold the version bytes gets 2; one
    // whose size is not a whole number of 32-bit words gets 5, as it cannot be sent in words.
    // Its code is worded by modelTexts::fileErrorText.
    int checkFirmwareFile (const void* data, size_t size, const FirmwareUpdateInfo& info);

    //==============================================================================
    // A firmware file the user picked from disk, which comes without an announcement: the
    // size must lie between the version bytes' end and the limit and be whole words, the
    // first word must be the boot loader's, and the version is whatever the version bytes
    // say (digit, point, digit). The checks run in that order; `version` is set on success.
    int checkLocalFirmwareFile (const void* data, size_t size, float& version);

    // Reads a firmware file from disk and checks it as above (nothing larger than the largest
    // image is read): empty on success, with `image` and `version` set; otherwise why the
    // file cannot be programmed.
    juce::String loadLocalFirmwareFile (const juce::File& file, juce::MemoryBlock& image, float& version);

    // modelTexts::localFileErrorText words what is wrong with a file from disk.
    // The question asked before a file from disk is programmed; a keyboard in its boot
    // loader has no firmware version to compare with.
    juce::String localFileQuestion (const juce::String& fileName, float fileVersion, float keyboardVersion, bool bootLoaderMode);
}
