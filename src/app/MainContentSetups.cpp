#include "app/MainContent.h"
#include "app/ToviDuvuApplication.h"
#include "device/MidiController.h"
#include "device/PortSwitch.h"
#include "pages/info/ToviClass.h"
#include "platform/MessageBoxes.h"

// The main window's side of a setup file edited without the keyboard: opening and saving it,
// the window title, the question when a keyboard comes, and the question before quitting.
namespace tovi
{
    bool MainContent::isEditingWithoutKeyboard() const
    {
        auto* link = MidiController::getInstance();
        return offlineSetup != nullptr && offlineSetup->isOpen() && link != nullptr && link->isConnectedNormal()
               && link->getPortSwitch().isStandInShown();
    }

    void MainContent::openSetupWithoutKeyboard (const juce::File& file)
    {
        if (offlineSetup == nullptr)
            return;

        const auto error = offlineSetup->open (file);
        if (error.isNotEmpty())
        {
            boxes::show ({ boxes::Icon::warning, ToviClass::setupTitle,
                           "The setup file " + file.getFileName() + " could not be opened:\n\n" + error });
            return;
        }

        updateTitle();
    }

    void MainContent::setupSaved (const juce::File& file)
    {
        if (isEditingWithoutKeyboard())
            offlineSetup->saved (file);
        updateTitle();
    }

    void MainContent::askAboutOpenSetup()
    {
        questionWaiting = false;
        if (offlineSetup == nullptr || ! offlineSetup->isOpen())
            return;

        // The stand-in's setup, taken before it goes.
        const auto setup = offlineSetup->currentSetup();
        const auto name = offlineSetup->getFile().getFileName();
        const auto wasModified = offlineSetup->isModified();
        offlineSetup->close();
        updateTitle();

        juce::Component::SafePointer<MainContent> safeThis (this);
        boxes::show ({ boxes::Icon::question, ToviClass::setupTitle,
                       "A Tovi was connected while " + name + " was open.\n\nOK sends the file's setup to the Tovi, "
                       "after backing up the Tovi's own setup. Cancel leaves the Tovi as it is.", true },
                     [safeThis, setup, name, wasModified] (bool ok)
        {
            juce::MessageManager::callAsync ([safeThis, setup, name, wasModified, ok]
            {
                if (safeThis == nullptr)
                    return;

                auto& setups = safeThis->getInfoPage()->setups;
                const auto stamp = juce::Time::getCurrentTime().formatted ("%Y-%m-%d_%H%M%S");
                auto kept = setups.backupRoot.getChildFile ("unsaved").getChildFile (
                    juce::File::createLegalFileName (juce::File (name).getFileNameWithoutExtension() + "_" + stamp + ".syx"));

                if (! ok)
                {
                    // Nothing of the file is lost: edits never saved stay in a file of their own.
                    if (wasModified && kept.getParentDirectory().createDirectory().wasOk()
                        && kept.replaceWithData (setup.getData(), setup.getSize()))
                        boxes::show ({ boxes::Icon::info, ToviClass::setupTitle,
                                       "The unsaved changes to " + name + " were kept in " + kept.getFullPathName() });
                    return;
                }

                auto toSend = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("Tovi Rivi")
                                  .getNonexistentChildFile ("setup", ".syx");
                if (! toSend.getParentDirectory().createDirectory().wasOk() || ! toSend.replaceWithData (setup.getData(), setup.getSize()))
                {
                    boxes::show ({ boxes::Icon::warning, ToviClass::setupTitle, "The setup of " + name + " could not be prepared: nothing was written to the Tovi." });
                    return;
                }

                setups.backupThen ("file transfer", [safeThis, toSend]
                {
                    if (safeThis != nullptr)
                        safeThis->getInfoPage()->setups.loadSetupFrom (toSend);
                    toSend.deleteFile();
                },
                [toSend] { toSend.deleteFile(); });
            });
        });
    }

    juce::String MainContent::getTitle() const
    {
        juce::String title = juce::String (ToviDuvuApplication::applicationName) + " V" + ToviDuvuApplication::applicationVersion;
        if (offlineSetup != nullptr && offlineSetup->isOpen())
            title << " - " << offlineSetup->getFile().getFileName() << " (firmware " << offlineSetup->getFirmware() << ")"
                  << (offlineSetup->isModified() ? " *" : "");
        return title;
    }

    void MainContent::updateTitle()
    {
        if (auto* window = findParentComponentOfClass<juce::DocumentWindow>())
            window->setName (getTitle());
    }

    void MainContent::confirmQuit (std::function<void()> quit)
    {
        if (offlineSetup == nullptr || ! offlineSetup->isModified())
            return quit();

        boxes::show ({ boxes::Icon::question, ToviClass::setupTitle,
                       "The changes to " + offlineSetup->getFile().getFileName() + " are not saved.\n\n"
                       "OK closes the editor without saving them; Cancel goes back to save them with \"Save setup...\".", true },
                     [quit] (bool ok)
                     {
                         if (ok)
                             juce::MessageManager::callAsync (quit);
                     });
    }
}
