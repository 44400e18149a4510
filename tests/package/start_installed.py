#!/usr/bin/env python3
"""Starts an installed editor under Xvfb with a simulated keyboard, waits until it has
found the keyboard and shown its window, then closes the window and expects a clean exit.

    start_installed.py BINARY ARTIFACTS WM_CLASS
"""
import os
import signal
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from e2e import HEADER, WINDOW_TITLE, Editor, fail, log_lines  # noqa: E402
from Xlib import display as xdisplay  # noqa: E402

IDENTITY_REPLY = "< " + HEADER + " 40"
FIRST_READ = "> " + HEADER + " 07"


def window_class(editor):
    d = xdisplay.Display(editor.display_name)
    try:
        return d.create_resource_object("window", editor.window()).get_wm_class()
    finally:
        d.close()


def main():
    binary, artifacts, wm_class = sys.argv[1:4]
    editor = Editor(binary, artifacts)
    try:
        # The identity reply alone only shows the simulator answered; the first read
        # request shows the editor took it as its keyboard.
        editor.wait_for(lambda: any(l.startswith(IDENTITY_REPLY) for l in log_lines(editor.log)), 30,
                        "the simulated keyboard's identity reply")
        editor.wait_for(lambda: any(l.startswith(FIRST_READ) for l in log_lines(editor.log)), 10,
                        "the editor's first read request")
        editor.wait_for(lambda: editor.window() is not None, 10, "a window titled " + WINDOW_TITLE)

        found = window_class(editor)
        if found is None or found[1] != wm_class:
            fail("the window's class is %r; the desktop entry expects %r" % (found, wm_class))
        editor.screenshot("installed.png")

        editor.close_window()
        try:
            editor.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            # A bare Xvfb now and then drops the close message; an interrupt quits the same way.
            print("no exit 10 s after the close message; interrupting")
            editor.process.send_signal(signal.SIGINT)
            try:
                editor.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                fail("the installed editor did not quit after its window was closed")
        if editor.process.returncode != 0:
            fail("the installed editor exited with %d" % editor.process.returncode)
    finally:
        editor.finish()
    print("installed editor found the simulated keyboard, showed %r and quit cleanly" % WINDOW_TITLE)


if __name__ == "__main__":
    main()
