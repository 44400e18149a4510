#!/usr/bin/env python3
"""End-to-end: two Tovis plugged in at once.

header_choose_second: the editor takes the first and finds the second beside it; the
header's list then shows both. The second chosen there is read, and a timing edited then
goes to the second alone. A picture of the list open is taken for the README.
"""
import os
import subprocess
import time

from harness import (READ_ALL_ABOVE_115, TIMINGS_TAB_CENTRE, click, fail, log_lines, read_replies, run, wait_ready,
                     window_origin, writes, xdotool)
from harness.layout import KEYBOARD_CHOICE
from e2e_field import move_timing


class Second:
    """The second keyboard's log, beside the first's."""
    def __init__(self, editor):
        self.log = os.path.join(os.path.dirname(editor.log), "simulator-2.log")



def header_choose_second(editor, choice=KEYBOARD_CHOICE):
    wait_ready(editor)
    second = Second(editor)
    # The survey asks the second who it is; the list then shows in the header.
    editor.wait_for(lambda: os.path.exists(second.log) and log_lines(second.log), 15, "the second Tovi to be asked who it is")
    time.sleep(1.5)
    if read_replies(log_lines(second.log)):
        fail("the second was read before it was chosen")

    left, top = window_origin(editor)
    x, y, w, h = choice
    click(editor, left + x + w // 2, top + y + h // 2)
    time.sleep(0.8)
    # The window and the list below the header, from the whole screen.
    subprocess.run(["import", "-display", editor.display_name, "-window", "root", "-crop", "990x260+%d+%d" % (left, top),
                    os.path.join(editor.artifacts, "keyboard-choice.png")], check=False)
    # The first Down lights the Tovi edited, the second the other.
    for _ in range(2):
        xdotool(editor, "key", "Down")
        time.sleep(0.2)
    xdotool(editor, "key", "Return")

    editor.wait_for(lambda: len(read_replies(log_lines(second.log))) >= len(READ_ALL_ABOVE_115), 30,
                    "the second Tovi to be read")
    time.sleep(1.0)
    first_lines = len(log_lines(editor.log))
    click(editor, left + TIMINGS_TAB_CENTRE[0], top + TIMINGS_TAB_CENTRE[1])
    time.sleep(0.5)
    move_timing(editor, 0.4)
    editor.wait_for(lambda: writes(log_lines(second.log)), 10, "the timing's write to the second Tovi")
    time.sleep(1.0)
    if writes(log_lines(editor.log)[first_lines:]):
        fail("the first Tovi received a write after the second was chosen")
    editor.screenshot("second-chosen.png")


if __name__ == "__main__":
    run({"header_choose_second": (header_choose_second, 0, {"TOVI_SIMULATED_KEYBOARD": "1.6,1.6"})})
