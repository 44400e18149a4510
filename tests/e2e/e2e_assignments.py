#!/usr/bin/env python3
"""End-to-end: edit one key's assignment on the "Assignments" tab and save it.

Starts the editor on a simulated keyboard (firmware 1.6), opens the "Assignments" tab,
clicks the middle C (key 12) on the keyboard picture, picks "Control Change" as its
message and controller 64 as its number with the selectors' own menus, and clicks
"Save modified to Tovi". The keyboard must be asked to write parameter 55 (key 12) once,
with the record 40 01 02 7F 04, and nothing else; no edit may be written before the save.
"""
import os
import time

from e2e import (HEADER, PAGE_ORIGIN, click, decode_group, fail, log_lines, run, wait_ready, window_origin,
                 xdotool)

# Client-area positions; the page lies at PAGE_ORIGIN and is 958 x 629 inside the tab.
ASSIGNMENTS_TAB_CENTRE = (10 + 215 + 64, 10 + 15)      # third tab, 129 wide with its icon and these fonts
KEY_12 = (491 + 20, 421 + 48)                           # white key, 40 x 96
MESSAGE_SELECTOR = (301 + 75, 157 + 12)
NUMBER_SELECTOR = (477 + 75, 157 + 12)
PAGE_HEIGHT = 629
SAVE_BUTTON = (485 + 84, round(0.9409 * PAGE_HEIGHT) - 24 + 12)

WRITE_PREFIX = "> " + HEADER + " 09 "
WRITE_ACK_PREFIX = "< " + HEADER + " 4A "
KEY_12_PARAM = 43 + 12
EXPECTED_RECORD = [0x40, 0x01, 0x02, 0x7F, 0x04]       # CC 64, "Single", min 1, channel 1, max 127, linear


def writes(lines):
    """(index, words) of every write request in the log, in order."""
    found = []
    for line in lines:
        if line.startswith(WRITE_PREFIX):
            data = [int(x, 16) for x in line[2:].split()]
            index, count = data[7], data[8]
            found.append((index, [decode_group(data[9 + 5 * k: 14 + 5 * k]) for k in range(count)]))
    return found


def record_of(words):
    w0, w1 = words
    return [w0 & 0xFF, (w0 >> 8) & 0xFF, (w0 >> 16) & 0xFF, (w0 >> 24) & 0xFF, w1 & 0xFF]


def pick_from_menu(editor, left, top, selector, steps):
    """Opens a selector's menu and moves the highlight from the current item, as with the
    arrow keys, then takes the highlighted item."""
    click(editor, left + PAGE_ORIGIN[0] + selector[0], top + PAGE_ORIGIN[1] + selector[1])
    time.sleep(0.6)
    for _ in range(steps):
        xdotool(editor, "key", "Down")
        time.sleep(0.1)
    xdotool(editor, "key", "Return")
    time.sleep(0.4)


def select_control(editor, control):
    """Shows the assignments page and selects a control on its keyboard picture (a point in
    page coordinates); the window's origin, for the clicks that follow."""
    left, top = window_origin(editor)
    click(editor, left + ASSIGNMENTS_TAB_CENTRE[0], top + ASSIGNMENTS_TAB_CENTRE[1])
    time.sleep(0.3)
    click(editor, left + PAGE_ORIGIN[0] + control[0], top + PAGE_ORIGIN[1] + control[1])
    time.sleep(0.3)
    return left, top


def save_and_read_the_write(editor, left, top, param, lost=""):
    """Clicks "Save modified to Tovi" and waits for its acknowledged write, which must be of
    `param` alone; the record written. `lost` says what a missing write would mean."""
    acknowledged_before = sum(1 for l in log_lines(editor.log) if l.startswith(WRITE_ACK_PREFIX))
    click(editor, left + PAGE_ORIGIN[0] + SAVE_BUTTON[0], top + PAGE_ORIGIN[1] + SAVE_BUTTON[1])
    editor.wait_for(lambda: sum(1 for l in log_lines(editor.log) if l.startswith(WRITE_ACK_PREFIX)) > acknowledged_before,
                    10, "the acknowledged write after clicking \"Save modified to Tovi\"" + lost)
    time.sleep(0.5)

    found = writes(log_lines(editor.log))
    if [index for index, _ in found] != [param]:
        fail("saving wrote parameters %s instead of %d alone" % ([index for index, _ in found], param))
    return record_of(found[0][1])


def assignment_edit_and_save(editor):
    wait_ready(editor)

    left, top = select_control(editor, KEY_12)

    # Key 12 sends note 60: one step down from "Note" is "Control Change", four from
    # controller 60 is controller 64.
    pick_from_menu(editor, left, top, MESSAGE_SELECTOR, 1)
    pick_from_menu(editor, left, top, NUMBER_SELECTOR, 4)
    editor.screenshot("assignment_edited.png")

    if writes(log_lines(editor.log)):
        fail("an assignment edit was written before \"Save modified to Tovi\": %s" % writes(log_lines(editor.log)))

    record = save_and_read_the_write(editor, left, top, KEY_12_PARAM)
    if record != EXPECTED_RECORD:
        fail("key 12's record is %s, expected %s" % (" ".join("%02X" % b for b in record),
                                                     " ".join("%02X" % b for b in EXPECTED_RECORD)))

    shot = editor.screenshot("assignment_saved.png")
    if not os.path.exists(shot) or os.path.getsize(shot) < 10000:
        fail("no usable screenshot at " + shot)
    print("key 12 written once with %s; screenshot at %s" % (" ".join("%02X" % b for b in record), shot))


if __name__ == "__main__":
    run({"assignment_edit_and_save": (assignment_edit_and_save, 0)})
