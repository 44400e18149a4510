/*
 * Puts the compare view over the window's pages. chooseFiles() asks for setup files, show() reads
 * them into sides and lays a new CompareView on the content, and close() destroys it. A new show()
 * replaces any view already shown. The view's own close button reaches close() through the message
 * loop, so the view is never destroyed inside its own click handler. layOut() and
 * keyboardChanged() pass size changes and keyboard changes on to the view while one exists.
 */
#include "app/CompareOverlay.h"
#include "app/AppTexts.h"
#include "app/CompareView.h"
#include "app/SetupFlow.h"
#include "device/MidiController.h"
#include "pages/info/SetupsAndBackups.h"
#include "pages/info/ToviClass.h"
#include "platform/MessageBoxes.h"

namespace tovi
{
    CompareOverlay::CompareOverlay (juce::Component& windowContent, PageHost& pageHost, MidiController& linkToCompare,
                                    SetupFlow& flow, SetupsAndBackups& setupFiles,
                                    std::function<juce::Rectangle<int>()> areaOfPages, std::function<void()> onViewShown)
        : content (windowContent), host (pageHost), link (linkToCompare), setupFlow (flow), setups (setupFiles),
          pagesArea (std::move (areaOfPages)), viewShown (std::move (onViewShown))
    {
    }

    CompareOverlay::~CompareOverlay() = default;

    void CompareOverlay::chooseFiles()
    {
        // The chooser is kept in a member because launchAsync returns at once, and the dialog must
        // outlive this call.
        const auto folder = setups.lastFolder (ToviClass::setupFolderKey);
        chooser = std::make_unique<juce::FileChooser> (appTexts::chooseCompareFiles(), folder, "*.syx");
        chooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles
                                | juce::FileBrowserComponent::canSelectMultipleItems,
                              [safeThis = juce::WeakReference<CompareOverlay> (this)] (const juce::FileChooser& chosen)
                              {
                                  const auto files = chosen.getResults();
                                  // The weak reference covers an overlay destroyed while the
                                  // dialog was open. A cancelled dialog gives no results, and
                                  // nothing happens.
                                  if (safeThis == nullptr || files.isEmpty())
                                      return;
                                  // Only the first two chosen files count, and any more are
                                  // ignored. With one file, the empty File makes side B the
                                  // keyboard.
                                  safeThis->show (files[0], files.size() > 1 ? files[1] : juce::File());
                              });
    }

    void CompareOverlay::show (const juce::File& a, const juce::File& b)
    {
        const auto refused = [] (const juce::File& file, const juce::String& why)
        {
            boxes::show ({ boxes::Icon::warning, appTexts::compareTitle(), appTexts::notCompared (file.getFileName(), why) });
        };

        // A read has failed when its error text is not empty; that text goes into the box and no
        // view is made. B is read only once A has succeeded.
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
            const auto connection = link.getConnection();
            // Without a file for B, the comparison goes on only when the link's connection is
            // normal or standIn; any other state gives the box instead.
            if (connection != MidiController::Connection::normal && connection != MidiController::Connection::standIn)
            {
                boxes::show ({ boxes::Icon::info, appTexts::compareTitle(), appTexts::nothingToCompareWith (a.getFileName()) });
                return;
            }
        }

        // The view calls this each time it needs B's name, so the name follows the setup flow.
        // While a setup is edited without the keyboard it is that file's "(open)" name, otherwise
        // "Tovi".
        const auto keyboardName = [&flow = setupFlow]
        {
            return flow.isEditingWithoutKeyboard() ? appTexts::openSetupSide (flow.getOfflineSetup().getFile().getFileName())
                                                   : juce::String ("Tovi");
        };
        view = std::make_unique<CompareView> (host, std::move (loadedA.side), std::move (sideB), keyboardName);
        view->onClose = [safeThis = juce::WeakReference<CompareOverlay> (this)]
        {
            // Closing is posted to the message loop because this runs inside the view's close
            // button, and destroying the view there would delete the button in mid-click.
            juce::MessageManager::callAsync ([safeThis] { if (safeThis != nullptr) safeThis->close(); });
        };
        content.addAndMakeVisible (*view);
        view->setBounds (pagesArea());
        viewShown();

        // The focus leaves the control that opened the view (and any other this window
        // holds): keys go to the view. A focus in another window (the library's) stays there;
        // should it come back to a control under the view, the view takes it.
        auto* focused = juce::Component::getCurrentlyFocusedComponent();
        // The view takes the focus only when nothing holds it or when it is inside this window. A
        // focus in another window is left where it is.
        if (focused == nullptr || content.isParentOf (focused))
            view->focusFirstControl();
    }

    void CompareOverlay::close()
    {
        view = nullptr;
    }

    void CompareOverlay::layOut()
    {
        if (view != nullptr)
            view->setBounds (pagesArea());
    }

    void CompareOverlay::keyboardChanged()
    {
        if (view != nullptr)
            view->refreshSoon();
    }
}
