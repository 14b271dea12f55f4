#!/usr/bin/env python3
"""What the first-person view skips changes nothing on screen: the killer levels' hunt, as the
killer and as the hider, drawn with the culling of what stands behind walls and without it
(HIDEHUNT_NO_OCCLUSION) gives the same picture (to the rasteriser's rounding), and the culling
did skip something in it; the same for a hide-and-seek level's hunt
seen from above (where nothing is behind walls) as the seeker."""
import glob
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

import driver

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "smoke"))
from png_image import read_rgba  # noqa: E402

# The mini-map's round picture in the 540 x 960 window (its centre, a radius just past its rim).
MAP_CENTRE, MAP_RADIUS = (440, 295), 80
LEVELS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "levels")


def levels_of(mode):
    found = []
    for path in glob.glob(os.path.join(LEVELS, "Level_*.json")):
        with open(path) as f:
            if json.load(f).get("Mode") == mode:
                found.append(int(os.path.basename(path)[6:-5]))
    return sorted(found)


def shot(binary, out, name, level, role, culling):
    """The hunt's picture and the render line of the log."""
    data = tempfile.mkdtemp(prefix="hidehunt-e2e-")
    picture = os.path.join(out, f"{name}.png")
    env = dict(os.environ, LP_NUM_THREADS="2")
    if not culling:
        env["HIDEHUNT_NO_OCCLUSION"] = "1"
    run = subprocess.run(["xvfb-run", "-a", "-s", "-screen 0 600x1000x24", binary, "--screenshot", picture,
                          "--shot", "hunt", "--frames", "3000", "--level", str(level), "--role", role, "--seed", "1",
                          "--for-testing", "--data-dir", data], capture_output=True, text=True, timeout=200, env=env)
    log = ""
    if os.path.exists(os.path.join(data, "hidehunt.log")):
        with open(os.path.join(data, "hidehunt.log")) as f:
            log = f.read()
    shutil.rmtree(data, ignore_errors=True)
    skipped = re.findall(r"(\d+) behind walls and (\d+) in the fog skipped", log)
    if run.returncode != 0 or not os.path.exists(picture) or not skipped:
        raise driver.Failure(f"{name}: no picture (exit {run.returncode}): {run.stderr[-400:]}")
    return read_rgba(picture), int(skipped[-1][0]), int(skipped[-1][1])


def compare(binary, checks, out, level, role, expect_skipped):
    name = f"level-{level}-{role}"
    results = {}

    def take(culling):
        results[culling] = shot(binary, out, name if culling else name + "-unculled", level, role, culling)

    # The two runs at once, each on its own display.
    driver.in_parallel(checks, [(take, True), (take, False)])
    if len(results) < 2:
        return
    (w1, h1, culled), walls, fog = results[True]
    (w2, h2, full), walls_off, _ = results[False]
    checks.check(f"{name}: the unculled run skips nothing behind walls", walls_off == 0, f"{walls_off} skipped")
    # Everything but the mini-map must be the same to the byte. The mini-map's own camera looks
    # straight down (nothing is culled for it), but its picture is sampled by the interface pass,
    # which llvmpipe may rasterise by its fixed-point path or not depending on how the frame
    # before it was cut into pieces (fewer triangles, other cuts): there a few levels either way.
    differing, largest, in_map = 0, 0, 0
    odd = set()  # pixels (outside the mini-map) that differ by more than the rounding
    if (w1, h1) == (w2, h2):
        for y, (a, b) in enumerate(zip(culled, full)):
            for i, (p, q) in enumerate(zip(a, b)):
                if p == q:
                    continue
                x = i // 4
                if (x - MAP_CENTRE[0]) ** 2 + (y - MAP_CENTRE[1]) ** 2 <= MAP_RADIUS ** 2 and abs(p - q) <= 8:
                    in_map += 1
                    continue
                if abs(p - q) > 16:
                    odd.add((x, y))
                    continue
                differing += 1
                largest = max(largest, abs(p - q))
    # Outside it, the clang build's picture differs in a few bytes (3 in its runs, by up to 11
    # levels) where the draw lists are cut differently, and once in a landing's run a single pixel
    # on an edge came out another colour: a thing culled that should be seen changes far more than
    # that (a whole patch of pixels).
    checks.check(f"{name}: the same picture with and without the culling",
                 (w1, h1) == (w2, h2) and differing <= 24 and largest <= 16 and len(odd) <= 3,
                 f"{differing} bytes differ, by up to {largest}; {len(odd)} pixels by more "
                 f"{sorted(odd)[:6]}; {in_map} within the mini-map's rounding "
                 f"({walls} renderers behind walls, {fog} in the fog skipped)")
    if expect_skipped:
        checks.check(f"{name}: the culling skipped something", walls + fog > 0, f"{walls} behind walls, {fog} in the fog")


def run(binary, checks):
    out = os.path.join(os.environ.get("HIDEHUNT_E2E_OUT", tempfile.gettempdir()), "hidehunt-e2e", "occlusion")
    os.makedirs(out, exist_ok=True)
    killer = levels_of("BloodyFactory")
    hide = levels_of("HideNSeek")
    if not killer or not hide:
        raise driver.Failure("no levels of both modes among the shipped levels")
    # One case after another (two games at a time), so that the machine is not swamped.
    for level, role, skips in [(killer[0], "killer", True), (killer[0], "hide", True), (hide[0], "seek", False)]:
        compare(binary, checks, out, level, role, skips)


if __name__ == "__main__":
    driver.main(run)
