"""What a user does in the editor's window, as more than one scenario does it: waiting for
the pages, answering boxes, saving a setup through JUCE's file chooser, editing an
assignment, typing keys, releasing the keyboard and connecting again."""
import time

from .editor import log_lines
from .failure import fail
from .layout import (ASSIGNMENTS_TAB_CENTRE, CONNECT_AGAIN_BUTTON, FILENAME_FROM_BOTTOM, FILENAME_FROM_LEFT,
                     PAGE_ORIGIN, RELEASE_BUTTON, SAVE_MODIFIED_BUTTON, SAVE_SETUP_BUTTON, SAVE_TITLE, SETUP_TITLE,
                     TIMING_PARAM)
from .wire import (IDENTITY_REQUEST, READ_ALL_ABOVE_115, WRITE_ACK_PREFIX, messages, read_replies, record_of,
                   write_index, write_messages, write_value, writes)
from .x11 import box, click, geometry, window_geometry, window_origin, xdotool


def wait_read_all(editor, reads_before=0):
    editor.wait_for(lambda: len(read_replies(log_lines(editor.log))) >= reads_before + len(READ_ALL_ABOVE_115), 30,
                    "the read-all replies")


def wait_ready(editor):
    """Waits for the read-all at start and the window, as a user waits for the pages."""
    wait_read_all(editor)
    editor.wait_for(lambda: editor.window() is not None, 10, "the window")
    time.sleep(0.5)   # the last reply enables the pages again on the editor's side


def click_button(editor, bounds):
    """A click in the middle of a control given by its bounds on the page."""
    left, top = window_origin(editor)
    x, y, w, h = bounds
    click(editor, left + PAGE_ORIGIN[0] + x + w // 2, top + PAGE_ORIGIN[1] + y + h // 2)


def answer_ok(editor, title, seconds=30, two_buttons=None):
    """Waits for the message box with this title and clicks its OK button: the only button
    at the bottom centre, or the left one of OK and Cancel (the firmware boxes' and any box
    said to have two buttons)."""
    if two_buttons is None:
        two_buttons = title == "Tovi Firmware"
    editor.wait_for(lambda: box(editor, title) is not None, seconds, "the \"%s\" box" % title)
    time.sleep(0.5)
    # A box that has only just been mapped can miss the first click, as a hurried user's
    # would: click again while it is still there.
    for _ in range(3):
        window = box(editor, title)
        if window is None:
            return
        bounds = geometry(editor, window)
        if bounds is None:
            continue
        editor.press_ok(window, bounds, two_buttons=two_buttons)
        deadline = time.time() + 4
        while time.time() < deadline and box(editor, title) is not None:
            time.sleep(0.1)
    editor.wait_for(lambda: box(editor, title) is None, 4, "the \"%s\" box to close" % title)


def click_until_shown(editor, button, title):
    """Clicks the button until the window with this title shows: on a busy machine the
    button may still be disabled by the last reply's handling, or the click missed, and a
    user clicks again."""
    for _ in range(3):
        click_button(editor, button)
        deadline = time.time() + 5
        while time.time() < deadline and box(editor, title) is None:
            time.sleep(0.1)
        if box(editor, title) is not None:
            return


def open_chooser(editor, button, title):
    """Clicks the button until its file chooser shows, then lets the chooser settle.
    Without a button, waits for a chooser something else opened."""
    if button is not None:
        click_until_shown(editor, button, title)
    editor.wait_for(lambda: box(editor, title) is not None, 1 if button is not None else 10, "the \"%s\" chooser" % title)
    time.sleep(0.5)


def choose_file(editor, button, title, path):
    """Clicks the button that opens the chooser, then types a path or a bare file name into
    the chooser's file name box and confirms it with Return, as a user would. For a full
    path, the first Return moves the chooser into the file's folder and the second one
    picks the file. On a busy machine the button may still be disabled by the last reply's
    handling, and a chooser only just mapped can miss the click that focuses the box: the
    click, or the whole entry, is then tried again."""
    open_chooser(editor, button, title)
    for attempt in range(3):
        window = box(editor, title)
        if window is None:
            return
        x, y, w, h = window_geometry(editor, window)
        # No window manager gives the chooser the keyboard focus: a click into the box does.
        click(editor, x + FILENAME_FROM_LEFT, y + h - FILENAME_FROM_BOTTOM)
        time.sleep(0.3)
        if attempt == 0:
            editor.screenshot(title.split()[0].lower() + "_chooser.png", window)
        xdotool(editor, "key", "ctrl+a")
        xdotool(editor, "type", "--delay", 20, path)
        for _ in range(2):
            # Once the chooser has gone, a further Return would reach the editor's window.
            if box(editor, title) is None:
                return
            xdotool(editor, "key", "Return")
            deadline = time.time() + 2
            while time.time() < deadline and box(editor, title) is not None:
                time.sleep(0.1)
    if box(editor, title) is not None:
        fail("the \"%s\" chooser stayed open after typing %s and Return" % (title, path))


def save_setup(editor, path):
    """The keyboard's setup saved to `path` with "Save setup..." (a read of every parameter
    first, then the box that says so); returns the file's messages."""
    choose_file(editor, SAVE_SETUP_BUTTON, SAVE_TITLE, path)
    wait_read_all(editor, len(READ_ALL_ABOVE_115))
    answer_ok(editor, SETUP_TITLE)
    with open(path, "rb") as f:
        return messages(f.read())


def timing_writes(editor, since=0):
    """The values written to the first timing (TIMING_PARAM) from this log line on, in order."""
    return [write_value(m) for m in write_messages(log_lines(editor.log)[since:]) if write_index(m) == TIMING_PARAM]


def keys(editor, *combinations):
    """Keys typed into the focused window, one after the other, as a user types them."""
    for combination in combinations:
        xdotool(editor, "key", "--delay", 60, combination)
        time.sleep(0.15)


def pick_from_menu(editor, left, top, selector, steps):
    """Opens a selector's menu and moves the highlight from the current item, as with the
    arrow keys, then takes the highlighted item."""
    click(editor, left + PAGE_ORIGIN[0] + selector[0], top + PAGE_ORIGIN[1] + selector[1])
    time.sleep(0.6)
    for _ in range(steps):
        xdotool(editor, "key", "Down")
        time.sleep(0.1)
    xdotool(editor, "key", "Return")
    time.sleep(0.4)


def select_control(editor, control):
    """Shows the assignments page and selects a control on its keyboard picture (a point in
    page coordinates); the window's origin, for the clicks that follow."""
    left, top = window_origin(editor)
    click(editor, left + ASSIGNMENTS_TAB_CENTRE[0], top + ASSIGNMENTS_TAB_CENTRE[1])
    time.sleep(0.3)
    click(editor, left + PAGE_ORIGIN[0] + control[0], top + PAGE_ORIGIN[1] + control[1])
    time.sleep(0.3)
    return left, top


def save_and_read_the_write(editor, left, top, param, lost=""):
    """Clicks "Save modified to Tovi" and waits for its acknowledged write, which must be of
    `param` alone; the record written. `lost` says what a missing write would mean."""
    acknowledged_before = sum(1 for l in log_lines(editor.log) if l.startswith(WRITE_ACK_PREFIX))
    click(editor, left + PAGE_ORIGIN[0] + SAVE_MODIFIED_BUTTON[0], top + PAGE_ORIGIN[1] + SAVE_MODIFIED_BUTTON[1])
    editor.wait_for(lambda: sum(1 for l in log_lines(editor.log) if l.startswith(WRITE_ACK_PREFIX)) > acknowledged_before,
                    10, "the acknowledged write after clicking \"Save modified to Tovi\"" + lost)
    time.sleep(0.5)

    found = writes(log_lines(editor.log))
    if [index for index, _ in found] != [param]:
        fail("saving wrote parameters %s instead of %d alone" % ([index for index, _ in found], param))
    return record_of(found[0][1])


def sent(lines):
    """What the editor sent, of these log lines."""
    return [l for l in lines if l.startswith("> ")]


def release_and_check(editor, how):
    """Clicks "Release the Tovi" in the header and checks that nothing more is sent for
    three ticks of the scan; the log's length when the release took effect. A click the
    window missed (a busy machine) is clicked again, as a user would, where the editor's own
    lines show whether the release took effect."""
    released = "The Tovi is released"
    printed = editor.printed()
    before = printed.count(released) if printed is not None else 0
    left, top = window_origin(editor)
    x, y, w, h = RELEASE_BUTTON
    for _ in range(3):
        click(editor, left + x + w // 2, top + y + h // 2)
        time.sleep(0.5)
        # The same button reads "Connect again" once released: clicked again only when the
        # release has clearly not come.
        deadline = time.time() + 3
        while time.time() < deadline and (editor.printed() or "").count(released) <= before and editor.printed() is not None:
            time.sleep(0.1)
        printed = editor.printed()
        if printed is None or printed.count(released) > before:
            break
    since = len(log_lines(editor.log))
    time.sleep(3.0)     # three ticks of the scan, had it gone on
    editor.screenshot("released_%s.png" % how)
    if sent(log_lines(editor.log)[since:]):
        fail("released, the editor still sent %s" % sent(log_lines(editor.log)[since:])[:3])
    return since


def release_and_connect_again(editor):
    """With the ports taken as exclusive, "Release the Tovi" closes them: the keyboard hears
    nothing more, not even the scan's identity requests; the first page's "Connect again"
    finds the keyboard at once and reads it as on start-up. Once more from the header's
    button, which then reads "Connect again". A whole scenario, on Linux and under Wine."""
    wait_ready(editor)

    # The page's button connects again.
    release_and_check(editor, "page")
    reads = len(read_replies(log_lines(editor.log)))
    left, top = window_origin(editor)
    x, y, w, h = CONNECT_AGAIN_BUTTON
    click(editor, left + PAGE_ORIGIN[0] + x + w // 2, top + PAGE_ORIGIN[1] + y + h // 2)
    wait_read_all(editor, reads)

    # The header's button, which reads "Connect again" while released, does too.
    time.sleep(1.0)
    since = release_and_check(editor, "header")
    reads = len(read_replies(log_lines(editor.log)))
    left, top = window_origin(editor)
    x, y, w, h = RELEASE_BUTTON
    click(editor, left + x + w // 2, top + y + h // 2)
    wait_read_all(editor, reads)
    if IDENTITY_REQUEST not in [l[2:] for l in sent(log_lines(editor.log)[since:])]:
        fail("connecting again sent no identity request")
    editor.screenshot("connected_again.png")
    print("released twice: nothing sent while released; connected again from the page and from the header, "
          "each time the keyboard was identified and read")
