#!/usr/bin/env python3
"""End-to-end: set the gain of two keys with real clicks on the keyboard picture.

Starts the editor on a simulated keyboard (firmware 1.6), opens the "Sensitivity" tab,
clicks the two lowest white keys (C and D) inside their rectangles on the picture, drags
the gain slider's thumb to the middle of its track with the button held, and checks that
the keyboard is asked to write the gains of exactly those two keys (parameters 4 and 6),
once each, with the gain of the percentage the slider shows, half a second after the drag.
"""
import os
import statistics
import tempfile
import time

from harness import (PAGE_ORIGIN, SENSITIVITY_TAB_CENTRE, WRITE_ACK_PREFIX, WRITE_PREFIX, click, decode_group, fail,
                     log_lines, run, wait_ready, window_origin, xdotool)

# Page coordinates. The page is 958 x 629 inside the tabs, so the gain row sits at
# round(629 * 0.9142) - 12 = 563.
KEY_C = (130, 421, 40, 96)
KEY_D = (183, 421, 40, 96)
GAIN_ROW_Y = 563
GAIN_SLIDER = (459, GAIN_ROW_Y, 453, 24)
VALUE_BOX_WIDTH = 80
THUMB_RADIUS = 9            # JUCE keeps the thumb's radius free at both ends of the track
SEND_DELAY = 0.5


def track():
    """First x of the slider's track and its length, on the page."""
    x, _, w, _ = GAIN_SLIDER
    return x + THUMB_RADIUS, w - VALUE_BOX_WIDTH - 2 * THUMB_RADIUS


def percent_at(page_x):
    """The value a linear slider from 100 to 300 in steps of 1 takes with the mouse here."""
    start, length = track()
    proportion = min(1.0, max(0.0, (page_x - start) / length))
    return int(100 + 200 * proportion + 0.5)


def gain_writes(lines):
    """(parameter, value) of every gain write (parameters 4 to 31) in the log, in order."""
    writes = []
    for line in lines:
        if line.startswith(WRITE_PREFIX):
            data = [int(x, 16) for x in line[2:].split()]
            index = data[7]
            if 4 <= index <= 31:
                writes.append((index, decode_group(data[9:14])))
    return writes


def away(editor, left, top):
    """Rests the mouse on an empty spot, so that no tooltip covers the page in a screenshot."""
    xdotool(editor, "mousemove", "--sync", left + 960, top + 660)
    time.sleep(0.8)


def centre(rect):
    x, y, w, h = rect
    return x + w // 2, y + h // 2


def sensitivity_gain(editor):
    wait_ready(editor)

    left, top = window_origin(editor)

    def on_page(x, y):
        return left + PAGE_ORIGIN[0] + x, top + PAGE_ORIGIN[1] + y

    click(editor, left + SENSITIVITY_TAB_CENTRE[0], top + SENSITIVITY_TAB_CENTRE[1])
    time.sleep(0.3)
    away(editor, left, top)
    editor.screenshot("sensitivity_no_key.png")     # "No key selected" in place of the slider
    for key in (KEY_C, KEY_D):
        click(editor, *on_page(*centre(key)))
        time.sleep(0.2)

    # Both keys hold the factory gain 1023, so the slider shows 100 with its thumb at the
    # start of the track. Drag it with the button held to the middle of the track.
    start, length = track()
    thumb_y = GAIN_ROW_Y + 12
    target_x = start + length // 2 + 1
    expected_percent = percent_at(target_x)
    expected_gain = 102300 // expected_percent

    writes_before = len(gain_writes(log_lines(editor.log)))
    if writes_before:
        fail("selecting keys wrote gains to the keyboard")

    xdotool(editor, "mousemove", "--sync", *on_page(start, thumb_y))
    xdotool(editor, "mousedown", 1)
    for x in range(start, target_x + 1, 20):
        time.sleep(0.03)
        xdotool(editor, "mousemove", "--sync", *on_page(x, thumb_y))
    xdotool(editor, "mousemove", "--sync", *on_page(target_x, thumb_y))
    time.sleep(0.05)
    xdotool(editor, "mouseup", 1)
    released = time.time()

    def acknowledged_writes():
        return sum(1 for l in log_lines(editor.log) if l.startswith(WRITE_ACK_PREFIX))

    editor.wait_for(lambda: acknowledged_writes() >= 2, 10, "the two acknowledged gain writes")
    sent_after = time.time() - released
    time.sleep(SEND_DELAY * 2)   # any further write would have gone out by now

    writes = gain_writes(log_lines(editor.log))
    expected = [(4, expected_gain), (6, expected_gain)]
    if writes != expected:
        fail("the gain writes are %s, expected %s (slider at %d%%)" % (writes, expected, expected_percent))
    if any(l.startswith(WRITE_PREFIX) and not 4 <= int(l.split()[8], 16) <= 31 for l in log_lines(editor.log)):
        fail("setting a gain wrote another parameter")

    away(editor, left, top)
    shot = editor.screenshot("sensitivity_gain.png")
    if not os.path.exists(shot) or os.path.getsize(shot) < 10000:
        fail("no usable screenshot at " + shot)
    print("keys C and D written once each with gain %d (%d%%), %.1f s after the release; screenshot at %s"
          % (expected_gain, expected_percent, sent_after, shot))


# The calibration assistant: "Calibrate gains..." in the buttons row (x 685, 160 wide, at
# round(629 * 0.9855) - 24 = 596), and the panel's buttons, 720 x 440 centred on the page
# with a margin of 20: the step's action button left of "Cancel", both 150 x 30.
CALIBRATE_BUTTON = (685 + 80, 596 + 12)
PANEL_ACTION_BUTTON = (509 + 75, 484 + 15)
PANEL_CANCEL_BUTTON = (669 + 75, 484 + 15)
STRENGTH = 0.5
CONTROL_FILE = os.path.join(tempfile.gettempdir(), "tovi-e2e-calibrate-%d.ctl" % os.getpid())


def press_velocity(line):
    """The velocity a sensor's press carries, from a logged channel message, or None."""
    data = [int(x, 16) for x in line[2:].split()]
    if len(data) != 3:
        return None
    kind = data[0] & 0xF0
    if kind == 0x90 and data[2] > 0:
        return data[2]
    if kind == 0xB0 and data[2] > 0:
        return data[2]
    if kind == 0xE0:
        bend = data[1] | (data[2] << 7)
        if bend != 8192:
            return round(abs(bend - 8192) * 127 / (8191 if bend > 8192 else 8192))
    return None


def play_every_sensor(editor):
    """Plays the 28 sensors once each, in order; the velocity of every press, sensor by sensor."""
    seen = len(log_lines(editor.log))
    with open(CONTROL_FILE, "a") as control:
        control.write("".join("play %d %.2f\n" % (sensor, STRENGTH) for sensor in range(28)))

    def presses():
        return [v for v in (press_velocity(l) for l in log_lines(editor.log)[seen:] if l.startswith("< ")) if v is not None]

    editor.wait_for(lambda: len(presses()) >= 28, 10, "the presses of the 28 sensors")
    return presses()[:28]


def spread(velocities):
    return max(velocities) - min(velocities), statistics.pstdev(velocities)


def calibrate_gains(editor):
    wait_ready(editor)
    left, top = window_origin(editor)

    def click_on_page(point):
        click(editor, left + PAGE_ORIGIN[0] + point[0], top + PAGE_ORIGIN[1] + point[1])
        time.sleep(0.3)

    with open(CONTROL_FILE, "a") as control:
        control.write("sensitivity spread 0.6 1.0\n")
    time.sleep(0.5)

    click(editor, left + SENSITIVITY_TAB_CENTRE[0], top + SENSITIVITY_TAB_CENTRE[1])
    time.sleep(0.3)
    before = spread(play_every_sensor(editor))

    click_on_page(CALIBRATE_BUTTON)
    click_on_page(PANEL_ACTION_BUTTON)          # Start
    # Keys played before the panel has taken the click count for nothing: on a loaded
    # machine the click can take longer than the pause after it.
    time.sleep(1.0)
    for _ in range(3):
        play_every_sensor(editor)
    click_on_page(PANEL_ACTION_BUTTON)          # Propose gains
    away(editor, left, top)
    editor.screenshot("calibration_proposal.png")

    writes_before = len(gain_writes(log_lines(editor.log)))
    if writes_before:
        fail("the assistant wrote gains before Accept")
    click_on_page(PANEL_ACTION_BUTTON)          # Accept: backup (a read-all), then the gains

    def acknowledged():
        lines = log_lines(editor.log)
        writes = len(gain_writes(lines))
        return writes > 0 and writes == sum(1 for l in lines if l.startswith(WRITE_ACK_PREFIX))

    editor.wait_for(acknowledged, 20, "the gain writes and their acknowledges")
    time.sleep(1.0)
    if not acknowledged():
        fail("more writes followed the gains")
    backups = [f for root, _, files in os.walk(editor.work) for f in files if f.endswith(".syx")]
    if len(backups) != 1:
        fail("expected one backup of the setup before the gains, found %s" % backups)

    # The check round, then the result.
    for _ in range(3):
        play_every_sensor(editor)
    click_on_page(PANEL_ACTION_BUTTON)          # Show the result
    away(editor, left, top)
    editor.screenshot("calibration_result.png")
    click_on_page(PANEL_CANCEL_BUTTON)          # Close

    after = spread(play_every_sensor(editor))
    print("velocity spread across 28 sensors at strength %.1f: before %d (sd %.1f), after one round %d (sd %.1f); %d gains written"
          % (STRENGTH, before[0], before[1], after[0], after[1], len(gain_writes(log_lines(editor.log)))))
    if after[0] > 4:
        fail("the spread after one round is %d, more than 4" % after[0])


if __name__ == "__main__":
    open(CONTROL_FILE, "w").close()
    try:
        run({"sensitivity_gain": (sensitivity_gain, 0),
             "calibrate_gains": (calibrate_gains, 0, {"TOVI_SIMULATOR_CONTROL": CONTROL_FILE})})
    finally:
        os.remove(CONTROL_FILE)
