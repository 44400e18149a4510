#!/usr/bin/env python3
"""End-to-end: firmware upgrade and factory reset through the real window.

The editor runs on a simulated keyboard (firmware 1.6) beside the update-server stand-in
(firmware 1.7 on offer). Scenarios click the information page's buttons, answer the
message boxes with the Return key as a user would, and steer the simulated keyboard
through its control file (pulling the cable at awkward moments).
"""
import argparse
import os
import tempfile
import time

from harness import (BLOCK, CHECK_BUTTON, FACTORY_RESET, HEADER, WRITE_PREFIX, IMAGE_BLOCKS, PROGRAM_END, READ_ALL_ABOVE_115, VERSION,
                     Editor, Server, answer_ok, box, choose_file, click_button, control, count, fail, log_lines,
                     read_replies, read_requests, wait_read_all, wait_ready)

RESET_BUTTON = (617, 146, 136, 24)      # "Reset to factory" on the information page
BOOT_LOADER_OK = "< " + HEADER + " 62 00 F7"


def whole_upgrade(editor, server):
    wait_ready(editor)
    click_button(editor, CHECK_BUTTON)
    answer_ok(editor, "Tovi Firmware")

    editor.wait_for(lambda: count(log_lines(editor.log), BLOCK) >= IMAGE_BLOCKS, 60, "all %d blocks" % IMAGE_BLOCKS)
    editor.wait_for(lambda: box(editor, "Tovi Info") is not None, 20, "the end of the upgrade")
    shot = editor.screenshot("upgraded.png")
    answer_ok(editor, "Tovi Info")

    lines = log_lines(editor.log)
    if not any(l.startswith("> " + HEADER + " 08 ") for l in lines):
        fail("the keyboard was never asked to restart into its boot loader")
    if not any(l.startswith("< " + HEADER + " 60 ") for l in lines):
        fail("the boot loader never identified itself")
    if count(lines, BLOCK) != IMAGE_BLOCKS or count(lines, PROGRAM_END) != 1:
        fail("expected %d blocks and one end, got %d and %d" % (IMAGE_BLOCKS, count(lines, BLOCK), count(lines, PROGRAM_END)))
    requests = "\n".join(server.requests())
    if "GET /fwUpgrader/checkNewFirmware.php?appVer=%s&udid=" % VERSION not in requests or "newFwLenght=49148" not in requests:
        fail("the server did not see the check and the download:\n" + requests)

    # Plugged in again, the upgraded keyboard is reset and read.
    reads_before = len(read_replies(lines))
    control(editor, "unplug")
    time.sleep(2.5)
    control(editor, "plug")
    editor.wait_for(lambda: FACTORY_RESET in log_lines(editor.log), 20, "the factory reset after the upgrade")
    wait_read_all(editor, reads_before)
    if not any(l.startswith("< " + HEADER + " 40 ") and l.split()[-5:-2] == ["31", "2E", "37"]
               for l in log_lines(editor.log)):
        fail("the keyboard did not come back with firmware 1.7")
    print("upgraded to 1.7 through the window, reset and read back; screenshot at " + shot)


def upgrade_beside_another(editor, server):
    """The first Tovi upgraded while a second stays plugged in: the reset after the upgrade
    reaches the upgraded one alone, though the second answers while the first is away."""
    second_log = os.path.join(os.path.dirname(editor.log), "simulator-2.log")
    wait_ready(editor)
    click_button(editor, CHECK_BUTTON)
    answer_ok(editor, "Tovi Firmware")
    editor.wait_for(lambda: count(log_lines(editor.log), PROGRAM_END) >= 1, 90, "the end of the programming")
    answer_ok(editor, "Tovi Info")

    reads_before = len(read_replies(log_lines(editor.log)))
    control(editor, "unplug 1")
    time.sleep(4)       # the second answers the scan meanwhile, and is passed over
    control(editor, "plug 1")
    editor.wait_for(lambda: FACTORY_RESET in log_lines(editor.log), 20, "the factory reset after the upgrade")
    wait_read_all(editor, reads_before)
    second = log_lines(second_log) if os.path.exists(second_log) else []
    if FACTORY_RESET in second or any(l.startswith(WRITE_PREFIX) for l in second):
        fail("the second Tovi received a reset or a write:\n" + "\n".join(second[-20:]))
    if read_replies(second):
        fail("the second Tovi was read")


def factory_reset(editor, server):
    wait_ready(editor)
    reads_before = len(read_replies(log_lines(editor.log)))
    click_button(editor, RESET_BUTTON)
    editor.wait_for(lambda: FACTORY_RESET in log_lines(editor.log), 10, "the factory reset command")
    # The backup's read-all before the reset, then the read-back after it.
    wait_read_all(editor, reads_before + len(READ_ALL_ABOVE_115))
    reads = read_requests(log_lines(editor.log))[len(READ_ALL_ABOVE_115):]
    if reads != READ_ALL_ABOVE_115 * 2:
        fail("the backup and the read-back after the reset are out of order: %s" % reads)
    if box(editor, "Tovi Error") is not None:
        fail("the reset showed an error")
    print("one click backed the keyboard up, reset it and read every parameter back in order")


def pull_cable_during_upgrade(editor):
    """Starts the upgrade on offer and pulls the cable after 100 blocks; returns how many
    blocks had gone out when the editor gave up."""
    wait_ready(editor)
    click_button(editor, CHECK_BUTTON)
    answer_ok(editor, "Tovi Firmware")

    editor.wait_for(lambda: count(log_lines(editor.log), BLOCK) >= 100, 60, "100 blocks")
    control(editor, "unplug")
    editor.wait_for(lambda: box(editor, "Tovi Info") is not None, 20, "the upgrade to end without the keyboard")
    editor.screenshot("interrupted.png")
    answer_ok(editor, "Tovi Info")
    blocks_before = count(log_lines(editor.log), BLOCK)
    if blocks_before >= IMAGE_BLOCKS:
        fail("the transfer had finished before the cable was pulled")
    return blocks_before


def finish_second_transfer(editor, blocks_before, shot_name):
    """Waits for a whole image after the interrupted one and the boot loader's success; the
    keyboard, already in its boot loader, must not have been asked to restart again."""
    editor.wait_for(lambda: count(log_lines(editor.log), BLOCK) >= blocks_before + IMAGE_BLOCKS, 60, "a second transfer")
    editor.wait_for(lambda: box(editor, "Tovi Info") is not None, 20, "the end of the second upgrade")
    shot = editor.screenshot(shot_name)
    answer_ok(editor, "Tovi Info")
    lines = log_lines(editor.log)
    if BOOT_LOADER_OK not in lines[-2:]:
        fail("the second upgrade did not end with the boot loader's success")
    if count(lines, "> " + HEADER + " 08 ") != 1:
        fail("a keyboard already in its boot loader was asked to restart again")
    return shot


def interrupted_upgrade(editor, server):
    blocks_before = pull_cable_during_upgrade(editor)

    # Its flash half written, the keyboard starts its boot loader; the editor offers the
    # firmware again and programs it.
    control(editor, "plug")
    answer_ok(editor, "Tovi Firmware")
    shot = finish_second_transfer(editor, blocks_before, "recovered.png")
    print("interrupted after %d blocks, then completed; screenshot at %s" % (blocks_before, shot))


UPGRADE_FILE_BUTTON = (617, 175, 136, 24)   # "Upgrade from file..."
FIRMWARE_CHOOSER_TITLE = "Choose a Tovi firmware file"


def write_firmware_file(path, version="1.8", size=49148):
    """An image the simulated boot loader accepts: the boot loader's first word, the version
    bytes at 0xBF00 (zero, digit after the point, point, digit before it), filler elsewhere."""
    data = bytearray((i * 151 + 7) & 0xFF for i in range(size))
    data[0:4] = (0x20005000).to_bytes(4, "little")
    data[0xBF00:0xBF04] = bytes([0, ord(version[2]), ord("."), ord(version[0])])
    with open(path, "wb") as f:
        f.write(data)


def recover_from_file(editor, server):
    """The cable pulled in the middle of an upgrade, and no network any more: the keyboard,
    left in its boot loader, is programmed from a firmware file through the window."""
    blocks_before = pull_cable_during_upgrade(editor)

    server.stop()
    control(editor, "plug")
    answer_ok(editor, "Error")          # the firmware check finds no server
    path = os.path.join(editor.work, "tovi-1.8.bin")
    write_firmware_file(path)
    time.sleep(0.5)
    choose_file(editor, UPGRADE_FILE_BUTTON, FIRMWARE_CHOOSER_TITLE, path)
    answer_ok(editor, "Tovi Firmware")
    shot = finish_second_transfer(editor, blocks_before, "recovered_from_file.png")

    # Plugged in again, it runs the firmware of the file.
    control(editor, "unplug")
    time.sleep(2.5)
    control(editor, "plug")
    editor.wait_for(lambda: any(l.startswith("< " + HEADER + " 40 ") and l.split()[-5:-2] == ["31", "2E", "38"]
                                for l in log_lines(editor.log)), 20, "the keyboard back in normal mode with firmware 1.8")
    print("interrupted after %d blocks, recovered from a file without the server; screenshot at %s" % (blocks_before, shot))


SCENARIOS = {
    "whole_upgrade": (whole_upgrade, 0),
    "factory_reset": (factory_reset, 0),
    # Replies 5 ms late, so that the cable is pulled in the middle of the blocks.
    "interrupted_upgrade": (interrupted_upgrade, 5),
    "recover_from_file": (recover_from_file, 5),
    "upgrade_beside_another": (upgrade_beside_another, 0, {"TOVI_SIMULATED_KEYBOARD": "1.6,1.6"}),
}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("scenario", choices=sorted(SCENARIOS))
    parser.add_argument("--app", required=True)
    parser.add_argument("--server", required=True)
    parser.add_argument("--artifacts", required=True)
    args = parser.parse_args()

    scenario, reply_delay_ms, *environment = SCENARIOS[args.scenario]
    work = tempfile.mkdtemp(prefix="tovi-e2e-server-")
    server = Server(args.server, work)
    control_file = os.path.join(work, "simulator.control")
    open(control_file, "w").close()
    editor = Editor(args.app, os.path.join(args.artifacts, args.scenario), reply_delay_ms=reply_delay_ms,
                    extra_env=dict({"TOVI_UPDATE_SERVER_URL": server.url, "TOVI_SIMULATOR_CONTROL": control_file},
                                   **(environment[0] if environment else {})))
    editor.control = control_file
    try:
        scenario(editor, server)
    finally:
        editor.finish()
        server.stop()
    print("1 passed, 0 failed")


if __name__ == "__main__":
    main()
