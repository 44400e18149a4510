#!/usr/bin/env python3
"""End-to-end: the "Size" setting on the information page draws the whole window larger.

size_200: the window opens at 100 % (980 x 680); the sensitivity page is photographed; "Size"
is set to 200 % with the keyboard on its list; the window's client area becomes 1960 x 1360
at once, and the same page, photographed again, is the first picture at twice the size (its
layout unmoved: the 200 % picture scaled down matches the 100 % one). The two pictures are
the README's (docs/size-100.png, docs/size-200.png).
"""
import os
import subprocess
import time

from harness import (INFO_TAB_CENTRE, PAGE_ORIGIN, SENSITIVITY_TAB_CENTRE, click, fail, run, wait_ready, wait_until,
                     window_geometry)

SIZE_SELECTOR_CENTRE = (PAGE_ORIGIN[0] + 61 + 48, PAGE_ORIGIN[1] + 566 + 12)


def client_size(editor):
    return window_geometry(editor, editor.window())[2:]


def at(editor, point, scale):
    x, y = window_geometry(editor, editor.window())[:2]
    return x + point[0] * scale, y + point[1] * scale


def size_200(editor):
    wait_ready(editor)
    if client_size(editor) != (980, 680):
        fail("the window opened at %s, not 980 x 680" % (client_size(editor),))

    # A tab click a loaded machine missed is clicked again (a second click on the shown tab
    # changes nothing).
    for _ in range(2):
        click(editor, *at(editor, SENSITIVITY_TAB_CENTRE, 1))
        time.sleep(0.5)
    small = editor.screenshot("size-100.png")

    click(editor, *at(editor, INFO_TAB_CENTRE, 1))
    time.sleep(0.3)
    # The list opens right below the selector, 22 pixels an item: "200 %" is the fifth. A
    # list that opened late on a loaded machine missed the click: open it and choose again.
    for _ in range(3):
        click(editor, *at(editor, SIZE_SELECTOR_CENTRE, 1))
        time.sleep(0.5)
        x, y = at(editor, SIZE_SELECTOR_CENTRE, 1)
        click(editor, x, y + 12 + 4 * 22 + 11)
        if wait_until(lambda: client_size(editor) == (1960, 1360), 4):
            break
    try:
        editor.wait_for(lambda: client_size(editor) == (1960, 1360), 10, "the window at 200 %")
    except SystemExit:
        editor.screenshot("size-not-changed.png")
        print("client size:", client_size(editor))
        raise

    # On a loaded machine the click may be missed or the page not yet painted at its new
    # size when the picture is taken: it is taken again, a little later each time.
    for attempt in range(3):
        click(editor, *at(editor, SENSITIVITY_TAB_CENTRE, 2))
        time.sleep(0.8 * (attempt + 1))
        large = editor.screenshot("size-200.png")

        reduced = large.replace(".png", "-reduced.png")
        subprocess.run(["convert", large, "-resize", "980x680!", reduced], check=True)
        result = subprocess.run(["compare", "-metric", "RMSE", small, reduced, "null:"],
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        try:
            difference = float(result.stderr.split("(")[1].split(")")[0])
        except (IndexError, ValueError):
            fail("could not compare the screenshots: %r" % result.stderr)
        if difference <= 0.08:
            break
    print("200 %% picture scaled down against the 100 %% one: RMSE %.4f" % difference)
    if difference > 0.08:
        fail("the page at 200 %% is not the page at 100 %% made larger (RMSE %.4f)" % difference)


SETTINGS_AT_200 = """<?xml version="1.0" encoding="UTF-8"?>

<PROPERTIES>
  <VALUE name="windowSize" val="200"/>
</PROPERTIES>
"""


def size_fits_screen(editor):
    """On a 1280 x 1024 screen, a remembered 200 % (1960 x 1360) would put the title bar and
    the Size selector off the screen: the editor opens at 125 %, the largest that fits."""
    wait_ready(editor)
    editor.stop()
    os.makedirs(os.path.join(editor.work, ".ToviDuvu"), exist_ok=True)
    with open(os.path.join(editor.work, ".ToviDuvu", "ToviDuvu."), "w") as settings:
        settings.write(SETTINGS_AT_200)

    editor.process = editor.launch_again()
    editor.wait_for(lambda: editor.window() is not None, 10, "the window of the second start")
    try:
        editor.wait_for(lambda: client_size(editor) == (1225, 850), 10, "the window at 125 %")
    except SystemExit:
        editor.screenshot("size-not-fitted.png")
        print("client size:", client_size(editor), "settings:", open(os.path.join(editor.work, ".ToviDuvu", "ToviDuvu.")).read())
        raise
    x, y, width, height = window_geometry(editor, editor.window())
    if x < 0 or y < 0 or x + width > 1280 or y + height > 1024:
        editor.screenshot("size-off-screen.png")
        fail("the window at %d,%d %dx%d is not on the 1280 x 1024 screen" % (x, y, width, height))
    print("remembered 200 %%: the window opens at 125 %%, %dx%d at %d,%d" % (width, height, x, y))


SCENARIOS = {
    "size_200": (size_200, 0),
    "size_fits_screen": (size_fits_screen, 0),
}

if __name__ == "__main__":
    run(SCENARIOS, screens={"size_200": "2400x1600x24"})     # room for the window at 200 %
