#!/usr/bin/env python3
"""End-to-end: a name of the user's own for the Tovi.

name_in_title: the connected Tovi's serial ends the window's title. "Name this Tovi..." opens
its box; the name typed there and Return name the Tovi, and the window's title ends with the
name at once. Started again, the editor names the Tovi alike.
"""
import time

from harness import (WINDOW_TITLE, box, click_until_shown, fail, log_lines, read_replies, run, title, wait_read_all,
                     wait_ready, xdotool)

NAME_BUTTON = (402, 80, 136, 24)       # "Name this Tovi...", beside the versions
NAME_TITLE = "Name this Tovi"
NAME = "Stage"


def wait_title(editor, ending):
    editor.wait_for(lambda: title(editor).endswith(ending), 10, "the title to end with \"%s\"" % ending)


def name_in_title(editor):
    wait_ready(editor)
    wait_title(editor, " - ")
    if not title(editor).startswith(WINDOW_TITLE):
        fail("the title is \"%s\"" % title(editor))

    click_until_shown(editor, NAME_BUTTON, NAME_TITLE)
    if box(editor, NAME_TITLE) is None:
        fail("\"Name this Tovi...\" opened no box")
    time.sleep(0.5)
    # The field has the focus and holds no name yet.
    xdotool(editor, "type", "--delay", 40, NAME)
    xdotool(editor, "key", "Return")
    editor.wait_for(lambda: box(editor, NAME_TITLE) is None, 5, "the box to close")
    wait_title(editor, " - " + NAME)
    editor.screenshot("named.png")

    # Kept in the settings: the next start shows it.
    editor.stop()
    reads = len(read_replies(log_lines(editor.log)))
    editor.process = editor.launch_again()
    wait_read_all(editor, reads)
    editor.wait_for(lambda: editor.window() is not None, 10, "the window")
    wait_title(editor, " - " + NAME)


if __name__ == "__main__":
    run({"name_in_title": (name_in_title, 0)})
