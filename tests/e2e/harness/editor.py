"""The editor under test: the real binary started on an Xvfb display of its own with a
simulated keyboard (TOVI_SIMULATED_KEYBOARD), a home folder of its own, and the simulator's
log of every message (TOVI_SIMULATOR_LOG); its output goes to a file beside the log."""
import fcntl
import os
import re
import shutil
import subprocess
import tempfile
import time

from Xlib import X, display as xdisplay, protocol

from .failure import fail
from .x11 import click, windows


def project_version():
    """The editor's version, as the project sets it (the one source: the top CMakeLists.txt)."""
    top = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "CMakeLists.txt")
    with open(top) as cmake:
        return re.search(r"^project\(ToviRivi VERSION ([0-9.]+)", cmake.read(), re.M).group(1)


VERSION = project_version()
WINDOW_TITLE = "Tovi Rivi V" + VERSION


def log_lines(path):
    """The lines of a log (the simulator's, the update server's); none before it exists."""
    if not os.path.exists(path):
        return []
    with open(path) as f:
        return [line.rstrip("\n") for line in f if line.strip()]


# The editor runs once per user: a second one quits at once. Scenarios of two test runs on one
# machine (two checkouts, a sanitizer build beside the plain one) take turns on this lock
# rather than see their editor quit; one run's scenarios are kept apart by ctest already.
INSTANCE_LOCK = os.path.join(tempfile.gettempdir(), "tovi-rivi-e2e-editor.lock")
INSTANCE_WAIT_S = 90


def take_instance_lock():
    handle = open(INSTANCE_LOCK, "a")
    deadline = time.monotonic() + INSTANCE_WAIT_S
    while True:
        try:
            fcntl.flock(handle, fcntl.LOCK_EX | fcntl.LOCK_NB)
            return handle
        except BlockingIOError:
            if time.monotonic() > deadline:
                handle.close()
                fail("another test run's editor kept the one instance for %d s" % INSTANCE_WAIT_S)
            time.sleep(0.2)


class Editor:
    SCREEN = "1280x1024x24"     # the Xvfb screen the editor runs on, unless a scenario gives its own

    def __init__(self, app, artifacts, firmware="1.6", reply_delay_ms=0, extra_env=None, screen=None):
        self.instance_lock = take_instance_lock()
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
        # The editor's log goes below HOME, in its .config, whatever the machine sets.
        env.pop("XDG_CONFIG_HOME", None)
        env.update(extra_env or {})
        self.app, self.env = app, env
        # The editor's own output goes to a file: a pipe nobody reads could fill and stall it.
        self.output = open(os.path.join(self.work, "editor.out"), "wb")
        self.process = subprocess.Popen(self.command(), env=env, stdout=self.output, stderr=subprocess.STDOUT)

    # What a Windows build under Wine (wine.py) does differently: how it is started, how it
    # names a file, where its client area sits in its X window, and how it is stopped.
    def command(self):
        return [self.app]

    def printed(self):
        """What the editor has written to standard output and error so far; a Windows build
        under Wine writes its lines elsewhere (None)."""
        return "\n".join(editor_output(self))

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
        self.instance_lock.close()


def editor_output(editor):
    """The editor's output so far, a line each (it writes every box it shows there too)."""
    path = os.path.join(editor.work, "editor.out")
    editor.output.flush()
    with open(path, errors="replace") as f:
        return [line.rstrip("\n") for line in f]


def control(editor, line):
    """A line for the simulated keyboard's control file (editor.control, which the scenario
    gave it as TOVI_SIMULATOR_CONTROL): "unplug", "plug", "hold none", ..."""
    with open(editor.control, "a") as f:
        f.write(line + "\n")
