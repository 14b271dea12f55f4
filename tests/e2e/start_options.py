#!/usr/bin/env python3
"""The command line's start options in the window: `--level K` plays level K (its role offer
comes up, ready for a tap), while `--level-preview` only shows the level, with nothing to tap."""
import time

import driver


def plays_level(binary, checks):
    with driver.Game(binary, "start-level-5", args=["--level", "5"]) as game:
        state, _ = game.steady("offer", timeout=30)
        checks.check("--level 5 opens level 5", state.level == 5, f"level {state.level}")
        checks.check("--level 5 offers the roles", bool(state.button("Hide")) and state.button("Hide").tappable,
                     f"buttons {state.buttons}")


def previews_level(binary, checks):
    with driver.Game(binary, "preview-level-5", args=["--level", "5", "--level-preview"]) as game:
        time.sleep(4)
        state = game.state
        checks.check("--level-preview shows level 5 with nothing to tap",
                     state is not None and state.level == 5 and not state.buttons and not state.pads, f"{state}")


def run(binary, checks):
    driver.in_parallel(checks, [(plays_level, binary, checks), (previews_level, binary, checks)])


if __name__ == "__main__":
    driver.main(run)
