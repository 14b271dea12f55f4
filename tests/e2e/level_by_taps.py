#!/usr/bin/env python3
"""A whole level played with taps only, from the home screen to the reward and on to the next
level, with every button on each screen on the way checked to be drawn where it answers.

Level 3 as a hider who never moves: the monsters find the player near the clock's end or not at
all, so the run meets the revive offer (a tap on REVIVE: the development switch grants the video
at once) or goes straight to the reward. A loss is replayed (TRY AGAIN), up to five attempts.
Winning level 3 raises the saved level to 4, where taking the plain coins asks for a rating.

Alongside, level 1 as a seeker who never moves: the clock runs out with nobody caught, which
always brings the revive offer; its skip is taken, and the loss screen's TRY AGAIN replays."""
import time

import driver

def ended(state):
    """The revive offer, the reward after a win, or the replay button after a loss."""
    if state.screen in ("revive", "reward"):
        return True
    replay = state.button("Replay")
    return state.screen == "result" and replay is not None and replay.tappable


def run(binary, checks):
    driver.in_parallel(checks, [(hider_to_reward, binary, checks), (seeker_skips_revive, binary, checks)])


def seeker_skips_revive(binary, checks):
    with driver.Game(binary, "seeker-revive", args=["--level", "1"], seed=3) as game:
        game.tap_button("Seek", 30)
        game.wait_screen("revive", 90)
        checks.check("seeker's revive offer: the skip comes within 6 s",
                     game.wait_button("Skip", 6) is not None, "the button Skip")
        state, picture = game.steady("revive")
        driver.check_buttons_drawn(checks, "seeker's revive offer", state, picture)
        game.tap_button("Skip")
        game.wait_for(ended, 20, "the loss screen")
        state, picture = game.steady("result")
        driver.check_buttons_drawn(checks, "loss", state, picture)
        game.tap_button("Replay")
        again = game.wait_for(lambda s: s.screen == "offer", 30, "the role offer again")
        checks.check("TRY AGAIN replays the level", again.level == 1, f"level {again.level}")


def hider_to_reward(binary, checks):
    with driver.Game(binary, "level-by-taps", args=["--level", "3"], seed=3) as game:
        state, picture = game.steady("offer", timeout=30)
        driver.check_buttons_drawn(checks, "role offer", state, picture)
        revived = False
        for attempt in range(5):
            game.tap_button("Hide", 30)
            end = game.wait_for(ended, 90, "the level's end")
            if end.screen == "revive":
                # A catch in the clock's last half second: the time-out wins and takes the offer away.
                def skip_or_gone(s):
                    skip = s.button("Skip")
                    return s.screen != "revive" or (skip is not None and skip.tappable)
                shown = game.wait_for(skip_or_gone, 6, "the revive offer's skip")
                if shown.screen == "revive":
                    state, picture = game.steady("revive")
                    driver.check_buttons_drawn(checks, "hider's revive offer", state, picture)
                    game.tap_button("ReviveButton")
                    revived = True
                    game.wait_for(lambda s: s.screen != "revive", 10, "the revive offer to close")
                else:
                    print("  the time-out came with the catch: the offer went")
                end = game.wait_for(ended, 60, "the level's end after the revive")
            if end.screen == "reward":
                break
            state, picture = game.steady("result")
            driver.check_buttons_drawn(checks, f"loss, attempt {attempt + 1}", state, picture)
            game.tap_button("Replay")
            game.steady("offer", timeout=30)
        else:
            raise driver.Failure("five attempts at level 3 were all lost")
        print(f"  level 3 won{' after a revive' if revived else ''}")

        state, picture = game.steady("reward", settle=0.6)
        driver.check_buttons_drawn(checks, "reward", state, picture)
        game.tap_button("Claim")
        state, picture = game.steady("rateus", settle=0.6)
        driver.check_buttons_drawn(checks, "rate us", state, picture)
        stars = [b for b in state.buttons if b.name == "Star" and b.tappable]
        checks.check("rate us: five stars to tap", len(stars) == 5, f"stars {stars}")
        if stars:
            stars.sort(key=lambda b: b.left)
            game.tap(*stars[min(2, len(stars) - 1)].centre)  # three stars: thanks, no store review
        after = game.wait_for(lambda s: s.level == 4 and s.screen in ("home", "offer"), 30, "level 4's home screen")
        checks.check("the next level comes after the rating", after.level == 4, f"level {after.level}")
        game.screenshot("next-level")


if __name__ == "__main__":
    driver.main(run)
