"""The end-to-end harness: everything the scenario scripts in tests/e2e share, and the one
module they import.

  editor         the real binary on an Xvfb display of its own with a simulated keyboard,
                 its log and its output; the simulated keyboard's control file
  update_server  the update-server stand-in
  x11            windows found by name, their geometry, the mouse and keys (xdotool)
  wire           the messages in the simulator's log and in setup files; the parameter map
                 (parameters.json, which a model test holds against the parameter table)
  layout         where the controls sit in the window, and the titles of its boxes
  steps          what a user does in more than one scenario
  runner         run(scenarios): a scenario script's command line
  wine           the Windows build under Wine (e2e_windows.py imports it as harness.wine)
"""
from .editor import VERSION, WINDOW_TITLE, Editor, control, editor_output, log_lines
from .failure import fail
from .layout import (ASSIGNMENTS_TAB_CENTRE, CHECK_BUTTON, CONNECT_AGAIN_BUTTON, FILENAME_FROM_BOTTOM,
                     FILENAME_FROM_LEFT, INFO_TAB_CENTRE, LOAD_SETUP_BUTTON, LOAD_TITLE, MESSAGE_SELECTOR,
                     PAGE_HEIGHT, PAGE_ORIGIN, CHOOSE_PORTS_BUTTON, PORT_CHOICE_TITLE, TRY_PORTS_BUTTON, RELEASE_BUTTON, REPORT_BUTTON, REPORT_CHOOSER_TITLE, REPORT_TITLE,
                     SAVE_MODIFIED_BUTTON, SAVE_SETUP_BUTTON, SAVE_TITLE,
                     SENSITIVITY_TAB_CENTRE, SETUP_TITLE, TIMING_PARAM, TIMING_SLIDER, TIMINGS_TAB_CENTRE,
                     VALUE_BOX_WIDTH, VELOCITY_TAB_CENTRE)
from .runner import run
from .steps import (answer_ok, choose_file, click_button, click_until_shown, keys, open_chooser, pick_from_menu, release_and_check,
                    release_and_connect_again, save_and_read_the_write, save_setup, select_control, sent,
                    timing_writes, wait_read_all, wait_ready)
from .update_server import Server
from .wire import (ADDRESSES, BLOCK, COUNTS, FACTORY_RESET, HEADER, IDENTITY_REQUEST, IMAGE_BLOCKS, PROGRAM_END,
                   READ_ALL_ABOVE_115, WRITE_ACK_PREFIX, WRITE_PREFIX, count, decode_group, messages, read_replies,
                   read_requests, record_of, write_index, write_messages, write_value, writes)
from .x11 import (box, click, env, geometry, pixels, title, wait_until, window_geometry, window_origin, windows,
                  xdotool)

__all__ = [
    # editor, failure, runner, update_server
    "VERSION", "WINDOW_TITLE", "Editor", "control", "editor_output", "log_lines", "fail", "run", "Server",
    # layout
    "ASSIGNMENTS_TAB_CENTRE", "CHECK_BUTTON", "CONNECT_AGAIN_BUTTON", "FILENAME_FROM_BOTTOM", "FILENAME_FROM_LEFT",
    "INFO_TAB_CENTRE", "LOAD_SETUP_BUTTON", "LOAD_TITLE", "MESSAGE_SELECTOR", "PAGE_HEIGHT", "PAGE_ORIGIN",
    "CHOOSE_PORTS_BUTTON", "PORT_CHOICE_TITLE", "TRY_PORTS_BUTTON", "RELEASE_BUTTON", "REPORT_BUTTON", "REPORT_CHOOSER_TITLE", "REPORT_TITLE", "SAVE_MODIFIED_BUTTON", "SAVE_SETUP_BUTTON", "SAVE_TITLE", "SENSITIVITY_TAB_CENTRE",
    "SETUP_TITLE", "TIMING_PARAM", "TIMING_SLIDER", "TIMINGS_TAB_CENTRE", "VALUE_BOX_WIDTH", "VELOCITY_TAB_CENTRE",
    # steps
    "click_until_shown", "answer_ok", "choose_file", "click_button", "keys", "open_chooser", "pick_from_menu", "release_and_check",
    "release_and_connect_again", "save_and_read_the_write", "save_setup", "select_control", "sent",
    "timing_writes", "wait_read_all", "wait_ready",
    # wire
    "ADDRESSES", "BLOCK", "COUNTS", "FACTORY_RESET", "HEADER", "IDENTITY_REQUEST", "IMAGE_BLOCKS", "PROGRAM_END",
    "READ_ALL_ABOVE_115", "WRITE_ACK_PREFIX", "WRITE_PREFIX", "count", "decode_group", "messages", "read_replies",
    "read_requests", "record_of", "write_index", "write_messages", "write_value", "writes",
    # x11
    "box", "click", "env", "geometry", "pixels", "title", "wait_until", "window_geometry", "window_origin", "windows",
    "xdotool",
]
