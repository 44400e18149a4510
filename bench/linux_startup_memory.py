#!/usr/bin/env python3
"""The editor's start-up time and memory beside a bare JUCE window of the same size, in one run:
the time from launch until the window is mapped, and the resident memory (VmRSS) 3 s after
launch, of `Tovi Rivi` (with a simulated 1.6 keyboard, which it connects to and reads) and of
`tovi-bare-window` (the same JUCE library and flags, an empty DocumentWindow of 980 x 680).
For the editor also the time from launch to the keyboard's last read reply, seen from outside
in the simulated keyboard's log, beside its floor: the editor's own window map plus one reply
delay (1 ms, as a USB keyboard roughly answers) for each of the 73 parameters a 1.6 holds.

    flock /tmp/tovi-e2e.lock /usr/bin/python3 bench/linux_startup_memory.py [--runs 5] [--scale 1.0]

Every launch gets a fresh Xvfb, a fresh home folder (no settings) and the same environment;
the two programs alternate so that a busy machine slows both alike. Prints the medians and
the editor's ratios to the bare window. Needs build/ with the targets ToviRivi and
tovi-bare-window. The editor allows one instance per user, hence the lock the end-to-end
tests take as well.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

from Xlib import X, display as xdisplay

ROOT = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
MEASURE_AFTER_S = 3.0
REPLY_DELAY_MS = 1
READS_OF_A_16 = 73          # every parameter of a firmware 1.6 keyboard
READ_REPLY = 7              # the command code of a read's reply (byte 6, low five bits)


def start_xvfb():
    for number in range(300, 360):
        if os.path.exists("/tmp/.X%d-lock" % number):
            continue
        xvfb = subprocess.Popen(["Xvfb", ":%d" % number, "-screen", "0", "2560x1600x24", "-nolisten", "tcp", "-noreset"],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        display = ":%d" % number
        deadline = time.time() + 10
        while time.time() < deadline and xvfb.poll() is None:
            if subprocess.run(["xdpyinfo", "-display", display], stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL).returncode == 0:
                return xvfb, display
            time.sleep(0.05)
        xvfb.kill()
        xvfb.wait()
    sys.exit("no Xvfb display could be started")


def window_mapped(connection):
    """Whether the main window is mapped: the display is the program's own, and without a
    window manager its window is a child of the root (its title may come later); smaller
    windows (JUCE maps a 128 x 128 one in the editor early on) do not count."""
    for window in connection.screen().root.query_tree().children:
        try:
            if window.get_attributes().map_state == X.IsViewable and window.get_geometry().width >= 900:
                geometry = window.get_geometry()
                return geometry.width, geometry.height
        except Exception:   # a window that went away between the two requests
            continue
    return None


def resident_kib(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def read_replies(log_path):
    """The read replies the simulated keyboard has sent so far, from its log: one line a
    message, "<" for what the keyboard sent, then the bytes in hex."""
    try:
        with open(log_path) as f:
            lines = f.read().splitlines()
    except FileNotFoundError:
        return 0
    count = 0
    for line in lines:
        parts = line.split()
        if len(parts) > 7 and parts[0] == "<" and int(parts[7], 16) & 0x1F == READ_REPLY:
            count += 1
    return count


def measure(app, scale, reads):
    """Seconds from launch to the window mapped, VmRSS in KiB 3 s after launch, the window's
    size in pixels, and (when reads is not 0) seconds from launch to the reads-th read reply."""
    xvfb, display = start_xvfb()
    home = tempfile.mkdtemp(prefix="tovi-bench-")
    if scale != 1.0:
        # The editor's Size setting, as its settings file keeps it (JUCE names it "ToviDuvu.").
        os.makedirs(os.path.join(home, ".ToviDuvu"), exist_ok=True)
        with open(os.path.join(home, ".ToviDuvu", "ToviDuvu."), "w") as f:
            f.write('<?xml version="1.0" encoding="UTF-8"?>\n<PROPERTIES>\n'
                    '  <VALUE name="windowSize" val="%d"/>\n</PROPERTIES>\n' % round(scale * 100))
    log_path = os.path.join(home, "simulator.log")
    env = dict(os.environ, DISPLAY=display, HOME=home, TOVI_SIMULATED_KEYBOARD="1.6",
               TOVI_SIMULATOR_REPLY_DELAY=str(REPLY_DELAY_MS), TOVI_SIMULATOR_LOG=log_path,
               TOVI_UPDATE_SERVER_URL="http://127.0.0.1:9/")
    connection = xdisplay.Display(display)
    try:
        launched = time.time()
        process = subprocess.Popen([app], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        # Polled every 2 ms over one connection (xdotool's --sync looks every half second).
        while not (size := window_mapped(connection)):
            if time.time() > launched + 60 or process.poll() is not None:
                sys.exit("%s showed no window" % app)
            time.sleep(0.002)
        mapped = time.time() - launched
        read = None
        while reads and time.time() < launched + MEASURE_AFTER_S:
            if read_replies(log_path) >= reads:
                read = time.time() - launched
                break
            time.sleep(0.002)
        time.sleep(max(0.0, launched + MEASURE_AFTER_S - time.time()))
        if process.poll() is not None:
            sys.exit("%s quit before it was measured (another instance running?)" % app)
        rss = resident_kib(process.pid)
        process.kill()
        process.wait()
        return mapped, rss, size, read
    finally:
        connection.close()
        xvfb.terminate()    # not killed: Xvfb then removes its lock file
        xvfb.wait()
        shutil.rmtree(home, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--editor", help="the editor to measure (default: the build's)")
    parser.add_argument("--scale", type=float, default=1.0, help="the editor's Size setting, e.g. 2.0")
    args = parser.parse_args()

    editor = args.editor or os.path.join(args.build, "ToviRivi_artefacts", "RelWithDebInfo", "Tovi Rivi")
    bare = os.path.join(args.build, "tovi-bare-window_artefacts", "RelWithDebInfo", "tovi-bare-window")
    for path in (editor, bare):
        if not os.path.exists(path):
            sys.exit("missing %s: build the targets ToviRivi and tovi-bare-window" % path)

    results = {"editor": [], "bare": []}
    for _ in range(args.runs):
        results["bare"].append(measure(bare, 1.0, 0))
        results["editor"].append(measure(editor, args.scale, READS_OF_A_16))

    def medians(name):
        return (statistics.median(m for m, _, _, _ in results[name]), statistics.median(r for _, r, _, _ in results[name]),
                "%d x %d" % results[name][-1][2])

    editor_mapped, editor_rss, editor_size = medians("editor")
    bare_mapped, bare_rss, bare_size = medians("bare")
    print("median of %d runs, each in a fresh Xvfb; resident memory 3 s after launch:" % args.runs)
    print("  %-34s mapped after %6.3f s   VmRSS %7.1f MB" % ("bare JUCE window, %s" % bare_size, bare_mapped, bare_rss / 1024))
    print("  %-34s mapped after %6.3f s   VmRSS %7.1f MB" % ("Tovi Rivi at %d %%, %s" % (round(args.scale * 100), editor_size),
                                                             editor_mapped, editor_rss / 1024))
    print("  ratio editor / bare window:       start-up %.2fx   memory %.2fx" % (editor_mapped / bare_mapped, editor_rss / bare_rss))

    # Each run against its own floor, so a slow map does not hide a slow read.
    ratios = [read / (mapped + READS_OF_A_16 * REPLY_DELAY_MS / 1000.0)
              for mapped, _, _, read in results["editor"] if read is not None]
    if len(ratios) < len(results["editor"]):
        print("  the keyboard's %d read replies did not all come within %.0f s in %d of the runs"
              % (READS_OF_A_16, MEASURE_AFTER_S, len(results["editor"]) - len(ratios)))
    if ratios:
        read = statistics.median(r for _, _, _, r in results["editor"] if r is not None)
        floor = editor_mapped + READS_OF_A_16 * REPLY_DELAY_MS / 1000.0
        print("  launch to the last of %d read replies (each %d ms late): %.3f s, floor %.3f s (map + %d x %d ms): %.2fx"
              % (READS_OF_A_16, REPLY_DELAY_MS, read, floor, READS_OF_A_16, REPLY_DELAY_MS, statistics.median(ratios)))


if __name__ == "__main__":
    main()
