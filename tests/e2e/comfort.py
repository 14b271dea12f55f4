#!/usr/bin/env python3
"""Player comfort in the real window: Escape pauses a level (the pause card, the clock and the
characters stand still) and Escape again lets it run on; another window taking the focus pauses
it too; the home screen's gear opens the settings card; at 443 x 960 and 600 x 800 the pause
card's and the settings card's buttons lie inside the window and are drawn."""

import subprocess
import time

import driver


def inside(button, width, height):
    return (button.left >= 0 and button.top >= 0 and button.left + button.width <= width and
            button.top + button.height <= height)


def drawn(picture, button):
    """The share of a button's rectangle that differs clearly from the colour around it most (the
    card it sits on): about 0 when nothing is drawn there. Unlike driver.visible_ink it does not
    take a face for known because the antialiased rim of its own darker lip comes near it (a
    yellow button over its dark yellow lip)."""
    left, top, width, height = button.left, button.top, button.width, button.height
    band = (picture.region(left - 6, top - 6, width + 12, 6) + picture.region(left - 6, top, 6, height) +
            picture.region(left + width, top, 6, height))
    inner = picture.region(left + 2, top + 2, width - 4, height - 4)
    if not band or not inner:
        return 0.0
    counts = {}
    for colour in band:
        counts[colour] = counts.get(colour, 0) + 1
    around = max(counts, key=counts.get)
    return sum(1 for c in inner if sum(abs(a - b) for a, b in zip(c, around)) > 60) / len(inner)


def check_drawn(checks, where, state, picture):
    # A backdrop over the whole window that closes its card when tapped beside it is no button to draw.
    width, height = state.window
    targets = [b for b in state.buttons if b.tappable and (b.width < width or b.height < height)]
    checks.check(f"{where}: has buttons to tap", bool(targets), f"buttons {state.buttons}")
    for button in targets:
        share = drawn(picture, button)
        checks.check(f"{where}: button {button.name} at {button.left},{button.top} is drawn", share >= 0.2,
                     f"{share:.0%} of its rectangle stands out from what is around it")


def clock(state):
    return int(state.clock) if state.clock.isdigit() else None


def reach_hunt(game):
    game.tap_button("Hide", 30)
    return game.wait_for(lambda s: s.screen == "play" and clock(s) is not None and clock(s) < 30, 20, "the hunt")


def still_while_paused(checks, game, how):
    state, picture = game.steady("pause")
    time.sleep(1.5)
    later = game.state
    checks.check(f"{how}: the pause card is up", later.screen == "pause", f"{later}")
    checks.check(f"{how}: the clock stands while paused", later.clock == state.clock, f"{state.clock} then {later.clock}")
    checks.check(f"{how}: the player stands while paused",
                 state.player is not None and later.player is not None and later.player.world == state.player.world,
                 f"{state.player and state.player.world} then {later.player and later.player.world}")
    return state, picture


def escape_pauses(binary, checks):
    with driver.Game(binary, "pause-escape") as game:
        reach_hunt(game)
        game.key("Escape")
        game.wait_screen("pause", 5)
        paused, picture = still_while_paused(checks, game, "Escape")
        check_drawn(checks, "the pause card", paused, picture)
        game.key("Escape")
        resumed = game.wait_screen("play", 5)
        later = game.wait_for(lambda s: clock(s) is not None and clock(s) < clock(paused), 4, "the clock counting on")
        checks.check("Escape again: the level runs on", later.screen == "play" and resumed.clock == paused.clock,
                     f"paused at {paused.clock}, resumed at {resumed.clock}, then {later.clock}")


def blur_pauses(binary, checks):
    with driver.Game(binary, "pause-blur") as game:
        reach_hunt(game)
        # Another window takes the focus, as when the player switches to another program.
        other = subprocess.Popen(["xmessage", "-geometry", "200x80+600+10", "another window"], env=game.env,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            window = ""
            deadline = time.monotonic() + 10
            while not window and time.monotonic() < deadline:
                window = subprocess.run(["xdotool", "search", "--name", "^xmessage$"], env=game.env,
                                        capture_output=True, text=True).stdout.split()
                window = window[-1] if window else ""
                time.sleep(0.05)
            checks.check("another window opens", bool(window), "xmessage showed no window")
            if not window:
                return
            subprocess.run(["xdotool", "windowfocus", window], env=game.env)
            paused = game.wait_for(lambda s: s.screen == "pause", 5, "the pause card after the focus went")
            checks.check("a lost focus pauses the level", paused.screen == "pause", f"{paused}")
            still_while_paused(checks, game, "lost focus")
            game._xdotool("windowfocus", game.window)
            time.sleep(0.5)
            checks.check("the focus back alone does not resume", game.state.screen == "pause", f"{game.state}")
            game.tap_button("Resume", 5)
            game.wait_screen("play", 5)
        finally:
            other.terminate()
            other.wait()


def cards_fit(binary, checks, width, height):
    where = f"{width} x {height}"
    with driver.Game(binary, f"comfort-{width}x{height}", size=(width, height)) as game:
        game.tap_button("Settings", 30)
        state, picture = game.steady("settings")
        fixed = [b for b in state.buttons if b.tappable and b.name != "SettingsCard"]
        checks.check(f"{where} settings card: its buttons", len(fixed) >= 5, f"buttons {fixed}")
        for button in fixed:
            checks.check(f"{where} settings card: {button.name} lies inside the window", inside(button, width, height),
                         f"{button}")
        check_drawn(checks, f"{where} settings card", state, picture)
        game.tap_button("Close", 5)
        game.wait_for(lambda s: s.screen != "settings", 5, "the settings card closing")
        reach_hunt(game)
        game.tap_button("PauseButton", 5)
        state, picture = game.steady("pause")
        fixed = [b for b in state.buttons if b.tappable]
        checks.check(f"{where} pause card: its buttons", len(fixed) >= 6, f"buttons {fixed}")
        for button in fixed:
            checks.check(f"{where} pause card: {button.name} lies inside the window", inside(button, width, height),
                         f"{button}")
        check_drawn(checks, f"{where} pause card", state, picture)


def run(binary, checks):
    driver.in_parallel(checks, [(escape_pauses, binary, checks), (blur_pauses, binary, checks),
                                (cards_fit, binary, checks, 443, 960), (cards_fit, binary, checks, 600, 800)])


if __name__ == "__main__":
    driver.main(run)
