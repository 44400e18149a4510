"""The editor's display: its top-level windows found by name, their geometry, and the mouse
and keys through xdotool. Every helper takes the editor whose display it works on."""
import os
import subprocess
import time

from .failure import fail


def env(editor):
    """The environment of a command run on the editor's display."""
    return dict(os.environ, DISPLAY=editor.display_name)


def xdotool(editor, *args):
    subprocess.run(["xdotool"] + [str(a) for a in args], env=env(editor), check=True)


def windows(editor, name_pattern):
    """Ids of the top-level windows on the editor's display whose names match, oldest first."""
    found = subprocess.run(["xdotool", "search", "--name", name_pattern], env=env(editor),
                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    return [int(line) for line in found.stdout.split() if line.strip().isdigit()]


def box(editor, title):
    """The newest top-level window with exactly this title (a message box, a file chooser),
    or None."""
    ids = windows(editor, "^" + title + "$")
    return ids[-1] if ids else None


def title(editor):
    """The editor window's title."""
    window = editor.window()
    if window is None:
        return ""
    found = subprocess.run(["xdotool", "getwindowname", str(window)], env=env(editor),
                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    return found.stdout.strip()


def geometry(editor, window):
    """Screen position and size (x, y, width, height) of a top-level window's client area
    (no window manager: no frame), or None when the window has gone."""
    found = subprocess.run(["xdotool", "getwindowgeometry", "--shell", str(window)],
                           env=env(editor),
                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    values = dict(line.split("=", 1) for line in found.stdout.split() if "=" in line)
    if not {"X", "Y", "WIDTH", "HEIGHT"} <= values.keys():
        return None
    return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])


def window_geometry(editor, window):
    """As geometry(), for a window that must be there."""
    found = geometry(editor, window)
    if found is None:
        fail("no geometry for window %s" % window)
    return found


def window_origin(editor):
    """Screen position of the editor window's client area."""
    window = editor.window()
    x, y = window_geometry(editor, window)[:2]
    dx, dy = editor.client_offset(window)
    return x + dx, y + dy


def pointer(editor):
    """Where the pointer is now, (x, y), or None."""
    found = subprocess.run(["xdotool", "getmouselocation", "--shell"], env=env(editor),
                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    place = dict(line.split("=", 1) for line in found.stdout.split() if "=" in line)
    try:
        return int(place["X"]), int(place["Y"])
    except (KeyError, ValueError):
        return None


def click(editor, x, y):
    # "mousemove --sync" waits for the pointer to move: to the place it is already at (a
    # click repeated), it would wait for its time-out first.
    if pointer(editor) != (x, y):
        xdotool(editor, "mousemove", "--sync", x, y)
    xdotool(editor, "click", 1)


def wait_until(condition, seconds):
    """Whether `condition` held within `seconds`, looked at every 0.2 s."""
    deadline = time.time() + seconds
    while time.time() < deadline:
        if condition():
            return True
        time.sleep(0.2)
    return condition()


def pixels(editor, x, y, w, h):
    """The screen's pixels in this rectangle, as bytes: to see when a part of a window was
    painted anew, without the time a screenshot takes."""
    from Xlib import X, display as xdisplay
    d = xdisplay.Display(editor.display_name)
    try:
        return d.screen().root.get_image(x, y, w, h, X.ZPixmap, 0xffffffff).data
    finally:
        d.close()
