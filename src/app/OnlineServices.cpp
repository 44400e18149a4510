/*
 * Builds the request for the application check and usage log from the platform's facts and the
 * keyboard's facts, and reads the server's answer text into a verdict. makeAppCheckUrl adds each
 * parameter in a fixed order. readAnswer tests the must-update marker before the newer-app marker,
 * and looks only at the text that follows each marker.
 */
#include "app/OnlineServices.h"
#include "EditorVersion.h"

namespace tovi::online
{
    juce::URL makeAppCheckUrl (const juce::String& baseUrl, const platform::Facts& facts, const KeyboardFacts& keyboard)
    {
        // The base URL is joined without a separator, so it must end with its own slash for the
        // script path to land under it.
        juce::URL url (baseUrl + "iosApp/simpleLogFromApp.php");
        url = url.withParameter ("appVer", editorVersion);

        if (facts.firstMacAddress.isNotEmpty())
            url = url.withParameter ("udid", facts.firstMacAddress.toLowerCase());

        // "%.1f" through JUCE's own formatting, which ignores the C locale.
        return url.withParameter ("os", facts.operatingSystemName)
                  .withParameter ("osRev", platform::osRevision (facts.sixtyFourBitSystem))
                  .withParameter ("lang", facts.userLanguage.isEmpty() ? juce::String ("en") : facts.userLanguage)
                  .withParameter ("prod", "Tovi")
                  .withParameter ("serialNb", keyboard.serial)
                  .withParameter ("blVersion", juce::String ((double) keyboard.bootLoaderVersion, 1))
                  .withParameter ("fwVersion", juce::String ((double) keyboard.firmwareVersion, 1));
    }

    namespace
    {
        bool saysYes (const juce::String& answer, const char* marker)
        {
            // An answer without the marker never counts as yes.
            if (! answer.contains (marker))
                return false;

            // Only the text after the first occurrence of the marker matters: marker then yes"
            // gives true, and marker then no" gives false.
            const auto value = answer.fromFirstOccurrenceOf (marker, false, false);
            return value.length() > 2 && value.startsWith ("yes");
        }
    }

    Verdict readAnswer (const juce::String& answer)
    {
        if (saysYes (answer, mustUpdateMarker))
            return Verdict::mustUpdate;
        if (saysYes (answer, newAppMarker))
            return Verdict::newerEditor;
        return Verdict::nothing;
    }
}
