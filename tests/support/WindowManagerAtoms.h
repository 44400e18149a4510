#pragma once

#include <X11/Xlib.h>

namespace tovi::test
{
    // JUCE looks these window-manager atoms up without creating them and fails on a bare
    // Xvfb where no window manager has made them. Interned here, on a connection that stays
    // open so the server never resets, before any window is created.
    inline void prepareWindowManagerAtoms()
    {
        static Display* display = XOpenDisplay (nullptr);
        if (display == nullptr)
            return;

        for (auto* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "WM_CHANGE_STATE", "WM_STATE",
                            "_NET_WM_PING", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN", "_NET_WM_STATE_FULLSCREEN",
                            "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_COMBO",
                            "_NET_WM_ALLOWED_ACTIONS", "_NET_FRAME_EXTENTS", "_NET_WORKAREA", "_MOTIF_WM_HINTS",
                            "_WIN_HINTS", "KWM_WIN_DECORATION", "_KDE_NET_WM_WINDOW_TYPE_OVERRIDE" })
            XInternAtom (display, name, False);

        XSync (display, False);
    }
}
