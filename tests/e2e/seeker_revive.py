#!/usr/bin/env python3
"""The seeker's second chance as a player meets it: a seeker who catches nobody before the clock
runs out is offered the revive, its skip is drawn, and after the (granted) video the clock runs
again from 30 s and the stick walks the monster up the screen."""
import math
import time

import driver
from stick_directions import walk


def run(binary, checks):
    with driver.Game(binary, "seeker-second-chance", args=["--level", "20"]) as game:
        game.tap_button("Seek", 30)
        offer = game.wait_for(lambda s: s.screen in ("revive", "reward", "result"), 90, "the seeker's time-out")
        if offer.screen != "revive":
            raise driver.Failure(f"the seeker's time-out gave the {offer.screen} screen, not the revive offer")
        checks.check("seeker revive: the skip comes within 6 s", game.wait_button("Skip", 6) is not None,
                     "the button Skip")
        state, picture = game.steady("revive")
        driver.check_buttons_drawn(checks, "seeker revive offer", state, picture)
        game.tap_button("ReviveButton")
        back = game.wait_for(lambda s: s.screen != "revive" and s.clock not in ("-", "00"), 10,
                             "the play after the revive")
        seconds = int(back.clock) if back.clock.isdigit() else -1
        checks.check("seeker revive: a fresh 30 s clock", 27 <= seconds <= 30, f"clock {back.clock}")
        time.sleep(0.8)  # time comes back over 0.6 s
        before = game.settle(0.1)
        game.drag(270, 700, 270, 600, 0.15, 0.8)
        after = game.settle(0.15)
        if before.player is None or after.player is None:
            raise driver.Failure("the seeker went away after the revive")
        moved = walk(before, after, False)
        up = -moved[1]
        checks.check("seeker revive: the monster walks up the screen again", up >= 30 and up > 2 * abs(moved[0]),
                     f"walked {moved[0]:.0f}, {moved[1]:.0f} px")
        game.screenshot("after-revive")


if __name__ == "__main__":
    driver.main(run)
