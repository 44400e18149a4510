#!/usr/bin/env python3
"""End-to-end: a timing, a gain and an assignment edited with the keyboard alone.

Starts the editor on a simulated keyboard (firmware 1.6) and, with no mouse click at all,
only keys typed into its window:
  - Ctrl+Shift+Tab to the "Timings" page, whose first control, "Note interval time" (60 ms),
    then has the focus; Right three times: parameter 34 is written once, with 63; the slider
    keeps the focus through the write, so Left writes 62;
  - Ctrl+Shift+Tab to "Sensitivity"; Tab three times to the keyboard picture, Space selects
    its lowest key, Tab twice to the gain slider, Right five times: key C's gain (parameter
    4) is written once, for 105 %;
  - Ctrl+Shift+Tab to "Assignments"; Tab eight times to the keyboard picture, Right twelve
    times to middle C, Space selects it; Shift+Tab five times to "Message", Down to
    "Control Change", Tab to "Number", Down four times to controller 64; Tab seven times
    to "Save modified to Tovi" and Space: parameter 55 is written once, with the record
    40 01 02 7F 04.
Nothing else is written.
"""
import os
import time

from harness import WRITE_ACK_PREFIX, count, fail, keys, log_lines, record_of, run, wait_ready, writes, xdotool

NOTE_INTERVAL_PARAM = 34
KEY_C_GAIN_PARAM = 4
KEY_12_PARAM = 43 + 12
EXPECTED_RECORD = [0x40, 0x01, 0x02, 0x7F, 0x04]       # CC 64, "Single", min 1, channel 1, max 127, linear


def written(editor):
    """(index, words) of every write request so far, in order."""
    return writes(log_lines(editor.log))


def acknowledged(editor):
    return count(log_lines(editor.log), WRITE_ACK_PREFIX)


def wait_writes(editor, number, what):
    editor.wait_for(lambda: acknowledged(editor) >= number, 10, what)
    time.sleep(0.7)     # a further write would come within the quiet period


def keyboard_only_edits(editor):
    wait_ready(editor)
    xdotool(editor, "windowfocus", "--sync", editor.window())
    time.sleep(0.3)

    # The timing.
    keys(editor, "ctrl+shift+Tab", "Right", "Right", "Right")
    wait_writes(editor, 1, "the timing written after three Right keys")
    if written(editor) != [(NOTE_INTERVAL_PARAM, [63])]:
        fail("the timing writes are %s, expected [(34, [63])]" % written(editor))
    editor.screenshot("keyboard_timing.png")

    # The page was off while the keyboard took the write; the slider keeps the focus.
    keys(editor, "Left")
    wait_writes(editor, 2, "the timing written again after one Left key")
    if written(editor) != [(NOTE_INTERVAL_PARAM, [63]), (NOTE_INTERVAL_PARAM, [62])]:
        fail("the timing writes are %s, expected 63 then 62: the slider lost the focus" % written(editor))

    # The gain: 100 % is the factory gain 1023; 105 % is 102300 // 105.
    keys(editor, "ctrl+shift+Tab", "Tab", "Tab", "Tab", "space")
    time.sleep(0.3)
    keys(editor, "Tab", "Tab", *(["Right"] * 5))
    wait_writes(editor, 3, "the gain written after five Right keys")
    if written(editor)[2:] != [(KEY_C_GAIN_PARAM, [102300 // 105])]:
        fail("the gain writes are %s, expected [(4, [%d])]" % (written(editor)[2:], 102300 // 105))
    editor.screenshot("keyboard_gain.png")

    # The assignment.
    keys(editor, "ctrl+shift+Tab", *(["Tab"] * 8), *(["Right"] * 12), "space")
    time.sleep(0.3)
    keys(editor, *(["shift+Tab"] * 5), "Down", "Tab", *(["Down"] * 4))
    if written(editor)[3:]:
        fail("an assignment edit was written before \"Save modified to Tovi\": %s" % written(editor)[3:])
    editor.screenshot("keyboard_assignment_edited.png")
    keys(editor, *(["Tab"] * 7), "space")
    wait_writes(editor, 4, "the assignment written after \"Save modified to Tovi\"")

    found = written(editor)[3:]
    if [index for index, _ in found] != [KEY_12_PARAM]:
        fail("saving wrote parameters %s instead of %d alone" % ([index for index, _ in found], KEY_12_PARAM))
    record = record_of(found[0][1])
    if record != EXPECTED_RECORD:
        fail("key 12's record is %s, expected %s" % (" ".join("%02X" % b for b in record),
                                                     " ".join("%02X" % b for b in EXPECTED_RECORD)))

    shot = editor.screenshot("keyboard_saved.png")
    if not os.path.exists(shot) or os.path.getsize(shot) < 10000:
        fail("no usable screenshot at " + shot)
    print("timing 63 ms, gain %d and key 12's record %s written with the keyboard alone; screenshots at %s"
          % (102300 // 105, " ".join("%02X" % b for b in record), os.path.dirname(shot)))


if __name__ == "__main__":
    run({"keyboard_only_edits": (keyboard_only_edits, 0)})
