#!/usr/bin/env python3
"""End-to-end: redraw a user velocity curve with one real swipe of the mouse.

Starts the editor on a simulated keyboard (firmware 1.6), opens the "Velocity Curves" tab,
picks "User curve 1", swipes across the graph with the button held, and checks that the
keyboard is asked to write parameter 0 with the curve the swipe draws (gaps filled) only
after the 1.25 s delay that follows the release.
"""
import os
import time

from harness import (PAGE_ORIGIN, VELOCITY_TAB_CENTRE, WRITE_ACK_PREFIX, WRITE_PREFIX, click, decode_group, fail,
                     log_lines, run, wait_ready, window_origin, xdotool)

# Client-area positions. The page lies at PAGE_ORIGIN and is 958 x 629; the drawing sits at
# (479 - 400, 306 - 266) on it and its graph cells start at (143, 9), 4 pixels each.
CURVE_SELECTOR_CENTRE = (PAGE_ORIGIN[0] + 374 + 105, PAGE_ORIGIN[1] + 12 + 12)
FIRST_POPUP_ITEM = (CURVE_SELECTOR_CENTRE[0], PAGE_ORIGIN[1] + 12 + 24 + 12)   # "User curve 1", 22 high
GRAPH_ORIGIN = (PAGE_ORIGIN[0] + 79 + 143, PAGE_ORIGIN[1] + 40 + 9)
CELL = 4
SEND_DELAY = 1.25

# The swipe: (column, row) cells it passes over; row 0 is output velocity 127.
SWIPE = [(0, 120), (6, 100), (14, 80), (25, 60), (40, 45), (58, 30), (80, 20), (100, 12), (127, 5)]

UNSET = 255


def fill_gaps(p):
    """The editor's gap filling, step for step."""
    i, left = 0, -1
    while i <= 127:
        j = next((k for k in range(i + 1, 128) if p[k] != UNSET), None)
        if j is None:
            for k in range(i, 128):
                p[k] = p[i]
            i += 1
        elif p[i] != UNSET:
            p[(i + j) // 2] = p[i] + int((p[j] - p[i]) / 2)
            left = i
            i += 1
        elif left < 0:
            for k in range(i, j):
                p[k] = p[j]
            left, i = j, j
        else:
            p[(left + j) // 2] = p[left] + int((p[j] - p[left]) / 2)
            left = i - 1
    return p


def expected_curve():
    points = [UNSET] * 128
    for column, row in SWIPE:
        points[column] = row
    curve = [127 - row for row in fill_gaps(points)]
    # An output of 0 for a real strike would be a note-off: the editor sends 1 instead.
    return [curve[0]] + [max(1, v) for v in curve[1:]]


def written_curves(lines, index):
    """The 128 points of every write of user curve `index` in the log, in order."""
    curves = []
    for line in lines:
        if line.startswith(WRITE_PREFIX + "%02X 20 " % index):
            data = [int(x, 16) for x in line[2:].split()]
            words = [decode_group(data[9 + 5 * k: 14 + 5 * k]) for k in range(32)]
            curves.append([(w >> (24 - 8 * b)) & 0xFF for w in words for b in range(4)])
    return curves


def velocity_swipe(editor):
    wait_ready(editor)

    left, top = window_origin(editor)
    click(editor, left + VELOCITY_TAB_CENTRE[0], top + VELOCITY_TAB_CENTRE[1])
    time.sleep(0.3)

    # "User curve 1" from the selector's list. With "Global velocity curves" on, the keys
    # 0 to 24 are given that curve: wait until those writes are acknowledged.
    click(editor, left + CURVE_SELECTOR_CENTRE[0], top + CURVE_SELECTOR_CENTRE[1])
    time.sleep(0.5)
    click(editor, left + FIRST_POPUP_ITEM[0], top + FIRST_POPUP_ITEM[1])

    def acknowledged_writes():
        return sum(1 for l in log_lines(editor.log) if l.startswith(WRITE_ACK_PREFIX))

    editor.wait_for(lambda: acknowledged_writes() >= 25, 15, "the 25 key curve writes after choosing \"User curve 1\"")
    keys = [int(l.split()[8], 16) for l in log_lines(editor.log) if l.startswith(WRITE_PREFIX)]
    if keys != list(range(43, 68)):
        fail("choosing \"User curve 1\" wrote %s instead of the keys' parameters 43..67" % keys)
    time.sleep(0.5)

    acknowledged_before = acknowledged_writes()

    # One swipe with the button held: press on the first cell, move through the others.
    def at(column, row):
        return left + GRAPH_ORIGIN[0] + CELL * column + 2, top + GRAPH_ORIGIN[1] + CELL * row + 2

    x, y = at(*SWIPE[0])
    xdotool(editor, "mousemove", "--sync", x, y)
    xdotool(editor, "mousedown", 1)
    time.sleep(0.05)
    xdotool(editor, "mousemove", "--sync", x + 1, y)       # the press cell itself
    for column, row in SWIPE[1:]:
        time.sleep(0.05)
        xdotool(editor, "mousemove", "--sync", *at(column, row))
    time.sleep(0.05)
    xdotool(editor, "mouseup", 1)
    released = time.time()

    time.sleep(0.5)
    if written_curves(log_lines(editor.log), 0):
        fail("user curve 1 was written within half a second of the release, not after the delay")

    editor.wait_for(lambda: written_curves(log_lines(editor.log), 0) and acknowledged_writes() > acknowledged_before,
                    10, "the acknowledged write of user curve 1")
    sent_after = time.time() - released
    lines = log_lines(editor.log)

    curves = written_curves(lines, 0)
    if len(curves) != 1:
        fail("user curve 1 was written %d times" % len(curves))
    if any(written_curves(lines, index) for index in (1, 2, 3)):
        fail("another user curve was written")
    if curves[0] != expected_curve():
        fail("the written curve is not the drawn one:\n got      %s\n expected %s" % (curves[0], expected_curve()))

    shot = editor.screenshot("velocity_swipe.png")
    if not os.path.exists(shot) or os.path.getsize(shot) < 10000:
        fail("no usable screenshot at " + shot)
    print("user curve 1 written once, %.1f s after the release (delay %.2f s), as drawn; screenshot at %s"
          % (sent_after, SEND_DELAY, shot))


if __name__ == "__main__":
    run({"velocity_swipe": (velocity_swipe, 0)})
