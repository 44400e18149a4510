/*
 * Lets the user pick one or two setup files and lays a comparison over the window's pages.
 * chooseSetupsToCompare opens an asynchronous chooser whose result goes to showCompare.
 * showCompare loads each file, uses the keyboard as side B when only one file was picked, and
 * places a CompareView below the tab bar. The view's close request goes through the message loop
 * to closeCompare, which destroys the view.
 */
#include "app/MainContent.h"
#include "app/AppTexts.h"
#include "app/FocusRing.h"
#include "app/CompareView.h"
#include "device/MidiController.h"
#include "pages/info/ToviClass.h"
#include "platform/MessageBoxes.h"

// The window's side of comparing setups: choosing the files, and the comparison shown over
// the pages until it is closed.
namespace tovi
{
    void MainContent::chooseSetupsToCompare()
    {
        auto* info = getInfoPage();
        // Starts in the folder last used for setups when the info page exists; otherwise an empty
        // File lets the chooser pick its own start.
        const auto folder = info != nullptr ? info->setups.lastFolder (ToviClass::setupFolderKey) : juce::File();
        compareChooser = std::make_unique<juce::FileChooser> (appTexts::chooseCompareFiles(), folder, "*.syx");
        // The chooser answers later, so the callback checks that this window still exists before
        // touching it.
        juce::Component::SafePointer<MainContent> safeThis (this);
        compareChooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles
                                       | juce::FileBrowserComponent::canSelectMultipleItems,
                                     [safeThis] (const juce::FileChooser& chooser)
                                     {
                                         const auto files = chooser.getResults();
                                         if (safeThis == nullptr || files.isEmpty())
                                             return;
                                         // The first chosen file is side A and a second, if any,
                                         // is side B; further files are ignored. One file gives an
                                         // empty B, which means the keyboard.
                                         safeThis->showCompare (files[0], files.size() > 1 ? files[1] : juce::File());
                                     });
    }

    void MainContent::showCompare (const juce::File& a, const juce::File& b)
    {
        const auto refused = [] (const juce::File& file, const juce::String& why)
        {
            boxes::show ({ boxes::Icon::warning, appTexts::compareTitle(), appTexts::notCompared (file.getFileName(), why) });
        };

        auto loadedA = compare::fromFile (a);
        if (loadedA.error.isNotEmpty())
            return refused (a, loadedA.error);

        std::optional<compare::Side> sideB;
        if (b != juce::File())
        {
            auto loadedB = compare::fromFile (b);
            if (loadedB.error.isNotEmpty())
                return refused (b, loadedB.error);
            sideB = std::move (loadedB.side);
        }
        else
        {
            auto* link = keyboardLink.get();
            const auto connection = link != nullptr ? link->getConnection() : MidiController::Connection::none;
            if (connection != MidiController::Connection::normal && connection != MidiController::Connection::standIn)
            {
                boxes::show ({ boxes::Icon::info, appTexts::compareTitle(), appTexts::nothingToCompareWith (a.getFileName()) });
                return;
            }
        }

        const auto keyboardName = [this]
        {
            // The keyboard side takes the open file's name while editing without a keyboard, else
            // plain Tovi; passed as a function, it is worked out whenever the view asks.
            return isEditingWithoutKeyboard() ? appTexts::openSetupSide (offlineSetup->getFile().getFileName()) : juce::String ("Tovi");
        };
        compareView = std::make_unique<CompareView> (*this, std::move (loadedA.side), std::move (sideB), keyboardName);
        compareView->onClose = [this]
        {
            juce::Component::SafePointer<MainContent> safeThis (this);
            // Closing is posted to the message loop so the view is not destroyed while its own
            // callback is still running.
            juce::MessageManager::callAsync ([safeThis] { if (safeThis != nullptr) safeThis->closeCompare(); });
        };
        addAndMakeVisible (*compareView);
        compareView->setBounds (compareBounds());
        if (focusRing != nullptr)
            focusRing->toFront (false);     // the ring shows over the view too

        // The focus leaves the control that opened the view (and any other this window
        // holds): keys go to the view. A focus in another window (the library's) stays there;
        // should it come back to a control under the view, the view takes it.
        auto* focused = juce::Component::getCurrentlyFocusedComponent();
        if (focused == nullptr || isParentOf (focused))
            compareView->focusFirstControl();
    }

    void MainContent::closeCompare()
    {
        compareView = nullptr;
    }

    juce::Rectangle<int> MainContent::compareBounds() const
    {
        // This is the pages' area without the tab bar: tabs at 0,40 sized 800×560 with a 30-pixel
        // bar give 0,70 sized 800×530.
        return tabs.getBounds().withTrimmedTop (tabs.getTabBarDepth());
    }
}
