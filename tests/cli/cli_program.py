#!/usr/bin/env python3
"""tovi-rivi-cli as a script runs it: exit codes, what goes to stdout and stderr when they are
not a terminal, the editor's lock on the ports, and the libraries the program loads.

Usage: cli_program.py SCENARIO --cli PATH
"""

import argparse
import fcntl
import json
import os
import subprocess
import sys
import tempfile
import time

GUI_LIBRARIES = ("libX11", "libXext", "libXrandr", "libXinerama", "libXcursor", "libXrender",
                 "libfreetype", "libGL", "libgtk", "libwebkit")


class Cli:
    def __init__(self, path, home):
        self.path = path
        self.env = dict(os.environ, HOME=home, TOVI_UPDATE_SERVER_URL="http://127.0.0.1:9/")
        for name in ("TOVI_SIMULATED_KEYBOARD", "TOVI_SIMULATOR_REPLY_DELAY",
                     "TOVI_SIMULATED_KEYBOARD_UNPLUGGED", "TOVI_SIMULATOR_CONTROL", "DISPLAY"):
            self.env.pop(name, None)

    def run(self, *arguments, extra_env=None, timeout=60):
        env = dict(self.env, **(extra_env or {}))
        done = subprocess.run([self.path, *arguments], env=env, capture_output=True, text=True, timeout=timeout)
        return done.returncode, done.stdout, done.stderr

    def start(self, *arguments, extra_env=None):
        env = dict(self.env, **(extra_env or {}))
        return subprocess.Popen([self.path, *arguments], env=env, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, text=True)


def check(condition, what, detail=""):
    if not condition:
        raise AssertionError(f"{what}\n{detail}")


def expect_code(result, code, what):
    rc, out, err = result
    check(rc == code, f"{what}: exit code {rc}, expected {code}", f"stdout:\n{out}\nstderr:\n{err}")
    return out, err


def help_and_usage(cli, work):
    out, _ = expect_code(cli.run("--help"), 0, "--help")
    for word in ("list", "info", "backup", "restore", "get", "set", "reset", "upgrade", "exit codes", "4 ports in use"):
        check(word in out, f"--help names {word}", out)

    for arguments in ([], ["dance"], ["backup"], ["get", "a", "b"], ["--json", "list"], ["--simulated", "9x", "info"]):
        _, err = expect_code(cli.run(*arguments), 2, f"usage error {arguments}")
        check(err.startswith("tovi-rivi-cli: "), f"usage error {arguments} says what is wrong", err)


def info_and_list(cli, work):
    out, _ = expect_code(cli.run("--simulated", "1.6", "info", "--json"), 0, "info --json")
    identity = json.loads(out)
    check(identity["firmware"] == "1.6" and identity["usbMode"] == "normal" and len(identity["serial"]) == 24,
          "info --json describes the keyboard", out)

    out, _ = expect_code(cli.run("--simulated", "1.6", "info"), 0, "info")
    check("firmware:     1.6" in out and "boot loader:" in out, "info as text", out)

    # --verbose: every message to and from the keyboard on standard error, the result unchanged.
    out, err = expect_code(cli.run("--simulated", "1.6", "--verbose", "info"), 0, "info --verbose")
    check("firmware:     1.6" in out and "MIDI" not in out, "info --verbose prints the same result", out)
    check("MIDI to the Tovi: f0 00 20 63 0f 00 00 f7" in err and "MIDI from the Tovi: f0 00 20 63 0f 00 40" in err,
          "--verbose shows the identity request and its reply", err)

    out, _ = expect_code(cli.run("--simulated", "1.6", "list"), 0, "list")
    check('in:  "Tovi  "  <- Tovi (normal)' in out, "list marks the Tovi's port", out)

    unplugged = {"TOVI_SIMULATED_KEYBOARD_UNPLUGGED": "1"}
    _, err = expect_code(cli.run("--simulated", "1.6", "info", extra_env=unplugged), 3, "info without a keyboard")
    check("No Tovi found" in err, "no keyboard is said", err)
    expect_code(cli.run("--simulated", "1.6", "list", extra_env=unplugged), 3, "list without a keyboard")


def backup_and_restore_as_lines(cli, work):
    setup = os.path.join(work, "setup.syx")
    out, err = expect_code(cli.run("--simulated", "1.6", "backup", setup), 0, "backup")
    check(out == "", "backup prints nothing on stdout", out)
    check("\r" not in err and "reading 73/73\n" in err, "progress as plain lines when not a terminal", err)
    check(os.path.getsize(setup) > 0, "the setup file is written")

    _, err = expect_code(cli.run("--simulated", "1.6", "restore", setup), 0, "restore")
    check("writing 73/73\n" in err, "restore shows its progress", err)

    with open(setup, "r+b") as f:
        f.seek(20)
        f.write(b"\x7f")
    _, err = expect_code(cli.run("--simulated", "1.6", "restore", setup), 5, "restore of a damaged file")
    check("Message 2" in err and "Nothing was written to the Tovi." in err, "the first bad message is named", err)

    out, _ = expect_code(cli.run("--simulated", "1.6", "get", "afterTouchPeriod"), 0, "get")
    check(out.strip().isdigit(), "get prints the value alone", out)
    expect_code(cli.run("--simulated", "1.6", "set", "afterTouchPeriod", "5"), 6, "set out of range")


def refuses_while_editor_holds_ports(cli, work):
    # The lock every user's editor and command line share: an flock on a file in /tmp.
    path = "/tmp/ToviRivi.keyboardPorts.lock"
    with os.fdopen(os.open(path, os.O_RDONLY | os.O_CREAT, 0o444)) as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        _, err = expect_code(cli.run("info"), 4, "info while the editor holds the ports")
        check("Tovi Rivi or another tovi-rivi-cli is using the Tovi's ports" in err, "the refusal says why", err)
        # A simulated keyboard is not the system's: nothing to refuse.
        expect_code(cli.run("--simulated", "1.6", "info"), 0, "info on a simulated keyboard")
        fcntl.flock(lock, fcntl.LOCK_UN)

    # The command holds the lock for as long as it works (here: while it looks for a Tovi
    # that is not there), and the file lets any user take it after.
    process = cli.start("info")
    try:
        held = False
        deadline = time.monotonic() + 3.0
        while not held and process.poll() is None and time.monotonic() < deadline:
            with open(path, "r") as lock:
                try:
                    fcntl.flock(lock, fcntl.LOCK_EX | fcntl.LOCK_NB)
                    fcntl.flock(lock, fcntl.LOCK_UN)
                    time.sleep(0.05)
                except BlockingIOError:
                    held = True
    finally:
        process.wait(timeout=60)
    check(held, "the lock is held while the command runs")
    check(process.returncode == 3, "no Tovi on the system's ports", process.stderr.read())
    mode = os.stat(path).st_mode & 0o777
    check(mode == 0o444, "the lock file is readable by every user and writable by none", oct(mode))


def loads_no_gui_library(cli, work):
    linked = subprocess.run(["ldd", cli.path], capture_output=True, text=True).stdout
    for name in GUI_LIBRARIES:
        check(name not in linked, f"the program links no {name}", linked)

    symbols = subprocess.run(["nm", "-C", cli.path], capture_output=True, text=True).stdout
    check("juce::Component::" not in symbols and "juce::Desktop::" not in symbols,
          "no JUCE GUI class is compiled in")

    # And while it runs (slow replies keep it busy long enough to look).
    process = cli.start("--simulated", "1.6", "backup", os.path.join(work, "slow.syx"),
                        extra_env={"TOVI_SIMULATOR_REPLY_DELAY": "40"})
    try:
        time.sleep(1.0)
        with open(f"/proc/{process.pid}/maps") as f:
            maps = f.read()
    finally:
        process.wait(timeout=60)
    check(process.returncode == 0, "the slow backup finishes", process.stderr.read())
    for name in GUI_LIBRARIES:
        check(name not in maps, f"the running program has no {name} mapped")


SCENARIOS = {f.__name__: f for f in (help_and_usage, info_and_list, backup_and_restore_as_lines,
                                       refuses_while_editor_holds_ports, loads_no_gui_library)}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("scenario", choices=sorted(SCENARIOS))
    parser.add_argument("--cli", required=True)
    options = parser.parse_args()

    with tempfile.TemporaryDirectory(prefix="tovi-cli-") as work:
        home = os.path.join(work, "home")
        os.mkdir(home)
        SCENARIOS[options.scenario](Cli(options.cli, home), work)
    print(f"{options.scenario}: ok")


if __name__ == "__main__":
    try:
        main()
    except AssertionError as failure:
        print(f"FAILED: {failure}", file=sys.stderr)
        sys.exit(1)
