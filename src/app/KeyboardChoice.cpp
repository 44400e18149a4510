/*
 * Keeps the header's keyboard list and the switch from one connected Tovi to another. The
 * constructor wires the button and the link's report of other keyboards, then starts a one-second
 * timer that drives what has to wait: it ages out keyboards the link passed over, retries a
 * pending choice through switchWhenFree, and surveys the ports when the system's list changes.
 * Changes to others, pendingChoice or the connection end in refill, which renames the button and
 * shows it only while getKnown returns two or more and the header is not hidden. Callbacks hold a
 * weak reference, so replies that arrive after destruction are ignored.
 */
#include "app/KeyboardChoice.h"
#include "model/ParamTable.h"
#include "pages/DelayedWriter.h"
#include "platform/MessageBoxes.h"
#include "platform/RunLog.h"

namespace tovi
{
    namespace keyboardChoiceTexts
    {
        // TRANS looks each text up in the loaded translation, and placeholders such as NAME or
        // VERSION are replaced only after that, so a translation may move them anywhere in the
        // sentence.
        juce::String boxTitle()             { return TRANS ("Tovi edited"); }
        juce::String tooltip()              { return TRANS ("Several Tovis are connected: choose the one to edit"); }
        juce::String bootLoader()           { return TRANS ("in its boot loader"); }
        juce::String buttonTitle (const juce::String& name)     { return TRANS ("Tovi edited: NAME").replace ("NAME", name); }
        juce::String firmware (const juce::String& version)     { return TRANS ("firmware VERSION").replace ("VERSION", version); }
        juce::String switchTitle()          { return TRANS ("Edit another Tovi"); }

        // LEAVING occurs twice and replace changes every occurrence, so both the question and the
        // Cancel line name the keyboard being left.
        juce::String unsavedEdits (const juce::String& leaving, int count, const juce::String& chosen)
        {
            return TRANS ("The Tovi \"LEAVING\" has COUNT changes that are not saved to it yet. Save them to it before editing \"CHOSEN\"?\n\n"
                          "Cancel stays with \"LEAVING\".")
                .replace ("LEAVING", leaving).replace ("COUNT", juce::String (count)).replace ("CHOSEN", chosen);
        }

        juce::String notSaved (const juce::String& leaving)
        {
            return TRANS ("The changes could not all be saved to the Tovi \"LEAVING\": it stays the one edited.")
                .replace ("LEAVING", leaving);
        }
    }

    void ListButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
    {
        juce::TextButton::paintButton (g, highlighted, down);

        // The triangle's box is an 18 px strip at the right end, narrowed 5 px on each side to 8
        // px wide and trimmed to 6 px tall around the middle: with a height of 30, 12 px comes off
        // the top and 12 px off the bottom.
        const auto area = getLocalBounds().toFloat().removeFromRight (18.0f).reduced (5.0f, (float) getHeight() * 0.5f - 3.0f);
        juce::Path triangle;
        triangle.addTriangle (area.getX(), area.getY(), area.getRight(), area.getY(), area.getCentreX(), area.getBottom());
        // The triangle takes the same colour as the text for the button's toggle state.
        g.setColour (findColour (getToggleState() ? textColourOnId : textColourOffId));
        g.fillPath (triangle);
    }

    namespace
    {
        // An empty serial and DeviceIdentity::noSerial both give no identity to keep, remember or
        // ask the link for.
        bool isRealSerial (const juce::String& serial)
        {
            return serial.isNotEmpty() && serial != DeviceIdentity::noSerial;
        }
    }

    KeyboardChoice::KeyboardChoice (MidiController& l, juce::TextButton& b, juce::PropertiesFile* s, std::function<void()> lay)
        : link (l), button (b), settings (s), layOut (std::move (lay)), survey (link.createSurvey())
    {
        button.setName ("keyboardChoice");
        button.setTitle (keyboardChoiceTexts::boxTitle());
        button.setTooltip (keyboardChoiceTexts::tooltip());
        button.setVisible (false);
        button.onClick = [this] { showMenu(); };

        // A keyboard reported again replaces its old entry with the same serial, so each serial is
        // listed once, and its fresh timestamp restarts the wait before timerCallback drops it.
        link.onOtherKeyboard = [safeThis = juce::WeakReference<KeyboardChoice> (this)] (const FoundKeyboard& other)
        {
            auto* self = safeThis.get();
            if (self == nullptr)
                return;

            auto& list = self->others;
            list.erase (std::remove_if (list.begin(), list.end(), [&] (auto& o) { return o.keyboard.identity.serial == other.identity.serial; }),
                        list.end());
            list.push_back ({ other, juce::Time::getMillisecondCounter() });
            self->refill();
        };

        // The timer runs from construction on, every portsCheckMs (1000 ms).
        startTimer (portsCheckMs);
    }

    KeyboardChoice::~KeyboardChoice()
    {
        // Both callbacks capture this chooser, so they are cleared before the link or the button
        // could call into a destroyed object.
        link.onOtherKeyboard = nullptr;
        button.onClick = nullptr;
    }

    KeyboardNames KeyboardChoice::names() const
    {
        // Without a settings file, names come from an empty KeyboardNames.
        return settings != nullptr ? KeyboardNames::readFrom (*settings) : KeyboardNames();
    }

    void KeyboardChoice::start()
    {
        // A missing setting or one that is not a real serial leaves the link to make its own
        // choice.
        const auto last = settings != nullptr ? settings->getValue (lastKeyboardKey) : juce::String();
        if (isRealSerial (last))
            link.wantKeyboard (last, false);
    }

    void KeyboardChoice::connectionChanged()
    {
        // A setup file's stand-in is no keyboard to keep or remember.
        const auto connection = link.getConnection();
        // Only a normal or boot loader connection counts, so the standIn connection is neither
        // kept, remembered nor removed from others.
        const auto connected = connection == PageLink::Connection::normal || connection == PageLink::Connection::bootLoader;
        const auto serial = link.getIdentity().serial;
        if (connected && isRealSerial (serial))
        {
            link.keepKeyboard (serial);
            // The stored serial is written only when it differs, so repeated reports of the same
            // keyboard leave the setting alone.
            if (settings != nullptr && settings->getValue (lastKeyboardKey) != serial)
                settings->setValue (lastKeyboardKey, serial);

            // The pending choice is done once the link connects to that serial, compared without
            // regard to case.
            if (pendingChoice.equalsIgnoreCase (serial))
                pendingChoice.clear();

            others.erase (std::remove_if (others.begin(), others.end(), [&] (auto& o) { return o.keyboard.identity.serial == serial; }),
                          others.end());
        }

        // surveyWanted makes the next timer tick survey even if the port names have not changed.
        surveyWanted = true;
        refill();
    }

    std::vector<FoundKeyboard> KeyboardChoice::getKnown() const
    {
        // A setup file edited without the keyboard: no Tovi is edited, and none is offered.
        std::vector<FoundKeyboard> known;
        // An empty list keeps refill's count under two, so the button hides.
        if (link.getConnection() == PageLink::Connection::standIn)
            return known;

        if (link.isConnectedNormal() || link.isConnectedBootLoader())
        {
            const auto open = link.getOpenPorts();
            known.push_back ({ link.getIdentity(), open.input, open.output, open.inputIndex, open.outputIndex });
        }
        else if (isRealSerial (link.getWantedKeyboard()))
        {
            FoundKeyboard wanted;
            wanted.identity.serial = link.getWantedKeyboard();
            // A firmware version of zero makes describe leave out the firmware part, since none is
            // known until the keyboard answers.
            wanted.identity.firmwareVersion = 0.0f;
            known.push_back (wanted);
        }

        // Others are added after the front entry, skipping one whose serial matches it without
        // regard to case.
        for (auto& other : others)
            if (known.empty() || ! other.keyboard.identity.serial.equalsIgnoreCase (known.front().identity.serial))
                known.push_back (other.keyboard);
        return known;
    }

    juce::String KeyboardChoice::describe (const FoundKeyboard& keyboard, const KeyboardNames& names)
    {
        const auto& identity = keyboard.identity;
        // With a nickname set the entry reads, for example, the display name, the short serial in
        // brackets, then ", firmware VERSION" and, in the boot loader, ", in its boot loader".
        auto text = names.displayName (identity.serial);
        if (names.getNickname (identity.serial).isNotEmpty())
            text << " (" << KeyboardNames::shortSerial (identity.serial) << ")";
        if (identity.firmwareVersion > 0.0f)
            text << ", " << keyboardChoiceTexts::firmware (DeviceIdentity::formatVersion (identity.firmwareVersion));
        if (identity.bootLoaderMode)
            text << ", " << keyboardChoiceTexts::bootLoader();
        return text;
    }

    void KeyboardChoice::refill()
    {
        const auto known = getKnown();
        const auto show = known.size() >= 2 && ! hidden;

        // The keyboard edited, or the one chosen while it is being reached.
        auto shown = known.empty() ? juce::String() : known.front().identity.serial;
        // While a choice is being reached, the button names the chosen keyboard instead of the one
        // still connected.
        if (pendingChoice.isNotEmpty())
            shown = pendingChoice;
        const auto name = names().displayName (shown);
        button.setButtonText (name + "    ");     // centred clear of the triangle
        button.setTitle (keyboardChoiceTexts::buttonTitle (name));

        // layOut is called only when visibility actually flips, so the owner rearranges the header
        // once per show or hide.
        if (button.isVisible() != show)
        {
            button.setVisible (show);
            if (layOut != nullptr)
                layOut();
        }
    }

    juce::PopupMenu KeyboardChoice::makeMenu()
    {
        const auto known = getKnown();
        const auto keyboardNames = names();
        // The tick goes to the pending choice if there is one, otherwise to the front of the known
        // list.
        const auto edited = pendingChoice.isNotEmpty() ? pendingChoice
                                                       : (known.empty() ? juce::String() : known.front().identity.serial);
        juce::PopupMenu menu;
        for (auto& keyboard : known)
        {
            const auto serial = keyboard.identity.serial;
            // The menu runs asynchronously, so each item holds a weak reference and its own copy
            // of the serial.
            menu.addItem (describe (keyboard, keyboardNames), true, serial.equalsIgnoreCase (edited),
                          [safeThis = juce::WeakReference<KeyboardChoice> (this), serial]
                          {
                              if (auto* self = safeThis.get())
                                  self->choose (serial);
                          });
        }
        return menu;
    }

    void KeyboardChoice::showMenu()
    {
        makeMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&button)
                                                            .withMinimumWidth (button.getWidth()));
    }

    void KeyboardChoice::timerCallback()
    {
        // While none is connected, the others are those the link passed over lately.
        if (! link.isConnectedNormal() && ! link.isConnectedBootLoader())
        {
            // The subtraction is unsigned, so it stays right across the millisecond counter's
            // wraparound; with the 6000 ms limit and one-second ticks, an entry goes between 6 and
            // 7 seconds after it was last seen.
            const auto now = juce::Time::getMillisecondCounter();
            const auto before = others.size();
            others.erase (std::remove_if (others.begin(), others.end(), [&] (auto& o) { return now - o.seenAtMs > (juce::uint32) passedOverForgottenMs; }),
                          others.end());
            if (others.size() != before)
                refill();
        }

        // switchWhenFree returns early while the link is busy, so each tick tries the pending
        // choice again.
        if (pendingChoice.isNotEmpty())
            switchWhenFree();

        surveyIfPortsChanged();
    }

    void KeyboardChoice::surveyIfPortsChanged()
    {
        // No survey while one is running, while the link is released, or while no keyboard is
        // connected.
        if (survey == nullptr || survey->isRunning() || link.isReleased()
            || ! (link.isConnectedNormal() || link.isConnectedBootLoader()))
            return;

        // The ports the system lists now: a survey only when they changed (or the keyboard
        // did), so that the others' ports stay free for other programs in between.
        auto& ports = survey->getPorts();
        // Input names followed by output names form the snapshot compared with the last survey's.
        auto listed = ports.getInputNames();
        listed.addArray (ports.getOutputNames());
        if (listed == portsSurveyed && ! surveyWanted)
            return;

        portsSurveyed = listed;
        surveyWanted = false;

        // With one candidate port pair or none, others is emptied and no survey is started.
        if (KeyboardSurvey::countCandidatePairs (ports) <= 1)
        {
            others.clear();
            refill();
            return;
        }

        // The survey's result replaces others entirely, each entry stamped with the same time; the
        // link's own open ports are handed to it.
        survey->start ([safeThis = juce::WeakReference<KeyboardChoice> (this)] (std::vector<FoundKeyboard> found)
        {
            auto* self = safeThis.get();
            if (self == nullptr)
                return;

            self->others.clear();
            for (auto& keyboard : found)
                self->others.push_back ({ keyboard, juce::Time::getMillisecondCounter() });
            self->refill();
        }, link.getOpenPorts());
    }

    void KeyboardChoice::choose (const juce::String& serial)
    {
        const auto connected = link.isConnectedNormal() || link.isConnectedBootLoader();
        // Choosing the keyboard already connected only cancels a pending choice.
        if (connected && link.getIdentity().serial.equalsIgnoreCase (serial))
        {
            pendingChoice.clear();
            refill();
            return;
        }

        RunLog::note ("The Tovi chosen in the header: " + serial);
        // pendingChoice is set before switchWhenFree, which reads it, and refill follows so the
        // button names the choice even while the switch waits.
        pendingChoice = serial;
        switchWhenFree();
        refill();
    }

    void KeyboardChoice::switchWhenFree()
    {
        // Nothing to do when there is no choice, a question box is already open, or the link
        // already wants that serial (compared with the choice in upper case).
        if (pendingChoice.isEmpty() || askingAboutEdits || link.getWantedKeyboard() == pendingChoice.toUpperCase())
            return;

        // A release under way or done: the choice is the one the link takes when it connects
        // again. An upgrade keeps the choice waiting until it ends.
        if (link.isReleased())
            return switchNow();
        if (link.isUpgradeInProgress())
            return;
        // Without a normal connection there are no edits to save, so the switch happens at once.
        if (! link.isConnectedNormal())
            return switchNow();

        // What waits for the keyboard being left goes to it first: the delayed writes, then
        // whatever list is under way.
        if (DelayedWriter::anyPending (link))
        {
            // Returning here lets the writes go out; a later tick finds nothing pending and goes
            // on once the link is idle.
            DelayedWriter::writeAllPendingNow (link);
            return;
        }
        if (! link.isIdle())
            return;

        std::vector<int> unsaved;
        // Every parameter the device state marks modified is an edit that waits for Save.
        for (int index = 0; index < params::numParams; ++index)
            if (link.getDeviceState().isModified (index))
                unsaved.push_back (index);

        if (unsaved.empty())
            return switchNow();

        const auto keyboardNames = names();
        const auto leaving = keyboardNames.displayName (link.getIdentity().serial);
        // askingAboutEdits stops the timer's retries from opening a second box while this one
        // waits for an answer.
        askingAboutEdits = true;
        boxes::show ({ boxes::Icon::question, keyboardChoiceTexts::switchTitle(),
                       keyboardChoiceTexts::unsavedEdits (leaving, (int) unsaved.size(), keyboardNames.displayName (pendingChoice)), true },
                     [safeThis = juce::WeakReference<KeyboardChoice> (this), unsaved, leaving] (bool save)
                     {
                         auto* self = safeThis.get();
                         if (self == nullptr)
                             return;

                         // Cancel, or a connection lost while the box was open, drops the choice
                         // and stays with the current keyboard.
                         if (! save || ! self->link.isConnectedNormal())
                         {
                             self->askingAboutEdits = false;
                             self->pendingChoice.clear();
                             self->refill();
                             return;
                         }

                         // The unsaved indices are written as one list; code 0 switches, any other
                         // code drops the choice and warns that the keyboard stays the edited one.
                         self->link.startWriteList (unsaved, [safeThis, leaving] (int code)
                         {
                             auto* written = safeThis.get();
                             if (written == nullptr)
                                 return;

                             written->askingAboutEdits = false;
                             if (code == 0)
                                 return written->switchNow();

                             written->pendingChoice.clear();
                             written->refill();
                             boxes::show ({ boxes::Icon::warning, keyboardChoiceTexts::switchTitle(), keyboardChoiceTexts::notSaved (leaving) });
                         });
                     });
    }

    void KeyboardChoice::switchNow()
    {
        if (pendingChoice.isEmpty())
            return;

        // pendingChoice is left set so refill keeps naming it; connectionChanged clears it once
        // the link reaches that keyboard, and surveyWanted forces a fresh survey then.
        link.wantKeyboard (pendingChoice, true);
        if (! link.isReleased())
            link.forgetKeyboard();
        surveyWanted = true;
        refill();
    }
}
