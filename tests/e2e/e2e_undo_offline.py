#!/usr/bin/env python3
"""End-to-end: undo in the real window, and a setup file edited without the keyboard.

undo_in_window: on a simulated keyboard (firmware 1.6) one click on the first timing
slider writes a new note interval time; Ctrl+Z, typed into the window, writes the old value
back and Ctrl+Y the new one again.

undo_unplugged: with the keyboard unplugged, Ctrl+Z (typed three times) shows no box and
moves nothing; plugged in again, Ctrl+Z writes the old value back.

offline_then_send: the setup is saved through the chooser, the keyboard is unplugged, the
file is opened with "Open setup..." and its timing changed on the stand-in the editor makes
of it; the keyboard is plugged in again and the editor asks whether it takes the file's
setup: OK backs the keyboard's setup up and writes the file's, the changed timing with it.
"""
import os
import tempfile
import time

from harness import (INFO_TAB_CENTRE, LOAD_SETUP_BUTTON, LOAD_TITLE, PAGE_ORIGIN, READ_ALL_ABOVE_115, SAVE_SETUP_BUTTON,
                     SAVE_TITLE, SETUP_TITLE, TIMING_SLIDER, TIMINGS_TAB_CENTRE, VALUE_BOX_WIDTH, answer_ok, box,
                     choose_file, click, fail, log_lines, read_replies, run, timing_writes, title, wait_read_all,
                     wait_ready, window_origin, write_messages, xdotool)

CONTROL_FILE = os.path.join(tempfile.gettempdir(), "tovi-e2e-offline-%d.ctl" % os.getpid())


def click_timing(editor, fraction):
    """A click on the first timing slider's track, this far along it."""
    left, top = window_origin(editor)
    click(editor, left + TIMINGS_TAB_CENTRE[0], top + TIMINGS_TAB_CENTRE[1])
    time.sleep(0.3)
    x, y, w, h = TIMING_SLIDER
    click(editor, left + PAGE_ORIGIN[0] + x + int((w - VALUE_BOX_WIDTH) * fraction), top + PAGE_ORIGIN[1] + y + h // 2)


def keys(editor, combination):
    """Keys typed into the editor's window, as a user would after a click on its page."""
    window = editor.window()
    xdotool(editor, "windowfocus", "--sync", window)
    xdotool(editor, "key", "--window", window, combination)


def undo_in_window(editor):
    wait_ready(editor)
    click_timing(editor, 0.5)
    editor.wait_for(lambda: timing_writes(editor), 10, "the changed timing written")
    time.sleep(1.0)
    edited = timing_writes(editor)[-1]
    since = len(log_lines(editor.log))

    # The factory value the keyboard held before: what undo must write.
    before = 60
    keys(editor, "ctrl+z")
    editor.wait_for(lambda: timing_writes(editor, since), 10, "the undo's write")
    if timing_writes(editor, since) != [before]:
        fail("Ctrl+Z wrote %s, expected the old value %d" % (timing_writes(editor, since), before))

    time.sleep(1.0)
    since = len(log_lines(editor.log))
    keys(editor, "ctrl+y")
    editor.wait_for(lambda: timing_writes(editor, since), 10, "the redo's write")
    if timing_writes(editor, since) != [edited]:
        fail("Ctrl+Y wrote %s, expected %d again" % (timing_writes(editor, since), edited))
    print("one click wrote %d ms, Ctrl+Z wrote %d ms back, Ctrl+Y %d ms again" % (edited, before, edited))


def undo_unplugged(editor):
    wait_ready(editor)
    click_timing(editor, 0.5)
    editor.wait_for(lambda: timing_writes(editor), 10, "the changed timing written")
    time.sleep(1.0)
    edited = timing_writes(editor)[-1]

    control("unplug")
    time.sleep(2.5)
    since = len(log_lines(editor.log))
    for _ in range(3):
        keys(editor, "ctrl+z")
        time.sleep(0.3)
    time.sleep(1.0)
    editor.screenshot("undo_unplugged.png")
    if box(editor, "Tovi Param update error") is not None:
        fail("Ctrl+Z without the keyboard showed a box")
    if timing_writes(editor, since):
        fail("Ctrl+Z without the keyboard wrote %s" % timing_writes(editor, since))

    # The same keyboard again: Ctrl+Z takes the click back.
    reads = len(read_replies(log_lines(editor.log)))
    control("plug")
    wait_read_all(editor, reads)
    time.sleep(1.0)
    since = len(log_lines(editor.log))
    keys(editor, "ctrl+z")
    editor.wait_for(lambda: timing_writes(editor, since), 10, "the undo's write after the keyboard came back")
    before = 60
    if timing_writes(editor, since) != [before]:
        fail("Ctrl+Z wrote %s once the keyboard was back, expected the old value %d" % (timing_writes(editor, since), before))
    if box(editor, "Tovi Param update error") is not None:
        fail("a box after the undo")
    print("Ctrl+Z without the keyboard: no box, nothing written; plugged in again, Ctrl+Z wrote %d ms back over %d ms"
          % (before, edited))


def control(line):
    with open(CONTROL_FILE, "a") as f:
        f.write(line + "\n")


def offline_then_send(editor):
    wait_ready(editor)
    path = os.path.join(editor.work, "gig.syx")
    choose_file(editor, SAVE_SETUP_BUTTON, SAVE_TITLE, path)
    answer_ok(editor, SETUP_TITLE)
    if not os.path.isfile(path):
        fail("no setup file at " + path)

    # No keyboard: the file opens on its own.
    control("unplug")
    time.sleep(2.5)
    left, top = window_origin(editor)
    click(editor, left + INFO_TAB_CENTRE[0], top + INFO_TAB_CENTRE[1])
    time.sleep(0.3)
    reads = len([l for l in log_lines(editor.log) if l.startswith("> F0 00 20 63 0F 00 07 ")])
    choose_file(editor, LOAD_SETUP_BUTTON, LOAD_TITLE, os.path.basename(path))
    wait_read_all(editor, reads)
    time.sleep(0.5)
    if "gig.syx" not in (title(editor)):
        fail("the title does not name the file: %r" % title(editor))

    since = len(log_lines(editor.log))
    click_timing(editor, 0.8)
    editor.wait_for(lambda: timing_writes(editor, since), 10, "the timing written to the file's stand-in")
    time.sleep(1.0)
    edited = timing_writes(editor, since)[-1]
    if not title(editor).endswith(" *"):
        fail("the title does not mark the unsaved change: %r" % title(editor))
    editor.screenshot("offline_edited.png")

    # The keyboard comes back: asked, it takes the file's setup after a backup.
    since = len(log_lines(editor.log))
    control("plug")
    answer_ok(editor, SETUP_TITLE, two_buttons=True)     # OK, beside Cancel
    editor.wait_for(lambda: edited in timing_writes(editor, since), 30, "the file's setup written to the keyboard")
    time.sleep(1.0)
    sent = write_messages(log_lines(editor.log)[since:])
    if len(sent) != len(READ_ALL_ABOVE_115):
        fail("the keyboard received %d writes, expected the file's %d" % (len(sent), len(READ_ALL_ABOVE_115)))
    backups = [f for root, _, files in os.walk(editor.work) for f in files if f.endswith(".syx") and root != editor.work]
    if not backups:
        fail("the keyboard's setup was not backed up before the file's was written")
    print("edited the note interval time to %d ms without the keyboard; the keyboard that came took the file's %d "
          "parameters after a backup (%s)" % (edited, len(sent), backups[0]))


if __name__ == "__main__":
    open(CONTROL_FILE, "w").close()
    try:
        run({"undo_in_window": (undo_in_window, 0),
             "undo_unplugged": (undo_unplugged, 0, {"TOVI_SIMULATOR_CONTROL": CONTROL_FILE}),
             "offline_then_send": (offline_then_send, 0, {"TOVI_SIMULATOR_CONTROL": CONTROL_FILE})})
    finally:
        os.remove(CONTROL_FILE)
