#pragma once

#include "app/LookAndFeelCustom.h"
#include "app/AppTexts.h"
#include "platform/WebRequest.h"
#include "device/ChannelMessageRelay.h"
#include "app/OfflineSetup.h"
#include "model/EditHistory.h"
#include "device/LinkHost.h"
#include "pages/PageHost.h"

#include <juce_data_structures/juce_data_structures.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace tovi
{
    class MidiController;
    class EditorCommands;
    class ToviClass;
    class VelocityCurvesClass;
    class AssignmentsClass;
    class SensitivityClass;
    class TimingClass;
    class CompareView;
    class LibraryPanel;
    class FocusRing;
    class HistoryKeeper;
    class ReleaseControl;

    // The window's content: the five pages as tabs, the header links and the list progress
    // bar, the settings file, and the device link's window onto the user interface.
    class MainContent final : public juce::Component,
                              public juce::FileDragAndDropTarget,
                              public LinkHost,
                              public PageHost,
                              public juce::KeyListener,
                              private ChannelMessageRelay::Listener
    {
    public:
        // link: the link to the keyboard, which the content owns from here on and lets go of
        // when it goes. portsLockName: the lock on the system's MIDI ports to take before the
        // link scans (platform::portsLockName); empty for a simulated keyboard, which is the
        // editor's own.
        explicit MainContent (std::unique_ptr<MidiController> link, const juce::String& portsLockName = {});
        ~MainContent() override;

        void paint (juce::Graphics&) override;
        void resized() override;

        ToviClass* getInfoPage() const;
        VelocityCurvesClass* getVelocityPage() const;
        AssignmentsClass* getAssignmentsPage() const;
        SensitivityClass* getSensitivityPage() const;
        TimingClass* getTimingPage() const;

        // LinkHost: called by the device link, from either thread, under the message-manager lock.
        ParameterPage* getParameterPage (params::Page owner) const override;
        InfoView* getInfoView() const override;
        void updateConnectionState() override;
        void setProgress (int done, int total) override;
        void hideProgress() override;
        juce::PropertiesFile* getSettings() const override     { return settings; }
        void checkOnline() override;
        void assignmentsResetDone (int code) override;
        void resetOnlineCheck() override                        { checkDone = false; }

        // PageHost: the link, and one page's operations that another page needs.
        PageLink* getLink() const override;
        KeyboardLink* getKeyboardLink() const override;
        bool isGlobalCurveOn() const override;
        std::vector<int> applyCurveToAllKeys (int curve) override;
        void showCurveRange() override;
        int getOnOffValue() const override;
        int getCurveMinimum (int curve) const override;
        int getCurveMaximum (int curve) const override;
        void selectCurveSilently (int curve) override;
        void showLinearGlobalCurve() override;
        void showFactoryStateOnPages() override;
        juce::String updateServerBaseUrl() const override      { return getUpdateServerBaseUrl(); }
        void backUpSetupThen (backups::Reason action, std::function<void()> next,
                              std::function<void()> notStarted) override;
        void openSetupWithoutKeyboard (const juce::File& file) override;
        bool isEditingWithoutKeyboard() const override;
        void setupSaved (const juce::File& file) override;
        juce::String keepWhatTheFileHolds (std::vector<setupfile::Entry>& entries) const override;

        // The library of setups and backups, in a window of its own beside the main one; the
        // panel while that window exists.
        void showLibrary() override;
        LibraryPanel* getLibraryPanel() const;

        // The setup file being edited without the keyboard, if any.
        OfflineSetup& getOfflineSetup() noexcept               { return *offlineSetup; }
        // The window's title: the editor and its version, and the file being edited without
        // the keyboard with a mark while it has unsaved changes.
        juce::String getTitle() const;
        // Quitting: asks first when a file edited without the keyboard has unsaved changes.
        void confirmQuit (std::function<void()> quit);

        void rememberDeviceToReset (const juce::String& serial);

        //==============================================================================
        // What the link confirmed goes to the roles that follow it: the edit history (undo and
        // redo, kept by a HistoryKeeper), the release under way and the setup open for editing.
        void paramConfirmed (int index, const juce::uint32* before, const juce::uint32* after, int count) override;
        void paramReadDiffers (int index) override;
        // Keys anywhere in the window: Tab moves the focus, the rest are the commands' shortcuts.
        bool keyPressed (const juce::KeyPress& key, juce::Component* origin) override;
        using juce::Component::keyPressed;

        // Working the window from the keyboard: Tab and Shift+Tab move through the controls
        // in reading order (the first Tab to the first control), Space presses the focused
        // button or opens the focused selector; Ctrl+Tab and Ctrl+Shift+Tab, which show the
        // next and previous page, are commands. `focused` is the control
        // that has the keyboard focus, if any. True when the key was used.
        bool handleNavigationKey (const juce::KeyPress& key, juce::Component* focused);
        std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override;
        // Shows page `index` and moves the focus to its first control.
        void showPageFromKeyboard (int index);
        FocusRing& getFocusRing() noexcept                      { return *focusRing; }
        // Every action with a shortcut: its name, keys and whether it can act now.
        EditorCommands& getCommands() noexcept                  { return *commands; }
        bool undo();
        bool redo();
        EditHistory& getEditHistory() noexcept;

        juce::TextButton undoButton { appTexts::undoButton() }, redoButton { appTexts::redoButton() };

        //==============================================================================
        // Releasing the keyboard for other programs, where a MIDI port serves one program at a
        // time (Windows), with the header's button, which a ReleaseControl works; shown only
        // where ports are exclusive.
        juce::TextButton releaseButton;
        // "Connect again" on the information page.
        void connectAgain() override;

        //==============================================================================
        // Comparing setups: opens the compare view with file `a` as side A and file `b` as
        // side B; with no `b`, side B is the keyboard (or, without one, the setup open for
        // editing). The view lists the differences by page and takes them to the keyboard.
        void showCompare (const juce::File& a, const juce::File& b = {}) override;
        // "Compare...": asks for one setup file (compared with the keyboard or the open
        // setup) or two (compared with each other), then shows the comparison.
        void chooseSetupsToCompare() override;
        // The comparison shown over the pages, if any; closing it removes it.
        CompareView* getCompareView() const noexcept            { return compareView.get(); }
        void closeCompare();

        // One .syx file dropped anywhere on the window loads like "Load setup...".
        bool isInterestedInFileDrag (const juce::StringArray& files) override;
        void filesDropped (const juce::StringArray& files, int x, int y) override;

        // The update server's base URL: the build's, unless TOVI_UPDATE_SERVER_URL overrides it.
        static juce::String getUpdateServerBaseUrl();
        static juce::String getProductPageUrl();

        juce::ApplicationProperties appProperties;     // its files are set up once the pages exist
        juce::PropertiesFile* settings = nullptr;
        juce::TooltipWindow tooltipWindow;
        bool checking = false;
        bool checkDone = false;
        WebRequest onlineCheck;
        double listProgress = 0.0;
        juce::Array<int> tabWidths;
        LookAndFeelCustom lookAndFeel;
        juce::TabbedComponent tabs { juce::TabbedButtonBar::TabsAtTop };
        juce::ProgressBar progressBar { listProgress };
        juce::HyperlinkButton websiteLink { appTexts::websiteLink(), juce::URL (TOVI_WEBSITE_BASE_URL) };
        juce::HyperlinkButton helpLink { appTexts::helpLink(), juce::URL (getUpdateServerBaseUrl()) };

        static juce::PropertiesFile::Options getSettingsOptions();

        // A 30 x 26 icon inside a tab button; clicking it selects its tab.
        class CustomTabButton final : public juce::Component
        {
        public:
            CustomTabButton (int index, MainContent& ownerContent);
            void mouseDown (const juce::MouseEvent&) override;
            void paint (juce::Graphics&) override;

            const int tabIndex;
            MainContent& owner;

        private:
            JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CustomTabButton)
        };

    private:
        // What the keyboard plays goes to the pages that show it: the assignments page tells
        // which control sent it, the sensitivity page shows a sensor's stroke.
        void channelMessageReceived (const juce::MidiMessage& message) override;

        // Closes the step of the writes acknowledged so far, and asks a waiting question, once
        // the link is idle again.
        void callWhenLinkIdle();
        void linkIdle();
        bool waitingForIdleLink = false;
        void createHistory();

        // A keyboard came while a file was being edited without it: the question waits until
        // the keyboard has been read. Until the answer has been carried out the file stays
        // open; it closes once its setup is on the Tovi, or its unsaved edits are kept in a
        // file of their own (the user is told where), and stays open otherwise.
        void askAboutOpenSetup();
        void sendOpenSetup();
        void keepUnsavedEdits();
        void fileStaysOpen();
        void openSetupNow (const juce::File& file);
        void updateTitle();
        std::unique_ptr<MidiController> keyboardLink;
        // Goes before the link it writes through.
        std::unique_ptr<HistoryKeeper> history;
        std::unique_ptr<EditorCommands> commands;
        std::unique_ptr<OfflineSetup> offlineSetup;
        // The ports lock and the release of the keyboard for other programs.
        std::unique_ptr<ReleaseControl> release;
        bool questionWaiting = false;
        bool fileTransferRunning = false;       // from the question until its answer is carried out

        // The "Size" setting on the information page: the remembered size, applied at once.
        void showAtRememberedSize();
        int largestSizeThatFits() const;
        void offerSizesThatFit();

        void createReleaseButton();
        void layOutHeaderWithRelease();

        std::unique_ptr<juce::DialogWindow> libraryWindow;
        void createKeyboardAccess();
        void createCommands();
        juce::Component& focusRoot();
        std::unique_ptr<FocusRing> focusRing;

        // The width a tab button needs for its icon and its whole text on one line.
        int measureTab (juce::TabBarButton&);

        std::unique_ptr<juce::FileChooser> compareChooser;
        juce::Rectangle<int> compareBounds() const;
        // Goes before the link: it listens to the link's device state.
        std::unique_ptr<CompareView> compareView;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainContent)
    };
}
