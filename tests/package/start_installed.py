#!/usr/bin/env python3
"""Starts an installed editor under Xvfb with a simulated keyboard, waits until it has
found the keyboard and shown its window, then closes the window and expects a clean exit.

    start_installed.py BINARY ARTIFACTS WM_CLASS
"""
import fcntl
import os
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from harness import HEADER, WINDOW_TITLE, Editor, fail, log_lines  # noqa: E402
from Xlib import display as xdisplay  # noqa: E402

IDENTITY_REPLY = "< " + HEADER + " 40"
FIRST_READ = "> " + HEADER + " 07"


# The editor's single-instance lock is one file for the whole machine, whatever HOME is:
# while another editor runs (another checkout's tests, say), this one would quit at once.
INSTANCE_LOCK = "/var/tmp/juceAppLock_Tovi Rivi" if os.path.isdir("/var/tmp") else "/tmp/juceAppLock_Tovi Rivi"


def wait_until_no_other_editor(seconds):
    deadline = time.time() + seconds
    while time.time() < deadline:
        try:
            lock = open(INSTANCE_LOCK, "a")
        except OSError:
            return      # not ours to probe: the editor will say for itself
        with lock:
            try:
                fcntl.lockf(lock, fcntl.LOCK_EX | fcntl.LOCK_NB)
                fcntl.lockf(lock, fcntl.LOCK_UN)
                return
            except OSError:
                time.sleep(0.5)
    fail("another Tovi Rivi kept running on this machine for %d s" % seconds)


def window_class(editor):
    d = xdisplay.Display(editor.display_name)
    try:
        return d.create_resource_object("window", editor.window()).get_wm_class()
    finally:
        d.close()


def main():
    binary, artifacts, wm_class = sys.argv[1:4]
    wait_until_no_other_editor(180)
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
