#!/usr/bin/env python3
"""End-to-end: the read of every parameter at start, and what may interrupt it.

read_all_at_start: the identity request first, then the 73 reads in the order of a firmware
newer than 1.15, and a screenshot of the window; read_all_comma_locale: the same for a user
whose locale writes a decimal comma; close_while_reading: the window closed in the middle
of the reads, and the editor quits cleanly; second_launch: a second editor started beside
the first quits at once, and the first does not talk to the keyboard again;
timings_read_all: "Read all from Tovi" on the timings page reads the six timings in order.
"""
import os
import signal
import subprocess
import time

from harness import (HEADER, IDENTITY_REQUEST, PAGE_ORIGIN, READ_ALL_ABOVE_115, TIMINGS_TAB_CENTRE, WINDOW_TITLE, click,
                     fail, log_lines, read_replies, read_requests, run, wait_ready, window_origin, windows)


def read_all_at_start(editor):
    expected = READ_ALL_ABOVE_115
    editor.wait_for(lambda: len(read_replies(log_lines(editor.log))) >= len(expected), 30, "the read-all replies")
    editor.wait_for(lambda: editor.window() is not None, 10, "the window")

    lines = log_lines(editor.log)
    if not lines or lines[0] != "> " + IDENTITY_REQUEST:
        fail("the first message is not the identity request: %r" % (lines[:1],))
    if not any(l.startswith("< " + HEADER + " 40") for l in lines):
        fail("the keyboard never sent its identity")

    reads = read_requests(lines)
    if reads != expected:
        fail("read requests out of order:\n got      %s\n expected %s" % (reads, expected))

    time.sleep(1.0)   # let the last page refresh reach the screen before the picture
    shot = editor.screenshot("read_all_at_start.png")
    if not os.path.exists(shot) or os.path.getsize(shot) < 10000:
        fail("no usable screenshot at " + shot)
    print("73 reads in order; screenshot at " + shot)


def read_all_comma_locale(editor):
    """The same read-all for a user whose locale writes 1,6 for 1.6."""
    available = subprocess.run(["locale", "-a"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True).stdout
    if not any(name.lower().replace("-", "") in ("de_de.utf8",) for name in available.split()):
        fail("the de_DE.UTF-8 locale is not installed (scripts/setup.sh generates it)")
    read_all_at_start(editor)


def close_while_reading(editor):
    editor.wait_for(lambda: len(read_replies(log_lines(editor.log))) >= 3, 30, "the first read replies")
    # Closing asks JUCE to quit; so does an interrupt, which JUCE checks on every turn of
    # its loop. Both go the same way out (shutdown, window, main content, link). On a bare
    # Xvfb under load the window manager's close message is now and then never handled,
    # so the interrupt makes sure the quit really starts while replies are arriving.
    editor.close_window()
    editor.process.send_signal(signal.SIGINT)
    closed_after = len(read_replies(log_lines(editor.log)))
    try:
        editor.process.wait(timeout=15)
    except subprocess.TimeoutExpired:
        fail("the editor did not quit after its window was closed during a read-all")
    if editor.process.returncode != 0:
        fail("the editor exited with %d" % editor.process.returncode)
    if closed_after >= len(READ_ALL_ABOVE_115):
        fail("the read-all had already finished when the window was closed")
    print("closed cleanly during the read-all, after %d read replies" % closed_after)


def second_launch(editor):
    editor.wait_for(lambda: len(read_replies(log_lines(editor.log))) >= len(READ_ALL_ABOVE_115), 30, "the read-all")
    editor.wait_for(lambda: editor.window() is not None, 10, "the window")
    messages = len(log_lines(editor.log))

    second = editor.launch_again()
    try:
        second.wait(timeout=15)
    except subprocess.TimeoutExpired:
        second.kill()
        fail("a second editor kept running beside the first")
    if second.returncode != 0:
        fail("the second launch exited with %d" % second.returncode)

    time.sleep(2.5)   # two scan periods: a reacting editor would probe or read again
    found = windows(editor, "^" + WINDOW_TITLE)
    if len(found) != 1:
        fail("expected one editor window, found %d" % len(found))
    if editor.process.poll() is not None:
        fail("the first editor quit when the second was launched")
    if len(log_lines(editor.log)) != messages:
        fail("the running editor talked to the keyboard again after the second launch")
    print("the second launch quit at once; one window, no new traffic")


# "Read all from Tovi" on the timings page, and the order it reads the timings in.
READ_ALL_BUTTON = (616, 392, 136, 24)
TIMINGS_READ_ORDER = [34, 39, 35, 36, 37, 38]


def timings_read_all(editor):
    start_reads = len(READ_ALL_ABOVE_115)
    wait_ready(editor)

    left, top = window_origin(editor)
    click(editor, left + TIMINGS_TAB_CENTRE[0], top + TIMINGS_TAB_CENTRE[1])
    time.sleep(0.3)
    x, y, w, h = READ_ALL_BUTTON
    click(editor, left + PAGE_ORIGIN[0] + x + w // 2, top + PAGE_ORIGIN[1] + y + h // 2)

    editor.wait_for(lambda: len(read_replies(log_lines(editor.log))) >= start_reads + len(TIMINGS_READ_ORDER), 10,
                    "the six timing reads after clicking the Timings tab and \"Read all from Tovi\"")
    lines = log_lines(editor.log)
    reads = read_requests(lines)
    if reads[:start_reads] != READ_ALL_ABOVE_115:
        fail("the read-all at start is out of order: %s" % reads[:start_reads])
    if reads[start_reads:] != TIMINGS_READ_ORDER:
        fail("timing reads out of order:\n got      %s\n expected %s" % (reads[start_reads:], TIMINGS_READ_ORDER))
    if any(l.startswith("> " + HEADER + " 09 ") for l in lines):
        fail("reading the timings wrote to the keyboard")

    time.sleep(0.5)
    shot = editor.screenshot("timings_read_all.png")
    if not os.path.exists(shot) or os.path.getsize(shot) < 10000:
        fail("no usable screenshot at " + shot)
    print("timings read in order %s; screenshot at %s" % (reads[start_reads:], shot))


SCENARIOS = {
    "read_all_at_start": (read_all_at_start, 0),
    # A decimal comma must change nothing the editor sends.
    "read_all_comma_locale": (read_all_comma_locale, 0, {"LANG": "de_DE.UTF-8", "LC_ALL": "", "LANGUAGE": "de"}),
    # Replies come 20 ms late, so the window closes in the middle of the list.
    "close_while_reading": (close_while_reading, 20),
    "second_launch": (second_launch, 0),
    "timings_read_all": (timings_read_all, 0),
}

if __name__ == "__main__":
    run(SCENARIOS)
