#include "app/MainContent.h"
#include "app/AppTexts.h"
#include "pages/info/InfoTexts.h"
#include "app/PortsGate.h"
#include "device/MidiController.h"
#include "pages/DelayedWriter.h"
#include "pages/PageStyle.h"
#include "pages/info/ToviClass.h"
#include "platform/MessageBoxes.h"

#include <algorithm>
#include <optional>
#include <utility>

// Releasing the keyboard for other programs: where a MIDI port serves one program at a time,
// a DAW cannot play the Tovi while the editor holds its ports.
namespace tovi
{
    bool MainContent::arePortsExclusive()
    {
       #if JUCE_WINDOWS
        return true;
       #else
        return juce::SystemStats::getEnvironmentVariable (portsExclusiveVariable, {}) == "1";
       #endif
    }


    void MainContent::createReleaseButton()
    {
        releaseButton.setComponentID ("releaseButton");
        releaseButton.setColour (juce::TextButton::buttonColourId, style::buttonColour);
        releaseButton.setWantsKeyboardFocus (false);
        releaseButton.onClick = [this] { releaseOrConnectAgain(); };
        // Where ports are shared the window has no such child at all.
        if (arePortsExclusive())
            addAndMakeVisible (releaseButton);
        showReleaseState();
    }

    void MainContent::showReleaseState()
    {
        auto* link = keyboardLink.get();
        const auto released = link != nullptr && link->isReleased();

        releaseButton.setButtonText (released ? infoTexts::connectAgainText() : infoTexts::releaseText());
        releaseButton.setTooltip (released ? appTexts::connectAgainTooltip() : appTexts::releaseTooltip());
        // A firmware upgrade runs to its end on the ports it has; connecting again waits for a
        // command's ports.
        const auto connecting = released && portsGate != nullptr && portsGate->isWaiting();
        releaseButton.setEnabled (link != nullptr && (released || ! link->isUpgradeInProgress()) && ! releaseWaiting && ! connecting);
    }

    void MainContent::connectAgain()
    {
        auto* link = keyboardLink.get();
        if (link == nullptr || ! link->isReleased())
            return;

        if (portsGate == nullptr || portsGate->isOpen())
            return link->connectAgain();

        portsGate->openAgain();     // runs portsOpened, at once or once the command has finished
        showReleaseState();
    }

    void MainContent::portsOpened()
    {
        auto* link = keyboardLink.get();
        if (link == nullptr)
            return;

        // The first time the link starts to scan; after a release (also one made while the
        // gate still waited at start) it connects again.
        if (! std::exchange (linkStarted, true))
            link->initialise();
        link->connectAgain();
    }

    void MainContent::releaseOrConnectAgain()
    {
        auto* link = keyboardLink.get();
        if (link == nullptr || releaseWaiting)
            return;

        if (link->isReleased())
        {
            connectAgain();
            return;
        }

        // The edits not yet on the keyboard: the pages' delayed writes and the words being
        // edited whose writes are still under way.
        releaseEdits.clear();
        releaseAcknowledged.clear();
        for (int index = 0; index < params::numParams; ++index)
            if (link->getDeviceState().isModified (index))
                releaseEdits.push_back (index);

        const auto pending = DelayedWriter::anyPending() || ! link->isIdle();
        if (! pending)
        {
            releaseNow();
            return;
        }

        if (! link->isConnectedNormal())
        {
            askToReleaseAnyway();
            return;
        }

        releaseWaiting = true;
        showReleaseState();
        DelayedWriter::writeAllPendingNow();
        releaseWhenWritten();
    }

    void MainContent::releaseWhenWritten()
    {
        auto* link = keyboardLink.get();
        link->callWhenIdle ([safeThis = juce::Component::SafePointer<MainContent> (this)]
        {
            auto* self = safeThis.getComponent();
            auto* l = self != nullptr ? self->keyboardLink.get() : nullptr;
            if (self == nullptr || l == nullptr)
                return;

            // The delayed writes start once the link is idle: wait for them too.
            if (l->isConnectedNormal() && (DelayedWriter::anyPending() || ! l->isIdle()))
            {
                DelayedWriter::writeAllPendingNow();        // an edit made meanwhile goes too
                return self->releaseWhenWritten();
            }

            self->releaseWaiting = false;

            // A write the keyboard did not take gave its edit back to what the keyboard holds:
            // neither acknowledged nor edited any more. An edit no write was asked for stays.
            const auto& acknowledged = self->releaseAcknowledged;
            const auto allWritten = l->isConnectedNormal()
                && std::none_of (self->releaseEdits.begin(), self->releaseEdits.end(), [&] (int index)
                   {
                       return std::find (acknowledged.begin(), acknowledged.end(), index) == acknowledged.end()
                              && ! l->getDeviceState().isModified (index);
                   });

            if (allWritten)
                self->releaseNow();
            else
                self->askToReleaseAnyway();

            self->showReleaseState();
        });
    }

    void MainContent::releaseNow()
    {
        auto* link = keyboardLink.get();
        if (link == nullptr)
            return;

        // The ports close first: a write still out ends there and gives its edit back.
        link->release();

        // What is left edited waits for "Save" (an assignment, say): the user's, not the
        // keyboard's, so the reading that connecting again starts keeps it, still unsaved,
        // over whatever the keyboard holds by then.
        link->getDeviceState().keepEditsOverNextRead();
        keepingEdits = true;

        // The ports are closed: tovi-rivi-cli may have them now.
        if (portsGate != nullptr)
            portsGate->letGo();
    }

    void MainContent::connectedAfterRelease()
    {
        auto* link = keyboardLink.get();
        if (! keepingEdits || link == nullptr || ! link->isConnectedNormal())
            return;

        // That reading has started: once it is over, a read supersedes an edit again. A
        // parameter it did not reach loses its keep as an unplugged keyboard's edits do.
        keepingEdits = false;
        link->callWhenIdle ([safeThis = juce::Component::SafePointer<MainContent> (this)]
        {
            if (safeThis != nullptr && safeThis->keyboardLink != nullptr)
                safeThis->keyboardLink->getDeviceState().dropKeptEdits();
        });
    }

    void MainContent::askToReleaseAnyway()
    {
        releaseWaiting = true;      // one question at a time
        showReleaseState();

        boxes::show ({ boxes::Icon::question, infoTexts::releaseText(), appTexts::releaseQuestion(), true },
                     [safeThis = juce::Component::SafePointer<MainContent> (this)] (bool ok)
        {
            auto* self = safeThis.getComponent();
            if (self == nullptr)
                return;

            self->releaseWaiting = false;
            if (ok)
                self->releaseNow();
            self->showReleaseState();
        });
    }
}
