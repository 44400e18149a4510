#!/usr/bin/env python3
"""Start-up of the Windows build under Wine beside the Linux build, in one run: the time from
launching the editor with a simulated 1.6 keyboard to the keyboard's 73rd read reply (the
read-all after connection done), and the sizes of the Windows .exe and installer.

Beside the editor under Wine, a bare JUCE window of the same size built with the same
toolchain (tovi-bare-window.exe) is timed to its window mapped, in the same run and under
the same conditions, so that Wine's own share shows: the editor's launch is split into
launch to mapped, mapped to the identity request, and the identity request to the 73rd
read reply, and the ratio of the editor's time to mapped to the bare window's is printed.

    /usr/bin/python3 bench/windows_startup.py [--runs 5]

Needs build/ (scripts/setup.sh) and build-windows/ (scripts/build-windows.sh --target
windows-installer). The Windows .exe runs from the build folder in a Wine prefix of the
benchmark's own (build-windows/bench-wine-prefix, made on the first run); every launch
starts a fresh Xvfb and, under Wine, a fresh wineserver, as a user's first start would.
"""
import argparse
import os
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from harness import IDENTITY_REQUEST, READ_ALL_ABOVE_115, Editor, log_lines, read_replies, windows  # noqa: E402
from harness.wine import Wine, WineEditor, windows_path  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))


BARE_TITLE = "Tovi bare window"


class BareWindow(WineEditor):
    """The bare JUCE window under Wine; found by its own title."""

    def window(self):
        ids = windows(self, "^" + BARE_TITLE + "$")
        return ids[0] if ids else None


def phases(make_editor, read_all=True, attempts=30):
    """Seconds from launch to the window mapped and, for the editor, to the identity request
    and to the 73rd read reply. The editor allows one instance per user: while another one
    runs (an end-to-end test on the same machine), a launch quits at once, and is tried
    again two seconds later."""
    for _ in range(attempts):
        editor = make_editor()
        launched = time.time()
        mapped = identity = None
        try:
            while time.time() < launched + 120:
                now = time.time()
                if mapped is None and editor.window() is not None:
                    mapped = now - launched
                lines = log_lines(editor.log) if read_all else []
                if identity is None and ("> " + IDENTITY_REQUEST) in lines:
                    identity = now - launched
                if mapped is not None and (not read_all or len(read_replies(lines)) >= len(READ_ALL_ABOVE_115)):
                    return mapped, identity, (now - launched) if read_all else None
                if editor.process.poll() is not None:
                    break
                time.sleep(0.02)
            else:
                sys.exit("not started within 120 s")
        finally:
            editor.finish()
        time.sleep(2)
    sys.exit("the program quit at every launch: another instance keeps running")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--windows-build", default=os.path.join(ROOT, "build-windows"))
    args = parser.parse_args()

    linux_app = os.path.join(args.build, "ToviRivi_artefacts", "RelWithDebInfo", "Tovi Rivi")
    windows_exe = os.path.join(args.windows_build, "ToviRivi_artefacts", "Release", "Tovi Rivi.exe")
    installers = [f for f in os.listdir(args.windows_build) if f.endswith("-setup.exe")]
    artifacts = os.path.join(args.windows_build, "bench-artifacts")

    wine = Wine(os.path.join(args.windows_build, "bench-wine-prefix"))
    if not os.path.isdir(wine.unix_path("C:\\windows\\system32")):
        wine.create()

    bare_exe = None
    for folder, _, names in os.walk(args.windows_build):
        if "tovi-bare-window.exe" in names and "wine-prefix" not in folder:
            bare_exe = os.path.join(folder, "tovi-bare-window.exe")
            break

    linux, windows, editor_phases, bare = [], [], [], []
    for _ in range(args.runs):
        linux.append(phases(lambda: Editor(linux_app, artifacts))[2])
        if bare_exe is not None:
            bare.append(phases(lambda: BareWindow(wine, artifacts, exe=windows_path(bare_exe)), read_all=False)[0])
        editor_phases.append(phases(lambda: WineEditor(wine, artifacts, exe=windows_path(windows_exe))))
        windows.append(editor_phases[-1][2])

    def line(name, values):
        print("%-26s median %5.2f s  min %5.2f s  max %5.2f s  (%d runs)"
              % (name, statistics.median(values), min(values), max(values), len(values)))

    print("launch to the 73rd read reply, simulated 1.6 keyboard:")
    line("Linux build", linux)
    line("Windows build under Wine", windows)
    mapped = [p[0] for p in editor_phases]
    print("under Wine, split:")
    line("  launch to mapped", mapped)
    line("  mapped to identity request", [p[1] - p[0] for p in editor_phases if p[1] is not None])
    line("  identity to 73rd reply", [p[2] - p[1] for p in editor_phases if p[1] is not None])
    if bare:
        line("bare JUCE window, to mapped", bare)
        print("editor / bare window, to mapped: %.2f (medians)" % (statistics.median(mapped) / statistics.median(bare)))
    else:
        print("no tovi-bare-window.exe under %s: build it with scripts/build-windows.sh --target tovi-bare-window"
              % args.windows_build)
    print("Windows .exe:        %9d bytes (%s)" % (os.path.getsize(windows_exe), windows_exe))
    stripped = os.path.join(args.windows_build, "installer", "Tovi Rivi.exe")
    if os.path.exists(stripped):
        print("Windows .exe, stripped (as installed): %d bytes" % os.path.getsize(stripped))
    for name in installers:
        print("Windows installer:   %9d bytes (%s)" % (os.path.getsize(os.path.join(args.windows_build, name)), name))


if __name__ == "__main__":
    main()
