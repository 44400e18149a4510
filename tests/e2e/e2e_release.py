#!/usr/bin/env python3
"""End-to-end: releasing the Tovi for other programs, and connecting again, in the real window.

release_and_connect_again: with ports taken as exclusive (TOVI_PORTS_EXCLUSIVE=1, as on
Windows), a click on the header's "Release the Tovi" closes the ports: the keyboard hears
nothing more, not even the scan's identity requests; the first page's "Connect again"
finds the keyboard at once and reads it as on start-up. Once more from the header's button,
which then reads "Connect again". Its steps are the harness's, as the Windows build under
Wine runs the same scenario (e2e_windows.py).

release_keeps_unsaved_edits: OCT+ is given "Note" on the "Assignments" tab and not saved;
the Tovi is released and connected again, which reads it whole. The edit is still there,
unsaved: "Save modified to Tovi" then writes OCT+'s record, with "Note" in it, and nothing else.
"""
import time

from harness import (IDENTITY_REQUEST, MESSAGE_SELECTOR, RELEASE_BUTTON, click, fail, log_lines, pick_from_menu,
                     read_replies, release_and_check, release_and_connect_again, run, save_and_read_the_write,
                     select_control, sent, wait_read_all, wait_ready, window_origin, writes)

# OCT+ on the assignments page's keyboard picture (a 32 x 14 selector), and its record.
OCTAVE_UP = (79 + 16, 264 + 7)
OCTAVE_UP_PARAM = 43 + 28
KIND_NOTE = 1


def click_header_release(editor):
    left, top = window_origin(editor)
    x, y, w, h = RELEASE_BUTTON
    click(editor, left + x + w // 2, top + y + h // 2)


def release_keeps_unsaved_edits(editor):
    wait_ready(editor)

    # OCT+ sends "Note" from now on, once saved: one step down from "None".
    left, top = select_control(editor, OCTAVE_UP)
    pick_from_menu(editor, left, top, MESSAGE_SELECTOR, 1)
    editor.screenshot("octave_up_edited.png")

    since = release_and_check(editor, "with_edit")
    if writes(log_lines(editor.log)):
        fail("the release wrote the unsaved edit: %s" % writes(log_lines(editor.log)))
    reads = len(read_replies(log_lines(editor.log)))
    click_header_release(editor)
    wait_read_all(editor, reads)
    if IDENTITY_REQUEST not in [l[2:] for l in sent(log_lines(editor.log)[since:])]:
        fail("connecting again sent no identity request")
    time.sleep(1.0)
    editor.screenshot("edit_kept.png")

    # The edit is still there to save.
    left, top = window_origin(editor)
    record = save_and_read_the_write(editor, left, top, OCTAVE_UP_PARAM, " (the edit was lost)")
    if record[2] & 0x0F != KIND_NOTE:
        fail("OCT+ was written as %s, without \"Note\"" % " ".join("%02X" % b for b in record))
    editor.screenshot("edit_saved_after_connecting_again.png")
    print("the unsaved OCT+ edit outlived the release and the read after connecting again; "
          "\"Save modified to Tovi\" then wrote it: %s" % " ".join("%02X" % b for b in record))


if __name__ == "__main__":
    exclusive = {"TOVI_PORTS_EXCLUSIVE": "1"}
    run({"release_and_connect_again": (release_and_connect_again, 0, exclusive),
         "release_keeps_unsaved_edits": (release_keeps_unsaved_edits, 0, exclusive)})
