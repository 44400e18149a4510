#!/usr/bin/env python3
"""End-to-end: the Windows build, installed by its installer and run under Wine.

Scenarios, in the order scripts/test-windows.sh runs them against one Wine prefix:
  install        a fresh prefix; the installer run silently (/S); the editor, its
                 uninstaller, its Start-menu entry and its "Apps & features" entry are there.
  command_line   tovi-rivi-cli.exe, installed beside the editor: --help, and info on a
                 simulated 1.6 keyboard, with their exit codes.
  read_all       the installed editor with a simulated 1.6 keyboard: identity first, then
                 the 73 reads in order.
  timings_edit   the Timings tab clicked (the window repaints), a click on the first
                 slider's track: one write of that timing, acknowledged by the keyboard.
  ports_held     another program holds the keyboard's ports: the editor sends nothing, shows
                 no box, and finds the keyboard on its own once they are free; the command
                 line exits 4.
  release        "Release the Tovi" in the header (ports are exclusive on Windows) closes the
                 ports; "Connect again" finds and reads the keyboard.
  blocked_send   the driver holds a send for five seconds: a tab click is still painted at
                 once, the write ends with the driver's message, and the next one is written.
  two_keyboards  two identical Tovis ("Tovi", "2- Tovi"): the second chosen in the header alone
                 receives the next write.
  whole_upgrade  the firmware check, download and programming against the update-server
                 stand-in on 127.0.0.1 (WinINet, which the Linux build never uses), the
                 replug, the factory reset and the read-back of 1.7, with the user's folder
                 named outside ASCII: the backup made before the upgrade is offered and
                 restored from there.
  close_fast     the window closed after the read-all: the editor exits cleanly within
                 CLOSE_SECONDS.
  uninstall      the uninstaller run silently removes what the installer put.
Each scenario prints how long it took; the caller gives each a hard time-out.
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

from harness import (BLOCK, CHECK_BUTTON, FACTORY_RESET, HEADER, IDENTITY_REQUEST, IMAGE_BLOCKS, PAGE_ORIGIN, PROGRAM_END,
                     READ_ALL_ABOVE_115, TIMINGS_TAB_CENTRE, VERSION, WINDOW_TITLE, Server, answer_ok, box, click,
                     click_button, control, count, fail, geometry, log_lines, read_replies, read_requests,
                     release_and_connect_again, wait_until, window_origin)
from harness.layout import KEYBOARD_CHOICE_AFTER_RELEASE
from harness.wine import (CLIENT_SIZE, INSTALLED_CLI, INSTALLED_EXE, START_MENU_LINK, UNINSTALL_KEY, UNINSTALLER, Wine,
                          WineEditor, windows_path)

STARTUP_ATTEMPTS = 3
STARTUP_SECONDS = 40
CLOSE_SECONDS = 5.0
FIRST_SLIDER = (211, 74, 709, 24)      # "Note interval time" (parameter 34) on the Timings page
SLIDER_TEXT_BOX = 80
# Where the user's application data lives in the whole upgrade: a user folder outside ASCII.
NON_ASCII_APP_DATA = "C:\\users\\J\u00fcrgen \u00e9t\u00e9\\AppData\\Roaming"
WRITE = "> " + HEADER + " 09 "
WRITE_ACK = "< " + HEADER + " 4A "


def start_editor(wine, artifacts, **kwargs):
    """The installed editor, once its window is up and the keyboard has been asked who it is.
    Wine now and then starts a program without ever mapping its window: that start is ended
    and the editor started again, up to STARTUP_ATTEMPTS times."""
    for attempt in range(1, STARTUP_ATTEMPTS + 1):
        editor = WineEditor(wine, os.path.join(artifacts, "attempt%d" % attempt) if attempt > 1 else artifacts, **kwargs)
        up = wait_until(lambda: editor.process.poll() is None and editor.window() is not None
                        and IDENTITY_REQUEST in " ".join(log_lines(editor.log)), STARTUP_SECONDS)
        if up:
            return editor
        print("start %d: no window or no identity request after %d s%s" % (
            attempt, STARTUP_SECONDS, "" if editor.process.poll() is None else " (exited %s)" % editor.process.returncode))
        editor.finish()
    fail("the editor did not start under Wine in %d attempts" % STARTUP_ATTEMPTS)


def wait_read_all(editor):
    editor.wait_for(lambda: len(read_replies(log_lines(editor.log))) >= len(READ_ALL_ABOVE_115), 60,
                    "the read-all replies")
    lines = log_lines(editor.log)
    if lines[0] != "> " + IDENTITY_REQUEST:
        fail("the first message is not the identity request: %r" % lines[:1])
    reads = read_requests(lines)
    if reads[:len(READ_ALL_ABOVE_115)] != READ_ALL_ABOVE_115:
        fail("read requests out of order:\n got      %s\n expected %s" % (reads, READ_ALL_ABOVE_115))


def installed_files(wine):
    return {name: os.path.exists(wine.unix_path(path))
            for name, path in (("editor", INSTALLED_EXE), ("uninstaller", UNINSTALLER), ("Start-menu entry", START_MENU_LINK))}


def install(wine, installer, artifacts):
    wine.create()
    done = wine.run([installer, "/S"], 180, "the silent install")
    if done.returncode != 0:
        fail("the installer exited with %d:\n%s" % (done.returncode, done.stdout))
    missing = [name for name, there in installed_files(wine).items() if not there]
    if missing:
        fail("the installer did not put: " + ", ".join(missing))
    name = wine.registry_value(UNINSTALL_KEY, "DisplayName")
    uninstall = wine.registry_value(UNINSTALL_KEY, "UninstallString")
    if name != "Tovi Rivi" or not uninstall or "Uninstall.exe" not in uninstall:
        fail("no \"Apps & features\" entry: DisplayName %r, UninstallString %r" % (name, uninstall))
    wine.kill()
    print("installed %s with its uninstaller, Start-menu entry and \"Apps & features\" entry" % INSTALLED_EXE)


def run_cli(wine, *arguments, **more_env):
    """tovi-rivi-cli.exe to its end. Wine creates windows, JUCE's hidden message window
    included, only on a display; without one, what other threads post to the message thread
    is lost. Real Windows needs no display, so the program gets a throwaway Xvfb here."""
    try:
        return subprocess.run(["xvfb-run", "-a", "wine", INSTALLED_CLI] + list(arguments), env=wine.environment(**more_env),
                              timeout=60, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, errors="replace")
    except subprocess.TimeoutExpired:
        wine.kill()
        fail("tovi-rivi-cli %s took longer than 60 s under Wine" % " ".join(arguments))


def command_line(wine, installer, artifacts):
    done = run_cli(wine, "--help")
    if done.returncode != 0 or "upgrade --check" not in done.stdout:
        fail("tovi-rivi-cli --help exited with %d:\n%s" % (done.returncode, done.stdout))
    done = run_cli(wine, "--simulated", "1.6", "info")
    if done.returncode != 0 or "firmware:     1.6" not in done.stdout:
        fail("tovi-rivi-cli --simulated 1.6 info exited with %d:\n%s" % (done.returncode, done.stdout))
    done = run_cli(wine, "dance")
    if done.returncode != 2:
        fail("a wrong command exited with %d, not 2:\n%s" % (done.returncode, done.stdout))

    # A file name outside ASCII arrives as typed: the backup is written under it and read back.
    folder = os.path.join(artifacts, "command_line")
    os.makedirs(folder, exist_ok=True)
    unix_path = os.path.join(os.path.abspath(folder), "B\u00fchne \u00e9t\u00e9.syx")
    if os.path.exists(unix_path):
        os.remove(unix_path)
    windows_path = "Z:" + unix_path.replace("/", "\\")
    done = run_cli(wine, "--simulated", "1.6", "backup", windows_path)
    if done.returncode != 0 or not os.path.isfile(unix_path):
        fail("backup to %s exited with %d and wrote %s:\n%s" % (windows_path, done.returncode,
             os.listdir(folder), done.stdout))
    done = run_cli(wine, "--simulated", "1.6", "restore", windows_path)
    if done.returncode != 0:
        fail("restore from %s exited with %d:\n%s" % (windows_path, done.returncode, done.stdout))
    wine.kill()
    print("tovi-rivi-cli.exe answers --help and info on a simulated keyboard, 2 to a wrong command, "
          "and backs up to and restores from a file named outside ASCII")


def read_all(wine, installer, artifacts):
    editor = start_editor(wine, artifacts)
    try:
        wait_read_all(editor)
        time.sleep(0.5)
        editor.screenshot("read_all.png")
    finally:
        editor.finish()
    print("identity, then the 73 reads in order")


def differing_pixels(first, second):
    result = subprocess.run(["compare", "-metric", "AE", first, second, "null:"],
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    try:
        return int(float(result.stderr.split()[0]))
    except (IndexError, ValueError):
        fail("could not compare the screenshots: %r" % result.stderr)


def timings_edit(wine, installer, artifacts):
    editor = start_editor(wine, artifacts)
    try:
        wait_read_all(editor)
        time.sleep(0.5)
        before = editor.screenshot("before_timings_tab.png")
        left, top = window_origin(editor)
        click(editor, left + TIMINGS_TAB_CENTRE[0], top + TIMINGS_TAB_CENTRE[1])
        # The page shows only if the window repaints after its first paint.
        shown = wait_until(lambda: differing_pixels(before, editor.screenshot("timings_tab.png")) > 50000, 10)
        if not shown:
            fail("the window did not repaint after the Timings tab was clicked")

        x, y, w, h = FIRST_SLIDER
        track_x = x + SLIDER_TEXT_BOX + (w - SLIDER_TEXT_BOX) * 3 // 4
        click(editor, left + PAGE_ORIGIN[0] + track_x, top + PAGE_ORIGIN[1] + y + h // 2)
        editor.wait_for(lambda: any(l.startswith(WRITE_ACK) for l in log_lines(editor.log)), 10,
                        "the keyboard's acknowledgement of the timing write")
        writes = [l for l in log_lines(editor.log) if l.startswith(WRITE)]
        if len(writes) != 1 or writes[0].split()[8] != "22":
            fail("expected one write of parameter 34 (0x22), got %s" % writes)
        editor.screenshot("timing_written.png")
    finally:
        editor.finish()
    print("the Timings page showed, and one slider click wrote parameter 34 once: %s" % writes[0][2:])


def whole_upgrade(editor, server, user_folder):
    """The check, the question answered OK, the download and every block programmed, the
    boot loader's success and the final message; then the replug, the factory reset and the
    read-back of 1.7 while the question to restore the backup is open, and the backup (in
    the user's folder named outside ASCII) restored."""
    wait_read_all(editor)
    click_button(editor, CHECK_BUTTON)
    answer_ok(editor, "Tovi Firmware")
    editor.wait_for(lambda: count(log_lines(editor.log), BLOCK) >= IMAGE_BLOCKS, 90, "all %d blocks" % IMAGE_BLOCKS)
    editor.wait_for(lambda: box(editor, "Tovi Info") is not None, 30, "the end of the upgrade")
    editor.screenshot("upgraded.png")
    answer_ok(editor, "Tovi Info")

    lines = log_lines(editor.log)
    if not any(l.startswith("> " + HEADER + " 08 ") for l in lines):
        fail("the keyboard was never asked to restart into its boot loader")
    if not any(l.startswith("< " + HEADER + " 60 ") for l in lines):
        fail("the boot loader never identified itself")
    if count(lines, BLOCK) != IMAGE_BLOCKS or count(lines, PROGRAM_END) != 1:
        fail("expected %d blocks and one end, got %d and %d" % (IMAGE_BLOCKS, count(lines, BLOCK), count(lines, PROGRAM_END)))
    if "< " + HEADER + " 62 00 F7" not in lines[lines.index(next(l for l in lines if l.startswith(PROGRAM_END))):]:
        fail("the boot loader did not confirm the end of programming")
    requests = "\n".join(server.requests())
    if "GET /fwUpgrader/checkNewFirmware.php?appVer=%s&udid=" % VERSION not in requests or "newFwLenght=49148" not in requests:
        fail("the server did not see the check and the download:\n" + requests)
    if "os=Windows" not in requests:
        fail("the editor did not tell the server it runs on Windows:\n" + requests)

    backups = [os.path.join(folder, name) for folder, _, names in os.walk(user_folder) for name in names
               if name.endswith(".syx")]
    if len(backups) != 1 or os.sep + "backups" + os.sep not in backups[0]:
        fail("expected one backup under %s before the upgrade, found %s" % (user_folder, backups))

    # Plugged in again, the upgraded keyboard is reset and read; the question to restore the
    # setup saved before stays open meanwhile, and the reads go on beside it.
    reads_before = len(read_replies(lines))
    control(editor, "unplug")
    time.sleep(2.5)
    control(editor, "plug")
    editor.wait_for(lambda: FACTORY_RESET in log_lines(editor.log), 30, "the factory reset after the upgrade")
    editor.wait_for(lambda: len(read_replies(log_lines(editor.log))) >= reads_before + len(READ_ALL_ABOVE_115), 60,
                    "the read-back after the reset")
    if not any(l.startswith("< " + HEADER + " 40 ") and l.split()[-5:-2] == ["31", "2E", "37"]
               for l in log_lines(editor.log)):
        fail("the keyboard did not come back with firmware 1.7")

    writes_before = count(log_lines(editor.log), WRITE)
    answer_ok(editor, "Tovi Setup", seconds=30, two_buttons=True)
    editor.wait_for(lambda: count(log_lines(editor.log), WRITE_ACK) >= count(lines, WRITE_ACK) + 40, 60,
                    "the restored setup's writes")
    editor.screenshot("restored.png")
    return count(log_lines(editor.log), WRITE) - writes_before, backups[0]


def window_titles(editor):
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "."], env=dict(os.environ, DISPLAY=editor.display_name),
                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True).stdout.split()
    return [subprocess.run(["xdotool", "getwindowname", w], env=dict(os.environ, DISPLAY=editor.display_name),
                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True).stdout.strip() for w in found]


def on_failure(editor):
    """What was on the screen when a scenario failed: a picture and the windows' titles."""
    subprocess.run(["import", "-display", editor.display_name, "-window", "root",
                    os.path.join(editor.artifacts, "failure.png")], check=False)
    print("windows on the screen: %s" % window_titles(editor))


def upgrade(wine, installer, artifacts):
    work = tempfile.mkdtemp(prefix="tovi-e2e-wine-server-")
    server = Server(os.environ["TOVI_UPDATE_SERVER"], work)
    control_file = os.path.join(work, "simulator.control")
    open(control_file, "w").close()
    user_folder = wine.unix_path(NON_ASCII_APP_DATA)
    shutil.rmtree(user_folder, ignore_errors=True)
    os.makedirs(user_folder)
    wine.set_app_data(NON_ASCII_APP_DATA)
    editor = start_editor(wine, artifacts, extra_env={"TOVI_UPDATE_SERVER_URL": server.url,
                                                       "TOVI_SIMULATOR_CONTROL": windows_path(control_file)})
    editor.control = control_file
    try:
        writes, backup = whole_upgrade(editor, server, user_folder)
        print("upgraded to 1.7 through the window, the download over WinINet from %s; replugged, reset and "
              "read back while the restore question was open; %d writes restored %s" % (server.url, writes, backup))
    except SystemExit:
        on_failure(editor)
        raise
    finally:
        editor.finish()
        server.stop()
        wine.set_app_data(None)


def ports_held(wine, installer, artifacts):
    done = run_cli(wine, "--simulated", "1.6", "info", TOVI_SIMULATED_PORTS_HELD="both")
    if done.returncode != 4 or "Another program is using the Tovi" not in done.stdout:
        fail("tovi-rivi-cli info with the ports held elsewhere exited with %d, not 4:\n%s" % (done.returncode, done.stdout))

    control_file = os.path.join(tempfile.mkdtemp(prefix="tovi-e2e-wine-held-"), "simulator.control")
    open(control_file, "w").close()
    editor = WineEditor(wine, artifacts, extra_env={"TOVI_SIMULATED_PORTS_HELD": "both",
                                                    "TOVI_SIMULATOR_CONTROL": windows_path(control_file)})
    editor.control = control_file
    try:
        editor.wait_for(lambda: editor.window() is not None, STARTUP_SECONDS, "the window")
        time.sleep(4.0)     # four ticks of the scan
        editor.screenshot("held.png")
        if log_lines(editor.log):
            fail("the keyboard heard something while another program held its ports: %s" % log_lines(editor.log)[:3])
        boxes = [t for t in window_titles(editor) if t and not t.startswith(WINDOW_TITLE)]
        if boxes:
            fail("boxes were shown while the ports were held: %s" % boxes)
        control(editor, "hold none")
        wait_read_all(editor)
        editor.screenshot("free_again.png")
    except SystemExit:
        on_failure(editor)
        raise
    finally:
        editor.finish()
    print("held: the command line exited 4 with the words; the editor sent nothing and showed no box, "
          "then found and read the keyboard on its own once the ports were free")


def blocked_send(wine, installer, artifacts):
    """The driver holds a send for five seconds: the window keeps answering, the write ends
    with the driver's message, and the next one goes (as e2e_field.blocked_send on Linux)."""
    import e2e_field
    control_file = os.path.join(tempfile.mkdtemp(prefix="tovi-e2e-wine-blocked-"), "simulator.control")
    open(control_file, "w").close()
    editor = start_editor(wine, artifacts, extra_env={"TOVI_SIMULATOR_CONTROL": windows_path(control_file)})
    editor.control = control_file
    try:
        e2e_field.blocked_send(editor)
    except SystemExit:
        on_failure(editor)
        raise
    finally:
        editor.finish()


def two_keyboards(wine, installer, artifacts):
    """Two identical Tovis, the second listed as Windows lists it ("2- Tovi"): told apart by
    serial in the header, the second chosen there alone receives the next write (as
    e2e_several.header_choose_second on Linux)."""
    import e2e_several
    editor = start_editor(wine, artifacts, extra_env={"TOVI_SIMULATED_KEYBOARD": "1.6,1.6"})
    try:
        e2e_several.header_choose_second(editor, KEYBOARD_CHOICE_AFTER_RELEASE)
    except SystemExit:
        on_failure(editor)
        raise
    finally:
        editor.finish()


def release(wine, installer, artifacts):
    editor = start_editor(wine, artifacts)
    try:
        release_and_connect_again(editor)
    except SystemExit:
        on_failure(editor)
        raise
    finally:
        editor.finish()


def high_dpi(wine, installer, artifacts):
    """The system's scale at 200 % (192 DPI): the editor follows it, its window twice the size."""
    wine.set_dpi(192)
    try:
        editor = start_editor(wine, artifacts, screen="2560x1600x24")
        try:
            wait_read_all(editor)
            time.sleep(1.0)
            shot = editor.screenshot("scale_200.png")
            bounds = geometry(editor, editor.window())
            if bounds is None or bounds[2] < CLIENT_SIZE[0] * 1.9 or bounds[3] < CLIENT_SIZE[1] * 1.9:
                fail("at 192 DPI the window is %s, not about twice %s" % (bounds and bounds[2:], CLIENT_SIZE))
        except SystemExit:
            on_failure(editor)
            raise
        finally:
            editor.finish()
    finally:
        wine.set_dpi(96)
    print("at 192 DPI the window is %dx%d and the keyboard was read; screenshot at %s" % (bounds[2], bounds[3], shot))


CLOSE_ATTEMPTS = 3
CLOSE_WAIT_SECONDS = 15


def close_fast(wine, installer, artifacts):
    editor = start_editor(wine, artifacts)
    try:
        wait_read_all(editor)
        time.sleep(0.5)
        # On a bare X server under load a close message is now and then never handled (the
        # Linux scenarios see it too): a close still open after a while is asked again, and
        # the time counts from the last request.
        for attempt in range(CLOSE_ATTEMPTS):
            started = time.time()
            editor.close_window()
            try:
                editor.process.wait(timeout=CLOSE_WAIT_SECONDS)
                break
            except subprocess.TimeoutExpired:
                continue
        else:
            fail("the editor did not quit within %d s of its window being closed %d times"
                 % (CLOSE_WAIT_SECONDS, CLOSE_ATTEMPTS))
        took = time.time() - started
        if editor.process.returncode != 0:
            fail("the editor exited with %d" % editor.process.returncode)
        if took > CLOSE_SECONDS:
            fail("closing took %.1f s (at most %.0f s)" % (took, CLOSE_SECONDS))
    finally:
        editor.finish()
    print("closed in %.2f s" % took)


def uninstall(wine, installer, artifacts):
    # The uninstaller copies itself to a temporary folder and runs from there, so the
    # command returns at once: wait for what it removes.
    done = wine.run([UNINSTALLER, "/S"], 120, "the silent uninstall")
    if done.returncode != 0:
        fail("the uninstaller exited with %d:\n%s" % (done.returncode, done.stdout))
    gone = wait_until(lambda: not any(installed_files(wine).values())
                      and not os.path.exists(wine.unix_path(INSTALLED_EXE.rsplit("\\", 1)[0])), 60)
    left = [name for name, there in installed_files(wine).items() if there]
    if not gone:
        fail("the uninstaller left: %s" % (", ".join(left) or "the install folder"))
    if wine.registry_value(UNINSTALL_KEY, "DisplayName") is not None:
        fail("the \"Apps & features\" entry is still there")
    wine.kill()
    print("the uninstaller removed the editor, its folder, its Start-menu entry and its registry entry")


SCENARIOS = {
    "install": install,
    "command_line": command_line,
    "read_all": read_all,
    "timings_edit": timings_edit,
    "ports_held": ports_held,
    "release": release,
    "blocked_send": blocked_send,
    "two_keyboards": two_keyboards,
    "whole_upgrade": upgrade,
    "high_dpi": high_dpi,
    "close_fast": close_fast,
    "uninstall": uninstall,
}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("scenario", choices=list(SCENARIOS))
    parser.add_argument("--installer", required=True)
    parser.add_argument("--prefix", required=True, help="the Wine prefix the scenarios share")
    parser.add_argument("--server", required=True, help="the update-server stand-in (a Linux program)")
    parser.add_argument("--artifacts", required=True)
    args = parser.parse_args()

    os.environ["TOVI_UPDATE_SERVER"] = args.server
    wine = Wine(os.path.abspath(args.prefix))
    started = time.time()
    try:
        SCENARIOS[args.scenario](wine, args.installer, os.path.join(args.artifacts, args.scenario))
    finally:
        wine.kill()
    print("%s: 1 passed, 0 failed in %.1f s" % (args.scenario, time.time() - started))


if __name__ == "__main__":
    sys.exit(main())
