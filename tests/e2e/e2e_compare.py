#!/usr/bin/env python3
"""End-to-end: compare a saved setup with the keyboard and take a difference back.

compare_take_back: starts the editor on a simulated keyboard (firmware 1.6), saves the setup
through "Save setup...", moves the first timing slider (the keyboard takes the new value),
then clicks "Compare..." on the information page and double-clicks the saved file in JUCE's
own chooser. The compare view lists the timing's difference (the editor writes what it shows
to standard error, a line each, as it does every box); "Take all from A" writes the saved
value back, and the keyboard holds it again: its last write of the timing is the saved value,
it acknowledged it, and the view then says the setups are the same.

compare_keys_stay_in_view: the same difference made from the keyboard (Ctrl+Shift+Tab to the
timings page, Right), then the compare view opened over the pages. Ctrl+Shift+Tab and Right
typed into the window then reach no page under the view: nothing is written. The keys stay
with the view: Shift+Tab goes round to its last control, "Take all from A", and Space writes
the saved value back.
"""
import os
import time

from harness import (INFO_TAB_CENTRE, PAGE_ORIGIN, TIMING_PARAM, TIMING_SLIDER, TIMINGS_TAB_CENTRE, VALUE_BOX_WIDTH, box,
                     click, editor_output, fail, keys, log_lines, open_chooser, run, save_setup, timing_writes,
                     wait_ready, window_geometry, window_origin, write_index, write_messages, write_value, xdotool)

COMPARE_BUTTON = (769, 117, 136, 24)        # "Compare..." beside "Load setup..."
COMPARE_TITLE = "Choose one setup to compare with the Tovi, or two to compare with each other"
ARROW = "\u2192"
# The chooser takes one file or several, so its file name box is read-only: the file is
# double-clicked in its list, whose first row's name sits this far into the chooser.
FIRST_FILE_IN_LIST = (60, 87)

# The compare view covers the pages below the tabs (from x 10, y 40 of the window, to 10
# pixels from its right and bottom edges); "Take all from A" is its bottom-left button,
# 128 x 24, 12 pixels in from its edges.
VIEW_LEFT, VIEW_TOP, VIEW_MARGIN = 10, 40, 12
TAKE_ALL_WIDTH, TAKE_ALL_HEIGHT = 128, 24


def compare_lines(editor):
    return [l[len("Compare: "):] for l in editor_output(editor) if l.startswith("Compare: ")]


def open_compare(editor, path, saved_timing, changed_to):
    """Clicks "Compare..." on the information page, double-clicks the file `path` in the
    chooser and waits for the view to list the timing's one difference; returns its line."""
    left, top = window_origin(editor)
    click(editor, left + INFO_TAB_CENTRE[0], top + INFO_TAB_CENTRE[1])
    time.sleep(0.3)
    open_chooser(editor, COMPARE_BUTTON, COMPARE_TITLE)
    for _ in range(3):
        window = box(editor, COMPARE_TITLE)
        if window is None:
            break
        cx, cy, _, _ = window_geometry(editor, window)
        xdotool(editor, "mousemove", "--sync", cx + FIRST_FILE_IN_LIST[0], cy + FIRST_FILE_IN_LIST[1])
        xdotool(editor, "click", "--repeat", 2, "--delay", 80, 1)
        deadline = time.time() + 3
        while time.time() < deadline and box(editor, COMPARE_TITLE) is not None:
            time.sleep(0.1)
    if box(editor, COMPARE_TITLE) is not None:
        fail("the \"%s\" chooser stayed open after a double click on %s" % (COMPARE_TITLE, os.path.basename(path)))
    expected = "Note interval time: %d ms %s %d ms" % (saved_timing, ARROW, changed_to)
    editor.wait_for(lambda: expected in compare_lines(editor), 10, "the difference line " + expected)
    shown = compare_lines(editor)
    if shown[-2:] != ["Timings", expected]:
        fail("the compare view shows more than the one difference:\n%s" % "\n".join(shown))
    return expected


def compare_take_back(editor):
    wait_ready(editor)
    path = os.path.join(editor.work, "before.syx")

    # 1. The setup saved to a file.
    saved = save_setup(editor, path)
    saved_timing = next(write_value(m) for m in saved if write_index(m) == TIMING_PARAM)

    # 2. A timing changed on its page.
    left, top = window_origin(editor)
    click(editor, left + TIMINGS_TAB_CENTRE[0], top + TIMINGS_TAB_CENTRE[1])
    time.sleep(0.3)
    x, y, w, h = TIMING_SLIDER
    click(editor, left + PAGE_ORIGIN[0] + x + (w - VALUE_BOX_WIDTH) // 2, top + PAGE_ORIGIN[1] + y + h // 2)

    editor.wait_for(lambda: any(v != saved_timing for v in timing_writes(editor)), 10, "the changed timing written")
    time.sleep(1.0)
    changed_to = timing_writes(editor)[-1]

    # 3. "Compare..." with the saved file: the view names the difference.
    expected = open_compare(editor, path, saved_timing, changed_to)
    xdotool(editor, "mousemove", "--sync", left + 5, top + 5)       # no tooltip over the view
    time.sleep(0.8)
    shot = editor.screenshot("compare_view.png")
    if not os.path.exists(shot) or os.path.getsize(shot) < 10000:
        fail("no usable screenshot at " + shot)

    # 4. Taken back: the keyboard gets the saved value, and holds it.
    writes_before = len(timing_writes(editor))
    _, _, width, height = window_geometry(editor, editor.window())
    view_bottom = height - 10
    click(editor, left + VIEW_LEFT + VIEW_MARGIN + TAKE_ALL_WIDTH // 2,
          top + view_bottom - VIEW_MARGIN - TAKE_ALL_HEIGHT // 2)
    editor.wait_for(lambda: len(timing_writes(editor)) > writes_before, 10, "the saved timing written back")
    editor.wait_for(lambda: "The setups are the same." in compare_lines(editor)[-1:], 10,
                    "the view saying the setups are the same")
    lines = log_lines(editor.log)
    if timing_writes(editor)[writes_before:] != [saved_timing]:
        fail("taking the difference wrote %s, expected [%d]" % (timing_writes(editor)[writes_before:], saved_timing))
    last_write = max(i for i, l in enumerate(lines) if l.startswith("> ") and " 09 " in l[:30])
    if not any(l.startswith("< ") for l in lines[last_write + 1:]):
        fail("the keyboard did not acknowledge the write")
    other = [m for m in write_messages(lines)[-len(timing_writes(editor)[writes_before:]):] if write_index(m) != TIMING_PARAM]
    if other:
        fail("taking one difference wrote other parameters: %s" % other)
    print("saved the setup with %d ms, changed it to %d ms, compared: \"%s\", took it back: the keyboard holds %d ms; "
          "screenshot at %s" % (saved_timing, changed_to, expected.strip(), saved_timing, shot))


def compare_keys_stay_in_view(editor):
    wait_ready(editor)
    path = os.path.join(editor.work, "before.syx")
    saved = save_setup(editor, path)
    saved_timing = next(write_value(m) for m in saved if write_index(m) == TIMING_PARAM)

    # The timing changed from the keyboard: its page's first control is "Note interval time".
    xdotool(editor, "windowfocus", "--sync", editor.window())
    time.sleep(0.3)
    keys(editor, "ctrl+shift+Tab", "Right")
    editor.wait_for(lambda: any(v != saved_timing for v in timing_writes(editor)), 10, "the changed timing written")
    time.sleep(1.0)
    changed_to = timing_writes(editor)[-1]

    # The view opened over the pages with the mouse, as "Compare..." takes the focus.
    open_compare(editor, path, saved_timing, changed_to)
    writes_before = len(write_messages(log_lines(editor.log)))

    # Page switching and an arrow key reach no page under the view: a slider's write would
    # follow its last move within half a second.
    xdotool(editor, "windowfocus", "--sync", editor.window())
    keys(editor, "ctrl+shift+Tab", "Right")
    time.sleep(1.5)
    shot = editor.screenshot("compare_after_keys.png")
    written = write_messages(log_lines(editor.log))[writes_before:]
    if written:
        fail("Ctrl+Shift+Tab and Right with the compare view open wrote parameters %s"
             % [write_index(m) for m in written])

    # The keys are still the view's. Whether its first control has the focus by now or the
    # window itself does (no window manager gives it back to a control when the chooser
    # goes), Shift+Tab goes round to the view's last control.
    keys(editor, "shift+Tab", "space")
    editor.wait_for(lambda: len(timing_writes(editor)) > 0 and timing_writes(editor)[-1] == saved_timing
                    and len(write_messages(log_lines(editor.log))) > writes_before, 10,
                    "the saved timing written back from the keyboard")
    editor.wait_for(lambda: "The setups are the same." in compare_lines(editor)[-1:], 10,
                    "the view saying the setups are the same")
    written = write_messages(log_lines(editor.log))[writes_before:]
    if [(write_index(m), write_value(m)) for m in written] != [(TIMING_PARAM, saved_timing)]:
        fail("\"Take all from A\" from the keyboard wrote %s, expected [(%d, %d)]"
             % ([(write_index(m), write_value(m)) for m in written], TIMING_PARAM, saved_timing))
    print("with the compare view open Ctrl+Shift+Tab and Right wrote nothing; Tab and Space took the timing "
          "back (%d ms); screenshot at %s" % (saved_timing, shot))


if __name__ == "__main__":
    run({"compare_take_back": (compare_take_back, 0),
         "compare_keys_stay_in_view": (compare_keys_stay_in_view, 0)})
