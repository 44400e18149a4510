#include "platform/Wine.h"

#include <juce_gui_basics/juce_gui_basics.h>

#if JUCE_WINDOWS
 #include <windows.h>
#endif

namespace tovi::platform
{
    bool isRunningUnderWine()
    {
       #if JUCE_WINDOWS
        // Looked up at run time: a real ntdll has no such export.
        if (auto* ntdll = GetModuleHandleW (L"ntdll.dll"))
            return GetProcAddress (ntdll, "wine_get_version") != nullptr;
       #endif
        return false;
    }

    struct WineRepaintPump::Timer final : private juce::Timer
    {
        Timer()                 { startTimerHz (60); }
        ~Timer() override       { stopTimer(); }

        void timerCallback() override
        {
            // A repaint can dispatch messages that close a window: getPeer is checked each time.
            for (int i = juce::ComponentPeer::getNumPeers(); --i >= 0;)
                if (auto* peer = juce::ComponentPeer::getPeer (i))
                    peer->performAnyPendingRepaintsNow();
        }
    };

    WineRepaintPump::WineRepaintPump()
    {
        if (isRunningUnderWine())
            timer = std::make_unique<Timer>();
    }

    WineRepaintPump::~WineRepaintPump() = default;

    bool WineRepaintPump::isActive() const noexcept
    {
        return timer != nullptr;
    }
}
