/*
 * Sets up, lays out and updates the connection part of the info page, working on widgets owned by
 * the ToviClass page. showIdentity and showDisconnected fill the identity rows and start or stop
 * the connect hint. The hint combines four messages (ports wait, released link, MIDI unavailable,
 * ports held) and a timer-driven "due" flag in a fixed priority. updateConnectHint recomputes the
 * hint and every button and list that goes with it each time any of these changes. The timer runs
 * on the link's clock when there is a link. It delays the plain hint after a disconnection, then
 * re-ticks every second in case the status area was busy. The "Xp" selectors choose ports by hand.
 * The panel listens to both from construction to destruction, and on Windows XP a change forgets
 * the keyboard and releases the scan.
 */
#include "pages/info/ConnectionPanel.h"
#include "pages/info/InfoTexts.h"
#include "pages/info/ToviClass.h"
#include "pages/PageStyle.h"
#include "pages/PageHost.h"
#include "pages/KeyboardAccess.h"
#include "model/SysExCodec.h"

namespace tovi
{
    namespace
    {
        const juce::Colour orange { style::textOrange };
        // Readable on the light page: the captions' dark grey, the status line's error red.
        const juce::Colour hintColour { style::infoHint };
        const juce::Colour unavailableColour { style::errorRed };
        // Once the hint is due, the timer fires again every second, so a hint held back by the
        // status line or a firmware upgrade appears soon after the area is free.
        constexpr int hintRecheckMs = 1000;

        // Quoted, because a port name's trailing spaces matter.
        juce::StringArray quoted (const juce::StringArray& names)
        {
            // For example, a port named "Port " with a trailing space is listed with its quotes,
            // so the space can be seen.
            juce::StringArray quotedNames;
            for (auto& name : names)
                quotedNames.add (name.quoted());
            return quotedNames;
        }

        namespace layout
        {
            // Fixed pixel rectangles in the page's coordinates. Rows start at y 56 and step 24, so
            // the firmware row is at 80, the boot loader at 104, the USB mode at 128 and the name
            // at 152. captionColumn and valueColumn have y 0 and are placed with withY.
            const juce::Rectangle<int> group { 58, 32, 496, 160 };
            constexpr int firstRowY = 56, rowPitch = 24;
            const juce::Rectangle<int> captionColumn { 82, 0, 150, 24 };
            const juce::Rectangle<int> valueColumn { 218, 0, 150, 24 };
            const juce::Rectangle<int> serialValue { 218, 56, 320, 24 };
            // The name's row under the USB mode, as wide as the serial's; its button right of
            // the versions, which are short.
            const juce::Rectangle<int> nameValue { 218, 152, 320, 24 };
            // Its y of 80 puts it on the firmware row, right of the version values.
            const juce::Rectangle<int> nameButton { 402, 80, 136, 24 };

            // The connect hint shares the status area, which is hidden while it shows.
            const juce::Rectangle<int> connectHint { 184, 256, 640, 48 };
            // The ports link, the choose-ports button, "Try again" and "Connect again" overlap in
            // this area. updateConnectHint shows them for mutually exclusive states (looking,
            // held, released), so at most one group is visible at a time.
            const juce::Rectangle<int> showMidiPortsLink { 326, 306, 150, 20 };
            const juce::Rectangle<int> choosePortsButton { 492, 304, 200, 24 };
            const juce::Rectangle<int> tryAgainButton { 440, 308, 100, 24 };
            const juce::Rectangle<int> midiPortList { 124, 330, 760, 88 };

            // The hand-chosen port selectors and the rescan button sit right of the identity
            // group.
            const juce::Rectangle<int> midiInSelector { 616, 40, 232, 24 };
            const juce::Rectangle<int> midiInCaption { 856, 40, 80, 24 };
            const juce::Rectangle<int> midiOutSelector { 616, 80, 232, 24 };
            const juce::Rectangle<int> midiOutCaption { 856, 80, 80, 24 };
            const juce::Rectangle<int> rescanButton { 616, 120, 136, 24 };
        }
    }

    ConnectionPanel::ConnectionPanel (ToviClass& owner, PageHost* host, bool windowsXp)
        : page (owner), pageHost (host), isWindowsXp (windowsXp)
    {
        page.group.setColour (juce::GroupComponent::textColourId, orange);

        for (auto* label : { &page.serialCaption, &page.firmwareCaption, &page.bootLoaderCaption, &page.usbModeCaption,
                             &page.serialValue, &page.firmwareValue, &page.bootLoaderValue, &page.usbModeValue,
                             &page.nameCaption, &page.nameValue, &page.midiInLabelXp, &page.midiOutLabelXp })
        {
            label->setFont (juce::Font (15.0f));
            label->setJustificationType (juce::Justification::centredLeft);
        }

        page.nameCaption.setComponentID ("nameCaption");
        page.nameValue.setComponentID ("nameValue");
        page.nameButton.setComponentID ("nameButton");
        page.nameButton.setTooltip (infoTexts::nameTooltip());
        page.nameButton.setColour (juce::TextButton::buttonColourId, style::buttonColour);
        page.nameButton.setColour (juce::TextButton::buttonOnColourId, style::buttonOnColour);
        // The name button opens the naming dialog; showName decides whether the button is visible.
        page.nameButton.onClick = [this] { page.naming.showDialog(); };

        auto& rescanButton = page.rescanMidiDevicesButtonXp;
        rescanButton.setTooltip (infoTexts::rescanTooltip());
        rescanButton.setComponentID ("rescanMidiDevicesButtonXp");
        rescanButton.setName ("rescanMidiDevicesButtonXp");

        page.midiInComboBoxXp.setComponentID ("midiInComboBoxXp");
        page.midiInComboBoxXp.setName ("midiInComboBoxXp");
        page.midiInComboBoxXp.setTitle (infoTexts::midiInCaption());
        page.midiInComboBoxXp.setTooltip (infoTexts::midiInTooltip());
        page.midiOutComboBoxXp.setComponentID ("midiOutComboBoxXp");
        page.midiOutComboBoxXp.setName ("midiOutComboBoxXp");
        page.midiOutComboBoxXp.setTitle (infoTexts::midiOutCaption());
        page.midiOutComboBoxXp.setTooltip (infoTexts::midiOutTooltip());
        page.midiInLabelXp.setComponentID ("midiInLabelXp");
        page.midiInLabelXp.setTooltip (infoTexts::midiDeviceTooltip());
        page.midiOutLabelXp.setComponentID ("midiOutLabelXp");
        page.midiOutLabelXp.setTooltip (infoTexts::midiOutTooltip());

        // Both selectors get the same setup. updatePrompt runs before any ports are listed, so an
        // empty box says there are no choices. Registering the listener sends changes to
        // comboBoxChanged; the destructor removes it again.
        for (auto* box : { &page.midiInComboBoxXp, &page.midiOutComboBoxXp })
        {
            box->setEditableText (false);
            box->setJustificationType (juce::Justification::centredLeft);
            box->setTextWhenNoChoicesAvailable (infoTexts::noChoices());
            updatePrompt (*box);
            box->addListener (this);
        }

        page.connectHint.setComponentID ("connectHint");
        page.connectHint.setFont (juce::Font (15.0f));
        page.connectHint.setJustificationType (juce::Justification::centred);
        page.showMidiPortsLink.setComponentID ("showMidiPortsLink");
        page.showMidiPortsLink.setName ("showMidiPortsLink");
        page.showMidiPortsLink.setButtonText (infoTexts::showMidiPorts());
        page.showMidiPortsLink.setFont (juce::Font (13.0f), false, juce::Justification::centred);
        page.showMidiPortsLink.setColour (juce::HyperlinkButton::textColourId, orange);
        page.showMidiPortsLink.setTooltip (infoTexts::showMidiPortsTooltip());
        page.showMidiPortsLink.onClick = [this] { toggleMidiPortList(); };
        page.tryAgainButton.setComponentID ("tryAgainButton");
        page.tryAgainButton.setTooltip (infoTexts::tryAgainTooltip());
        // Does nothing while the page has no link.
        page.tryAgainButton.onClick = [this]
        {
            if (auto* link = page.keyboardLink())
                link->scanNow();
        };
        page.connectAgainButton.setComponentID ("connectAgainButton");
        page.connectAgainButton.setTooltip (infoTexts::connectAgainTooltip());
        page.connectAgainButton.onClick = [this]
        {
            if (pageHost != nullptr)
                pageHost->connectAgain();
        };
        page.midiPortList.setComponentID ("midiPortList");
        page.midiPortList.setFont (juce::Font (14.0f));
        page.midiPortList.setJustificationType (juce::Justification::centredTop);
        page.midiPortList.setColour (juce::Label::textColourId, hintColour);

        // The first tick comes after connectHintDelayMs; the restart then makes the timer tick
        // every hintRecheckMs. While the hint is due, each tick re-evaluates whether it may show.
        connectHintTimer.onTick = [this]
        {
            connectHintDue = true;
            connectHintTimer.start (clock(), hintRecheckMs);     // the status area may be busy now
            updateConnectHint();
        };
    }

    LinkClock& ConnectionPanel::clock() const
    {
        // Without a host or a link, the timer runs on the system clock.
        auto* link = pageHost != nullptr ? pageHost->getLink() : nullptr;
        return link != nullptr ? link->getClock() : LinkClock::system();
    }

    ConnectionPanel::~ConnectionPanel()
    {
        // Undoes the addListener calls from the constructor.
        for (auto* box : { &page.midiInComboBoxXp, &page.midiOutComboBoxXp })
            box->removeListener (this);
    }

    void ConnectionPanel::layOut()
    {
        page.group.setBounds (layout::group);
        page.serialCaption.setBounds (layout::captionColumn.withY (layout::firstRowY));
        page.firmwareCaption.setBounds (layout::captionColumn.withY (layout::firstRowY + layout::rowPitch));
        page.bootLoaderCaption.setBounds (layout::captionColumn.withY (layout::firstRowY + 2 * layout::rowPitch));
        page.usbModeCaption.setBounds (layout::captionColumn.withY (layout::firstRowY + 3 * layout::rowPitch));
        page.serialValue.setBounds (layout::serialValue);
        page.firmwareValue.setBounds (layout::valueColumn.withY (layout::firstRowY + layout::rowPitch));
        page.bootLoaderValue.setBounds (layout::valueColumn.withY (layout::firstRowY + 2 * layout::rowPitch));
        page.usbModeValue.setBounds (layout::valueColumn.withY (layout::firstRowY + 3 * layout::rowPitch));
        page.nameCaption.setBounds (layout::captionColumn.withY (layout::firstRowY + 4 * layout::rowPitch));
        page.nameValue.setBounds (layout::nameValue);
        page.nameButton.setBounds (layout::nameButton);
        page.midiInComboBoxXp.setBounds (layout::midiInSelector);
        page.midiInLabelXp.setBounds (layout::midiInCaption);
        page.midiOutComboBoxXp.setBounds (layout::midiOutSelector);
        page.midiOutLabelXp.setBounds (layout::midiOutCaption);
        page.rescanMidiDevicesButtonXp.setBounds (layout::rescanButton);
        page.connectHint.setBounds (layout::connectHint);
        page.showMidiPortsLink.setBounds (layout::showMidiPortsLink);
        page.choosePortsButton.setBounds (layout::choosePortsButton);
        page.midiPortList.setBounds (layout::midiPortList);
        page.tryAgainButton.setBounds (layout::tryAgainButton);
        // "Connect again" shares the centre of "Try again" but is 120 wide. "Try again" spans x
        // 440 to 540 around centre 490, so "Connect again" spans 430 to 550.
        page.connectAgainButton.setBounds (layout::tryAgainButton.withSizeKeepingCentre (120, layout::tryAgainButton.getHeight()));
    }

    //==============================================================================
    void ConnectionPanel::showIdentity (const DeviceIdentity& identity)
    {
        page.group.setText (infoTexts::toviConnected());
        page.firmwareValue.setText (DeviceIdentity::formatVersion (identity.firmwareVersion), juce::dontSendNotification);
        page.bootLoaderValue.setText (DeviceIdentity::formatVersion (identity.bootLoaderVersion), juce::dontSendNotification);
        page.serialValue.setText (identity.serial, juce::dontSendNotification);
        page.usbModeValue.setText (identity.bootLoaderMode ? infoTexts::bootLoaderMode() : infoTexts::normalMode(), juce::dontSendNotification);
        showUsbModeInAccent (identity.bootLoaderMode);
        showName();

        keyboardShown = true;
        // With a keyboard shown, the timer is stopped and the due flag and port-list request are
        // cleared. The hint then hides, and the port list starts closed after the next
        // disconnection.
        connectHintDue = portListRequested = false;
        connectHintTimer.stop();
        updateConnectHint();
    }

    void ConnectionPanel::showDisconnected()
    {
        page.group.setText (infoTexts::toviNotConnected());
        for (auto* label : { &page.firmwareValue, &page.bootLoaderValue, &page.usbModeValue, &page.serialValue })
            label->setText ("-", juce::dontSendNotification);
        showUsbModeInAccent (false);
        showName();

        keyboardShown = false;
        // Starts the countdown only if the timer is not already running, so repeated
        // disconnections do not push the hint further back.
        startConnectHintCountdown();
    }

    void ConnectionPanel::showName()
    {
        // There are three cases. With no serial, the name row shows "-" and the button hides. With
        // a serial that has a nickname, the nickname is shown. With a serial but no nickname, the
        // no-name text is shown.
        const auto serial = page.naming.connectedSerial();
        const auto name = serial.isNotEmpty() ? page.naming.names().getNickname (serial) : juce::String();
        page.nameValue.setText (serial.isEmpty() ? "-" : name.isNotEmpty() ? name : infoTexts::noName(), juce::dontSendNotification);
        page.nameButton.setVisible (serial.isNotEmpty());
    }

    void ConnectionPanel::showUsbModeInAccent (bool accent)
    {
        // The boot-loader mode stands out in orange; otherwise the value reads like the others.
        if (accent)
            page.usbModeValue.setColour (juce::Label::textColourId, style::textOrange);
        else
            page.usbModeValue.removeColour (juce::Label::textColourId);
    }

    //==============================================================================
    void ConnectionPanel::showMidiUnavailable (const juce::String& message)    { showWaitMessage (midiUnavailableMessage, message); }
    // The MIDI-unavailable and ports-wait messages share one path, each storing into its own
    // member.
    void ConnectionPanel::showWaitingForPorts (const juce::String& message)    { showWaitMessage (portsWaitMessage, message); }

    void ConnectionPanel::showWaitMessage (juce::String& shown, const juce::String& message)
    {
        // An empty message ends that wait.
        shown = message;

        // The wait is over (MIDI is back, the ports are free): the keyboard gets its time to
        // be found before the hint returns.
        if (message.isEmpty() && ! keyboardShown)
        {
            // The timer is stopped first so that the countdown restarts from zero.
            // startConnectHintCountdown alone would leave a running timer alone.
            connectHintTimer.stop();
            startConnectHintCountdown();
        }

        updateConnectHint();
    }

    void ConnectionPanel::showPortsHeld (const juce::String& message)
    {
        // The ports-held message changes no timer; it only takes part in the hint's priority.
        portsHeldMessage = message;
        updateConnectHint();
    }

    void ConnectionPanel::startConnectHintCountdown()
    {
        // connectHintDue is cleared only when a new countdown starts, so a hint already due stays
        // due while the timer keeps running.
        if (! connectHintTimer.isRunning())
        {
            connectHintDue = false;
            connectHintTimer.start (clock(), ToviClass::connectHintDelayMs);
        }

        updateConnectHint();
    }

    void ConnectionPanel::updateConnectHint()
    {
        // Waiting for a command on the ports (at start, or to connect again after a release)
        // comes first. Released for other programs: neither looking for the keyboard nor missing it.
        const bool waiting = portsWaitMessage.isNotEmpty();
        const auto* releasedLink = page.keyboardLink();
        // The priority is waiting, then released, then unavailable, then held, then the plain due
        // hint. Each flag excludes those before it, so at most one of the four is true.
        const bool released = ! waiting && releasedLink != nullptr && releasedLink->isReleased();
        const bool unavailable = ! waiting && ! released && midiUnavailableMessage.isNotEmpty();
        const bool held = ! waiting && ! released && ! unavailable && portsHeldMessage.isNotEmpty();
        // Connecting again gives the keyboard its time to be found before the hint returns.
        if (shownReleased && ! released && ! keyboardShown)
        {
            // shownReleased holds the previous call's state. The change from released to not
            // released, with no keyboard shown, restarts the countdown so the plain hint does not
            // appear at once.
            connectHintTimer.stop();
            connectHintDue = false;
            connectHintTimer.start (clock(), ToviClass::connectHintDelayMs);
        }
        shownReleased = released;

        // For example, with no keyboard, no messages and the countdown not yet finished, every
        // flag is false and nothing shows.
        bool show = ! keyboardShown && (waiting || released || unavailable || held || connectHintDue);

        // A firmware step owns the status area; the hint waits until it is free again.
        if (show)
        {
            const auto* link = page.keyboardLink();
            // While the status line is visible or an upgrade runs, the hint stays hidden. A due
            // hint comes back on a later timer tick.
            show = ! page.statusLine.isVisible() && ! (link != nullptr && link->isUpgradeInProgress());
        }

        const auto hint = waiting ? portsWaitMessage + "\n" + infoTexts::keepsTrying()
                        : released ? infoTexts::releasedText()
                        : unavailable ? midiUnavailableMessage + "\n" + infoTexts::keepsLooking()
                        : held ? portsHeldMessage + "\n" + infoTexts::keepsTrying()
                               : infoTexts::connectHintText();
        // A screen reader hears the hint when it appears or changes.
        if (show && (hint != page.connectHint.getText() || ! page.connectHint.isVisible()))
            access::announce (hint.replace ("\n", " "));
        // The text and colour are set even while hidden, so they are ready when the hint shows.
        page.connectHint.setText (hint, juce::dontSendNotification);
        // The waiting, unavailable and held messages read in the error red; the released text and
        // the plain hint read in the hint grey.
        page.connectHint.setColour (juce::Label::textColourId, waiting || unavailable || held ? unavailableColour : hintColour);
        page.connectHint.setVisible (show);

        // "Looking" is the plain hint, where the ports link and port list belong.
        const auto looking = ! waiting && ! released && ! unavailable && ! held;
        page.showMidiPortsLink.setButtonText (portListRequested ? infoTexts::hideMidiPorts() : infoTexts::showMidiPorts());
        page.showMidiPortsLink.setVisible (show && looking);
        // On Windows XP the choose-ports button stays hidden; the hand-chosen selectors are used
        // there instead.
        page.choosePortsButton.setVisible (show && looking && ! isWindowsXp);
        page.midiPortList.setVisible (show && looking && portListRequested);
        page.tryAgainButton.setVisible (show && held);
        page.connectAgainButton.setVisible (show && released);
    }

    void ConnectionPanel::toggleMidiPortList()
    {
        // Each click flips the request. The list text is refreshed only when opening, so it shows
        // the port names as they are at that moment.
        portListRequested = ! portListRequested;

        if (portListRequested)
        {
            juce::StringArray inputs, outputs;
            // Without a link, both name lists stay empty.
            if (auto* link = page.keyboardLink())
                link->getPortNames (inputs, outputs);

            // With ports listed, that none of them answered, and where to go from there.
            const auto answered = inputs.isEmpty() && outputs.isEmpty() ? juce::String() : "\n" + infoTexts::noneAnswered();
            page.midiPortList.setText (infoTexts::midiInputs (quoted (inputs)) + "\n" + infoTexts::midiOutputs (quoted (outputs)) + answered,
                                       juce::dontSendNotification);
        }

        // The visibility of the list and the link's text follow from the new request.
        updateConnectHint();
    }

    //==============================================================================
    void ConnectionPanel::fillList (juce::ComboBox& box, const juce::StringArray& names)
    {
        box.clear (juce::dontSendNotification);
        // Item IDs start at 1 because a ComboBox treats ID 0 as nothing selected. For example,
        // names {"A", "B"} become IDs 1 and 2.
        for (int i = 0; i < names.size(); ++i)
            box.addItem (names[i], i + 1);
        // The first port is selected when there is one; without notification, so comboBoxChanged
        // does not run.
        box.setSelectedId (names.isEmpty() ? 0 : 1, juce::dontSendNotification);
        updatePrompt (box);
    }

    void ConnectionPanel::updatePrompt (juce::ComboBox& box)
    {
        // The closed box shows its prompt only while nothing is selected; with no ports at
        // all it says so instead of asking for a choice that cannot be made.
        const auto prompt = &box == &page.midiInComboBoxXp ? infoTexts::midiInPrompt() : infoTexts::midiOutPrompt();
        // Decides which box is asked about by comparing addresses, so any box other than the input
        // selector gets the output prompt.
        box.setTextWhenNothingSelected (box.getNumItems() == 0 ? infoTexts::noChoices() : prompt);
    }

    juce::StringArray ConnectionPanel::itemsOf (const juce::ComboBox& box)
    {
        juce::StringArray items;
        // Item indexes run from 0, independent of the IDs given in fillList.
        for (int i = 0; i < box.getNumItems(); ++i)
            items.add (box.getItemText (i));
        return items;
    }

    void ConnectionPanel::clearPortLists()
    {
        // Clearing sends no notification; the prompts then switch to the no-choices text.
        for (auto* box : { &page.midiInComboBoxXp, &page.midiOutComboBoxXp })
        {
            box->clear (juce::dontSendNotification);
            updatePrompt (*box);
        }
    }

    void ConnectionPanel::comboBoxChanged (juce::ComboBox* box)
    {
        // Only on Windows XP, and only for the two port selectors, does a change reset the
        // connection and release the scan.
        if (isWindowsXp && (box == &page.midiInComboBoxXp || box == &page.midiOutComboBoxXp))
        {
            portChanged();
            if (auto* link = page.keyboardLink())
                link->releaseScan();
        }
    }

    void ConnectionPanel::portChanged()
    {
        auto* link = page.keyboardLink();
        if (link == nullptr)
            return;

        // The keyboard is forgotten first, then the host resets its online check and refreshes the
        // connection state.
        link->forgetKeyboard();

        pageHost->resetOnlineCheck();
        pageHost->updateConnectionState();
    }

    void ConnectionPanel::rescan()
    {
        auto* link = page.keyboardLink();
        if (link == nullptr)
            return;

        // Only a connected keyboard is forgotten. Either way, the scan is released and both port
        // lists are refreshed.
        if (link->isConnected())
            portChanged();

        link->releaseScan();
        link->refreshInputPortList();
        link->refreshOutputPortList();
    }
}
