#!/usr/bin/env python3
"""End-to-end: a name of the user's own for the Tovi.

name_in_title: the connected Tovi's serial ends the window's title. "Name this Tovi..." opens
its box; the name typed there and Return name the Tovi, and the window's title ends with the
name at once, and tovi-rivi-cli's list names it alike. Started again, the editor names the
Tovi alike.
"""
import subprocess
import time

from harness import (WINDOW_TITLE, box, click, click_until_shown, fail, geometry, log_lines, read_replies, run, title, wait_read_all,
                     wait_ready, xdotool)

NAME_BUTTON = (402, 80, 136, 24)       # "Name this Tovi...", beside the versions
NAME_TITLE = "Name this Tovi"
NAME_FIELD = (16, 62, 388, 26)         # in that box
NAME = "Stage"


def wait_title(editor, ending):
    editor.wait_for(lambda: title(editor).endswith(ending), 10, "the title to end with \"%s\"" % ending)


def name_in_title(editor):
    wait_ready(editor)
    # Named by the last six digits of its serial, until it has a name.
    editor.wait_for(lambda: title(editor).startswith(WINDOW_TITLE + " - "), 10, "the Tovi in the title")
    if len(title(editor)) != len(WINDOW_TITLE) + 3 + 6:
        fail("the title is \"%s\"" % title(editor))

    click_until_shown(editor, NAME_BUTTON, NAME_TITLE)
    if box(editor, NAME_TITLE) is None:
        fail("\"Name this Tovi...\" opened no box")
    time.sleep(0.5)
    # A click into the field, which holds no name yet, as X gives the focus to no new window here.
    x, y, w, h = geometry(editor, box(editor, NAME_TITLE))
    fx, fy, fw, fh = NAME_FIELD
    click(editor, x + fx + fw // 2, y + fy + fh // 2)
    xdotool(editor, "type", "--delay", 40, NAME)
    editor.screenshot("name-box.png", box(editor, NAME_TITLE))
    xdotool(editor, "key", "Return")
    editor.wait_for(lambda: box(editor, NAME_TITLE) is None, 5, "the box to close")
    wait_title(editor, " - " + NAME)
    editor.screenshot("named.png")

    # tovi-rivi-cli names it alike: its list reads the editor's settings.
    listed = subprocess.run([editor.cli, "list", "--simulated", "1.6"], env={k: v for k, v in editor.env.items() if k != "TOVI_SIMULATOR_LOG"}, capture_output=True, text=True, timeout=60)
    if listed.returncode != 0 or not listed.stdout.startswith(NAME):
        fail("tovi-rivi-cli list gave %d:\n%s%s" % (listed.returncode, listed.stdout, listed.stderr))

    # Kept in the settings: the next start shows it.
    editor.stop()
    reads = len(read_replies(log_lines(editor.log)))
    editor.process = editor.launch_again()
    wait_read_all(editor, reads)
    editor.wait_for(lambda: editor.window() is not None, 10, "the window")
    wait_title(editor, " - " + NAME)


if __name__ == "__main__":
    run({"name_in_title": (name_in_title, 0)})
