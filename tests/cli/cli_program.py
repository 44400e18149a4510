#!/usr/bin/env python3
"""tovi-rivi-cli as a script runs it: exit codes, what goes to stdout and stderr when they are
not a terminal, the editor's lock on the ports, and the libraries the program loads.

Usage: cli_program.py SCENARIO --cli PATH
"""

import argparse
import fcntl
import json
import os
import shutil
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
        for name in ("TOVI_SIMULATED_KEYBOARD", "TOVI_SIMULATOR_REPLY_DELAY", "TOVI_SIMULATOR_LOG",
                     "TOVI_SIMULATED_KEYBOARD_UNPLUGGED", "TOVI_SIMULATOR_CONTROL", "TOVI_CLI_KEYBOARD_PORTS", "DISPLAY"):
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
    for word in ("list", "info", "backup", "restore", "get", "set", "reset", "upgrade", "exit codes", "4 ports in use",
                 "--keyboard", "--all", "10 some"):
        check(word in out, f"--help names {word}", out)

    for arguments in ([], ["dance"], ["backup"], ["get", "a", "b"], ["--json", "get", "a"], ["--simulated", "9x", "info"],
                      ["--simulated", "1.6,x", "info"], ["info", "--all"], ["--all", "--keyboard", "a", "reset"]):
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
    check(out == '363934  serial 003500413238510720363934  firmware 1.6  normal  in: "Tovi  "  out: "Tovi  "\n',
          "list names the Tovi and its ports", out)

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


THREE = "1.6,1.5,1.6"
SERIALS = ["003500413238510720363934", "003500413238510720363935", "003500413238510720363936"]


def simulator_logs(work):
    """The simulated keyboards' logs: the first's path, and each keyboard's own file."""
    first = os.path.join(work, "simulator.log")
    return first, [first] + [os.path.join(work, f"simulator-{n}.log") for n in (2, 3)]


def writes_in(log):
    """The parameter writes a keyboard's log shows ("> F0 00 20 63 0F 00 09 ...")."""
    if not os.path.exists(log):
        return 0
    with open(log) as f:
        return sum(1 for line in f if line.startswith("> ") and line.split()[7:8] == ["09"])


def give_nickname(cli, serial, name):
    # The settings file the editor writes, where the command line reads the names.
    folder = os.path.join(cli.env["HOME"], ".ToviDuvu")
    os.makedirs(folder, exist_ok=True)
    names = json.dumps({serial: name}).replace("&", "&amp;").replace('"', "&quot;")
    with open(os.path.join(folder, "ToviDuvu."), "w") as f:
        f.write(f'<?xml version="1.0" encoding="UTF-8"?>\n<PROPERTIES>\n  <VALUE name="keyboardNames" val="{names}"/>\n</PROPERTIES>\n')


def several_keyboards(cli, work):
    out, _ = expect_code(cli.run("--simulated", "1.6,1.5", "list"), 0, "list of two")
    lines = out.splitlines()
    check(len(lines) == 2 and SERIALS[0] in lines[0] and SERIALS[1] in lines[1] and "firmware 1.5" in lines[1]
          and 'in: "2- Tovi  "' in lines[1], "list has a line per Tovi", out)

    out, _ = expect_code(cli.run("--simulated", "1.6,1.5", "list", "--json"), 0, "list --json of two")
    listed = json.loads(out)
    check([k["serial"] for k in listed] == SERIALS[:2] and listed[1] == {
              "name": "363935", "serial": SERIALS[1], "firmware": "1.5", "bootLoaderFirmware": "1.2",
              "mode": "normal", "input": "2- Tovi  ", "output": "2- Tovi  "}, "list --json describes each", out)

    setup = os.path.join(work, "setup.syx")
    expect_code(cli.run("--simulated", "1.6", "backup", setup), 0, "backup of one")

    # The simulators log what each keyboard received; a write shows in its own log only.
    log, logs = simulator_logs(work)
    logging = {"TOVI_SIMULATOR_LOG": log}
    _, err = expect_code(cli.run("--simulated", THREE, "restore", setup, extra_env=logging), 2, "restore among three")
    check(all(serial in err for serial in SERIALS) and "--keyboard" in err, "the refusal lists the Tovis", err)
    check([writes_in(f) for f in logs] == [0, 0, 0], "nothing was written", [writes_in(f) for f in logs])

    expect_code(cli.run("--simulated", THREE, "--keyboard", SERIALS[2], "restore", setup, extra_env=logging), 0,
                "restore by serial")
    check([writes_in(f) for f in logs] == [0, 0, 73], "the setup went to the third alone", [writes_in(f) for f in logs])

    give_nickname(cli, SERIALS[1], "Stage")
    out, _ = expect_code(cli.run("--simulated", THREE, "--keyboard", "stage", "restore", setup, extra_env=logging), 0,
                         "restore by nickname")
    check([writes_in(f) for f in logs] == [0, 73, 73], "the setup went to the one named", [writes_in(f) for f in logs])
    out, _ = expect_code(cli.run("--simulated", THREE, "list"), 0, "list with a nickname")
    check(out.splitlines()[1].startswith(f"Stage  serial {SERIALS[1]}"), "list shows the nickname", out)

    _, err = expect_code(cli.run("--simulated", THREE, "--keyboard", "Room 4", "info"), 3, "a name nobody has")
    check("No Tovi named Room 4" in err and SERIALS[0] in err, "the refusal names what was asked", err)

    # A read takes the first and says so.
    out, err = expect_code(cli.run("--simulated", THREE, "info", "--json"), 0, "info among three")
    check(json.loads(out)["serial"] == SERIALS[0] and "this is 363934" in err, "info reads the first", out + err)


def unplug_once_under_way(control, log, process):
    """Appends `unplug 2` to the control file once the second keyboard is being written or read."""
    deadline = time.monotonic() + 30
    while process.poll() is None and time.monotonic() < deadline:
        if os.path.exists(log):
            with open(log) as f:
                if any(line.startswith("> ") and line.split()[7:8] != ["00"] for line in f):
                    with open(control, "a") as c:
                        c.write("unplug 2\n")
                    return True
        time.sleep(0.02)
    return False


def all_keyboards_with_one_unplugged(cli, work):
    log, logs = simulator_logs(work)
    control = os.path.join(work, "control")
    open(control, "w").close()
    # Slow enough replies that the unplugging comes while each keyboard is at work.
    env = {"TOVI_SIMULATOR_LOG": log, "TOVI_SIMULATOR_CONTROL": control, "TOVI_SIMULATOR_REPLY_DELAY": "15"}

    backups = os.path.join(work, "backups")
    os.mkdir(backups)
    process = cli.start("--simulated", THREE, "backup", "--all", backups, extra_env=env)
    check(unplug_once_under_way(control, logs[1], process), "the second keyboard was read")
    out, err = process.communicate(timeout=60)
    check(process.returncode == 10, f"backup --all: exit code {process.returncode}, expected 10", out + err)
    lines = out.splitlines()
    check(len(lines) == 3 and all(serial in line for serial, line in zip(SERIALS, lines)), "a line per Tovi", out)
    check("ok" in lines[0] and "ok" in lines[2] and "failed (exit code 3)" in lines[1] and "not found" in lines[1],
          "the unplugged one's line says so", out)
    check(sorted(os.listdir(backups)) == ["363934.syx", "363936.syx"], "the others are saved", os.listdir(backups))

    for f in logs:
        os.remove(f)
    setup = os.path.join(backups, "363934.syx")
    process = cli.start("--simulated", THREE, "restore", "--all", setup, "--json", extra_env=env)
    check(unplug_once_under_way(control, logs[1], process), "the second keyboard was written")
    out, err = process.communicate(timeout=60)
    check(process.returncode == 10, f"restore --all: exit code {process.returncode}, expected 10", out + err)
    results = json.loads(out)
    check([(r["serial"], r["exitCode"]) for r in results] == [(SERIALS[0], 0), (SERIALS[1], 3), (SERIALS[2], 0)],
          "each Tovi's result as JSON", out)
    check([writes_in(logs[0]), writes_in(logs[2])] == [73, 73], "the others took the whole setup",
          [writes_in(f) for f in logs])

    out, _ = expect_code(cli.run("--simulated", THREE, "restore", "--all", setup), 0, "restore --all, all plugged in")
    check(len(out.splitlines()) == 3 and "failed" not in out, "every line says ok", out)


class Skipped(Exception):
    """What the scenario needs is not installed here (ctest shows it as skipped)."""


def ansible_playbook(cli, work):
    playbook = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "docs", "ansible", "tovi-setup.yml")
    program = shutil.which("ansible-playbook")
    if program is None:
        raise Skipped("ansible-playbook is not installed (scripts/setup.sh installs it)")

    setup = os.path.join(work, "lab.syx")
    expect_code(cli.run("--simulated", "1.6", "backup", setup), 0, "backup of the setup to restore")

    log, logs = simulator_logs(work)
    backups, results = os.path.join(work, "backups"), os.path.join(work, "results")
    env = dict(cli.env, TOVI_SIMULATOR_LOG=log, ANSIBLE_NOCOLOR="1", ANSIBLE_LOCAL_TEMP=os.path.join(work, "ansible"),
               ANSIBLE_HOME=os.path.join(work, "ansible"), ANSIBLE_RETRY_FILES_ENABLED="0")
    done = subprocess.run([program, "-i", "localhost,", "-c", "local", playbook,
                           "-e", json.dumps({"tovi_setup": setup, "tovi_cli": os.path.abspath(cli.path), "tovi_cli_options": ["--simulated", THREE],
                                             "tovi_backup_dir": backups, "tovi_remote_setup": os.path.join(work, "remote.syx"),
                                             "tovi_results": results, "ansible_python_interpreter": sys.executable})],
                          env=env, capture_output=True, text=True, timeout=120)
    check(done.returncode == 0, f"the playbook ends well (exit code {done.returncode})", done.stdout + done.stderr)

    with open(os.path.join(results, "localhost.json")) as f:
        result = json.load(f)
    check([k["serial"] for k in result["keyboards"]] == SERIALS, "the machine's Tovis are listed", result)
    for step in ("backup", "restore"):
        check(result[step]["exitCode"] == 0 and [(k["serial"], k["exitCode"]) for k in result[step]["keyboards"]]
              == [(serial, 0) for serial in SERIALS], f"the {step} of each Tovi is in the results", result)
    check(sorted(os.listdir(backups)) == ["363934.syx", "363935.syx", "363936.syx"], "a backup per Tovi", os.listdir(backups))
    check([writes_in(f) for f in logs] == [73, 73, 73], "the setup went to every Tovi", [writes_in(f) for f in logs])


SCENARIOS = {f.__name__: f for f in (help_and_usage, info_and_list, backup_and_restore_as_lines,
                                       refuses_while_editor_holds_ports, loads_no_gui_library, several_keyboards,
                                       all_keyboards_with_one_unplugged, ansible_playbook)}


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
    except Skipped as why:
        print(f"SKIPPED: {why}", file=sys.stderr)
        sys.exit(77)
