/*
 * Returns the JUCE PropertiesFile options that fix where and in what form the settings are kept: a
 * per-user XML file with case-sensitive keys, saved three seconds after a change.
 */
#include "platform/SettingsFile.h"

namespace tovi::platform
{
    juce::PropertiesFile::Options settingsOptions()
    {
        juce::PropertiesFile::Options options;
        options.applicationName = "ToviDuvu";
        options.filenameSuffix = "";
        options.folderName = "";
        options.osxLibrarySubFolder = "Application Support";
        options.commonToAllUsers = false;
        options.ignoreCaseOfKeyNames = false;
        options.storageFormat = juce::PropertiesFile::storeAsXML;
        options.millisecondsBeforeSaving = 3000;
        return options;
    }

}
