#pragma once

#include "app/KeyboardChoice.h"
#include "app/LookAndFeelCustom.h"
#include "app/AppTexts.h"
#include "platform/WebRequest.h"
#include "device/ChannelMessageRelay.h"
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
    class CompareOverlay;
    class KeyboardNavigation;
    class LibraryPanel;
    class LibraryWindow;
    class MidiMonitorWindow;
    class SupportReportFlow;
    class PortChoice;
    class HistoryKeeper;
    class ReleaseControl;
    class SetupFlow;
    class SizeSetting;

    // The window's content: the five pages as tabs, the header links and the list progress
    // bar, the settings file, and the device link's window onto the user interface. It wires
    // the roles that follow the link to collaborators of their own: the edit history
    // (HistoryKeeper), the release of the keyboard (ReleaseControl), the setup file edited
    // without the keyboard (SetupFlow), the comparison over the pages (CompareOverlay), the
    // library's window (LibraryWindow) and working the window from the keyboard
    // (KeyboardNavigation).
    class MainContent final : public juce::Component,
                              public juce::FileDragAndDropTarget,
                              public LinkHost,
                              public PageHost,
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

        // LinkHost: called by the device link on the message thread.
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
        // The MIDI monitor's window, made the first time it is asked for.
        void showMidiMonitor() override;
        static constexpr const char* logEveryMessageKey = "logEveryMessage";
        void chooseTovisPorts() override;
        PortChoice& getPortChoice() const noexcept              { return *portChoice; }
        MidiMonitorWindow* getMidiMonitor() const noexcept      { return midiMonitor.get(); }
        // The report for support: what it holds, and the .zip written whole or not at all.
        void saveSupportReport() override;
        juce::Result saveSupportReportTo (const juce::File& zip);
        LibraryPanel* getLibraryPanel() const;

        // The setup file edited without the keyboard: the window's title, quitting.
        SetupFlow& getSetupFlow() noexcept                     { return *setupFlow; }

        void rememberDeviceToReset (const juce::String& serial);

        //==============================================================================
        // What the link confirmed goes to the roles that follow it: the edit history (undo and
        // redo, kept by a HistoryKeeper), the release under way and the setup open for editing.
        void paramConfirmed (int index, const juce::uint32* before, const juce::uint32* after, int count) override;
        void paramReadDiffers (int index) override;

        // Working the window from the keyboard: the focus order, the shortcuts, the ring; the
        // window's key listener.
        KeyboardNavigation& getNavigation() noexcept            { return *navigation; }
        std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override;
        bool undo();
        bool redo();
        EditHistory& getEditHistory() noexcept;

        juce::TextButton undoButton { appTexts::undoButton() }, redoButton { appTexts::redoButton() };

        //==============================================================================
        // Releasing the keyboard for other programs, where a MIDI port serves one program at a
        // time (Windows), with the header's button, which a ReleaseControl works; shown only
        // where ports are exclusive.
        juce::TextButton releaseButton;

        // The Tovi edited, with the others connected, while there are several.
        ListButton keyboardChoiceButton;
        KeyboardChoice& getKeyboardChoice() const noexcept      { return *keyboardChoice; }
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
        // The comparison shown over the pages, if any.
        CompareView* getCompareView() const noexcept;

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

        std::unique_ptr<MidiController> keyboardLink;
        // Goes before the link it writes through.
        std::unique_ptr<HistoryKeeper> history;
        // Goes before the link whose ports offer its stand-in keyboard.
        std::unique_ptr<SetupFlow> setupFlow;
        // The ports lock and the release of the keyboard for other programs.
        std::unique_ptr<ReleaseControl> release;
        std::unique_ptr<KeyboardChoice> keyboardChoice;
        void keyboardChoiceShownOrHidden();

        // The "Size" setting on the information page: the remembered size, applied at once.
        std::unique_ptr<SizeSetting> sizeSetting;

        void createReleaseButton();
        void layOutHeaderWithRelease();

        std::unique_ptr<LibraryWindow> libraryWindow;
        // Goes before the link whose traffic it shows.
        std::unique_ptr<MidiMonitorWindow> midiMonitor;
        std::unique_ptr<SupportReportFlow> supportReport;
        std::unique_ptr<PortChoice> portChoice;

        // The width a tab button needs for its icon and its whole text on one line.
        int measureTab (juce::TabBarButton&);

        // Goes before the link: its view listens to the link's device state.
        std::unique_ptr<CompareOverlay> compare;
        // Its focus order and ring stay until the pages have gone.
        std::unique_ptr<KeyboardNavigation> navigation;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainContent)
    };
}
