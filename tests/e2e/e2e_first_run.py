#!/usr/bin/env python3
"""End-to-end: the first run of a new user who has not plugged the keyboard in.

no_keyboard_hint: a simulated keyboard that stays unplugged. The information page says
"Tovi not connected" from the start; five seconds later its status area shows the connect
hint with its "Show MIDI ports" link. Nothing is sent, no box opens.

midi_unavailable: the system's own MIDI ports. Where the ALSA sequencer cannot be opened
(as on these build machines) the editor says so once in its output and on the page,
however many scan ticks pass, and alsa-lib's own error lines never reach the terminal.
"""
import os
import subprocess
import time

from harness import PAGE_ORIGIN, click, editor_output, fail, log_lines, run, window_origin

HINT_DELAY = 5.0
# The connect hint's area on the information page: its two lines and the link below, then
# the port list the link shows.
HINT_AREA = (184, 256, 640, 72)
PORTS_LINK = (326, 306, 150, 20)
PORT_LIST_AREA = (124, 330, 760, 88)
UNAVAILABLE = "MIDI is not available on this computer: "


def crop(path, area):
    x, y, w, h = area
    return "%s[%dx%d+%d+%d]" % (path, w, h, PAGE_ORIGIN[0] + x, PAGE_ORIGIN[1] + y)


def differing_pixels(first, second, area=HINT_AREA):
    """How many pixels of an area of the page differ between two screenshots of the window."""
    result = subprocess.run(["compare", "-metric", "AE", crop(first, area), crop(second, area), "null:"],
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    try:
        return int(float(result.stderr.split()[0]))
    except (IndexError, ValueError):
        fail("could not compare the screenshots: %r" % result.stderr)


def no_keyboard_hint(editor):
    started = time.time()
    editor.wait_for(lambda: editor.window() is not None, 10, "the window")
    time.sleep(0.5)
    if time.time() - started > HINT_DELAY - 1.0:
        fail("the window took too long to appear to see the page before the hint")
    before = editor.screenshot("no_keyboard_before_hint.png")

    time.sleep(max(0.0, started + HINT_DELAY + 2.0 - time.time()))
    shot = editor.screenshot("no_keyboard_hint.png")
    if not os.path.exists(shot) or os.path.getsize(shot) < 10000:
        fail("no usable screenshot at " + shot)
    changed = differing_pixels(before, shot)
    if changed < 500:
        fail("the status area did not change after %.0f s without a keyboard (%d pixels)" % (HINT_DELAY, changed))

    left, top = window_origin(editor)
    x, y, w, h = PORTS_LINK
    click(editor, left + PAGE_ORIGIN[0] + x + w // 2, top + PAGE_ORIGIN[1] + y + h // 2)
    time.sleep(0.5)
    ports = editor.screenshot("no_keyboard_ports.png")
    listed = differing_pixels(shot, ports, PORT_LIST_AREA)
    if listed < 200:
        fail("clicking \"Show MIDI ports\" listed nothing (%d pixels)" % listed)

    if log_lines(editor.log):
        fail("the editor sent something with no keyboard plugged in: %r" % log_lines(editor.log)[:3])
    print("connect hint drawn (%d pixels changed), ports listed (%d); screenshots at %s" % (changed, listed, shot))


def midi_unavailable(editor):
    editor.wait_for(lambda: editor.window() is not None, 10, "the window")
    time.sleep(4.5)   # four scan ticks or more
    shot = editor.screenshot("midi_unavailable.png")
    if not os.path.exists(shot) or os.path.getsize(shot) < 10000:
        fail("no usable screenshot at " + shot)

    lines = editor_output(editor)
    alsa = [l for l in lines if "ALSA lib" in l]
    told = [l for l in lines if l.startswith(UNAVAILABLE)]
    if alsa:
        fail("alsa-lib's errors reached the terminal %d times, first %r" % (len(alsa), alsa[0]))
    sequencer = os.access("/dev/snd/seq", os.R_OK | os.W_OK)
    if len(told) != (0 if sequencer else 1):
        fail("MIDI unavailability told %d times:\n%s" % (len(told), "\n".join(lines[:10])))
    print("%s; screenshot at %s" % (told[0] if told else "the sequencer opens here", shot))


SCENARIOS = {
    "no_keyboard_hint": (no_keyboard_hint, 0, {"TOVI_SIMULATED_KEYBOARD_UNPLUGGED": "1"}),
    # An empty variable: the system's MIDI ports, as a user runs the editor.
    "midi_unavailable": (midi_unavailable, 0, {"TOVI_SIMULATED_KEYBOARD": ""}),
}

if __name__ == "__main__":
    run(SCENARIOS)
