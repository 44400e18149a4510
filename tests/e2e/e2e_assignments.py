#!/usr/bin/env python3
"""End-to-end: edit one key's assignment on the "Assignments" tab and save it.

Starts the editor on a simulated keyboard (firmware 1.6), opens the "Assignments" tab,
clicks the middle C (key 12) on the keyboard picture, picks "Control Change" as its
message and controller 64 as its number with the selectors' own menus, and clicks
"Save modified to Tovi". The keyboard must be asked to write parameter 55 (key 12) once,
with the record 40 01 02 7F 04, and nothing else; no edit may be written before the save.
"""
import os

from harness import (MESSAGE_SELECTOR, fail, log_lines, pick_from_menu, run, save_and_read_the_write, select_control,
                     wait_ready, writes)

# Page positions: middle C (a white key, 40 x 96) on the keyboard picture, and the "Number"
# selector beside "Message".
KEY_12 = (491 + 20, 421 + 48)
NUMBER_SELECTOR = (477 + 75, 157 + 12)

KEY_12_PARAM = 43 + 12
EXPECTED_RECORD = [0x40, 0x01, 0x02, 0x7F, 0x04]       # CC 64, "Single", min 1, channel 1, max 127, linear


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
