"""How a scenario fails: one line the test's output shows, and exit status 1."""
import sys


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)
