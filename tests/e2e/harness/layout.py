"""Where the editor's controls sit, in its window's client area at 100 % with the fonts of
these machines, and the titles of the windows it opens. The tab bar starts at (10, 10) with
a depth of 30; the page below it, 958 x 629, lies at PAGE_ORIGIN inside a one-pixel outline.
Page positions are (x, y) points or (x, y, width, height) bounds relative to PAGE_ORIGIN."""

PAGE_ORIGIN = (10 + 1, 10 + 30)
PAGE_HEIGHT = 629

# The tabs, each as wide as its icon and caption.
INFO_TAB_CENTRE = (10 + 33, 10 + 15)                   # first tab, 66 wide
VELOCITY_TAB_CENTRE = (10 + 66 + 74, 10 + 15)          # second tab, 148 wide
ASSIGNMENTS_TAB_CENTRE = (10 + 215 + 64, 10 + 15)      # third tab, 129 wide
SENSITIVITY_TAB_CENTRE = (10 + 345 + 54, 10 + 15)      # fourth tab, 109 wide
TIMINGS_TAB_CENTRE = (10 + 455 + 46, 10 + 15)          # fifth tab, 92 wide

# The header from the tabs' end (the fifth tab ends at 557): undo, redo, then the release
# action, 6 apart; undo and redo 56 wide, the action 104. Window coordinates.
KEYBOARD_CHOICE = (722, 13, 136, 22)     # the header's list of Tovis, while several are connected
KEYBOARD_CHOICE_AFTER_RELEASE = (797, 13, 80, 22)   # the same where ports are exclusive: after the release button
RELEASE_BUTTON = (557 + 6 + 62 + 62, 13, 104, 22)

# The information page.
CHECK_BUTTON = (617, 60, 136, 24)          # "Check new firmware"
SAVE_SETUP_BUTTON = (617, 89, 136, 24)     # "Save setup..."
REPORT_BUTTON = (769, 175, 184, 24)        # "Save a report for support..."
REPORT_TITLE = "Report for support"        # its question and the box that says where it went
REPORT_CHOOSER_TITLE = "Save the report for support"
LOAD_SETUP_BUTTON = (617, 117, 136, 24)    # "Load setup..."
# "Connect again" on the first page, where "Try again" shows while another program holds the ports.
CONNECT_AGAIN_BUTTON = (430, 308, 120, 24)
CHOOSE_PORTS_BUTTON = (492, 304, 200, 24)   # "Choose the Tovi's ports...", beside the connect hint
PORT_CHOICE_TITLE = "Choose the Tovi's ports"
TRY_PORTS_BUTTON = (244, 192, 160, 26)      # "Try these ports", in that window

# The timings page's first row, "Note interval time" (parameter 34, 10 to 200 ms): the
# slider's bounds, its value box taking the right 80 pixels.
TIMING_PARAM = 34
TIMING_SLIDER = (211, 74, 709, 24)
VALUE_BOX_WIDTH = 80

# The assignments page: the selected control's "Message" selector, and "Save modified to Tovi".
MESSAGE_SELECTOR = (301 + 75, 157 + 12)
SAVE_MODIFIED_BUTTON = (485 + 84, round(0.9409 * PAGE_HEIGHT) - 24 + 12)

# The titles of the setup file choosers and of the box that tells how a save went.
SAVE_TITLE = "Save the Tovi's setup"
LOAD_TITLE = "Load a setup into the Tovi"
SETUP_TITLE = "Tovi Setup"

# JUCE's chooser (a window of its own): the file name box sits left of the bottom row of
# buttons, this far above the dialog's bottom edge, and starts right of its "file:" label.
FILENAME_FROM_BOTTOM = 64
FILENAME_FROM_LEFT = 160
