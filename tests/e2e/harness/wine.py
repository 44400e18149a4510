"""The Windows editor under Wine, for the end-to-end runs of e2e_windows.py.

Everything Wine needs lives here, not in the editor: a prefix of our own, its X11 driver's
"Managed" setting turned off (without a window manager every show and hide of a managed
window waits about a second; unmanaged, Wine draws the window's frame itself, so the client
area sits below Wine's caption and inside its border), Windows paths for the files the
simulated keyboard reads and writes, and stopping the whole prefix with wineserver.
Every Wine command runs with a time-out.
"""
import os
import shutil
import subprocess

from .editor import Editor
from .failure import fail
from .x11 import geometry, xdotool

CLIENT_SIZE = (980, 680)
PRODUCT = "Tovi Rivi"
INSTALL_DIR = "C:\\Program Files\\" + PRODUCT
INSTALLED_EXE = INSTALL_DIR + "\\" + PRODUCT + ".exe"
INSTALLED_CLI = INSTALL_DIR + "\\tovi-rivi-cli.exe"
UNINSTALLER = INSTALL_DIR + "\\Uninstall.exe"
START_MENU_LINK = "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\" + PRODUCT + ".lnk"
UNINSTALL_KEY = "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\ToviRivi"


class Wine:
    def __init__(self, prefix):
        self.prefix = prefix
        self.env = {
            "WINEPREFIX": prefix,
            "WINEARCH": "win64",
            "WINEDEBUG": "-all",
            # No Mono or Gecko: nothing here needs them, and Wine would offer to fetch them.
            "WINEDLLOVERRIDES": "mscoree,mshtml=",
        }

    def environment(self, **more):
        return dict(os.environ, **self.env, **more)

    def run(self, args, seconds, what):
        """Runs a Windows program (or wine's own tool) to its end; fails after `seconds`."""
        try:
            done = subprocess.run(["wine"] + list(args), env=self.environment(), timeout=seconds,
                                  stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, errors="replace")
        except subprocess.TimeoutExpired:
            self.kill()
            fail("%s took longer than %d s under Wine" % (what, seconds))
        return done

    def kill(self):
        """Ends every process of the prefix and its wineserver."""
        try:
            subprocess.run(["wineserver", "-k"], env=self.environment(), timeout=30,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            subprocess.run(["wineserver", "-w"], env=self.environment(), timeout=30,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        except subprocess.TimeoutExpired:
            pass

    def create(self):
        """A fresh prefix with unmanaged X11 windows."""
        self.kill()
        shutil.rmtree(self.prefix, ignore_errors=True)
        os.makedirs(os.path.dirname(self.prefix), exist_ok=True)
        # wineboot needs no display; without one it shows nothing and asks nothing.
        env = {k: v for k, v in self.environment().items() if k != "DISPLAY"}
        try:
            subprocess.run(["wine", "wineboot", "--init"], env=env, timeout=180,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        except subprocess.TimeoutExpired:
            fail("creating the Wine prefix took longer than 180 s")
        done = self.run(["reg", "add", "HKCU\\Software\\Wine\\X11 Driver", "/v", "Managed", "/d", "N", "/f"],
                        60, "setting Wine's X11 driver to unmanaged windows")
        if done.returncode != 0:
            fail("could not set Wine's Managed setting: " + done.stdout)
        self.kill()
        if not os.path.isdir(self.unix_path("C:\\windows\\system32")):
            fail("the Wine prefix at %s has no system folder" % self.prefix)

    def unix_path(self, windows_path):
        """Where a path on the prefix's drive C is on this machine."""
        drive, rest = windows_path.split(":", 1)
        if drive.upper() != "C":
            fail("not a path on drive C: " + windows_path)
        return os.path.join(self.prefix, "drive_c", *[p for p in rest.split("\\") if p])

    def set_app_data(self, windows_folder):
        """Where the prefix's user keeps application data (settings, backups): the given
        folder, or Wine's own again with None."""
        key = "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders"
        if windows_folder is None:
            done = self.run(["reg", "add", key, "/v", "AppData", "/t", "REG_EXPAND_SZ", "/d",
                             "%USERPROFILE%\\AppData\\Roaming", "/f"], 60, "resetting the AppData folder")
        else:
            done = self.run(["reg", "add", key, "/v", "AppData", "/t", "REG_EXPAND_SZ", "/d", windows_folder, "/f"],
                            60, "setting the AppData folder")
        if done.returncode != 0:
            fail("could not set the AppData folder: " + done.stdout)
        self.kill()

    def set_dpi(self, dpi):
        """The system's scale for the prefix's user, as Windows' display settings set it:
        96 DPI is 100 %, 192 DPI 200 %."""
        done = self.run(["reg", "add", "HKCU\\Control Panel\\Desktop", "/v", "LogPixels", "/t", "REG_DWORD",
                         "/d", str(dpi), "/f"], 60, "setting the DPI")
        if done.returncode != 0:
            fail("could not set the DPI: " + done.stdout)
        self.kill()

    def registry_value(self, key, name):
        """A value of the prefix's registry, or None when the key or the value is missing."""
        done = self.run(["reg", "query", key, "/v", name], 60, "reading the registry")
        if done.returncode != 0:
            return None
        for line in done.stdout.splitlines():
            parts = line.split(None, 2)
            if len(parts) == 3 and parts[0] == name:
                return parts[2].strip()
        return None


def windows_path(path):
    """A file of this machine as a Windows program under Wine names it (drive Z is /)."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


class WineEditor(Editor):
    """The installed Windows editor started under Wine on an Xvfb display of its own."""

    def __init__(self, wine, artifacts, exe=INSTALLED_EXE, **kwargs):
        self.wine = wine
        extra = dict(wine.env)
        extra.update(kwargs.pop("extra_env", None) or {})
        super().__init__(exe, artifacts, extra_env=extra, **kwargs)

    def printed(self):
        return None

    def command(self):
        return ["wine", self.app]

    def editor_path(self, path):
        return windows_path(path)

    def client_offset(self, window):
        # Wine's own frame: the same border on the left, right and bottom, its caption on top.
        bounds = geometry(self, window)
        if bounds is None:
            return 0, 0
        border = max(0, (bounds[2] - CLIENT_SIZE[0]) // 2)
        caption = max(0, bounds[3] - CLIENT_SIZE[1] - 2 * border)
        return border, border + caption

    def press_ok(self, window, bounds, two_buttons):
        # Wine lays its message boxes out in its own way (a narrow box stacks its buttons);
        # OK is the default button wherever it sits.
        xdotool(self, "windowfocus", "--sync", window)
        xdotool(self, "key", "Return")

    def stop(self):
        self.wine.kill()
        if self.process.poll() is None:
            self.process.kill()
        self.process.wait()

