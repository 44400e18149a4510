/*
 * Builds the editor's main content and routes between the device link, the five tab pages and the
 * helpers around them. The constructor adds the tabs and the header and measures each tab for the
 * custom look. It then creates the size setting, setup flow, support report, port choice, keyboard
 * choice, release control, compare overlay and keyboard navigation in that order, several of them
 * handed lambdas that call back into this object. The link's callbacks (connection changes,
 * confirmed writes, heard messages, idle) arrive here and go on to the history, the setup flow,
 * the release control and the pages. The destructor undoes all of it in an order that keeps
 * listeners from outliving the link or the pages.
 */
#include "app/MainContent.h"
#include "platform/SettingsFile.h"
#include "app/HistoryKeeper.h"
#include "app/ReleaseControl.h"
#include "model/ModelTexts.h"
#include "app/AppTexts.h"
#include "pages/info/InfoTexts.h"
#include "app/CompareOverlay.h"
#include "app/CompareView.h"
#include "app/FocusRing.h"
#include "app/KeyboardNavigation.h"
#include "app/LibraryPanel.h"
#include "app/LibraryWindow.h"
#include "app/MidiMonitor.h"
#include "app/SupportReportFlow.h"
#include "app/PortChoice.h"
#include "app/SetupFlow.h"
#include "app/SizeSetting.h"
#include "pages/PageStyle.h"
#include "model/Capabilities.h"
#include "device/MidiController.h"
#include "device/PortSwitch.h"
#include "pages/assignments/AssignmentsClass.h"
#include "pages/info/ToviClass.h"
#include "pages/sensitivity/SensitivityClass.h"
#include "pages/timings/TimingClass.h"
#include "pages/velocity/VelocityCurvesClass.h"
#include "app/OnlineServices.h"
#include "platform/MessageBoxes.h"
#include "model/FirmwareChecks.h"
#include "platform/PlatformFacts.h"

#include "pages/Artwork.h"

namespace tovi
{
    namespace
    {
        const juce::Colour tabColour { 0xffe5e5e5 };
        const juce::Colour linkColour { style::textOrange };
        constexpr int tabBarDepth = 30;
        // Must match the five addTab calls: the icon and width loops reach tabs 0 to 4 by index.
        constexpr int numTabs = 5;
        // The icon's size; its width is part of each tab's measured width.
        constexpr int tabIconWidth = 30, tabIconHeight = 26;
    }

    juce::String MainContent::getUpdateServerBaseUrl()
    {
        return firmware::updateServerBaseUrl();
    }

    juce::PropertiesFile::Options MainContent::getSettingsOptions()
    {
        return platform::settingsOptions();
    }

    MainContent::MainContent (std::unique_ptr<MidiController> linkToOwn, const juce::String& portsLockName)
        : keyboardLink (std::move (linkToOwn))
    {
        // The rest of the constructor uses the link without checking it.
        jassert (keyboardLink != nullptr);
        setName ("mainContent");

        addAndMakeVisible (tabs);
        tabs.setTabBarDepth (tabBarDepth);

        // The order fixes the indices the page getters cast from: 0 the info page, 1 velocity
        // curves, 2 assignments, 3 sensitivity, 4 timings. Each page is handed this object, and
        // true has the tabs delete it.
        tabs.addTab (appTexts::toviTab(), tabColour, new ToviClass (this), true);
        tabs.addTab (modelTexts::pageName (params::Page::velocityCurves), tabColour, new VelocityCurvesClass (this), true);
        tabs.addTab (modelTexts::pageName (params::Page::assignments), tabColour, new AssignmentsClass (this), true);
        tabs.addTab (modelTexts::pageName (params::Page::sensitivity), tabColour, new SensitivityClass (this), true);
        tabs.addTab (modelTexts::pageName (params::Page::timings), tabColour, new TimingClass (this), true);
        tabs.setCurrentTabIndex (0);

        // The history has to exist before the keyboard-choice step sets its aboutKeyboard and
        // before the navigation's actions take it.
        createHistory();
        createReleaseButton();

        addAndMakeVisible (progressBar);

        addAndMakeVisible (websiteLink);
        websiteLink.setColour (juce::HyperlinkButton::textColourId, linkColour);

        addAndMakeVisible (helpLink);
        helpLink.setColour (juce::HyperlinkButton::textColourId, linkColour);

        tabs.setTabBarDepth (tabBarDepth);

        // Each tab carries its icon before its text, and is measured with it: as wide as
        // the icon and the text need, before the custom look takes over the widths.
        for (int i = 0; i < numTabs; ++i)
        {
            // The tab button owns its icon from here and deletes it.
            auto* icon = new CustomTabButton (i, *this);
            icon->setSize (tabIconWidth, tabIconHeight);
            tabs.getTabbedButtonBar().getTabButton (i)->setExtraComponent (icon, juce::TabBarButton::beforeText);
        }

        // Measured after the icons are in place, so each width counts its icon.
        for (int i = 0; i < numTabs; ++i)
            tabWidths.add (measureTab (*tabs.getTabbedButtonBar().getTabButton (i)));

        // The look reads tabWidths through ownerContent, so both are set before it becomes the
        // default look.
        lookAndFeel.ownerContent = this;
        juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);

        setSize (style::pageWidth, style::pageHeight);
        // Both guards of checkOnline start cleared.
        checking = false;
        checkDone = false;

        websiteLink.setTooltip (appTexts::websiteTooltip());

        auto language = platform::getFacts().userLanguage;
        // The help page's language falls back to en when the platform reports none.
        if (language.isEmpty())
            language = "en";
        helpLink.setURL (juce::URL (getUpdateServerBaseUrl() + "iosApp/appDoc/appHelp.php")
                              .withParameter ("lang", language)
                              .withParameter ("system", "pcMac"));
        helpLink.setTooltip (appTexts::helpTooltip());

        appProperties.setStorageParameters (getSettingsOptions());
        // getUserSettings can give null; every later use of settings checks it, and the lambdas
        // below hand out whatever the pointer holds when they are called.
        settings = appProperties.getUserSettings();
        // Needs the info page, so it comes after the tabs.
        sizeSetting = std::make_unique<SizeSetting> (*this, getInfoPage()->sizeSelector, settings);

        keyboardLink->setHost (this);
        keyboardLink->getChannelMessages().addListener (this);
        // The setup flow and the history both ask through callWhenLinkIdle, which joins their
        // requests into one wait.
        setupFlow = std::make_unique<SetupFlow> (*keyboardLink, getInfoPage()->setups, *this, [this] { callWhenLinkIdle(); });
        supportReport = std::make_unique<SupportReportFlow> (*keyboardLink, *setupFlow, [this] { return settings; });
        portChoice = std::make_unique<PortChoice> (*keyboardLink, [this] { return settings; }, *this);
        portChoice->useRemembered();
        // Logging of every message starts as the monitor's switch last left it in the settings,
        // and off without settings.
        keyboardLink->getTraffic().setLogging (settings != nullptr && settings->getBoolValue (logEveryMessageKey, false));

        progressBar.setColour (juce::ProgressBar::foregroundColourId, style::statusOrange);
        progressBar.setVisible (false);

        addChildComponent (keyboardChoiceButton);
        // The button is added hidden; the choice shows or hides it and reports through
        // keyboardChoiceShownOrHidden.
        keyboardChoice = std::make_unique<KeyboardChoice> (*keyboardLink, keyboardChoiceButton, settings,
                                                           [this] { keyboardChoiceShownOrHidden(); });
        keyboardChoice->start();
        // The naming tells the choice of changes until the destructor removes it.
        getInfoPage()->naming.addChangeListener (keyboardChoice.get());
        history->aboutKeyboard = [this] (const juce::String& text) { return getInfoPage()->naming.aboutConnectedTovi (text); };

        // The link scans only once the ports are free: tovi-rivi-cli may be working on them. So
        // it does after a release, when it connects again.
        release = std::make_unique<ReleaseControl> (*keyboardLink, releaseButton, portsLockName,
                                                    [this] (const juce::String& text) { getInfoPage()->showWaitingForPorts (text); });

        // The overlay takes the tabs' area below the bar. Its last lambda uses navigation, which
        // the next statement creates, so that lambda must not be called before then.
        compare = std::make_unique<CompareOverlay> (*this, *this, *keyboardLink, *setupFlow, getInfoPage()->setups,
                                                    [this] { return tabs.getBounds().withTrimmedTop (tabs.getTabBarDepth()); },
                                                    // the focus ring shows over the view too
                                                    [this] { navigation->getFocusRing().toFront (false); });
        // Navigation comes last: it takes the history, the release control and the four header
        // buttons, and reads compare through getCompareView.
        navigation = std::make_unique<KeyboardNavigation> (*this, tabs, [this] { return getCompareView(); },
                                                           std::initializer_list<juce::Button*> { &undoButton, &redoButton, &releaseButton, &keyboardChoiceButton },
                                                           KeyboardNavigation::Actions { *history, *release, releaseButton,
                                                                                         [this] { showLibrary(); } });
    }

    MainContent::~MainContent()
    {
        navigation->stopCommands(); // the shortcuts act on the pages and the link
        compare = nullptr;          // its view listens to the link's device state
        libraryWindow = nullptr;    // it polls the link and the settings' folders
        midiMonitor = nullptr;      // it reads the link's traffic
        // closeFiles saves and deletes the properties files, so settings would point at a deleted
        // file; it is emptied at once.
        appProperties.closeFiles();
        settings = nullptr;

        supportReport = nullptr;
        portChoice = nullptr;
        // Unhooked before keyboardChoice goes, so the naming keeps no listener to a deleted
        // object.
        getInfoPage()->naming.removeChangeListener (keyboardChoice.get());
        keyboardChoice = nullptr;   // it listens to the link
        setupFlow = nullptr;        // before the link whose ports offer its stand-in
        // The input stops before the link goes: no reply handler is left running then.
        keyboardLink->getChannelMessages().removeListener (this);
        keyboardLink->stop();
        history = nullptr;
        keyboardLink = nullptr;
        release->stop();            // the ports are closed: the command line may have them
        release = nullptr;

        // The pages go after the link, as they came before it; the fixed children go with the content.
        tabs.clearTabs();

        // Removing the fixed children moves the focus, which asks for a traverser: from here on
        // JUCE's own (a member destroyed after this body would still be asked otherwise).
        navigation = nullptr;

        // The default look is reset only while it is still this object's; lookAndFeel is a member
        // and is destroyed after this body.
        if (&juce::LookAndFeel::getDefaultLookAndFeel() == &lookAndFeel)
            juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    int MainContent::measureTab (juce::TabBarButton& button)
    {
        // The look draws the text in the font of the button's active depth (the bar's depth
        // less the space around it), between two slanted edges, after the icon.
        const auto space = lookAndFeel.getTabButtonSpaceAroundImage();
        // E.g. with text 40 pixels wide and a 30-pixel icon, the width is 70 plus twice the
        // overlap and twice the space, both taken from the look.
        const auto activeDepth = tabBarDepth - space;
        const auto font = lookAndFeel.getTabButtonFont (button, (float) activeDepth);
        // Trimmed and rounded up, so a fraction of a pixel never clips the text.
        const auto textWidth = (int) std::ceil (font.getStringWidthFloat (button.getButtonText().trim()));
        const auto iconWidth = button.getExtraComponent() != nullptr ? button.getExtraComponent()->getWidth() : 0;

        return textWidth + iconWidth + 2 * lookAndFeel.getTabButtonOverlap (activeDepth) + 2 * space;
    }

    bool MainContent::isInterestedInFileDrag (const juce::StringArray& files)
    {
        // Only one file, ending in .syx; two files, or any other kind, are refused.
        return files.size() == 1 && juce::File (files[0]).hasFileExtension ("syx");
    }

    void MainContent::filesDropped (const juce::StringArray& files, int, int)
    {
        if (! isInterestedInFileDrag (files))
            return;

        // Loads through the info page's loadSetupFrom.
        getInfoPage()->loadSetupFrom (juce::File (files[0]));
    }

    void MainContent::paint (juce::Graphics& g)
    {
        g.fillAll (juce::Colour (0xfff8f8f8));
    }

    void MainContent::resized()
    {
        const auto w = (float) getWidth();
        const auto h = getHeight();
        const auto r = [] (float v) { return juce::roundToInt (v); };

        // The tabs fill the content less 10 pixels on each side.
        tabs.setBounds (10, 10, getWidth() - 20, h - 20);
        // The overlay and the ring follow the new size; both are still null while the constructor
        // builds them.
        if (compare != nullptr)
            compare->layOut();
        if (navigation != nullptr)
            navigation->getFocusRing().setBounds (getLocalBounds());

        // With the release button shown, the header is laid out from the tabs' end instead of at
        // the fixed places below.
        if (releaseButton.isVisible())
        {
            layOutHeaderWithRelease();
            return;
        }

        // Fixed places for undo and redo; the bar and the links scale with the width.
        undoButton.setBounds (596, 13, 56, 22);
        redoButton.setBounds (658, 13, 56, 22);
        // Right edge at 98.35 % of the width and 37 % wide: at 1000 pixels it runs from 614 to
        // 984.
        progressBar.setBounds (r (0.9835f * w) - r (0.37f * w), 16, r (0.37f * w), 18);
        websiteLink.setBounds (r (0.8641f * w) - 106, 15, 106, 20);
        helpLink.setBounds (r (0.9805f * w) - 95, 15, 95, 20);
        // As wide as the room before the help link allows, at most 160.
        keyboardChoiceButton.setBounds (redoButton.getRight() + 8, 13, juce::jmin (160, helpLink.getX() - 8 - redoButton.getRight() - 8), 22);
    }

    void MainContent::layOutHeaderWithRelease()
    {
        // The header's row has no room to spare for one more button: from the tabs' end, undo,
        // redo and the release action follow each other, and the two links keep the right
        // end, each as wide as its text (the progress bar takes their place while it shows).
        constexpr int gap = 6, top = 13, height = 22, undoWidth = 56;
        auto& bar = tabs.getTabbedButtonBar();
        // Starts 6 pixels after the last tab button, its bounds converted out of the bar's
        // coordinates; without tabs it starts at 596, where the fixed layout puts undo.
        auto x = bar.getNumTabs() > 0 ? getLocalArea (&bar, bar.getTabButton (bar.getNumTabs() - 1)->getBounds()).getRight() + gap
                                      : 596;

        undoButton.setBounds (x, top, undoWidth, height);
        x += undoWidth + gap;
        redoButton.setBounds (x, top, undoWidth, height);
        x += undoWidth + gap;

        // 0.6 of the row's height, at most 16: 13.2 for the 22-pixel row.
        const juce::Font buttonFont (juce::jmin (16.0f, (float) height * 0.6f));
        // As wide as the longer of its two texts plus 16, so the button keeps its width whichever
        // text it shows.
        const auto releaseWidth = juce::jmax (buttonFont.getStringWidth (infoTexts::releaseText()),
                                              buttonFont.getStringWidth (infoTexts::connectAgainText())) + 16;
        releaseButton.setBounds (x, top, releaseWidth, height);
        x += releaseWidth + gap;

        const juce::Font linkFont (14.0f, juce::Font::underlined);
        const auto right = juce::roundToInt (0.9805f * (float) getWidth());
        const auto helpWidth = linkFont.getStringWidth (helpLink.getButtonText()) + 6;
        const auto websiteWidth = linkFont.getStringWidth (websiteLink.getButtonText()) + 6;
        helpLink.setBounds (right - helpWidth, 15, helpWidth, 20);
        // Four pixels left of the help link, but never left of the release button's end plus its
        // gap.
        websiteLink.setBounds (juce::jmax (x, helpLink.getX() - 4 - websiteWidth), 15, websiteWidth, 20);
        // The bar takes the links' place, from the website link's left edge to the right end.
        progressBar.setBounds (websiteLink.getX(), 16, right - websiteLink.getX(), 18);
        // Starts where the website link may start; it shows in that link's place.
        keyboardChoiceButton.setBounds (x, top, juce::jmin (160, helpLink.getX() - gap - x), height);
    }

    //==============================================================================
    ToviClass* MainContent::getInfoPage() const                 { return dynamic_cast<ToviClass*> (tabs.getTabContentComponent (0)); }
    // Each page by its tab index; dynamic_cast gives null if that tab holds another kind.
    VelocityCurvesClass* MainContent::getVelocityPage() const   { return dynamic_cast<VelocityCurvesClass*> (tabs.getTabContentComponent (1)); }
    AssignmentsClass* MainContent::getAssignmentsPage() const   { return dynamic_cast<AssignmentsClass*> (tabs.getTabContentComponent (2)); }
    SensitivityClass* MainContent::getSensitivityPage() const   { return dynamic_cast<SensitivityClass*> (tabs.getTabContentComponent (3)); }
    TimingClass* MainContent::getTimingPage() const             { return dynamic_cast<TimingClass*> (tabs.getTabContentComponent (4)); }

    ParameterPage* MainContent::getParameterPage (params::Page owner) const
    {
        switch (owner)
        {
            case params::Page::velocityCurves:  return getVelocityPage();
            case params::Page::assignments:     return getAssignmentsPage();
            case params::Page::sensitivity:     return getSensitivityPage();
            case params::Page::timings:         return getTimingPage();
        }

        // Any value the switch doesn't list gives null.
        return nullptr;
    }

    InfoView* MainContent::getInfoView() const                  { return getInfoPage(); }

    // The backup belongs to the info page's setups; next and notStarted go to it unchanged.
    void MainContent::backUpSetupThen (backups::Reason action, std::function<void()> next, std::function<void()> notStarted)
    {
        getInfoPage()->setups.backupThen (action, std::move (next), std::move (notStarted));
    }

    void MainContent::channelMessageReceived (const juce::MidiMessage& message)
    {
        auto* assignments = getAssignmentsPage();
        // The assignments page works out what was heard first; a press of a control from 0 to
        // numSensors − 1 also reaches the sensitivity page.
        const auto heard = assignments->identifyHeard (message);
        assignments->messageHeard (message, heard);

        if (heard.press && juce::isPositiveAndBelow (heard.control, keyboardLayout::numSensors))
            getSensitivityPage()->strokeHeard (heard.control, heard.value);
    }

    void MainContent::assignmentsResetDone (int code)
    {
        getAssignmentsPage()->assignmentsResetDone (code);
    }

    //==============================================================================
    PageLink* MainContent::getLink() const                              { return keyboardLink.get(); }
    KeyboardLink* MainContent::getKeyboardLink() const                  { return keyboardLink.get(); }

    bool MainContent::isGlobalCurveOn() const                           { return getAssignmentsPage()->isGlobalCurveOn(); }
    std::vector<int> MainContent::applyCurveToAllKeys (int curve)       { return getAssignmentsPage()->sharedEdits.applyCurveToAllKeys (curve); }
    void MainContent::showCurveRange()                                  { getAssignmentsPage()->showCurveRange(); }
    int MainContent::getOnOffValue() const                              { return getVelocityPage()->getOnOffValue(); }
    int MainContent::getCurveMinimum (int curve) const                  { return curves::curveMinimum (getVelocityPage()->getCurves(), curve); }
    int MainContent::getCurveMaximum (int curve) const                  { return curves::curveMaximum (getVelocityPage()->getCurves(), curve); }

    void MainContent::selectCurveSilently (int curve)
    {
        if (auto* velocity = getVelocityPage())
            velocity->selectCurveSilently (curve);
    }

    void MainContent::showLinearGlobalCurve()                           { getVelocityPage()->showLinearGlobalCurve(); }

    void MainContent::showFactoryStateOnPages()
    {
        // What the keyboard held before the reset is gone from it: nothing left to undo.
        if (history != nullptr)
            history->clear();

        getAssignmentsPage()->resetPageToDefaults();
        getSensitivityPage()->setDefaults();
        getVelocityPage()->showFactoryState();
    }

    void MainContent::updateConnectionState()
    {
        auto* link = keyboardLink.get();
        if (link == nullptr)
            return;

        auto* info = getInfoPage();
        // The identity shows for a normal and for a boot-loader connection; otherwise the page
        // shows disconnected and hides its status.
        if (link->isConnectedNormal() || link->isConnectedBootLoader())
        {
            info->showIdentity (link->getIdentity());
        }
        else
        {
            info->showDisconnected();
            info->hideStatusArea();
        }

        info->updateActionButtons();
        // The pages take edits only on a normal connection.
        link->setPagesEnabled (link->isConnectedNormal());

        // The history is told which keyboard it keeps edits for: the path after "file " while
        // editing without one, the serial otherwise.
        if (history != nullptr)
            history->connectionChanged (link->isConnectedNormal(),
                                        isEditingWithoutKeyboard() ? "file " + setupFlow->getOfflineSetup().getFile().getFullPathName()
                                                                   : link->getIdentity().serial);
        if (release != nullptr)
            release->connectionChanged();
        if (keyboardChoice != nullptr)
            keyboardChoice->connectionChanged();
        if (compare != nullptr)
            compare->keyboardChanged();
        if (setupFlow != nullptr)
            setupFlow->connectionChanged();

        // The sensitivity and assignments pages apply the firmware's rules on every connection
        // change, connected or not.
        getSensitivityPage()->applyFirmwareRules();
        getAssignmentsPage()->keyboardChanged();
        getAssignmentsPage()->applyFirmwareGating();

        // A firmware with a single keyboard curve hides the on/off control; this step never shows
        // it again.
        if (Capabilities::forFirmware (link->getIdentity().firmwareVersion).singleKeyboardCurve)
            getVelocityPage()->setOnOffComponentVisible (false);
    }

    void MainContent::setProgress (int done, int total)
    {
        // The fraction done, e.g. 3 of 12 gives 0.25; a total of 0 or less gives 0 instead of
        // dividing by zero.
        listProgress = total > 0 ? (double) ((float) done / (float) total) : 0.0;

        // Only the first call swaps the header; later ones change just the fraction.
        if (! progressBar.isVisible())
        {
            keyboardChoice->setHidden (true);
            websiteLink.setVisible (false);
            helpLink.setVisible (false);
            progressBar.setVisible (true);
        }
    }

    void MainContent::hideProgress()
    {
        listProgress = 0.0;
        progressBar.setVisible (false);
        helpLink.setVisible (true);
        keyboardChoice->setHidden (false);
        // The website link comes back only where the keyboard choice doesn't take its place.
        websiteLink.setVisible (! keyboardChoiceButton.isVisible());
    }

    // While several Tovis are known, their list takes the website link's place in the header.
    void MainContent::keyboardChoiceShownOrHidden()
    {
        websiteLink.setVisible (! keyboardChoiceButton.isVisible() && ! progressBar.isVisible());
        resized();
    }

    void MainContent::rememberDeviceToReset (const juce::String& serial)
    {
        // Without settings nothing is remembered.
        if (settings == nullptr)
            return;

        settings->removeValue (resetKey);
        settings->setValue (resetKey, serial);
    }

    juce::String MainContent::getProductPageUrl()
    {
        return juce::String (TOVI_WEBSITE_BASE_URL) + "tovi/";
    }

    void MainContent::checkOnline()
    {
        // A stand-in for a setup file is no keyboard of the maker's to ask about.
        if (isEditingWithoutKeyboard())
            return;

        // The check lives on the message thread and its request on a thread of its own, so no
        // keyboard reply waits for it.
        if (! juce::MessageManager::getInstance()->isThisTheMessageThread())
        {
            // When called from another thread, it posts itself to the message thread and returns;
            // the SafePointer drops the call if the content has gone.
            juce::Component::SafePointer<MainContent> safeThis (this);
            juce::MessageManager::callAsync ([safeThis]
            {
                if (safeThis != nullptr)
                    safeThis->checkOnline();
            });
            return;
        }

        auto* link = keyboardLink.get();
        // At most one finished check: none while one is out or once one has ended, and only with a
        // keyboard connected.
        if (link == nullptr || ! (link->isConnectedNormal() || link->isConnectedBootLoader()) || checking || checkDone)
            return;

        checking = true;

        // The serial and the boot-loader and firmware versions go into the address the check asks.
        const online::KeyboardFacts keyboard { link->getIdentity().serial, link->getIdentity().bootLoaderVersion, link->getIdentity().firmwareVersion };
        const auto url = online::makeAppCheckUrl (getUpdateServerBaseUrl(), platform::getFacts(), keyboard);

        onlineCheck.start (url, [this] (WebRequest::Answer answer)
        {
            // The request dies with this component, so its answer never outlives it.
            const auto text = answer.body.toString();
            // A failed or empty answer leaves checkDone clear, so a later call may ask again; any
            // verdict read, even nothing, sets it.
            if (! answer.complete || text.isEmpty())
            {
                checking = false;       // tried again at the next identity
                return;
            }

            switch (online::readAnswer (text))
            {
                case online::Verdict::mustUpdate:
                    boxes::show ({ boxes::Icon::warning, appTexts::updateBoxTitle(), appTexts::mustUpdateText() });
                    break;
                case online::Verdict::newerEditor:
                    boxes::show ({ boxes::Icon::warning, appTexts::updateBoxTitle(), appTexts::newerEditorText (getProductPageUrl()) });
                    break;
                case online::Verdict::nothing:
                    break;
            }

            checkDone = true;
            checking = false;
        });
    }

    //==============================================================================
    MainContent::CustomTabButton::CustomTabButton (int index, MainContent& ownerContent)
        : tabIndex (index), owner (ownerContent)
    {
    }

    void MainContent::CustomTabButton::mouseDown (const juce::MouseEvent&)
    {
        // The icon, a child of the tab button, gets the clicks that land on it, so it selects its
        // tab itself.
        owner.tabs.setCurrentTabIndex (tabIndex);
    }

    void MainContent::CustomTabButton::paint (juce::Graphics& g)
    {
        // Drawn 4 pixels in and 2 down, 26 square, in the 30 × 26 component.
        artwork::drawTabIcon (g, tabIndex, { 4.0f, 2.0f, 26.0f, 26.0f });
    }
    //==============================================================================
    // The undo and redo buttons, and the keeper of the history that writes through the link.
    void MainContent::createHistory()
    {
        undoButton.setComponentID ("undoButton");
        redoButton.setComponentID ("redoButton");
        for (auto* button : { &undoButton, &redoButton })
        {
            button->setColour (juce::TextButton::buttonColourId, style::buttonColour);
            // A click leaves the keyboard focus where it was.
            button->setWantsKeyboardFocus (false);
            addAndMakeVisible (*button);
        }

        // The keeper works both buttons and asks for callWhenLinkIdle when it waits for the link.
        history = std::make_unique<HistoryKeeper> (*keyboardLink, undoButton, redoButton, [this] { callWhenLinkIdle(); });
    }

    bool MainContent::undo()                                { return history->undo(); }
    bool MainContent::redo()                                { return history->redo(); }
    EditHistory& MainContent::getEditHistory() noexcept     { return history->getHistory(); }

    void MainContent::paramConfirmed (int index, const juce::uint32* before, const juce::uint32* after, int count)
    {
        // A confirmed write goes to each of the three that exists: release control, setup flow,
        // history.
        if (release != nullptr)
            release->writeAcknowledged (index);

        if (setupFlow != nullptr)
            setupFlow->writeAcknowledged (before, after, count);

        if (history != nullptr)
            history->writeAcknowledged (index, before, after, count);
    }

    void MainContent::paramReadDiffers (int index)
    {
        if (history != nullptr)
            history->readDiffers (index);
    }

    void MainContent::callWhenLinkIdle()
    {
        // exchange sets the flag and returns its old value: a request made while one already waits
        // returns here, so one idle call serves both.
        if (std::exchange (waitingForIdleLink, true))
            return;

        auto idle = [safeThis = juce::Component::SafePointer<MainContent> (this)]
        {
            if (safeThis != nullptr)
                safeThis->linkIdle();
        };

        // Without a link, linkIdle is simply posted to the message loop.
        if (auto* link = keyboardLink.get())
            link->callWhenIdle (std::move (idle));
        else
            juce::MessageManager::callAsync (std::move (idle));
    }

    void MainContent::linkIdle()
    {
        // Cleared before the helpers run, so one of them can ask for the next idle from inside its
        // linkIdle.
        waitingForIdleLink = false;
        if (setupFlow != nullptr)
            setupFlow->linkIdle();

        if (history != nullptr)
            history->linkIdle();
    }
    //==============================================================================
    // The header's release button; a ReleaseControl works it once the content is built.
    void MainContent::createReleaseButton()
    {
        releaseButton.setComponentID ("releaseButton");
        releaseButton.setColour (juce::TextButton::buttonColourId, style::buttonColour);
        // The same focus rule as undo and redo.
        releaseButton.setWantsKeyboardFocus (false);
        // Where ports are shared the window has no such child at all.
        if (ReleaseControl::arePortsExclusive())
            addAndMakeVisible (releaseButton);
    }

    void MainContent::connectAgain()
    {
        if (release != nullptr)
            release->connectAgain();
    }
}

namespace tovi
{
    //==============================================================================
    bool MainContent::isEditingWithoutKeyboard() const
    {
        // False before the setup flow exists and after it has gone.
        return setupFlow != nullptr && setupFlow->isEditingWithoutKeyboard();
    }

    void MainContent::openSetupWithoutKeyboard (const juce::File& file)     { setupFlow->open (file); }
    void MainContent::setupSaved (const juce::File& file)                   { setupFlow->saved (file); }

    juce::String MainContent::keepWhatTheFileHolds (std::vector<setupfile::Entry>& entries) const
    {
        return setupFlow->keepWhatTheFileHolds (entries);
    }

    void MainContent::showCompare (const juce::File& a, const juce::File& b)    { compare->show (a, b); }
    void MainContent::chooseSetupsToCompare()                                   { compare->chooseFiles(); }
    // Null without an overlay or while it shows no view; navigation's focus root reads this.
    CompareView* MainContent::getCompareView() const noexcept                   { return compare != nullptr ? compare->getView() : nullptr; }

    std::unique_ptr<juce::ComponentTraverser> MainContent::createKeyboardFocusTraverser()
    {
        // The focus order outlives the pages only: while the content goes, JUCE's own.
        return navigation != nullptr ? navigation->createTraverser() : juce::Component::createKeyboardFocusTraverser();
    }

    LibraryPanel* MainContent::getLibraryPanel() const
    {
        return libraryWindow != nullptr ? &libraryWindow->getPanel() : nullptr;
    }

    void MainContent::showLibrary()
    {
        // Compare shows the file against the keyboard (or the setup open) in the main window,
        // which comes to the front; the library stays open behind it.
        if (libraryWindow == nullptr)
            libraryWindow = std::make_unique<LibraryWindow> ([this]() -> KeyboardLink* { return keyboardLink.get(); },
                                                             getInfoPage()->setups,
                                                             [this] (const juce::File& file)
                                                             {
                                                                 showCompare (file);
                                                                 if (auto* top = getTopLevelComponent())
                                                                     top->toFront (true);
                                                             },
                                                             *this);
        // The window is made on the first call and kept; each call brings it forward and reads its
        // lists again.
        libraryWindow->showInFront();
    }

    void MainContent::showMidiMonitor()
    {
        // Made on first use and kept; its logging switch writes the setting the constructor reads
        // at start.
        if (midiMonitor == nullptr)
        {
            midiMonitor = std::make_unique<MidiMonitorWindow> (keyboardLink->getTraffic(), *this);
            midiMonitor->getView().onLoggingChanged = [this] (bool logging)
            {
                if (settings != nullptr)
                    settings->setValue (logEveryMessageKey, logging);
            };
        }
        midiMonitor->showInFront();
    }

    void MainContent::chooseTovisPorts()                                { portChoice->show(); }
    void MainContent::saveSupportReport()                               { supportReport->ask(); }
    juce::Result MainContent::saveSupportReportTo (const juce::File& zip) { return supportReport->saveTo (zip); }
}
