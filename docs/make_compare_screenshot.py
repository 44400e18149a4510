#!/usr/bin/env python3
"""Draws docs/compare-view.png: the compare view of a setup file against a simulated keyboard
(firmware 1.6, factory settings) under Xvfb.

The file is the command line's backup of a simulated keyboard with a few parameters changed
in its bytes (a user curve, a gain, an assignment, a global option and two timings), so the
view shows one kind of difference per page. Run after a build:

    /usr/bin/python3 docs/make_compare_screenshot.py --app build/ToviRivi_artefacts/RelWithDebInfo/ToviRivi \
        --cli build/tovi-rivi-cli
"""
import argparse
import os
import shutil
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))

from harness import (INFO_TAB_CENTRE, Editor, box, click, open_chooser, wait_ready, window_geometry,  # noqa: E402
                     window_origin, xdotool)
from e2e_compare import COMPARE_BUTTON, COMPARE_TITLE, FIRST_FILE_IN_LIST, compare_lines   # noqa: E402


def messages(data):
    found, start = [], 0
    for position, byte in enumerate(data):
        if byte == 0xF7:
            found.append(bytearray(data[start:position + 1]))
            start = position + 1
    return found


def words_of(message):
    count = message[8]
    groups = message[9:9 + 5 * count]
    return [(g[0] & 0x0F) | (g[1] << 4) | (g[2] << 11) | (g[3] << 18) | (g[4] << 25)
            for g in (groups[i:i + 5] for i in range(0, len(groups), 5))]


def with_words(message, words):
    groups = bytearray()
    for w in words:
        groups += bytes([w & 0x0F, (w >> 4) & 0x7F, (w >> 11) & 0x7F, (w >> 18) & 0x7F, (w >> 25) & 0x7F])
    return message[:9] + groups + bytes([sum(groups) & 0x7F, 0xF7])


def changed_setup(data):
    out = bytearray()
    for m in messages(data):
        index, words = m[7], words_of(m)
        if index == 1:          # user curve 2: the middle inputs answer more softly
            words = [w if 8 > i or i > 15 else (w & 0xFEFEFEFE) >> 1 for i, w in enumerate(words)]
        elif index == 4 + 16:   # the gain of E2: 150 %
            words = [682]
        elif index == 32:       # global options: transpose on
            words = [words[0] | 0x100]
        elif index == 34:       # note interval time
            words = [80]
        elif index == 36:       # aftertouch period
            words = [20]
        elif index == 43 + 24:  # key C3 sends Control Change 7 on channel 2
            words = [(words[0] & 0xFF00FF00) | 0x00120007, words[1]]
        out += with_words(m, words) if words != words_of(m) else m
    return bytes(out)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--app", required=True)
    parser.add_argument("--cli", required=True)
    args = parser.parse_args()

    artifacts = os.path.join("/tmp", "tovi-compare-screenshot")
    editor = Editor(os.path.abspath(args.app), artifacts)
    try:
        backup = os.path.join(editor.work, "factory.syx")
        subprocess.run([os.path.abspath(args.cli), "--simulated", "1.6", "backup", backup], check=True,
                       env=dict(os.environ, HOME=editor.work), capture_output=True)
        with open(backup, "rb") as f:
            data = f.read()
        os.remove(backup)
        path = os.path.join(editor.work, "studio.syx")
        with open(path, "wb") as f:
            f.write(changed_setup(data))

        wait_ready(editor)
        left, top = window_origin(editor)
        click(editor, left + INFO_TAB_CENTRE[0], top + INFO_TAB_CENTRE[1])
        time.sleep(0.3)
        open_chooser(editor, COMPARE_BUTTON, COMPARE_TITLE)
        # The chooser opens in the home folder the editor was started with.
        window = box(editor, COMPARE_TITLE)
        cx, cy, _, _ = window_geometry(editor, window)
        # The chooser lists the .syx files alone: studio.syx is its only row.
        xdotool(editor, "mousemove", "--sync", cx + FIRST_FILE_IN_LIST[0], cy + FIRST_FILE_IN_LIST[1])
        xdotool(editor, "click", "--repeat", 2, "--delay", 80, 1)
        editor.wait_for(lambda: any("only in" in l or "\u2192" in l for l in compare_lines(editor)), 10, "the comparison")
        xdotool(editor, "mousemove", "--sync", left + 5, top + 5)
        time.sleep(1.0)
        shot = editor.screenshot("compare-view.png")
        shutil.copy(shot, os.path.join(HERE, "compare-view.png"))
        print("\n".join(compare_lines(editor)))
    finally:
        editor.finish()


if __name__ == "__main__":
    main()
