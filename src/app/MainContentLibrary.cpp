#include "app/LibraryPanel.h"
#include "app/AppTexts.h"
#include "app/MainContent.h"
#include "device/MidiController.h"
#include "pages/info/ToviClass.h"

// The main window's side of the library: its window, and what Open and Load do there.
namespace tovi
{
    namespace
    {
        class LibraryWindow final : public juce::DialogWindow
        {
        public:
            LibraryWindow (LibraryPanel* panel, juce::Component& centreAround)
                : juce::DialogWindow (appTexts::libraryWindowTitle(), juce::Colour (0xfff8f8f8), true, true)
            {
                setUsingNativeTitleBar (true);
                setContentOwned (panel, true);
                setResizable (true, false);
                setResizeLimits (600, 300, 4000, 3000);
                centreAroundComponent (&centreAround, getWidth(), getHeight());
            }

            // Closing hides it; the panel keeps its selection for the next time.
            void closeButtonPressed() override     { setVisible (false); }

        private:
            JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LibraryWindow)
        };
    }

    LibraryPanel* MainContent::getLibraryPanel() const
    {
        return libraryWindow != nullptr ? dynamic_cast<LibraryPanel*> (libraryWindow->getContentComponent()) : nullptr;
    }

    void MainContent::showLibrary()
    {
        if (libraryWindow == nullptr)
        {
            auto* info = getInfoPage();
            auto panel = std::make_unique<LibraryPanel> ([this]() -> KeyboardLink* { return keyboardLink.get(); },
                                                         info->setups.setupsFolder (true), info->setups.backupRoot);

            // Open does what "Open setup..." does: without a keyboard the file opens on its own,
            // with one it loads; Load is only offered while a Tovi is connected and idle.
            juce::Component::SafePointer<MainContent> safeThis (this);
            panel->onOpen = [safeThis] (const juce::File& file)
            {
                if (safeThis != nullptr)
                    safeThis->getInfoPage()->setups.loadSetupFrom (file);
            };
            panel->onLoad = panel->onOpen;
            // Compare shows the file against the keyboard (or the setup open) in the main
            // window, which comes to the front; the library stays open behind it.
            panel->onCompare = [safeThis] (const juce::File& file)
            {
                if (safeThis == nullptr)
                    return;
                safeThis->showCompare (file);
                if (auto* top = safeThis->getTopLevelComponent())
                    top->toFront (true);
            };

            libraryWindow = std::make_unique<LibraryWindow> (panel.release(), *this);
        }

        libraryWindow->setVisible (true);
        libraryWindow->toFront (true);
        getLibraryPanel()->refreshNow();
    }
}
