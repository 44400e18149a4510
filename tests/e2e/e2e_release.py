#!/usr/bin/env python3
"""End-to-end: releasing the Tovi for other programs, and connecting again, in the real window.

release_and_connect_again: with ports taken as exclusive (TOVI_PORTS_EXCLUSIVE=1, as on
Windows), a click on the header's "Release the Tovi" closes the ports: the keyboard hears
nothing more, not even the scan's identity requests; the first page's "Connect again"
finds the keyboard at once and reads it as on start-up. Once more from the header's button,
which then reads "Connect again".
"""
import time

from e2e import (IDENTITY_REQUEST, PAGE_ORIGIN, click, fail, log_lines, read_replies, run, wait_read_all, wait_ready,
                 window_origin)

# The header from the tabs' end (the fifth tab ends at 557 with these fonts): undo, redo,
# then the release action, 6 apart; undo and redo 56 wide, the action 104.
RELEASE_BUTTON = (557 + 6 + 62 + 62, 13, 104, 22)
# "Connect again" on the first page, where "Try again" shows while another program holds the ports.
CONNECT_AGAIN_BUTTON = (430, 308, 120, 24)


def sent(lines):
    return [l for l in lines if l.startswith("> ")]


def release_and_check(editor, how):
    left, top = window_origin(editor)
    x, y, w, h = RELEASE_BUTTON
    click(editor, left + x + w // 2, top + y + h // 2)
    time.sleep(0.5)
    since = len(log_lines(editor.log))
    time.sleep(3.0)     # three ticks of the scan, had it gone on
    editor.screenshot("released_%s.png" % how)
    if sent(log_lines(editor.log)[since:]):
        fail("released, the editor still sent %s" % sent(log_lines(editor.log)[since:])[:3])
    return since


def release_and_connect_again(editor):
    wait_ready(editor)

    # The page's button connects again.
    release_and_check(editor, "page")
    reads = len(read_replies(log_lines(editor.log)))
    left, top = window_origin(editor)
    x, y, w, h = CONNECT_AGAIN_BUTTON
    click(editor, left + PAGE_ORIGIN[0] + x + w // 2, top + PAGE_ORIGIN[1] + y + h // 2)
    wait_read_all(editor, reads)

    # The header's button, which reads "Connect again" while released, does too.
    time.sleep(1.0)
    since = release_and_check(editor, "header")
    reads = len(read_replies(log_lines(editor.log)))
    left, top = window_origin(editor)
    x, y, w, h = RELEASE_BUTTON
    click(editor, left + x + w // 2, top + y + h // 2)
    wait_read_all(editor, reads)
    if IDENTITY_REQUEST not in [l[2:] for l in sent(log_lines(editor.log)[since:])]:
        fail("connecting again sent no identity request")
    editor.screenshot("connected_again.png")
    print("released twice: nothing sent while released; connected again from the page and from the header, "
          "each time the keyboard was identified and read")


if __name__ == "__main__":
    run({"release_and_connect_again": (release_and_connect_again, 0, {"TOVI_PORTS_EXCLUSIVE": "1"})})
