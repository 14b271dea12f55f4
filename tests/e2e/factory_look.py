#!/usr/bin/env python3
"""The factory's look in the window: in first person on two killer levels (one as the hider, one
as the killer) the view is never one flat colour, even with the eyes pressed against whatever
stopped the walk: the surface shows its texture, and the torch's light falls off from the middle
of the view toward its edges.

The fall-off is judged on the hider's walk, which ends at the same place in every run. The
killer's walk ends wherever the fleeing humans let it: one in the way cuts it short against a wall
that a lamp lights evenly, where the torch's cone is wider than the view. So the killer's views (the
first one of the hunt and the one at the end of the walk) are only asked not to be one flat colour."""
import glob
import json
import os
import time

import driver

# Parts of the 540 x 960 window that show only the level: below the clock, the dots and the
# mini-map, above the arms, the banner and the stick, and clear of the countdown's words.
VIEW = [(230, 590, 290, 140), (20, 385, 500, 30), (300, 390, 220, 40)]
# Bands across the right of the view (clear of the stick and the mini-map), top to bottom, above
# the killer's arms: the torch's cone is narrower than the view is tall, so its light falls off
# from band to band.
BANDS = [(230, 390 + 50 * i, 290, 50) for i in range(7)]


def luma(p):
    return 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2]


def pixels(picture, boxes):
    out = []
    for box in boxes:
        out += picture.region(*box)
    return out


def spread(values):
    mean = sum(values) / max(1, len(values))
    return (sum((v - mean) ** 2 for v in values) / max(1, len(values))) ** 0.5


def killer_levels():
    """The killer-mode levels of the game's own assets, in order."""
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "levels")
    found = []
    for path in glob.glob(os.path.join(folder, "Level_*.json")):
        with open(path) as f:
            if json.load(f).get("Mode") == "BloodyFactory":
                found.append(int(os.path.basename(path)[6:-5]))
    return sorted(found)


def not_flat(checks, case, picture):
    view = pixels(picture, VIEW)
    distinct = len({(p[0] // 8, p[1] // 8, p[2] // 8) for p in view})
    texture = spread([luma(p) for p in view])
    checks.check(f"{case}: the view is not one flat colour", distinct >= 12 and texture >= 3.0,
                 f"{distinct} colours, brightness spread {texture:.1f}")


def light_falls_off(checks, case, picture):
    bands = [sum(luma(p) for p in picture.region(*box)) / (box[2] * box[3]) for box in BANDS]
    checks.check(f"{case}: the light falls off across the view", max(bands) - min(bands) >= 15,
                 "bands from the top " + ", ".join(f"{b:.0f}" for b in bands) + " of 255")


def press_into_something(game, seconds=10.0):
    """Holds the stick forward until the walk, having got going, stops against something while
    the hunt runs; returns the metres walked and whether it stopped (None when the level ended
    first)."""
    game._xdotool("windowfocus", game.window)  # a level pauses while another window has the focus
    game.settle(0.2)
    game.down(135, 760)
    for i in range(1, 11):  # pushed up gradually, as a thumb does
        game.move(135, 760 - 11 * i)
        time.sleep(0.02)
    last, walked, still_since, started = None, 0.0, None, time.time()
    try:
        while time.time() - started < seconds:
            state = game.settle(0.25)
            if state.player is None or state.screen == "result":
                return walked, None  # the level ended under the walk (a kill, most often)
            here = state.player.world
            step = 0.0 if last is None else ((here[0] - last[0]) ** 2 + (here[1] - last[1]) ** 2) ** 0.5
            walked += step
            last = here
            # Stopped: no step for a while, after a second of pushing (it may start against something).
            pushing = time.time() - started > 1.0
            still_since = (still_since or time.time()) if pushing and step < 0.05 else None
            if still_since and time.time() - still_since > 0.8 and state.clock != "-":
                return walked, True
        return walked, False
    finally:
        game.up()


def play(binary, checks, case, level, button):
    # A hider caught before its walk ends (it happens on a busy machine, where frames come slowly)
    # proves nothing about the look: the level is played once more.
    for attempt in (1, 2):
        if play_once(binary, checks, case, level, button, last=attempt == 2):
            return


def play_once(binary, checks, case, level, button, last):
    """One try; False when the level ended under the walk and another try is left."""
    with driver.Game(binary, f"factory-look-{case}", args=["--level", str(level)]) as game:
        game.tap_button(button, 30)
        if game.dismiss_tutorial():
            time.sleep(1.5)  # the hiding (and the hider's freedom to walk) starts after it goes
        game.wait_for(lambda s: s.player is not None and s.role != "None", 40, "the player, free to walk")
        if button != "Hide":
            game.wait_for(lambda s: s.clock != "-", 30, "the killer released")
        first = game.screenshot("first-view")
        walked, stopped = press_into_something(game)
        if stopped is None and not last:
            print(f"note    {case}: the level ended under the walk (walked {walked:.1f} m): played again")
            return False
        picture = game.screenshot("pressed")
        checks.check(f"{case}: the walk ran into something", stopped, f"walked {walked:.1f} m, stopped: {stopped}")
        not_flat(checks, case, picture)
        if button == "Hide":
            light_falls_off(checks, case, picture)
        else:
            not_flat(checks, f"{case}'s first view", first)
    return True


def run(binary, checks):
    levels = killer_levels()
    checks.check("two killer levels", len(levels) >= 2, f"levels {levels}")
    if len(levels) < 2:
        return
    driver.in_parallel(checks, [(play, binary, checks, "hider", levels[0], "Hide"),
                                (play, binary, checks, "killer", levels[1], "PlayAsBrute")])


if __name__ == "__main__":
    driver.main(run)
