#!/usr/bin/env python3
"""The arena (`hidehunt --arena`) played in the window with real input: the menu's HIDE button
is drawn and starts a round; a drag on the stick walks the player's unit that way on screen; the
hider then walks into the nearest monster's reach (or waits out the clock) and the round ends
with the end panel and its drawn PLAY AGAIN / TRY AGAIN button, which brings back the menu."""
import math
import time

import driver

MAX_ANGLE = 35  # degrees between the drag and the walk on screen
THUMB = (270, 760)  # where the thumb goes down: the stick's area is the lower screen


def walk(before, after):
    """The player's walk between two states, on screen (pixels, y down)."""
    dx = after.player.world[0] - before.player.world[0]
    dz = after.player.world[1] - before.player.world[1]
    ex, ey = after.player.east
    nx, ny = after.player.north
    return (dx * ex + dz * nx, dx * ey + dz * ny), math.hypot(dx, dz)


def angle_between(a, b):
    return abs(math.degrees(math.atan2(a[0] * b[1] - a[1] * b[0], a[0] * b[0] + a[1] * b[1])))


def run(binary, checks):
    with driver.Game(binary, "arena", args=["--arena"]) as game:
        state, picture = game.steady("arena_menu", timeout=30)
        checks.check("the arena opens on its menu", state.arena is not None and state.arena["phase"] == "menu",
                     f"{state.arena}")
        driver.check_buttons_drawn(checks, "arena menu", state, picture)
        checks.check("the menu offers HIDE and SEEK", state.button("BtnHide") is not None
                     and state.button("BtnSeek") is not None, f"{state.buttons}")

        game.tap_button("BtnHide")
        hiding = game.wait_for(lambda s: s.arena and s.arena["phase"] == "hiding" and s.player is not None, 10,
                               "the time to hide with the player's unit")
        checks.check("HIDE starts the round as the hider", hiding.role == "Hide", f"role {hiding.role}")
        checks.check("the stick's area takes the finger", any(p.name == "JoystickArea" for p in hiding.pads),
                     f"pads {hiding.pads}")
        game.screenshot("arena-hiding")

        # Up, then right: each drag walks the unit that way on screen (one retry when it hardly walks).
        for name, direction in (("up", (0, -1)), ("right", (1, 0))):
            for attempt in range(2):
                before = game.settle(0.1)
                game.drag(THUMB[0], THUMB[1], THUMB[0] + direction[0] * 110, THUMB[1] + direction[1] * 110, 0.15, 0.7)
                after = game.settle(0.15)
                screen, metres = walk(before, after)
                if metres > 0.4:
                    break
            off = angle_between(screen, direction) if metres > 0 else 180.0
            checks.check(f"a drag {name} on the stick walks the unit {name} on screen",
                         metres > 0.4 and off <= MAX_ANGLE, f"walked {metres:.2f} m, {off:.0f} degrees off the drag")

        # The hunt: walk at the nearest monster until caught, or let the clock run out.
        game.wait_for(lambda s: s.arena and s.arena["phase"] != "hiding", 15, "the hunt")
        game.screenshot("arena-hunt")
        deadline = time.monotonic() + 70
        while time.monotonic() < deadline:
            state = game.state
            if state.arena and state.arena["phase"] in ("over", "end"):
                break
            if state.player and state.monsters:
                px, py = state.player.screen
                mx, my = min((m.screen for m in state.monsters), key=lambda m: math.hypot(m[0] - px, m[1] - py))
                length = math.hypot(mx - px, my - py)
                if length > 1:
                    ux, uy = (mx - px) / length, (my - py) / length
                    game.drag(THUMB[0], THUMB[1], THUMB[0] + ux * 110, THUMB[1] + uy * 110, 0.1, 0.8)
                    continue
            time.sleep(0.3)
        end, picture = game.steady("arena_end", timeout=20)
        result = end.arena or {}
        checks.check("the round comes to its end panel", result.get("phase") == "end" and result.get("result") in
                     ("win", "loss"), f"{result}")
        checks.check("a hider's loss shows the hider caged", result.get("result") != "loss" or
                     int(result.get("caught", 0)) >= 1, f"{result}")
        driver.check_buttons_drawn(checks, "arena end panel", end, picture)
        game.tap_button("BtnRestart")
        again = game.wait_for(lambda s: s.screen == "arena_menu", 20, "the menu again after the restart")
        checks.check("the restart brings a fresh arena's menu", again.button("BtnHide") is not None, f"{again.buttons}")


if __name__ == "__main__":
    driver.main(run)
