#pragma once

#include "platform/PlatformFacts.h"

#include <juce_core/juce_core.h>

// The application check and usage log as plain code: its request and what its answer says.
namespace tovi::online
{
    struct KeyboardFacts
    {
        juce::String serial;
        float bootLoaderVersion = 0.0f;
        float firmwareVersion = 0.0f;
    };

    // base + "iosApp/simpleLogFromApp.php" with appVer, udid (left out without an adapter),
    // os, osRev, lang, prod, serialNb, blVersion and fwVersion, in that order.
    juce::URL makeAppCheckUrl (const juce::String& baseUrl, const platform::Facts& facts, const KeyboardFacts& keyboard);

    inline constexpr const char* mustUpdateMarker = "id=\"mustUpdateApp\" value=\"";
    inline constexpr const char* newAppMarker = "id=\"newAppAvailable\" value=\"";

    enum class Verdict { nothing, mustUpdate, newerEditor };

    // The must-update marker wins over the newer-editor one; only a lower-case "yes" counts.
    Verdict readAnswer (const juce::String& answer);

    // What the user is told of a verdict: appTexts::mustUpdateText, newerEditorText.
}
