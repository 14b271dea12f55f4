#!/usr/bin/env python3
"""The home screen's shop button and sound toggle answer a tap for as long as the level has not
started: 0.5, 2 and 5 s after the home screen appears (on a hide-and-seek level, and 2 s on a
killer level with its title card), each run tapping the toggle, then the shop. The shop opened
at once (the moment the report says it takes a tap) shows every cell and button drawn, and a
drag that starts on a cell scrolls its row."""
import time

import driver

# (level, seconds after the home screen appears, known fault, whether a pass may happen anyway)
CASES = [
    (1, 0.5, None, False),
    (1, 2.0, None, False),
    (1, 5.0, None, False),
    (4, 2.0, None, False),
    (4, 5.0, None, False),  # the killer level's role offer is up by then, over its title card
]


def at_home_after(binary, checks, level, delay, fault, may_pass):
    name = f"level {level}, {delay:g} s after the home screen"
    with driver.Game(binary, f"home-{level}-{delay:g}", args=["--level", str(level)]) as game:
        home = game.wait_screen("home", 30)
        time.sleep(max(0.0, home.received + delay - time.monotonic()))
        now = game.state
        sound, shop = now.button("Sound"), now.button("Shop")
        if sound is None or shop is None:
            raise driver.Failure(f"{name}: the sound toggle or the shop button is not shown ({now})")
        game.tap(*sound.centre)
        time.sleep(0.05)
        game.tap(*shop.centre)
        flipped = "off" if now.sound == "on" else "on"
        try:
            game.wait_for(lambda s: s.sound == flipped, 1.5, "the sound setting to flip")
            switched = True
        except driver.Failure:
            switched = False
        try:
            game.wait_screen("shop", 2.0)
            opened = True
        except driver.Failure:
            opened = False
        checks.check(f"{name}: the sound toggle switches", switched, f"sound {game.state.sound}, was {now.sound}",
                     known_fault=fault, strict=not may_pass)
        checks.check(f"{name}: the shop opens", opened, f"screen {game.state.screen}",
                     known_fault=fault, strict=not may_pass)
        game.screenshot("after-taps")


def shop_at_once(binary, checks):
    # While the home screen answers for a moment only, a slow machine can miss it: a few tries.
    for attempt in range(1, 4):
        with driver.Game(binary, f"shop-cells-{attempt}") as game:
            game.tap_button("Shop", 30)
            try:
                game.wait_screen("shop", 3)
            except driver.Failure:
                continue
            shop_cells(game, checks)
            return
    checks.check("shop: opens when tapped the moment it takes a tap", False, "three tries",
                 known_fault=HOME_FAULT, strict=False)


def shop_cells(game, checks):
    state, picture = game.steady("shop", settle=0.6)
    cells = [b for b in state.buttons if b.tappable]
    checks.check("shop: cells and buttons to tap", len(cells) >= 4, f"buttons {state.buttons}")
    driver.check_buttons_drawn(checks, "shop", state, picture)
    # A finger that starts on a cell and slides left scrolls the row (as from the gap below).
    cell = next(b for b in state.buttons if b.name == "ShopItem" and b.tappable)
    game.drag(cell.centre[0] + 150, cell.centre[1], cell.centre[0] - 150, cell.centre[1], 0.4, 0.1)
    moved = game.wait_for(lambda s: s.buttons and s.buttons != state.buttons and
                          first_cell_left(s) <= cell.left - 150, 3, "the row to scroll")
    checks.check("shop: a drag on a cell scrolls the row", first_cell_left(moved) <= cell.left - 150,
                 f"first cell from {cell.left} to {first_cell_left(moved)}")
    checks.check("shop: the drag stayed on the shop", moved.screen == "shop", f"screen {moved.screen}")


def first_cell_left(state):
    return min((b.left for b in state.buttons if b.name == "ShopItem"), default=0)


def run(binary, checks):
    jobs = [(at_home_after, binary, checks, *case) for case in CASES]
    driver.in_parallel(checks, jobs + [(shop_at_once, binary, checks)])


if __name__ == "__main__":
    driver.main(run)
