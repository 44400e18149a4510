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
    class PortsGate;
    class CompareView;
    class LibraryPanel;
    class FocusRing;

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
        void setProgress (int n) override;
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
        // Undo and redo of the user's edits the keyboard acknowledged, from any page: the
        // header's two buttons, Ctrl+Z, and Ctrl+Shift+Z or Ctrl+Y. A step is every write
        // acknowledged between two idle moments of the link (one edit, one delayed batch, one
        // list); undo writes the earlier words and reads them back so the pages show them.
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
        EditHistory& getEditHistory() noexcept                  { return *editHistory; }

        juce::TextButton undoButton { appTexts::undoButton() }, redoButton { appTexts::redoButton() };

        //==============================================================================
        // Releasing the keyboard for other programs, where a MIDI port serves one program at a
        // time (Windows): the header's button writes the pending edits first (or asks, when
        // they cannot be written), then the link closes its ports and the ports lock goes, so
        // tovi-rivi-cli may use them too, until "Connect again", which the same button then
        // reads. Edits that wait for "Save" are kept over the reading that connecting again
        // starts, and still show as unsaved. Only for this run.
        juce::TextButton releaseButton;

        // Whether ports are exclusive here: on Windows, or when TOVI_PORTS_EXCLUSIVE=1 is set
        // (tests set it too). Read when a content is built.
        static bool arePortsExclusive();
        static constexpr const char* portsExclusiveVariable = "TOVI_PORTS_EXCLUSIVE";

        void releaseOrConnectAgain();
        // "Connect again", from either button: once the ports lock is the editor's again (a
        // command may hold it meanwhile: that is said and waited for, as at start).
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
        void showHistory();
        bool moveInHistory (bool back);

        std::unique_ptr<EditHistory> editHistory;
        std::vector<EditHistory::Change> stepChanges;
        juce::String stepKeyboard;              // whose acknowledged writes stepChanges holds
        size_t historyWritesAcknowledged = 0;   // of the history's own write list under way

        // Ctrl+Z or Ctrl+Y while edits are still waiting to be written or gathered: those
        // edits are the newest step, so the move waits until they are written and recorded.
        enum class Move { none, undo, redo };
        Move waitingMove = Move::none;
        bool canMoveInHistory() const;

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
        std::unique_ptr<EditorCommands> commands;
        std::unique_ptr<OfflineSetup> offlineSetup;
        // Holds the lock on the system's ports from the link's first scan until it has gone,
        // except while the Tovi is released.
        std::unique_ptr<PortsGate> portsGate;
        void portsOpened();
        bool linkStarted = false;
        bool questionWaiting = false;
        bool fileTransferRunning = false;       // from the question until its answer is carried out

        // The "Size" setting on the information page: the remembered size, applied at once.
        void showAtRememberedSize();
        int largestSizeThatFits() const;
        void offerSizesThatFit();

        void createReleaseButton();
        void layOutHeaderWithRelease();
        void releaseWhenWritten();
        void askToReleaseAnyway();
        void releaseNow();
        void connectedAfterRelease();
        bool keepingEdits = false;              // from a release until the reading after it has started
        void showReleaseState();
        bool releaseWaiting = false;
        std::vector<int> releaseEdits;          // edited when the release was asked for
        std::vector<int> releaseAcknowledged;   // written since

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
