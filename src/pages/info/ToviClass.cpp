#include "pages/info/ToviClass.h"
#include "pages/info/InfoTexts.h"
#include "model/ModelTexts.h"
#include "pages/PageStyle.h"
#include "pages/PageHost.h"
#include "pages/KeyboardAccess.h"
#include "model/SysExCodec.h"
#include "model/ReadOrder.h"
#include "platform/MessageBoxes.h"
#include "platform/PlatformFacts.h"

#include "pages/Artwork.h"

namespace tovi
{
    namespace
    {
        // Colours built once from the style constants and shared by every button set up below.
        const juce::Colour orange { style::textOrange };
        const juce::Colour buttonColour { style::buttonColour };
        const juce::Colour buttonOnColour { style::buttonOnColour };
        namespace layout
        {
            // Fixed page-pixel positions, independent of the component's size; each control with
            // an Xp twin takes the twin when the page runs on XP.
            constexpr int copyrightWidth = 272, copyrightHeight = 20;
            const juce::Rectangle<int> statusLine { 184, 256, 640, 32 };
            const juce::Rectangle<int> cableWarning { 184, 296, 640, 24 };
            const juce::Rectangle<int> progressBar { 224, 336, 560, 16 };

            const juce::Rectangle<int> checkButton { 617, 60, 136, 24 };
            const juce::Rectangle<int> resetButton { 617, 146, 136, 24 };
            const juce::Rectangle<int> saveSetupButton { 617, 89, 136, 24 };
            const juce::Rectangle<int> loadSetupButton { 617, 117, 136, 24 };
            const juce::Rectangle<int> saveSetupButtonXp { 616, 224, 136, 24 };
            const juce::Rectangle<int> loadSetupButtonXp { 784, 224, 136, 24 };
            const juce::Rectangle<int> upgradeFileButton { 617, 175, 136, 24 };
            const juce::Rectangle<int> compareButton { 769, 117, 136, 24 };
            const juce::Rectangle<int> compareButtonXp { 784, 120, 136, 24 };
            const juce::Rectangle<int> upgradeFileButtonXp { 616, 192, 136, 24 };
            const juce::Rectangle<int> libraryButton { 617, 204, 136, 24 };
            const juce::Rectangle<int> libraryButtonXp { 40, 256, 136, 24 };   // left of the status line
            const juce::Rectangle<int> monitorButton { 769, 204, 136, 24 };
            const juce::Rectangle<int> monitorButtonXp { 40, 286, 136, 24 };
            const juce::Rectangle<int> reportButton { 769, 175, 184, 24 };
            const juce::Rectangle<int> reportButtonXp { 40, 316, 184, 24 };
            const juce::Rectangle<int> changeListLink { 769, 62, 184, 20 };

            const juce::Rectangle<int> checkButtonXp { 784, 161, 136, 24 };
            const juce::Rectangle<int> resetButtonXp { 616, 161, 136, 24 };
            const juce::Rectangle<int> changeListLinkXp { 782, 192, 145, 20 };

            // Above the copyright line, left of the emblem.
            const juce::Rectangle<int> sizeCaption { 21, 566, 40, 24 };
            const juce::Rectangle<int> sizeSelector { 61, 566, 96, 24 };

            // Sizes for the emblem and logo; paint places them at proportional anchors rather than
            // at fixed positions.
            constexpr int emblemWidth = 204, emblemHeight = 196;
            constexpr int logoWidth = 142, logoHeight = 52;
        }

    }

    // connection receives isWindowsXp, so the class must declare isWindowsXp before connection for
    // the flag to be set when connection is built.
    ToviClass::ToviClass (PageHost* host)
        : upgrade (*this, host), setups (*this, host), naming (*this, host), pageHost (host),
          // Known before the first layout, which depends on it.
          isWindowsXp (platform::isWindowsXp (platform::getFacts())),
          connection (*this, host, isWindowsXp)
    {
        setName ("toviClass");

        copyrightLabel.setFont (juce::Font (14.0f));
        copyrightLabel.setJustificationType (juce::Justification::centredLeft);
        statusLine.setFont (juce::Font (15.0f));
        statusLine.setJustificationType (juce::Justification::centred);
        cableWarning.setFont (juce::Font (15.0f));
        cableWarning.setJustificationType (juce::Justification::centred);
        cableWarning.setColour (juce::Label::textColourId, style::warningRed);
        // White and red status texts cannot both read on the light metal: they sit on a plate.
        statusLine.setColour (juce::Label::backgroundColourId, style::statusPlate);
        cableWarning.setColour (juce::Label::backgroundColourId, style::statusPlate);

        // These seven buttons share colours and this page as listener; buttonClicked tells them
        // apart. The XP rescan button is set up even where it stays hidden.
        for (auto* button : { &checkButton, &resetButton, &rescanMidiDevicesButtonXp, &saveSetupButton, &loadSetupButton, &upgradeFileButton,
                             &compareButton })
        {
            button->setColour (juce::TextButton::buttonColourId, buttonColour);
            button->setColour (juce::TextButton::buttonOnColourId, buttonOnColour);
            button->addListener (this);
        }

        checkButton.setName ("new button");
        resetButton.setName ("new button");
        progressBar.setName ("new component");

        checkButton.setTooltip (infoTexts::checkTooltip());
        resetButton.setTooltip (infoTexts::resetTooltip());
        saveSetupButton.setComponentID ("saveSetupButton");
        loadSetupButton.setComponentID ("loadSetupButton");
        saveSetupButton.setTooltip (infoTexts::saveSetupTooltip());
        loadSetupButton.setTooltip (infoTexts::loadSetupTooltip());
        compareButton.setComponentID ("compareButton");
        compareButton.setTooltip (infoTexts::compareTooltip());
        upgradeFileButton.setComponentID ("upgradeFileButton");
        upgradeFileButton.setTooltip (infoTexts::upgradeFileTooltip());
        // The library, the monitor, the report and the port choice work with or without a
        // keyboard, so they are never disabled; each asks the window for what it opens.
        struct HostButton { juce::TextButton& button; const char* id; juce::String tooltip; void (PageHost::*open)(); };
        for (auto& b : { HostButton { libraryButton, "libraryButton", infoTexts::libraryTooltip(), &PageHost::showLibrary },
                         HostButton { monitorButton, "monitorButton", infoTexts::monitorTooltip(), &PageHost::showMidiMonitor },
                         HostButton { reportButton, "reportButton", infoTexts::reportTooltip(), &PageHost::saveSupportReport },
                         HostButton { choosePortsButton, "choosePortsButton", infoTexts::choosePortsTooltip(), &PageHost::chooseTovisPorts } })
        {
            b.button.setComponentID (b.id);
            b.button.setTooltip (b.tooltip);
            b.button.setColour (juce::TextButton::buttonColourId, buttonColour);
            b.button.setColour (juce::TextButton::buttonOnColourId, buttonOnColour);
            // These buttons bypass buttonClicked. The member pointer is called on the host when it
            // is clicked, and nothing happens without a host.
            b.button.onClick = [this, open = b.open] { if (pageHost != nullptr) (pageHost->*open)(); };
        }
        // Added and shown at once; the XP port controls among them are hidden again below on other
        // systems.
        for (auto* child : std::initializer_list<juce::Component*> {
                 &group, &copyrightLabel, &serialCaption, &firmwareCaption, &bootLoaderCaption, &usbModeCaption,
                 &serialValue, &firmwareValue, &bootLoaderValue, &usbModeValue, &nameCaption, &nameValue, &checkButton, &statusLine,
                 &cableWarning, &progressBar, &resetButton, &changeListLink, &saveSetupButton, &loadSetupButton, &upgradeFileButton,
                 &compareButton, &libraryButton, &monitorButton, &reportButton, &midiInComboBoxXp, &midiInLabelXp, &midiOutComboBoxXp, &midiOutLabelXp, &rescanMidiDevicesButtonXp })
            addAndMakeVisible (child);

        sizeCaption.setFont (juce::Font (14.0f));
        sizeCaption.setJustificationType (juce::Justification::centredLeft);
        sizeSelector.setTitle (infoTexts::sizeCaption());
        sizeSelector.setTooltip (infoTexts::sizeTooltip());
        sizeSelector.setColour (juce::ComboBox::textColourId, style::labelText);
        sizeSelector.setColour (juce::ComboBox::backgroundColourId, style::pageFill);
        sizeCaption.setColour (juce::Label::textColourId, style::labelText);
        addAndMakeVisible (sizeCaption);
        addAndMakeVisible (sizeSelector);

        // Added but hidden. These components stay invisible until something makes them visible.
        for (auto* child : std::initializer_list<juce::Component*> { &nameButton, &connectHint, &showMidiPortsLink, &choosePortsButton, &midiPortList, &tryAgainButton, &connectAgainButton })
            addChildComponent (child);

        // setSize runs resized, which already reads isWindowsXp to choose positions.
        setSize (style::pageWidth, style::pageHeight);

        if (! isWindowsXp)
            for (auto* child : std::initializer_list<juce::Component*> { &midiInComboBoxXp, &midiInLabelXp, &midiOutComboBoxXp,
                                                                         &midiOutLabelXp, &rescanMidiDevicesButtonXp })
                child->setVisible (false);

        changeListLink.setButtonText (infoTexts::changeListLink());
        changeListLink.setName ("Firmware changes list");
        // The change-list link points at a path under the host's update server base URL.
        changeListLink.setURL (juce::URL (pageHost->updateServerBaseUrl() + "fwUpgrader/FwAppChangesLog.txt"));
        changeListLink.setFont (juce::Font (13.0f), false, juce::Justification::centred);
        changeListLink.setColour (juce::HyperlinkButton::textColourId, orange);
        changeListLink.setTooltip (infoTexts::changeListTooltip());

        // Every keyboard action starts disabled until a connection enables it; the compare button
        // is not among them.
        checkButton.setEnabled (false);
        resetButton.setEnabled (false);
        saveSetupButton.setEnabled (false);
        loadSetupButton.setEnabled (false);
        upgradeFileButton.setEnabled (false);

        statusLine.setVisible (false);
        cableWarning.setVisible (false);
        progressBar.setVisible (false);
        // Progress starts at zero with the bar hidden.
        progress = 0.0;
        progressBar.setColour (juce::ProgressBar::foregroundColourId, style::statusOrange);

        // The true state from the first paint: nothing is connected until the link says so.
        showDisconnected();
    }

    ToviClass::~ToviClass() = default;

    KeyboardLink* ToviClass::keyboardLink() const
    {
        // Null without a host; callers treat that as no keyboard.
        return pageHost != nullptr ? pageHost->getKeyboardLink() : nullptr;
    }

    void ToviClass::paint (juce::Graphics& g)
    {
        const auto w = getWidth(), h = getHeight();
        const auto r = [] (double v) { return juce::roundToInt (v); };

        g.fillAll (style::pageFill);
        artwork::drawBackground (g, getLocalBounds());
        // The emblem is centred horizontally with its bottom at 96% of the height. For a width of
        // 1000 its left edge is 500 − 102 = 398.
        artwork::drawEmblem (g, juce::Rectangle<int> (r (w * 0.5) - layout::emblemWidth / 2, r (h * 0.96) - layout::emblemHeight,
                                                      layout::emblemWidth, layout::emblemHeight).toFloat());
        // The logo's right edge sits at 97.22% of the width and its bottom at 98% of the height.
        artwork::drawLogo (g, juce::Rectangle<int> (r (w * 0.9722) - layout::logoWidth, r (h * 0.98) - layout::logoHeight,
                                                    layout::logoWidth, layout::logoHeight).toFloat());
    }

    void ToviClass::resized()
    {
        const auto w = getWidth(), h = getHeight();

        copyrightLabel.setBounds (juce::roundToInt (0.0217 * w), juce::roundToInt (0.9799 * h) - layout::copyrightHeight,
                                  layout::copyrightWidth, layout::copyrightHeight);
        // The connection panel lays out its own components before the page places the fixed
        // rectangles.
        connection.layOut();
        sizeSelector.setBounds (layout::sizeSelector);
        sizeCaption.setBounds (layout::sizeCaption);
        statusLine.setBounds (layout::statusLine);
        cableWarning.setBounds (layout::cableWarning);
        progressBar.setBounds (layout::progressBar);

        // Without the port selectors the actions move up into their space.
        checkButton.setBounds (isWindowsXp ? layout::checkButtonXp : layout::checkButton);
        resetButton.setBounds (isWindowsXp ? layout::resetButtonXp : layout::resetButton);
        changeListLink.setBounds (isWindowsXp ? layout::changeListLinkXp : layout::changeListLink);
        saveSetupButton.setBounds (isWindowsXp ? layout::saveSetupButtonXp : layout::saveSetupButton);
        loadSetupButton.setBounds (isWindowsXp ? layout::loadSetupButtonXp : layout::loadSetupButton);
        upgradeFileButton.setBounds (isWindowsXp ? layout::upgradeFileButtonXp : layout::upgradeFileButton);
        compareButton.setBounds (isWindowsXp ? layout::compareButtonXp : layout::compareButton);
        libraryButton.setBounds (isWindowsXp ? layout::libraryButtonXp : layout::libraryButton);
        monitorButton.setBounds (isWindowsXp ? layout::monitorButtonXp : layout::monitorButton);
        reportButton.setBounds (isWindowsXp ? layout::reportButtonXp : layout::reportButton);
    }

    //==============================================================================
    void ToviClass::showIdentity (const DeviceIdentity& identity)
    {
        JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED;
        connection.showIdentity (identity);
    }

    void ToviClass::showKeyboardName()
    {
        JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED;
        connection.showName();
    }

    void ToviClass::showDisconnected()
    {
        JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED;
        // A backup under way cannot finish once the keyboard has gone; clearing the flag keeps
        // later actions from being refused.
        setups.keyboardLeft();
        progressBar.setVisible (false);
        // Only the boot-loader hint is hidden; any other status text stays as it was.
        if (statusLine.getText() == infoTexts::bootLoaderFileHint())
            statusLine.setVisible (false);      // it spoke of the keyboard that has gone

        connection.showDisconnected();
    }

    void ToviClass::setStatus (const juce::String& text, juce::uint32 colour)
    {
        JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED;
        // The text is announced only when it changes, so setting the same status again is not
        // spoken twice.
        if (text != statusLine.getText())
            access::announce (text);
        statusLine.setText (text, juce::dontSendNotification);
        // The colour comes as a packed ARGB value, as the callers pass from style colours through
        // getARGB.
        statusLine.setColour (juce::Label::textColourId, juce::Colour (colour));
    }

    void ToviClass::showStatusArea()
    {
        JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED;
        statusLine.setVisible (true);
        // The cable warning and the status area never show together; showing the status hides the
        // warning.
        cableWarning.setVisible (false);
        progressBar.setVisible (true);
        connection.updateConnectHint();
    }

    void ToviClass::hideStatusArea()
    {
        JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED;
        statusLine.setVisible (false);
        cableWarning.setVisible (false);
        progressBar.setVisible (false);
    }

    void ToviClass::disableActions()
    {
        // The library, monitor, report and port buttons are left alone: they never depend on a
        // keyboard.
        JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED;
        checkButton.setEnabled (false);
        resetButton.setEnabled (false);
        saveSetupButton.setEnabled (false);
        loadSetupButton.setEnabled (false);
        upgradeFileButton.setEnabled (false);
        compareButton.setEnabled (false);
        if (isWindowsXp)
            rescanMidiDevicesButtonXp.setEnabled (false);
    }

    void ToviClass::updateActionButtons()
    {
        JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED;
        auto* link = keyboardLink();
        // A missing link counts as upgrading, so `enable` is false and the later `link->` calls
        // are never reached through it.
        const bool upgrading = link == nullptr || link->isUpgradeInProgress();
        // A firmware check or download under way is an action of its own.
        const bool enable = ! upgrading && ! upgrade.isRequestRunning() && (link->isConnectedNormal() || link->isConnectedBootLoader());

        // A setup file's stand-in has no firmware to upgrade and no factory state to go back to.
        const bool standIn = pageHost != nullptr && pageHost->isEditingWithoutKeyboard();
        checkButton.setEnabled (enable && ! standIn);
        resetButton.setEnabled (enable && ! standIn);

        // Without a keyboard, or while a file's stand-in stands for it, a setup file opens to
        // be edited on its own; a Tovi in normal mode takes the setup.
        using Connection = KeyboardLink::Connection;
        const auto linkState = link != nullptr ? link->getConnection() : Connection::none;
        const bool released = link != nullptr && link->isReleased();
        const bool opensFile = ! upgrading && (linkState == Connection::none || linkState == Connection::standIn);
        const bool setupReady = link != nullptr && (linkState == Connection::normal || linkState == Connection::standIn)
                                && ! link->isBusy();
        saveSetupButton.setEnabled (setupReady);
        loadSetupButton.setEnabled (linkState == Connection::none ? opensFile && ! released : setupReady);
        loadSetupButton.setButtonText (opensFile ? infoTexts::openSetupButton() : infoTexts::loadSetupButton());
        // An upgrade file also waits for an idle link; short-circuiting on `enable` keeps a null
        // link from being reached.
        upgradeFileButton.setEnabled (enable && ! standIn && ! link->isBusy());
        // Files compare with each other without a keyboard.
        compareButton.setEnabled (! upgrading);

        // A rescan is how an XP user finds a keyboard plugged in after the ports were
        // listed, so it stays available while none is connected.
        if (isWindowsXp)
            rescanMidiDevicesButtonXp.setEnabled (! upgrading);
    }

    void ToviClass::enableRescan()
    {
        JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED;
        // Enables the rescan whatever the connection state; updateActionButtons may change it
        // again later.
        rescanMidiDevicesButtonXp.setEnabled (true);
    }

    void ToviClass::clearPortLists()
    {
        JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED;
        connection.clearPortLists();
    }

    // Port lists and port messages belong to the connection panel; the XP combo boxes are filled
    // and read through it.
    void ToviClass::showMidiUnavailable (const juce::String& message)   { connection.showMidiUnavailable (message); }
    void ToviClass::showPortsHeld (const juce::String& message)         { connection.showPortsHeld (message); }
    void ToviClass::showWaitingForPorts (const juce::String& message)   { connection.showWaitingForPorts (message); }
    void ToviClass::fillMidiInList (const juce::StringArray& names)     { connection.fillList (midiInComboBoxXp, names); }
    void ToviClass::fillMidiOutList (const juce::StringArray& names)    { connection.fillList (midiOutComboBoxXp, names); }
    juce::StringArray ToviClass::getMidiInItems() const                 { return ConnectionPanel::itemsOf (midiInComboBoxXp); }
    juce::StringArray ToviClass::getMidiOutItems() const                { return ConnectionPanel::itemsOf (midiOutComboBoxXp); }

    //==============================================================================
    void ToviClass::requestReadAll()
    {
        // Nothing happens without a link; the read list depends on the connected firmware version.
        if (auto* link = keyboardLink())
            link->startReadList (readorder::wholeKeyboard (link->getIdentity().firmwareVersion));
    }

    //==============================================================================
    void ToviClass::checkForNewFirmware()               { upgrade.checkForNewFirmware(); }
    // Returns the upgrade helper's code unchanged to the caller.
    int ToviClass::startBootLoader()                    { return upgrade.startBootLoader(); }
    void ToviClass::showErasing()                       { upgrade.showErasing(); }
    void ToviClass::showProgrammingProgress()           { upgrade.showProgrammingProgress(); }
    void ToviClass::showUpgradeStatus (UpgradeStatus status)    { upgrade.showUpgradeStatus (status); }
    void ToviClass::upgradeEnded (int code, const juce::String& serial)    { upgrade.upgradeEnded (code, serial); }

    void ToviClass::hideCableWarning()
    {
        JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED;
        // Hides the warning only; the status line and the progress bar keep their state.
        cableWarning.setVisible (false);
    }

    //==============================================================================
    int ToviClass::startFactoryReset()
    {
        // Returns sysex::keyboardNotFound without a link in normal mode or in its boot loader, and
        // nothing is sent then.
        auto* link = keyboardLink();
        if (link == nullptr || ! (link->isConnectedNormal() || link->isConnectedBootLoader()))
            return sysex::keyboardNotFound;

        // The status is set before sending, so the user sees it while the reset runs.
        setStatus (infoTexts::resetting(), style::textWhite.getARGB());

        // Other codes are returned as the link gives them; the buttons come back in
        // factoryResetDone.
        const auto code = link->sendFactoryReset();

        // The port went away between the check and the send: the actions come back.
        if (code == sysex::keyboardNotFound)
            updateActionButtons();

        return code;
    }

    void ToviClass::factoryResetDone (int result)
    {
        // Runs on the message thread, after the acknowledge or the time-out; the link has
        // already ended the reset.
        updateActionButtons();

        // A failed reset shows the error text for its code and neither reads back nor offers a
        // restore.
        if (result != 0)
        {
            boxes::show ({ boxes::Icon::warning, infoTexts::errorTitle(), modelTexts::errorText (result) });
            return;
        }

        // The other pages show their factory state; none of this is written anywhere.
        pageHost->showFactoryStateOnPages();

        // The read-all starts before offerRestore; restoring therefore waits for the link to be
        // idle before it writes.
        requestReadAll();
        setups.offerRestore();
    }

    //==============================================================================
    void ToviClass::buttonClicked (juce::Button* button)
    {
        // Looked up once per click; each branch checks what it needs.
        auto* link = keyboardLink();

        if (button == &checkButton)
        {
            // The check only runs with a keyboard in normal mode or its boot loader; its buttons
            // stay disabled while it runs.
            if (link != nullptr && (link->isConnectedNormal() || link->isConnectedBootLoader()))
            {
                disableActions();
                checkForNewFirmware();
            }
        }
        else if (button == &resetButton)
        {
            // The reset runs only after the backup, perhaps much later, so the page is reached
            // through a SafePointer. No notStarted is passed: a refused or abandoned reset just
            // does nothing here.
            juce::Component::SafePointer<ToviClass> safeThis (this);
            setups.backupThen (backups::Reason::reset, [safeThis]
            {
                if (safeThis != nullptr)
                    safeThis->startFactoryReset();
            });
        }
        else if (button == &saveSetupButton || button == &loadSetupButton)
        {
            // One chooser handles both buttons; the flag picks save or load.
            setups.chooseSetupFile (button == &saveSetupButton);
        }
        else if (button == &compareButton)
        {
            // Comparing needs only the host, with or without a keyboard.
            if (pageHost != nullptr)
                pageHost->chooseSetupsToCompare();
        }
        else if (button == &upgradeFileButton)
        {
            upgrade.chooseFirmwareFile();
        }
        else if (button == &rescanMidiDevicesButtonXp && isWindowsXp)
        {
            // The rescan button exists on every system but acts only on XP.
            connection.rescan();
        }
    }
}
