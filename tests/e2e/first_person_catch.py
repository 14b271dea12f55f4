#!/usr/bin/env python3
"""A catch seen in first person: the hider of the first factory runs out of the start bay at the
killer and is struck. From the strike on, as the view leaves the eyes for the loss view, the
bottom of the view is never one dark brown blob (the hider's own head, or an ally's, seen from
right above it), and the loss view is not the back of a wall."""
import math
import time

import driver

LEVEL = 4  # the first factory: the humans' bay opens on the hall at its north-east corner
# Where the hider runs before it goes for the killer: the bay's opening, then the hall.
ROUTE = [(-2.6, -8.0), (0.0, -7.5)]
# The bottom of the view, above the banner: the band a body under the eyes would fill.
BAND = (0, 700, 540, 180)
STEP = 4  # pixels between the samples of the band


def hair_brown(p):
    r, g, b = p
    return 20 <= r <= 100 and 0.5 * r <= g <= 0.8 * r and 0.25 * r <= b <= 0.6 * r


def largest_brown_blob(picture):
    """The share of the band covered by its largest connected patch of dark brown."""
    left, top, width, height = BAND
    grid = {}
    for y in range(top, top + height, STEP):
        for x in range(left, left + width, STEP):
            grid[(x, y)] = hair_brown(picture.pixel(x, y))
    seen, best = set(), 0
    for start, brown in grid.items():
        if not brown or start in seen:
            continue
        stack, size = [start], 0
        seen.add(start)
        while stack:
            x, y = stack.pop()
            size += 1
            for q in ((x + STEP, y), (x - STEP, y), (x, y + STEP), (x, y - STEP)):
                if grid.get(q) and q not in seen:
                    seen.add(q)
                    stack.append(q)
        best = max(best, size)
    return best / len(grid)


def steer(game, state, target):
    """Holds the stick toward a world point, relative to the view (up = forward)."""
    px, pz = state.player.world
    fx, fz = state.player.camera
    dx, dz = target[0] - px, target[1] - pz
    n = math.hypot(dx, dz) or 1.0
    dx, dz = dx / n, dz / n
    game.move(int(135 + 70 * (dx * fz - dz * fx)), int(760 - 70 * (dx * fx + dz * fz)))


def run_at_the_killer(game, seconds=30.0):
    """Runs the route and then at the killer until the level leaves play; returns the pictures
    taken once the killer was within reach, with the time each was taken."""
    game._xdotool("windowfocus", game.window)
    game.down(135, 760)
    for k in range(1, 8):  # pushed up gradually, as a thumb does
        game.move(135, 760 - 10 * k)
        time.sleep(0.02)
    waypoint, close, started = 0, [], time.time()
    try:
        while time.time() - started < seconds:
            state = game.state
            if state.screen not in ("play", "countdown") or state.player is None or not state.monsters:
                break
            px, pz = state.player.world
            killer = state.monsters[0].world
            distance = math.hypot(killer[0] - px, killer[1] - pz)
            while waypoint < len(ROUTE) and math.hypot(ROUTE[waypoint][0] - px, ROUTE[waypoint][1] - pz) < 1.0:
                waypoint += 1
            steer(game, state, killer if waypoint >= len(ROUTE) or distance < 5 else ROUTE[waypoint])
            if distance < 3.0 or state.clock == "-" and close:
                close.append(game.screenshot())  # as often as the display gives them
            else:
                time.sleep(0.05)
        for _ in range(6):  # the glide out of the eyes and the loss view at rest
            close.append(game.screenshot())
    finally:
        game.up()
    return close


def run(binary, checks):
    with driver.Game(binary, "first-person-catch", args=["--level", str(LEVEL)]) as game:
        game.tap_button("Hide", 30)
        if game.dismiss_tutorial():
            time.sleep(1.5)
        game.wait_for(lambda s: s.player is not None and s.role != "None", 40, "the hider, free to walk")
        pictures = run_at_the_killer(game)
        state = game.wait_for(lambda s: s.screen not in ("play", "countdown"), 20, "the level's end")
        caught = state.screen == "result"
        checks.check("the hider is struck", caught and len(pictures) >= 4,
                     f"screen {state.screen}, {len(pictures)} pictures near the killer")
        blobs = [largest_brown_blob(p) for p in pictures]
        worst = max(blobs) if blobs else 0.0
        checks.check("from the strike on, the bottom of the view is never one brown blob", worst < 0.3,
                     f"largest brown patch {worst:.0%} of the band (in {len(pictures)} pictures: "
                     + ", ".join(f"{b:.0%}" for b in blobs) + ")")
        last = pictures[-1] if pictures else None
        if last:
            view = last.region(20, 385, 500, 300)
            distinct = len({(p[0] // 8, p[1] // 8, p[2] // 8) for p in view})
            checks.check("the loss view shows the place, not one surface", distinct >= 40, f"{distinct} colours")


if __name__ == "__main__":
    driver.main(run)
