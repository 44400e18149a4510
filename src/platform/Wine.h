#pragma once

#include <memory>

namespace tovi::platform
{
    // True when the Windows build runs under Wine (its ntdll exports wine_get_version);
    // always false on real Windows and in the Linux and macOS builds.
    bool isRunningUnderWine();

    // Under Wine, JUCE's windows repaint only from a vertical-blank thread that Wine never
    // wakes (its WaitForVBlank returns at once without waiting), so after the first paint a
    // window would show nothing new. While an instance exists and Wine is detected, this
    // flushes every window's pending repaints sixty times a second on the message thread.
    // Elsewhere it does nothing.
    class WineRepaintPump final
    {
    public:
        WineRepaintPump();
        ~WineRepaintPump();

        bool isActive() const noexcept;

    private:
        struct Timer;
        std::unique_ptr<Timer> timer;

        WineRepaintPump (const WineRepaintPump&) = delete;
        WineRepaintPump& operator= (const WineRepaintPump&) = delete;
    };
}
