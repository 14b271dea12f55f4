#!/usr/bin/env python3
"""In first person a drag on the view pad (the right half of the screen) turns the player's view
the way the thumb goes, as the killer-mode hider and as the killer: right turns it right, left
turns it back. The stick's half does not turn it."""
import math
import time

import driver

MIN_TURN = 10  # degrees a drag across a third of the screen turns the view at least
PAD = (330, 640, 510)  # the view pad's drag: from x 330 to x 510 at y 640 (below the mini-map)

# States in which the view does not turn by design (a strike, a stun, the end of the player).
FROZEN = {"Attack", "Stunned", "Win", "Lose", "Die"}
TRIES = 3  # a drag that a strike or a stun overlapped is tried again, up to this many times

# (case, level, the offer's button)
CASES = [("hider", 4, "Hide"), ("killer", 4, "PlayAsBrute")]


def turn(before, after):
    """Degrees the camera's floor direction turned between two states, positive to the right."""
    fx, fz = before.player.camera
    gx, gz = after.player.camera
    right = gx * fz - gz * fx  # the new direction along the old one's right (walk's right axis)
    ahead = gx * fx + gz * fz
    return math.degrees(math.atan2(right, ahead))


def play(binary, checks, case, level, button):
    with driver.Game(binary, f"view-pad-{case}", args=["--level", str(level)]) as game:
        game.tap_button(button, 30)
        if game.dismiss_tutorial():
            time.sleep(1.0)
        game.wait_for(lambda s: s.player is not None and s.role != "None", 30, "the player in first person")
        time.sleep(1.0)  # the camera's glide into the eyes ends
        x1, y, x2 = PAD
        for name, start, end, sign in [("right", x1, x2, 1), ("left", x2, x1, -1)]:
            # The killer strikes a human who comes into reach by itself, and the view holds
            # still during the strike: a drag that overlapped one says nothing of the pad.
            for attempt in range(TRIES):
                before = game.settle(0.2)
                mark = len(game.states)
                game.drag(start, y, end, y, 0.4)
                after = game.settle(0.3)
                if before.player is None or after.player is None:
                    raise driver.Failure(f"{case}: the player's character went away during the drag {name}")
                with game.lock:
                    seen = game.states[max(0, mark - 1):]
                during = {s.player.state for s in seen if s.player is not None}
                if not during & FROZEN or attempt == TRIES - 1:
                    break
                print(f"{case}: the drag {name} overlapped {sorted(during & FROZEN)}; dragging again")
            turned = turn(before, after)
            checks.check(f"{case}: a drag {name} on the view pad turns the view {name}", sign * turned >= MIN_TURN,
                         f"turned {turned:.1f} degrees (positive is right), states during it {sorted(during)}")
        game.screenshot("after-turns")
        # The stick's half walks; it does not turn the view.
        before = game.settle(0.2)
        game.drag(100, 760, 100, 700, 0.3)
        after = game.settle(0.3)
        if before.player is not None and after.player is not None:
            turned = turn(before, after)
            checks.check(f"{case}: a drag on the stick leaves the view", abs(turned) < MIN_TURN / 2,
                         f"turned {turned:.1f} degrees")


def run(binary, checks):
    driver.in_parallel(checks, [(play, binary, checks, *case) for case in CASES])


if __name__ == "__main__":
    driver.main(run)
