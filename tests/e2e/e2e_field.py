#!/usr/bin/env python3
"""End-to-end: what the editor leaves behind for support.

log_file_written: a run writes its log in the user's application data folder ("Tovi
Rivi/logs"), each line with its time: the ports seen, the Tovi that answered and the
read-all from start to end. Started again over six logs of earlier runs, the folder keeps
the new run and the four runs before it; the oldest go.

report_unpacked: "Save a report for support...", OK to the list of what goes in, a file
name typed into JUCE's chooser: the .zip unpacks with Python's zipfile and holds the report
(the Tovi's identity and ports), the keyboard's setup (a write request per parameter, in
read-all order), the settings, this run's log and the monitor's lines, none of them naming
the user's home folder.
"""
import glob
import os
import re
import zipfile

from harness import (READ_ALL_ABOVE_115, REPORT_BUTTON, REPORT_CHOOSER_TITLE, REPORT_TITLE, WRITE_PREFIX, answer_ok,
                     choose_file, click_until_shown, fail, messages, run, wait_ready)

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

    print("the report unpacks: %s; setup.syx holds %d parameters; no part names the home folder"
          % (", ".join(names), len(setup)))


if __name__ == "__main__":
    run({"log_file_written": (log_file_written, 0),
         "report_unpacked": (report_unpacked, 0)})
