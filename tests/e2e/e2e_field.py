#!/usr/bin/env python3
"""End-to-end: what the editor leaves behind for support.

log_file_written: a run writes its log in the user's application data folder ("Tovi
Rivi/logs"), each line with its time: the ports seen, the Tovi that answered and the
read-all from start to end. Started again over six logs of earlier runs, the folder keeps
the new run and the four runs before it; the oldest go.

blocked_send: the system's MIDI driver holds a send for five seconds (the simulated keyboard's
"block send 5000"): a change on the timings page is written, and while the driver holds its
message a click on the information tab is painted within half a second. At the write's time-out
the editor says the Tovi did not take the message; once the driver lets go, the next change is
written and acknowledged.

renamed_port_chosen: the system shows the Tovi's ports under a name the user typed
("Stage keys (USB)"), so no port carries the keyboard's name and nothing is sent anywhere. The
connect hint offers "Choose the Tovi's ports...": the window lists the port, "Try these ports"
probes it, the Tovi answers and is read. Started again, the editor finds it there at once.

monitor_flood: "MIDI monitor..." lists the read-all at start in the editor's words; then the
keyboard is played 2,000 times a second for six seconds (more than the monitor keeps), and
meanwhile the window paints a tab click within a second, the monitor shows the newest notes,
and the editor's memory grows by less than 40 MB over the flood.

report_unpacked: "Save a report for support...", OK to the list of what goes in, a file
name typed into JUCE's chooser: the .zip unpacks with Python's zipfile and holds the report
(the Tovi's identity and ports), the keyboard's setup (a write request per parameter, in
read-all order), the settings, this run's log and the monitor's lines, none of them naming
the user's home folder.
"""
import glob
import os
import re
import tempfile
import threading
import time
import zipfile

from harness import (CHOOSE_PORTS_BUTTON, IDENTITY_REQUEST, INFO_TAB_CENTRE, PAGE_ORIGIN, PORT_CHOICE_TITLE,
                     READ_ALL_ABOVE_115, REPORT_BUTTON, REPORT_CHOOSER_TITLE, REPORT_TITLE, TIMING_SLIDER,
                     TIMINGS_TAB_CENTRE, TRY_PORTS_BUTTON, VALUE_BOX_WIDTH, WRITE_ACK_PREFIX, WRITE_PREFIX, answer_ok, box, choose_file,
                     click, click_button, click_until_shown, control, fail, geometry, log_lines, messages, pixels, read_replies,
                     run, timing_writes, wait_read_all, wait_ready, window_origin)

CONTROL_FILE = os.path.join(tempfile.gettempdir(), "tovi-e2e-field-%d.ctl" % os.getpid())
RENAMED = "Stage keys (USB)"
UPDATE_ERROR_TITLE = "Tovi Param update error"
MONITOR_BUTTON = (769, 204, 136, 24)        # "MIDI monitor..."
MONITOR_TITLE = "MIDI monitor"

TIMED = re.compile(r"^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}  ")


def log_folder(editor):
    return os.path.join(editor.work, ".config", "Tovi Rivi", "logs")


def run_logs(editor):
    return sorted(glob.glob(os.path.join(log_folder(editor), "tovi-rivi-*.log")))


def wait_for_log_line(editor, path, text, seconds=20):
    editor.wait_for(lambda: os.path.exists(path) and text in open(path, errors="replace").read(), seconds,
                    "\"%s\" in %s" % (text, os.path.basename(path)))


def log_file_written(editor):
    wait_ready(editor)
    logs = run_logs(editor)
    if len(logs) != 1:
        fail("expected one run's log, found %s" % logs)
    wait_for_log_line(editor, logs[0], "Reading ended: done")
    lines = [l for l in open(logs[0], errors="replace").read().splitlines() if l.strip()]
    for wanted in ("Tovi Rivi ", "MIDI ports: ", "A Tovi answered on the ports ", "Reading 73 parameters",
                   "Reading ended: done"):
        if not any(wanted in l for l in lines):
            fail("the log has no line with \"%s\":\n%s" % (wanted, "\n".join(lines)))
    untimed = [l for l in lines if not TIMED.match(l) and not l.startswith(" ")]
    if untimed:
        fail("lines without a time: %s" % untimed[:3])

    # Six earlier runs, then a start: this run and the four newest before it stay.
    editor.stop()
    first = os.path.basename(logs[0])
    earlier = ["tovi-rivi-2020-01-0%d_10-00-00-000.log" % day for day in range(1, 7)]
    for name in earlier:
        with open(os.path.join(log_folder(editor), name), "w") as f:
            f.write("2020-01-01 10:00:00.000  an earlier run\n")
    editor.process = editor.launch_again()
    editor.wait_for(lambda: len(run_logs(editor)) == 5 and any(os.path.basename(l) > first for l in run_logs(editor)), 20,
                    "the new run's log")
    names = [os.path.basename(l) for l in run_logs(editor)]
    newest = names[-1]
    wait_for_log_line(editor, os.path.join(log_folder(editor), newest), "Reading ended: done")
    kept = earlier[3:] + [first, newest]
    if sorted(names) != sorted(kept):
        fail("the folder keeps %s, expected %s" % (names, kept))
    print("the run's log holds the ports, the Tovi that answered and the read-all, each line timed; "
          "started again over six earlier logs, the folder kept %s" % ", ".join(names))


def report_unpacked(editor):
    wait_ready(editor)
    path = os.path.join(editor.work, "tovi-report.zip")
    click_until_shown(editor, REPORT_BUTTON, REPORT_TITLE)
    time.sleep(0.5)
    editor.screenshot("report-list.png", box(editor, REPORT_TITLE))
    answer_ok(editor, REPORT_TITLE, two_buttons=True)
    choose_file(editor, None, REPORT_CHOOSER_TITLE, path)
    answer_ok(editor, REPORT_TITLE)
    if not os.path.exists(path):
        fail("no report at %s" % path)

    with zipfile.ZipFile(path) as archive:
        if archive.testzip() is not None:
            fail("the report's .zip is damaged")
        names = archive.namelist()
        for wanted in ("report.txt", "setup.syx", "settings.xml", "monitor.txt"):
            if wanted not in names:
                fail("the report holds no %s: %s" % (wanted, names))
        if not any(n.startswith("logs/tovi-rivi-") for n in names):
            fail("the report holds no run log: %s" % names)

        report = archive.read("report.txt").decode("utf-8")
        for wanted in ("Tovi Rivi ", "Tovi: connected", "serial ", "firmware 1.6", "(a Tovi's name)"):
            if wanted not in report:
                fail("report.txt says nothing of \"%s\":\n%s" % (wanted, report))

        setup = messages(archive.read("setup.syx"))
        if len(setup) != len(READ_ALL_ABOVE_115) or not all(m.startswith(WRITE_PREFIX[2:]) for m in setup):
            fail("setup.syx holds %d messages, not a write for each of %d parameters" % (len(setup), len(READ_ALL_ABOVE_115)))

        monitor = archive.read("monitor.txt").decode("utf-8")
        if "identity?" not in monitor:
            fail("monitor.txt shows no identity request:\n%s" % monitor[:500])

        for name in names:
            text = archive.read(name).decode("utf-8", "replace")
            if editor.work in text:
                fail("%s names the home folder %s" % (name, editor.work))

    # The monitor, as the README shows it.
    click_until_shown(editor, MONITOR_BUTTON, MONITOR_TITLE)
    time.sleep(1.0)
    editor.screenshot("midi-monitor.png", box(editor, MONITOR_TITLE))

    print("the report unpacks: %s; setup.syx holds %d parameters; no part names the home folder"
          % (", ".join(names), len(setup)))


def with_control_file(scenario):
    """The scenario, with the control file the runner gives the editor as editor.control."""
    def run_with(editor):
        editor.control = CONTROL_FILE
        scenario(editor)
    return run_with


def move_timing(editor, fraction):
    """A click on the first timing slider's track, this far along it (the timings page shows)."""
    left, top = window_origin(editor)
    x, y, w, h = TIMING_SLIDER
    click(editor, left + PAGE_ORIGIN[0] + x + int((w - VALUE_BOX_WIDTH) * fraction), top + PAGE_ORIGIN[1] + y + h // 2)


def blocked_send(editor):
    """Also run by the Windows build under Wine (e2e_windows.py), with editor.control set."""
    wait_ready(editor)
    left, top = window_origin(editor)
    click(editor, left + TIMINGS_TAB_CENTRE[0], top + TIMINGS_TAB_CENTRE[1])
    time.sleep(0.5)

    # The driver holds the next send for five seconds: the write of this change.
    control(editor, "block send 5000")
    time.sleep(0.5)
    since = len(log_lines(editor.log))
    move_timing(editor, 0.3)
    time.sleep(1.5)         # the change's quiet period; its write is now with the driver
    if timing_writes(editor, since):
        fail("the keyboard got the write the driver holds")

    # A tab click meanwhile: the page area changes from the timings page to the information page.
    x, y = left + PAGE_ORIGIN[0] + TIMING_SLIDER[0], top + PAGE_ORIGIN[1] + TIMING_SLIDER[1]
    before = pixels(editor, x, y, 300, 24)
    clicked = time.time()
    click(editor, left + INFO_TAB_CENTRE[0], top + INFO_TAB_CENTRE[1])
    while pixels(editor, x, y, 300, 24) == before and time.time() - clicked < 5:
        time.sleep(0.01)
    answered = time.time() - clicked
    if answered > 0.5:
        fail("the tab click was painted after %.2f s while the driver held a send" % answered)

    # The write's time-out: the box says what happened.
    answer_ok(editor, UPDATE_ERROR_TITLE, seconds=10)
    printed = editor.printed()
    if printed is not None and "did not take the message" not in printed:
        fail("the box does not say the Tovi did not take the message:\n%s" % printed[-2000:])

    # The driver lets go: the held write reaches the keyboard, and the next change is written
    # and acknowledged, with no box.
    editor.wait_for(lambda: timing_writes(editor, since), 10, "the held write to reach the keyboard")
    time.sleep(0.5)
    click(editor, left + TIMINGS_TAB_CENTRE[0], top + TIMINGS_TAB_CENTRE[1])
    time.sleep(0.5)
    after = len(log_lines(editor.log))
    move_timing(editor, 0.6)
    editor.wait_for(lambda: timing_writes(editor, after), 10, "the next change's write")
    editor.wait_for(lambda: any(l.startswith(WRITE_ACK_PREFIX) for l in log_lines(editor.log)[after:]), 5,
                    "its acknowledgement")
    time.sleep(1.0)
    if box(editor, UPDATE_ERROR_TITLE) is not None:
        fail("a box after the driver came back")
    print("a tab click was painted %.2f s after it while the driver held a send for 5 s; the write ended with the "
          "driver's message, and the next one was written and acknowledged" % answered)


def resident_kb(editor):
    with open("/proc/%d/status" % editor.process.pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def monitor_flood(editor):
    wait_ready(editor)
    click_until_shown(editor, MONITOR_BUTTON, MONITOR_TITLE)
    time.sleep(1.0)
    monitor = box(editor, MONITOR_TITLE)
    x, y, w, h = geometry(editor, monitor)
    # Its list's top, under the buttons: the read at start, in words.
    before_flood = pixels(editor, x + 40, y + 40, w - 80, 120)
    if len(set(before_flood)) < 3:
        fail("the monitor's list is empty")

    rss_before = resident_kb(editor)

    def flood():
        # 2,000 notes a second for six seconds, each line a stroke (a note on and its off).
        for burst in range(24):
            with open(CONTROL_FILE, "a") as f:
                for i in range(500):
                    f.write("play %d 0.%d\n" % (i % 25, 3 + i % 6))
            time.sleep(0.25)

    flooding = threading.Thread(target=flood)
    flooding.start()

    # While the notes come, the window answers a tab click.
    time.sleep(1.5)
    left, top = window_origin(editor)
    worst = 0.0
    for tab in (TIMINGS_TAB_CENTRE, INFO_TAB_CENTRE):
        # The tab bar, which the monitor's window leaves free: the tab clicked is drawn chosen.
        before = pixels(editor, left + 10, top + 10, 560, 28)
        clicked = time.time()
        click(editor, left + tab[0], top + tab[1])
        while pixels(editor, left + 10, top + 10, 560, 28) == before and time.time() - clicked < 5:
            time.sleep(0.01)
        worst = max(worst, time.time() - clicked)
    if worst > 1.0:
        fail("a tab click was painted %.2f s after it during the flood" % worst)

    # The flood ends; the monitor has moved on to the notes, and memory stayed bounded.
    flooding.join()
    time.sleep(3)
    rss_after = resident_kb(editor)
    grown_mb = (rss_after - rss_before) / 1024.0
    if grown_mb > 40:
        fail("the editor grew by %.1f MB over the flood" % grown_mb)
    if pixels(editor, x + 40, y + 40, w - 80, 120) == before_flood:
        fail("the monitor did not move on to the notes")
    editor.screenshot("monitor-flood.png", monitor)
    print("during 12,000 strokes the window painted a tab click within %.2f s; the editor grew by %.1f MB"
          % (worst, grown_mb))


def renamed_port_chosen(editor):
    editor.wait_for(lambda: editor.window() is not None, 10, "the window")
    time.sleep(3)
    if any(l.startswith("> ") for l in log_lines(editor.log)):
        fail("something was sent to a port not known to be a Tovi's: %s" % log_lines(editor.log)[:3])

    # The connect hint comes five seconds after start, with its button.
    click_until_shown(editor, CHOOSE_PORTS_BUTTON, PORT_CHOICE_TITLE)
    window = box(editor, PORT_CHOICE_TITLE)
    if window is None:
        fail("\"Choose the Tovi's ports...\" opened no window")
    time.sleep(0.5)
    x, y, w, h = geometry(editor, window)
    bx, by, bw, bh = TRY_PORTS_BUTTON
    click(editor, x + bx + bw // 2, y + by + bh // 2)
    wait_read_all(editor)
    identities = [l for l in log_lines(editor.log) if l == "> " + IDENTITY_REQUEST]
    if len(identities) != 1:
        fail("%d identity requests, expected the one to the chosen ports" % len(identities))
    editor.screenshot("port-choice.png", window)

    # The next start finds the Tovi on the remembered ports without asking.
    editor.stop()
    reads = len(read_replies(log_lines(editor.log)))
    editor.process = editor.launch_again()
    wait_read_all(editor, reads)
    if box(editor, PORT_CHOICE_TITLE) is not None:
        fail("the window asked again")
    print("the renamed ports were chosen, answered with the Tovi's identity and were read; the next start read the "
          "Tovi there at once")


if __name__ == "__main__":
    run({"log_file_written": (log_file_written, 0),
         "report_unpacked": (report_unpacked, 0),
         "blocked_send": (with_control_file(blocked_send), 0, {"TOVI_SIMULATOR_CONTROL": CONTROL_FILE}),
         "monitor_flood": (monitor_flood, 0, {"TOVI_SIMULATOR_CONTROL": CONTROL_FILE}),
         "renamed_port_chosen": (renamed_port_chosen, 0, {"TOVI_SIMULATED_PORT_NAME": RENAMED})})
