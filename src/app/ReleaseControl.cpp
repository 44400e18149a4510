#include "app/ReleaseControl.h"
#include "app/AppTexts.h"
#include "app/PortsGate.h"
#include "device/MidiController.h"
#include "pages/DelayedWriter.h"
#include "pages/info/InfoTexts.h"
#include "pages/info/ToviClass.h"
#include "platform/MessageBoxes.h"

#include <algorithm>
#include <utility>

namespace tovi
{
    bool ReleaseControl::arePortsExclusive()
    {
       #if JUCE_WINDOWS
        return true;
       #else
        return juce::SystemStats::getEnvironmentVariable (portsExclusiveVariable, {}) == "1";
       #endif
    }

    ReleaseControl::ReleaseControl (MidiController& linkToRelease, juce::TextButton& releaseButton,
                                    const juce::String& portsLockName,
                                    std::function<void (const juce::String&)> showWaitingForPorts)
        : link (linkToRelease), button (releaseButton)
    {
        button.onClick = [this] { releaseOrConnectAgain(); };
        showState();

        // The link scans only once the ports are free: tovi-rivi-cli may be working on them. So
        // it does after a release, when it connects again.
        portsGate = std::make_unique<PortsGate> (portsLockName, [this] { portsOpened(); },
                                                 [this, showWaitingForPorts] (const juce::String& text)
                                                 {
                                                     showWaitingForPorts (text);
                                                     showState();
                                                 });
    }

    ReleaseControl::~ReleaseControl() = default;

    void ReleaseControl::stop()
    {
        portsGate = nullptr;        // the ports are closed: the command line may have them
    }

    void ReleaseControl::showState()
    {
        const auto released = link.isReleased();

        button.setButtonText (released ? infoTexts::connectAgainText() : infoTexts::releaseText());
        button.setTooltip (released ? appTexts::connectAgainTooltip() : appTexts::releaseTooltip());
        // A firmware upgrade runs to its end on the ports it has; connecting again waits for a
        // command's ports.
        const auto connecting = released && portsGate != nullptr && portsGate->isWaiting();
        button.setEnabled ((released || ! link.isUpgradeInProgress()) && ! releaseWaiting && ! connecting);
    }

    void ReleaseControl::connectAgain()
    {
        if (! link.isReleased())
            return;

        if (portsGate == nullptr || portsGate->isOpen())
            return link.connectAgain();

        portsGate->openAgain();     // runs portsOpened, at once or once the command has finished
        showState();
    }

    void ReleaseControl::portsOpened()
    {
        // The first time the link starts to scan; after a release (also one made while the
        // gate still waited at start) it connects again.
        if (! std::exchange (linkStarted, true))
            link.initialise();
        link.connectAgain();
    }

    void ReleaseControl::writeAcknowledged (int index)
    {
        if (releaseWaiting)
            releaseAcknowledged.push_back (index);
    }

    void ReleaseControl::connectionChanged()
    {
        showState();

        if (! keepingEdits || ! link.isConnectedNormal())
            return;

        // That reading has started: once it is over, a read supersedes an edit again. A
        // parameter it did not reach loses its keep as an unplugged keyboard's edits do.
        keepingEdits = false;
        link.callWhenIdle ([safeThis = juce::WeakReference<ReleaseControl> (this)]
        {
            if (safeThis != nullptr)
                safeThis->link.getDeviceState().dropKeptEdits();
        });
    }

    void ReleaseControl::releaseOrConnectAgain()
    {
        if (releaseWaiting)
            return;

        if (link.isReleased())
        {
            connectAgain();
            return;
        }

        // The edits not yet on the keyboard: the pages' delayed writes and the words being
        // edited whose writes are still under way.
        releaseEdits.clear();
        releaseAcknowledged.clear();
        for (int index = 0; index < params::numParams; ++index)
            if (link.getDeviceState().isModified (index))
                releaseEdits.push_back (index);

        const auto pending = DelayedWriter::anyPending (link) || ! link.isIdle();
        if (! pending)
        {
            releaseNow();
            return;
        }

        if (! link.isConnectedNormal())
        {
            askToReleaseAnyway();
            return;
        }

        releaseWaiting = true;
        showState();
        DelayedWriter::writeAllPendingNow (link);
        releaseWhenWritten();
    }

    void ReleaseControl::releaseWhenWritten()
    {
        link.callWhenIdle ([safeThis = juce::WeakReference<ReleaseControl> (this)]
        {
            auto* self = safeThis.get();
            if (self == nullptr)
                return;

            auto& l = self->link;

            // The delayed writes start once the link is idle: wait for them too.
            if (l.isConnectedNormal() && (DelayedWriter::anyPending (l) || ! l.isIdle()))
            {
                DelayedWriter::writeAllPendingNow (l);        // an edit made meanwhile goes too
                return self->releaseWhenWritten();
            }

            self->releaseWaiting = false;

            // A write the keyboard did not take gave its edit back to what the keyboard holds:
            // neither acknowledged nor edited any more. An edit no write was asked for stays.
            const auto& acknowledged = self->releaseAcknowledged;
            const auto allWritten = l.isConnectedNormal()
                && std::none_of (self->releaseEdits.begin(), self->releaseEdits.end(), [&] (int index)
                   {
                       return std::find (acknowledged.begin(), acknowledged.end(), index) == acknowledged.end()
                              && ! l.getDeviceState().isModified (index);
                   });

            if (allWritten)
                self->releaseNow();
            else
                self->askToReleaseAnyway();

            self->showState();
        });
    }

    void ReleaseControl::releaseNow()
    {
        // The ports close first: a write still out ends there and gives its edit back.
        link.release();

        // What is left edited waits for "Save" (an assignment, say): the user's, not the
        // keyboard's, so the reading that connecting again starts keeps it, still unsaved,
        // over whatever the keyboard holds by then.
        link.getDeviceState().keepEditsOverNextRead();
        keepingEdits = true;

        // The ports are closed: tovi-rivi-cli may have them now.
        if (portsGate != nullptr)
            portsGate->letGo();
    }

    void ReleaseControl::askToReleaseAnyway()
    {
        releaseWaiting = true;      // one question at a time
        showState();

        boxes::show ({ boxes::Icon::question, infoTexts::releaseText(), appTexts::releaseQuestion(), true },
                     [safeThis = juce::WeakReference<ReleaseControl> (this)] (bool ok)
        {
            auto* self = safeThis.get();
            if (self == nullptr)
                return;

            self->releaseWaiting = false;
            if (ok)
                self->releaseNow();
            self->showState();
        });
    }
}
