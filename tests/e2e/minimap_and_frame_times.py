#!/usr/bin/env python3
"""The killer mode's mini-map, drawn on one frame in three, still follows the player as it walks
(its round picture in the top-right corner changes while the player moves and shows a map, not
a blank disc); and `--autoplay` in the window with `--frame-times` plays a killer level through
to its result line and writes each frame's work time, draw calls and running flag."""
import os
import shutil
import subprocess
import tempfile
import time

import driver

# The mini-map's round picture at 540 x 960: 165 pixels wide, its centre 100 pixels from the
# right edge and 295 from the top (the frame is 330 x 330 at the 1080-wide reference).
MAP_CENTRE = (440, 295)
MAP_HALF = 55  # a square well inside the disc


def map_pixels(picture):
    x, y = MAP_CENTRE
    return picture.region(x - MAP_HALF, y - MAP_HALF, 2 * MAP_HALF, 2 * MAP_HALF)


def player_marker_pixels(picture):
    """Pixels of the player's green marker (0x38D66B) in a square round the map's centre, where
    the map keeps the player."""
    x, y = MAP_CENTRE
    return sum(1 for p in picture.region(x - 12, y - 12, 24, 24)
               if abs(p[0] - 0x38) < 40 and abs(p[1] - 0xD6) < 40 and abs(p[2] - 0x6B) < 40)


def difference(a, b):
    return sum(abs(p[i] - q[i]) for p, q in zip(a, b) for i in range(3)) / (3 * max(1, len(a)))


def minimap_follows(binary, checks):
    # The factory's hider: first person with the mini-map, free to walk once it has its role.
    with driver.Game(binary, "minimap-follows", args=["--level", "4"]) as game:
        game.tap_button("Hide", 30)
        game.dismiss_tutorial()
        game.wait_for(lambda s: s.player is not None and s.role != "None", 40, "the hider, free to walk")
        time.sleep(1.0)
        first = game.screenshot("map-before")
        still = map_pixels(first)
        distinct = len(set(still))
        checks.check("the mini-map shows a map", distinct > 20, f"{distinct} distinct colours in it")
        # Walk forward (the stick in the lower left, pushed up), the window focused (a level
        # pauses while another window has the focus); again if the first push found no way.
        moved, walked = 0.0, still
        for attempt in range(3):
            game._xdotool("windowfocus", game.window)
            before = game.settle(0.3)
            game.drag(135, 760, 135, 660, 0.2, 2.0 if attempt == 0 else 1.0)
            after = game.settle(0.2)
            shot = game.screenshot(f"map-walked-{attempt}")
            walked = map_pixels(shot)
            if before.player and after.player:
                dx = after.player.world[0] - before.player.world[0]
                dz = after.player.world[1] - before.player.world[1]
                moved += (dx * dx + dz * dz) ** 0.5
            if moved > 1.0:
                break
        checks.check("the hider walked", moved > 0.3, f"{moved:.1f} m")
        # The floor plan is a picture drawn once; the markers over it are live.
        for name, picture in (("before", first), ("after walking", shot)):
            marker = player_marker_pixels(picture)
            checks.check(f"the player's marker in the map's middle, {name}", marker >= 6, f"{marker} green pixels")
        change = difference(still, walked)
        checks.check("the mini-map moved with the hider", change > 3.0, f"mean change {change:.1f} of 255")


def frame_times(binary, checks):
    out = os.path.join(os.environ.get("HIDEHUNT_E2E_OUT", tempfile.gettempdir()), "hidehunt-e2e", "frame-times")
    os.makedirs(out, exist_ok=True)
    data = tempfile.mkdtemp(prefix="hidehunt-e2e-")
    times = os.path.join(out, "frames.txt")
    if os.path.exists(times):
        os.remove(times)
    # A display of its own (xvfb-run, from the xvfb package, picks a free one).
    run = subprocess.run(["xvfb-run", "-a", "-s", "-screen 0 600x1000x24", binary, "--autoplay", "1", "--level", "4",
                          "--role", "killer", "--seed", "2", "--for-testing", "--data-dir", data,
                          "--frame-times", times], capture_output=True, text=True, timeout=240)
    shutil.rmtree(data, ignore_errors=True)
    with open(os.path.join(out, "game.out"), "w") as f:
        f.write(run.stdout)
    with open(os.path.join(out, "game.err"), "w") as f:
        f.write(run.stderr)
    lines = run.stdout.splitlines()
    checks.check("bots in the window play the level to its end", run.returncode == 0 and any(
        line.startswith("level 4 mode BloodyFactory role Killer result ") for line in lines),
                 f"exit {run.returncode}, output {lines[-3:]}")
    rows = []
    if os.path.exists(times):
        with open(times) as f:
            rows = [line.split() for line in f if not line.startswith("#")]
    running = [r for r in rows if len(r) == 3 and r[2] == "1"]
    checks.check("--frame-times has the frames of the hunt", len(running) > 300,
                 f"{len(rows)} frames, {len(running)} with the level running")
    sane = all(0.0 < float(r[0]) < 5000.0 and int(r[1]) > 0 for r in running)
    checks.check("each frame has a work time and draw calls", bool(running) and sane,
                 f"first rows {rows[:3]}")


def run(binary, checks):
    driver.in_parallel(checks, [(minimap_follows, binary, checks), (frame_times, binary, checks)])


if __name__ == "__main__":
    driver.main(run)
