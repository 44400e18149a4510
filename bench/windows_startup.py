#!/usr/bin/env python3
"""Start-up of the Windows build under Wine beside the Linux build, in one run: the time from
launching the editor with a simulated 1.6 keyboard to the keyboard's 73rd read reply (the
read-all after connection done), and the sizes of the Windows .exe and installer.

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
from e2e import READ_ALL_ABOVE_115, Editor, log_lines, read_replies  # noqa: E402
from wine import Wine, WineEditor, windows_path  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))


def time_to_read_all(make_editor, attempts=30):
    """Seconds from launch to the 73rd read reply. The editor allows one instance per user:
    while another one runs (an end-to-end test on the same machine), a launch quits at once,
    and is tried again two seconds later."""
    for _ in range(attempts):
        editor = make_editor()
        launched = time.time()
        try:
            while time.time() < launched + 120:
                if len(read_replies(log_lines(editor.log))) >= len(READ_ALL_ABOVE_115):
                    return time.time() - launched
                if editor.process.poll() is not None:
                    break
                time.sleep(0.02)
            else:
                sys.exit("no read-all within 120 s")
        finally:
            editor.finish()
        time.sleep(2)
    sys.exit("the editor quit at every launch: another instance keeps running")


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

    linux, windows = [], []
    for _ in range(args.runs):
        linux.append(time_to_read_all(lambda: Editor(linux_app, artifacts)))
        windows.append(time_to_read_all(lambda: WineEditor(wine, artifacts, exe=windows_path(windows_exe))))

    def line(name, values):
        print("%-26s median %5.2f s  min %5.2f s  max %5.2f s  (%d runs)"
              % (name, statistics.median(values), min(values), max(values), len(values)))

    print("launch to the 73rd read reply, simulated 1.6 keyboard:")
    line("Linux build", linux)
    line("Windows build under Wine", windows)
    print("Windows .exe:        %9d bytes (%s)" % (os.path.getsize(windows_exe), windows_exe))
    stripped = os.path.join(args.windows_build, "installer", "Tovi Rivi.exe")
    if os.path.exists(stripped):
        print("Windows .exe, stripped (as installed): %d bytes" % os.path.getsize(stripped))
    for name in installers:
        print("Windows installer:   %9d bytes (%s)" % (os.path.getsize(os.path.join(args.windows_build, name)), name))


if __name__ == "__main__":
    main()
