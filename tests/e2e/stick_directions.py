#!/usr/bin/env python3
"""A drag up, down, left or right on the stick walks the player's character that way on the
screen: as the hider and the seeker seen from above, and in first person (up = forward, left and
right = sideways, relative to the view), as the killer-mode hider and the killer."""
import math
import time

import driver

DRAGS = [("up", (0, -1)), ("down", (0, 1)), ("left", (-1, 0)), ("right", (1, 0))]
MAX_ANGLE = 30  # degrees between the drag and the walk on screen
HELD = {"Attack", "Stunned"}  # states in which the stick does not walk the character, by design

# (case, level, the offer's button, where the thumb goes down, first person, known fault or None)
CASES = [
    ("hider", 1, "Hide", (270, 700), False, None),
    ("seeker", 20, "Seek", (270, 700), False, None),
    ("first-person hider", 4, "Hide", (135, 760), True, None),
    ("killer", 4, "PlayAsBrute", (135, 760), True, None),
]


def walk(before, after, first_person):
    """The walk between two states: on screen (pixels, y down) from above, or (right, forward)
    metres relative to the view in first person."""
    dx = after.player.world[0] - before.player.world[0]
    dz = after.player.world[1] - before.player.world[1]
    if first_person:
        fx, fz = after.player.camera
        return (dx * fz - dz * fx, -(dx * fx + dz * fz))  # right, and forward as screen "up"
    ex, ey = after.player.east
    nx, ny = after.player.north
    return (dx * ex + dz * nx, dx * ey + dz * ny)


def angle_between(a, b):
    dot = a[0] * b[0] + a[1] * b[1]
    cross = a[0] * b[1] - a[1] * b[0]
    return abs(math.degrees(math.atan2(cross, dot)))


def play(binary, checks, case, level, button, thumb, first_person, fault):
    with driver.Game(binary, f"stick-{case.replace(' ', '-')}", args=["--level", str(level)]) as game:
        game.tap_button(button, 30)
        # The first killer level shows its tutorial: the first touch dismisses it.
        if first_person and game.dismiss_tutorial():
            # Game time stood still under it: the humans' hiding (and the hider's freedom to
            # walk) starts half a second after it goes; let them run off first.
            time.sleep(1.5)
        # A hider may walk once it has its role; a monster once it is released (the clock runs).
        hider = button == "Hide"
        game.wait_for(lambda s: s.player is not None and s.role != "None" and (hider or s.clock != "-"), 30,
                      "the player's character, free to walk")
        time.sleep(0.5)
        for name, (ux, uy) in DRAGS:
            # A drag that hardly walks is tried again, up to three times, when the player's
            # character was held during it (a killer's strike at a human in reach holds the
            # stick) or something may have stood in the way; a walk the wrong way is never retried.
            for attempt in range(3):
                before = game.settle(0.1)
                mark = len(game.states)
                game.drag(thumb[0], thumb[1], thumb[0] + ux * 100, thumb[1] + uy * 100, 0.15, 0.6)
                after = game.settle(0.15)
                if before.player is None or after.player is None:
                    raise driver.Failure(f"{case}: the player's character went away during the drag {name}")
                moved = walk(before, after, first_person)
                length = math.hypot(*moved)
                enough = length >= (0.5 if first_person else 30)
                with game.lock:
                    seen = game.states[max(0, mark - 1):]
                held = {s.player.state for s in seen if s.player is not None} & HELD
                if enough or (attempt >= 1 and not held):
                    break
            off = angle_between(moved, (ux, uy)) if enough else 180.0
            unit = "m" if first_person else "px"
            checks.check(f"{case}: drag {name}", enough and off <= MAX_ANGLE,
                         f"walked {moved[0]:.1f}, {moved[1]:.1f} {unit}, {off:.0f} degrees off the drag",
                         known_fault=fault)
        game.screenshot("after-drags")


def run(binary, checks):
    driver.in_parallel(checks, [(play, binary, checks, *case) for case in CASES])


if __name__ == "__main__":
    driver.main(run)
