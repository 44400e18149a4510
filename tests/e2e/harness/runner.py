"""The command line of a scenario script, as tests/e2e/CMakeLists.txt runs it."""
import argparse
import os

from .editor import Editor


def run(scenarios, screens=None):
    """Runs the scenario named on the command line: scenarios maps names to (function,
    reply delay of the simulated keyboard in milliseconds[, environment of the editor]);
    screens maps the names of scenarios that need a screen of their own to its Xvfb size."""
    parser = argparse.ArgumentParser()
    parser.add_argument("scenario", choices=sorted(scenarios))
    parser.add_argument("--app", required=True)
    parser.add_argument("--artifacts", required=True)
    parser.add_argument("--cli", help="tovi-rivi-cli, for scenarios that run it beside the editor")
    args = parser.parse_args()

    scenario, reply_delay_ms, *environment = scenarios[args.scenario]
    editor = Editor(args.app, os.path.join(args.artifacts, args.scenario), reply_delay_ms=reply_delay_ms,
                    extra_env=environment[0] if environment else None, screen=(screens or {}).get(args.scenario))
    editor.cli = args.cli
    try:
        scenario(editor)
    finally:
        editor.finish()
    print("1 passed, 0 failed")
