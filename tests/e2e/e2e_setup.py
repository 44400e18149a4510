#!/usr/bin/env python3
"""End-to-end: save the keyboard's setup to a file, change a timing, load the file back.

Starts the editor on a simulated keyboard (firmware 1.6). On the information page it
clicks "Save setup...", types a path into JUCE's own file chooser (a window of its own:
no zenity or kdialog here) and checks the file holds the editor's write requests, one per
parameter in read-all order. It then moves the first timing slider, loads the file through
the chooser again (by its bare name: the chooser opens in the folder saved to) and
checks the keyboard receives exactly the file's messages, the timing with its saved value
among them, followed by a read-all.

setup_save_disk_full saves a setup, then lets no file of the editor grow past half of it
(a disk that has filled up meanwhile) and saves over the same file: the box must say the
setup was not saved, and the file saved before must be there byte for byte.

load_at_any_moment: "Load setup..." several times, at moments spread over the scan's
ticks (every other tick probes the boot loader's port while the keyboard stays connected
normally): every load writes the file to the keyboard, and none opens it on its own.
"""
import glob
import os
import resource
import shutil
import time

from harness import (FILENAME_FROM_BOTTOM, FILENAME_FROM_LEFT, HEADER, INFO_TAB_CENTRE, LOAD_SETUP_BUTTON, LOAD_TITLE,
                     PAGE_ORIGIN, READ_ALL_ABOVE_115, SAVE_SETUP_BUTTON, SAVE_TITLE, SETUP_TITLE, TIMING_PARAM,
                     TIMING_SLIDER, TIMINGS_TAB_CENTRE, VALUE_BOX_WIDTH, WRITE_PREFIX, answer_ok, box, choose_file, click,
                     editor_output, fail, log_lines, messages, open_chooser, read_replies, read_requests, run,
                     save_setup, title, wait_read_all, wait_ready, window_geometry, window_origin, write_index, write_messages,
                     write_value, xdotool)

OVERWRITE_TITLE = "File already exists"     # JUCE's chooser, before it replaces a file


def setup_save_change_load(editor):
    wait_ready(editor)
    path = os.path.join(editor.work, "my setup.syx")

    # 1. Save: a read-all, then the file of write requests.
    choose_file(editor, SAVE_SETUP_BUTTON, SAVE_TITLE, path)
    wait_read_all(editor, len(READ_ALL_ABOVE_115))
    answer_ok(editor, SETUP_TITLE)
    if read_requests(log_lines(editor.log)) != READ_ALL_ABOVE_115 * 2:
        fail("saving did not read every parameter in order: %s" % read_requests(log_lines(editor.log)))
    if not os.path.isfile(path):
        fail("no setup file at " + path)
    with open(path, "rb") as f:
        saved = messages(f.read())
    if any(not m.startswith(HEADER + " 09 ") for m in saved):
        fail("the setup file holds messages other than parameter writes")
    if [write_index(m) for m in saved] != READ_ALL_ABOVE_115:
        fail("the setup file's parameters are not in read-all order: %s" % [write_index(m) for m in saved])
    saved_timing = next(write_value(m) for m in saved if write_index(m) == TIMING_PARAM)
    if write_messages(log_lines(editor.log)):
        fail("saving the setup wrote to the keyboard")

    # 2. Change the timing: a click in the middle of its slider's track.
    left, top = window_origin(editor)
    click(editor, left + TIMINGS_TAB_CENTRE[0], top + TIMINGS_TAB_CENTRE[1])
    time.sleep(0.3)
    x, y, w, h = TIMING_SLIDER
    click(editor, left + PAGE_ORIGIN[0] + x + (w - VALUE_BOX_WIDTH) // 2, top + PAGE_ORIGIN[1] + y + h // 2)

    def changed():
        return [m for m in write_messages(log_lines(editor.log))
                if write_index(m) == TIMING_PARAM and write_value(m) != saved_timing]
    editor.wait_for(lambda: changed(), 10, "the changed timing written")
    time.sleep(1.0)   # any further write from the click would have gone out by now
    changed_to = write_value(changed()[-1])
    before_load = log_lines(editor.log)
    if any(write_index(m) != TIMING_PARAM for m in write_messages(before_load)):
        fail("changing one timing wrote other parameters: %s" % write_messages(before_load))

    # 3. Load the saved file: every parameter written as saved, then read back.
    click(editor, left + INFO_TAB_CENTRE[0], top + INFO_TAB_CENTRE[1])
    time.sleep(0.3)
    # The chooser opens in the folder saved to: the bare name finds the file there (in any
    # other folder the chooser would stay open, its Open button disabled).
    choose_file(editor, LOAD_SETUP_BUTTON, LOAD_TITLE, os.path.basename(path))
    reads_before = len(read_replies(before_load))
    wait_read_all(editor, reads_before)
    after = log_lines(editor.log)[len(before_load):]
    restored = write_messages(after)
    if restored != saved:
        fail("the writes after loading differ from the file's messages:\n got      %s\n expected %s" % (restored, saved))
    last_write = max(i for i, l in enumerate(after) if l.startswith(WRITE_PREFIX))
    if read_requests(after[last_write:]) != READ_ALL_ABOVE_115:
        fail("no read-all in order after the restoring writes: %s" % read_requests(after[last_write:]))
    if box(editor, SETUP_TITLE) is not None:
        fail("loading a good setup showed a \"%s\" box" % SETUP_TITLE)

    # The timings page shows the restored value again.
    click(editor, left + TIMINGS_TAB_CENTRE[0], top + TIMINGS_TAB_CENTRE[1])
    xdotool(editor, "mousemove", "--sync", left + 960, top + 660)    # no tooltip over the page
    time.sleep(0.8)
    shutil.copy(path, editor.artifacts)
    shot = editor.screenshot("setup_loaded_timings.png")
    if not os.path.exists(shot) or os.path.getsize(shot) < 10000:
        fail("no usable screenshot at " + shot)
    print("saved %d parameters, changed the timing from %d to %d ms, loaded the file: %d writes equal to it, "
          "then a read-all; screenshot at %s" % (len(saved), saved_timing, changed_to, len(restored), shot))


def setup_boxes(editor):
    """The texts of the "Tovi Setup" boxes shown so far, as the editor logs them."""
    prefix = 'Box "%s": ' % SETUP_TITLE
    return [l[len(prefix):] for l in editor_output(editor) if l.startswith(prefix)]


def save_over(editor, name):
    """Saves the setup over the file of this name in the folder the chooser opens at: the
    chooser asks before replacing it, and the answer is Overwrite (its left button)."""
    open_chooser(editor, SAVE_SETUP_BUTTON, SAVE_TITLE)
    for _ in range(3):
        window = box(editor, SAVE_TITLE)
        if window is None or box(editor, OVERWRITE_TITLE) is not None:
            break
        x, y, w, h = window_geometry(editor, window)
        click(editor, x + FILENAME_FROM_LEFT, y + h - FILENAME_FROM_BOTTOM)
        time.sleep(0.3)
        xdotool(editor, "key", "ctrl+a")
        xdotool(editor, "type", "--delay", 20, name)
        xdotool(editor, "key", "Return")
        deadline = time.time() + 3
        while time.time() < deadline and box(editor, OVERWRITE_TITLE) is None:
            time.sleep(0.1)
    answer_ok(editor, OVERWRITE_TITLE, 5, two_buttons=True)
    editor.wait_for(lambda: box(editor, SAVE_TITLE) is None, 5, "the chooser to close")


def setup_save_disk_full(editor):
    wait_ready(editor)
    path = os.path.join(editor.work, "my setup.syx")

    # 1. A setup saved while the disk has room.
    choose_file(editor, SAVE_SETUP_BUTTON, SAVE_TITLE, path)
    answer_ok(editor, SETUP_TITLE)
    with open(path, "rb") as f:
        good = f.read()
    if len(good) < 1000 or setup_boxes(editor) != ["The setup was saved to " + path]:
        fail("the first save did not work: %d bytes, boxes %s" % (len(good), setup_boxes(editor)))

    # 2. The disk fills up: from now on no file of the editor grows past half the setup.
    limit = len(good) // 2
    output_size = os.path.getsize(os.path.join(editor.work, "editor.out"))
    if output_size > limit - 400:
        fail("the editor's output (%d bytes) leaves no room under the limit of %d bytes for the box's line"
             % (output_size, limit))
    _, hard = resource.prlimit(editor.process.pid, resource.RLIMIT_FSIZE)
    resource.prlimit(editor.process.pid, resource.RLIMIT_FSIZE, (limit, hard))

    # 3. Saving over the same file fails, says so, and leaves it as it was.
    save_over(editor, os.path.basename(path))
    editor.wait_for(lambda: box(editor, SETUP_TITLE) is not None, 20, "the \"%s\" box" % SETUP_TITLE)
    time.sleep(0.5)
    shot = editor.screenshot("setup_not_saved.png", box(editor, SETUP_TITLE))
    texts = setup_boxes(editor)
    if len(texts) != 2 or not texts[1].startswith("The setup was not saved: " + path + " could not be written"):
        fail("the box after saving to a full disk does not say the setup was not saved: %s" % texts[1:])
    answer_ok(editor, SETUP_TITLE)
    if editor.process.poll() is not None:
        fail("the editor ended while the disk was full")
    with open(path, "rb") as f:
        if f.read() != good:
            fail("the setup saved before was changed by the failed save")
    left_over = glob.glob(os.path.join(editor.work, ".my setup.syx*"))
    if left_over:
        fail("the failed save left %s" % left_over)
    print("saved %d bytes; with no file allowed past %d bytes the box said \"%s\" and the file stayed as it was; "
          "screenshot at %s" % (len(good), limit, texts[1], shot))


def load_at_any_moment(editor):
    wait_ready(editor)
    path = os.path.join(editor.work, "gig.syx")
    saved = save_setup(editor, path)

    loads = 6
    for attempt in range(loads):
        # A third of a tick further each time, so that the loads fall on both kinds of tick.
        time.sleep((attempt * 0.33) % 1.0)
        since = len(log_lines(editor.log))
        reads_before = len(read_replies(log_lines(editor.log)))
        choose_file(editor, LOAD_SETUP_BUTTON, LOAD_TITLE, os.path.basename(path))

        deadline = time.time() + 20
        while len(write_messages(log_lines(editor.log)[since:])) < len(saved):
            if "gig.syx" in title(editor):
                editor.screenshot("load_opened_on_its_own.png")
                fail("load %d of %d opened the file on its own instead of writing it to the keyboard (title %r)"
                     % (attempt + 1, loads, title(editor)))
            if time.time() > deadline:
                fail("load %d of %d wrote %d of the file's %d messages to the keyboard"
                     % (attempt + 1, loads, len(write_messages(log_lines(editor.log)[since:])), len(saved)))
            time.sleep(0.1)
        wait_read_all(editor, reads_before)
        time.sleep(0.5)
        if write_messages(log_lines(editor.log)[since:]) != saved:
            fail("load %d of %d wrote other messages than the file's" % (attempt + 1, loads))
        if "gig.syx" in title(editor) or box(editor, SETUP_TITLE) is not None:
            fail("load %d of %d: the title names the file (%r) or a box is open" % (attempt + 1, loads, title(editor)))
    print("%d loads at moments spread over the scan's ticks each wrote the file's %d messages to the keyboard"
          % (loads, len(saved)))


if __name__ == "__main__":
    run({"setup_save_change_load": (setup_save_change_load, 0),
         "setup_save_disk_full": (setup_save_disk_full, 0),
         "load_at_any_moment": (load_at_any_moment, 0)})
