/*
 * Holds a LibraryPanel in a resizable dialog with a native title bar and ties it to the setups:
 * Open and Load both load through SetupsAndBackups, Compare belongs to the caller, and keyboards
 * are named by nickname or short serial. Closing only hides the window, so the panel and its
 * selection remain for showInFront.
 */
#include "app/LibraryWindow.h"
#include "app/AppTexts.h"
#include "app/LibraryPanel.h"
#include "pages/info/InfoTexts.h"
#include "pages/info/NameTovi.h"
#include "pages/info/SetupsAndBackups.h"

namespace tovi
{
    LibraryWindow::LibraryWindow (std::function<KeyboardLink*()> link, SetupsAndBackups& setups,
                                  std::function<void (const juce::File&)> compare, juce::Component& mainContent)
        : juce::DialogWindow (appTexts::libraryWindowTitle(), juce::Colour (0xfff8f8f8), true, true)
    {
        auto panel = std::make_unique<LibraryPanel> (std::move (link), setups.setupsFolder (true), setups.backupRoot);
        panel->onOpen = [&setups] (const juce::File& file) { setups.loadSetupFrom (file); };
        // Load does what Open does; the panel enables Load only with an idle, normally connected
        // link that is not released.
        panel->onLoad = panel->onOpen;
        panel->onCompare = std::move (compare);
        panel->keyboardName = [&setups] (const juce::String& serial)
        {
            const auto name = setups.keyboardNaming().names().getNickname (serial);
            const auto digits = KeyboardNames::shortSerial (serial);
            return name.isNotEmpty() ? infoTexts::namedTovi (name, digits) : infoTexts::unnamedTovi (digits);
        };

        setUsingNativeTitleBar (true);
        // The window owns the panel from here and, with true, takes the panel's size, 860 × 480.
        setContentOwned (panel.release(), true);
        setResizable (true, false);
        setResizeLimits (600, 300, 4000, 3000);
        centreAroundComponent (&mainContent, getWidth(), getHeight());
    }

    LibraryPanel& LibraryWindow::getPanel() const
    {
        return *dynamic_cast<LibraryPanel*> (getContentComponent());
    }

    void LibraryWindow::showInFront()
    {
        setVisible (true);
        toFront (true);
        // A hidden panel skips its polls, so the lists are read again as soon as it shows.
        getPanel().refreshNow();
    }

    void LibraryWindow::closeButtonPressed()
    {
        setVisible (false);
    }
}
