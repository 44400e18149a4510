#!/usr/bin/env python3
"""End-to-end runs of the real editor under Xvfb with a simulated keyboard.

Each scenario starts the binary on a display of its own, with TOVI_SIMULATED_KEYBOARD and
TOVI_SIMULATOR_LOG set, reads what the simulated keyboard received from the log, and
takes a screenshot of the window into the artifacts folder.
"""
import argparse
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from Xlib import X, display as xdisplay, protocol

HEADER = "F0 00 20 63 0F 00"
IDENTITY_REQUEST = HEADER + " 00 F7"

def project_version():
    """The editor's version, as the project sets it (the one source: the top CMakeLists.txt)."""
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "CMakeLists.txt")) as cmake:
        return re.search(r"^project\(ToviRivi VERSION ([0-9.]+)", cmake.read(), re.M).group(1)


VERSION = project_version()
WINDOW_TITLE = "Tovi Rivi V" + VERSION

# Word counts of the keyboard's 74 parameters and their device addresses.
COUNTS = [32] * 4 + [1] * 39 + [2] * 31
ADDRESSES = {}
_address = 0x08080000
for _index, _count in enumerate(COUNTS):
    ADDRESSES[_address] = _index
    _address += 4 * _count

READ_ALL_ABOVE_115 = ([40, 41] + list(range(4, 32)) + [34, 39, 35, 36, 37, 38, 32]
                      + list(range(43, 74)) + [0, 1, 2, 3, 42])


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def decode_group(groups):
    b = groups
    return (b[0] & 0x0F) | (b[1] << 4) | (b[2] << 11) | (b[3] << 18) | (b[4] << 25)


def log_lines(path):
    if not os.path.exists(path):
        return []
    with open(path) as f:
        return [line.rstrip("\n") for line in f if line.strip()]


def read_requests(lines):
    """Parameter indexes of the read requests in the log, in order."""
    indexes = []
    for line in lines:
        if line.startswith("> " + HEADER + " 07 "):
            data = [int(x, 16) for x in line[2:].split()]
            indexes.append(ADDRESSES.get(decode_group(data[8:13]), -1))
    return indexes


def read_replies(lines):
    return [l for l in lines if l.startswith("< " + HEADER + " 47")]


class Editor:
    SCREEN = "1280x1024x24"     # the Xvfb screen the editor runs on, unless a scenario gives its own

    def __init__(self, app, artifacts, firmware="1.6", reply_delay_ms=0, extra_env=None, screen=None):
        self.work = tempfile.mkdtemp(prefix="tovi-e2e-")
        self.log = os.path.join(self.work, "simulator.log")
        self.artifacts = artifacts
        os.makedirs(artifacts, exist_ok=True)
        self.display_name = None
        self.xvfb = None
        for number in range(200, 260):
            if os.path.exists("/tmp/.X%d-lock" % number):
                continue
            xvfb = subprocess.Popen(["Xvfb", ":%d" % number, "-screen", "0", screen or self.SCREEN, "-nolisten", "tcp", "-noreset"],
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            time.sleep(0.5)
            if xvfb.poll() is None:
                self.xvfb, self.display_name = xvfb, ":%d" % number
                break
        if self.xvfb is None:
            fail("no Xvfb display could be started")
        # JUCE only honours the window-manager protocols whose atoms already exist; a bare
        # Xvfb has no window manager to create them.
        d = xdisplay.Display(self.display_name)
        for atom in ("WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "WM_CHANGE_STATE", "WM_STATE",
                     "_NET_WM_PING", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN", "_NET_WM_STATE_FULLSCREEN",
                     "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_COMBO",
                     "_NET_WM_ALLOWED_ACTIONS", "_NET_FRAME_EXTENTS", "_NET_WORKAREA", "_MOTIF_WM_HINTS"):
            d.intern_atom(atom)
        d.sync()
        d.close()
        env = dict(os.environ, DISPLAY=self.display_name, HOME=self.work,
                   TOVI_SIMULATED_KEYBOARD=firmware, TOVI_SIMULATOR_LOG=self.editor_path(self.log),
                   TOVI_SIMULATOR_REPLY_DELAY=str(reply_delay_ms),
                   TOVI_UPDATE_SERVER_URL="http://127.0.0.1:9/")
        env.update(extra_env or {})
        self.app, self.env = app, env
        # The editor's own output goes to a file: a pipe nobody reads could fill and stall it.
        self.output = open(os.path.join(self.work, "editor.out"), "wb")
        self.process = subprocess.Popen(self.command(), env=env, stdout=self.output, stderr=subprocess.STDOUT)

    # What a Windows build under Wine (wine.py) does differently: how it is started, how it
    # names a file, where its client area sits in its X window, and how it is stopped.
    def command(self):
        return [self.app]

    def editor_path(self, path):
        return path

    def client_offset(self, window):
        return 0, 0

    def press_ok(self, window, bounds, two_buttons):
        """Clicks the OK button of a message box: the only button at the bottom centre, or
        the left one of OK and Cancel."""
        x, y, w, h = bounds
        click(self, x + w // 2 - (43 if two_buttons else 0), y + h - 26)

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()

    def launch_again(self):
        """Starts a second editor on the same display, as a user double-clicking it again."""
        return subprocess.Popen(self.command(), env=self.env, stdout=self.output, stderr=subprocess.STDOUT)

    def wait_for(self, condition, seconds, what):
        deadline = time.time() + seconds
        while time.time() < deadline:
            if condition():
                return
            if self.process.poll() is not None:
                fail("the editor exited early (%s) while waiting for %s" % (self.process.returncode, what))
            time.sleep(0.1)
        fail("timed out waiting for " + what)

    def window(self):
        """The editor's top-level window id, found by its title, or None."""
        ids = windows(self, "^" + WINDOW_TITLE)
        return ids[0] if ids else None

    def screenshot(self, name, window=None):
        """A picture of the editor's window, or of another top-level window given by id."""
        window = window or self.window()
        path = os.path.join(self.artifacts, name)
        subprocess.run(["import", "-display", self.display_name, "-window",
                        hex(window) if window else "root", path], check=False)
        return path

    def close_window(self):
        window_id = self.window()
        if window_id is None:
            fail("no editor window to close")
        d = xdisplay.Display(self.display_name)
        try:
            window = d.create_resource_object("window", window_id)
            protocols = d.intern_atom("WM_PROTOCOLS")
            delete = d.intern_atom("WM_DELETE_WINDOW")
            event = protocol.event.ClientMessage(window=window, client_type=protocols,
                                                 data=(32, [delete, X.CurrentTime, 0, 0, 0]))
            window.send_event(event)
            d.flush()
        finally:
            d.close()

    def finish(self):
        self.stop()
        self.xvfb.terminate()
        self.xvfb.wait()
        self.output.close()
        for name in (self.log, os.path.join(self.work, "editor.out")):
            if os.path.exists(name):
                shutil.copy(name, self.artifacts)
        shutil.rmtree(self.work, ignore_errors=True)


def read_all_at_start(editor):
    expected = READ_ALL_ABOVE_115
    editor.wait_for(lambda: len(read_replies(log_lines(editor.log))) >= len(expected), 30, "the read-all replies")
    editor.wait_for(lambda: editor.window() is not None, 10, "the window")

    lines = log_lines(editor.log)
    if not lines or lines[0] != "> " + IDENTITY_REQUEST:
        fail("the first message is not the identity request: %r" % (lines[:1],))
    if not any(l.startswith("< " + HEADER + " 40") for l in lines):
        fail("the keyboard never sent its identity")

    reads = read_requests(lines)
    if reads != expected:
        fail("read requests out of order:\n got      %s\n expected %s" % (reads, expected))

    time.sleep(1.0)   # let the last page refresh reach the screen before the picture
    shot = editor.screenshot("read_all_at_start.png")
    if not os.path.exists(shot) or os.path.getsize(shot) < 10000:
        fail("no usable screenshot at " + shot)
    print("73 reads in order; screenshot at " + shot)


def read_all_comma_locale(editor):
    """The same read-all for a user whose locale writes 1,6 for 1.6."""
    available = subprocess.run(["locale", "-a"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True).stdout
    if not any(name.lower().replace("-", "") in ("de_de.utf8",) for name in available.split()):
        fail("the de_DE.UTF-8 locale is not installed (scripts/setup.sh generates it)")
    read_all_at_start(editor)


def close_while_reading(editor):
    editor.wait_for(lambda: len(read_replies(log_lines(editor.log))) >= 3, 30, "the first read replies")
    # Closing asks JUCE to quit; so does an interrupt, which JUCE checks on every turn of
    # its loop. Both go the same way out (shutdown, window, main content, link). On a bare
    # Xvfb under load the window manager's close message is now and then never handled,
    # so the interrupt makes sure the quit really starts while replies are arriving.
    editor.close_window()
    editor.process.send_signal(signal.SIGINT)
    closed_after = len(read_replies(log_lines(editor.log)))
    try:
        editor.process.wait(timeout=15)
    except subprocess.TimeoutExpired:
        fail("the editor did not quit after its window was closed during a read-all")
    if editor.process.returncode != 0:
        fail("the editor exited with %d" % editor.process.returncode)
    if closed_after >= len(READ_ALL_ABOVE_115):
        fail("the read-all had already finished when the window was closed")
    print("closed cleanly during the read-all, after %d read replies" % closed_after)


# Where the timings page's controls sit in the window's client area: the tab bar starts at
# (10, 10) with a depth of 30 and a one-pixel outline around the page below it.
PAGE_ORIGIN = (10 + 1, 10 + 30)
TIMINGS_TAB_CENTRE = (10 + 455 + 46, 10 + 15)          # fifth tab, 92 wide with its icon and these fonts
READ_ALL_BUTTON = (616, 392, 136, 24)                   # "Read all from Tovi" on the page
TIMINGS_READ_ORDER = [34, 39, 35, 36, 37, 38]


def second_launch(editor):
    editor.wait_for(lambda: len(read_replies(log_lines(editor.log))) >= len(READ_ALL_ABOVE_115), 30, "the read-all")
    editor.wait_for(lambda: editor.window() is not None, 10, "the window")
    messages = len(log_lines(editor.log))

    second = editor.launch_again()
    try:
        second.wait(timeout=15)
    except subprocess.TimeoutExpired:
        second.kill()
        fail("a second editor kept running beside the first")
    if second.returncode != 0:
        fail("the second launch exited with %d" % second.returncode)

    time.sleep(2.5)   # two scan periods: a reacting editor would probe or read again
    found = windows(editor, "^" + WINDOW_TITLE)
    if len(found) != 1:
        fail("expected one editor window, found %d" % len(found))
    if editor.process.poll() is not None:
        fail("the first editor quit when the second was launched")
    if len(log_lines(editor.log)) != messages:
        fail("the running editor talked to the keyboard again after the second launch")
    print("the second launch quit at once; one window, no new traffic")


def windows(editor, name_pattern):
    """Ids of the top-level windows on the editor's display whose names match, oldest first."""
    found = subprocess.run(["xdotool", "search", "--name", name_pattern], env=env(editor),
                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    return [int(line) for line in found.stdout.split() if line.strip().isdigit()]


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


def click(editor, x, y):
    xdotool(editor, "mousemove", "--sync", x, y)
    xdotool(editor, "click", 1)


def env(editor):
    """The environment of a command run on the editor's display."""
    return dict(os.environ, DISPLAY=editor.display_name)


def wait_until(condition, seconds):
    """Whether `condition` held within `seconds`, looked at every 0.2 s."""
    deadline = time.time() + seconds
    while time.time() < deadline:
        if condition():
            return True
        time.sleep(0.2)
    return condition()


def xdotool(editor, *args):
    subprocess.run(["xdotool"] + [str(a) for a in args], env=env(editor), check=True)


def wait_read_all(editor, reads_before=0):
    editor.wait_for(lambda: len(read_replies(log_lines(editor.log))) >= reads_before + len(READ_ALL_ABOVE_115), 30,
                    "the read-all replies")


def wait_ready(editor):
    """Waits for the read-all at start and the window, as a user waits for the pages."""
    wait_read_all(editor)
    editor.wait_for(lambda: editor.window() is not None, 10, "the window")
    time.sleep(0.5)   # the last reply enables the pages again on the editor's side


def timings_read_all(editor):
    start_reads = len(READ_ALL_ABOVE_115)
    wait_ready(editor)

    left, top = window_origin(editor)
    click(editor, left + TIMINGS_TAB_CENTRE[0], top + TIMINGS_TAB_CENTRE[1])
    time.sleep(0.3)
    x, y, w, h = READ_ALL_BUTTON
    click(editor, left + PAGE_ORIGIN[0] + x + w // 2, top + PAGE_ORIGIN[1] + y + h // 2)

    editor.wait_for(lambda: len(read_replies(log_lines(editor.log))) >= start_reads + len(TIMINGS_READ_ORDER), 10,
                    "the six timing reads after clicking the Timings tab and \"Read all from Tovi\"")
    lines = log_lines(editor.log)
    reads = read_requests(lines)
    if reads[:start_reads] != READ_ALL_ABOVE_115:
        fail("the read-all at start is out of order: %s" % reads[:start_reads])
    if reads[start_reads:] != TIMINGS_READ_ORDER:
        fail("timing reads out of order:\n got      %s\n expected %s" % (reads[start_reads:], TIMINGS_READ_ORDER))
    if any(l.startswith("> " + HEADER + " 09 ") for l in lines):
        fail("reading the timings wrote to the keyboard")

    time.sleep(0.5)
    shot = editor.screenshot("timings_read_all.png")
    if not os.path.exists(shot) or os.path.getsize(shot) < 10000:
        fail("no usable screenshot at " + shot)
    print("timings read in order %s; screenshot at %s" % (reads[start_reads:], shot))


def run(scenarios):
    """Runs the scenario named on the command line: scenarios maps names to (function,
    reply delay of the simulated keyboard in milliseconds[, environment of the editor])."""
    parser = argparse.ArgumentParser()
    parser.add_argument("scenario", choices=sorted(scenarios))
    parser.add_argument("--app", required=True)
    parser.add_argument("--artifacts", required=True)
    args = parser.parse_args()

    scenario, reply_delay_ms, *environment = scenarios[args.scenario]
    editor = Editor(args.app, os.path.join(args.artifacts, args.scenario), reply_delay_ms=reply_delay_ms,
                    extra_env=environment[0] if environment else None)
    try:
        scenario(editor)
    finally:
        editor.finish()
    print("1 passed, 0 failed")


SCENARIOS = {
    "read_all_at_start": (read_all_at_start, 0),
    # A decimal comma must change nothing the editor sends.
    "read_all_comma_locale": (read_all_comma_locale, 0, {"LANG": "de_DE.UTF-8", "LC_ALL": "", "LANGUAGE": "de"}),
    # Replies come 20 ms late, so the window closes in the middle of the list.
    "close_while_reading": (close_while_reading, 20),
    "second_launch": (second_launch, 0),
    "timings_read_all": (timings_read_all, 0),
}

if __name__ == "__main__":
    run(SCENARIOS)
