#!/usr/bin/env python3
"""Other window shapes keep every button inside the window: a 19.5:9 phone (443 x 960) and a
3:4 tablet (600 x 800). The window is resized the way a player's window manager would, then the
role offer and the shop (opened at once) are checked: each button's rectangle lies inside the
window, and each is drawn."""

import driver

# (width, height, buttons known to leave the window for now: name -> reason)
SHAPES = [
    (443, 960, {}),
    (600, 800, {}),
]


def inside(button, width, height):
    return (button.left >= 0 and button.top >= 0 and button.left + button.width <= width and
            button.top + button.height <= height)


def check_inside(checks, where, state, known):
    width, height = state.window
    targets = [b for b in state.buttons if b.tappable or b.name in known]
    for button in targets:
        checks.check(f"{where}: button {button.name} lies inside the {width} x {height} window",
                     inside(button, width, height), f"{button}", known_fault=known.get(button.name))


def shape(binary, checks, width, height, known):
    where = f"{width} x {height}"
    with driver.Game(binary, f"shape-{width}x{height}", size=(width, height)) as game:
        state, picture = game.steady("offer", timeout=30)
        checks.check(f"{where}: the picture fills the window", picture.width == width and picture.height == height,
                     f"picture {picture.width} x {picture.height}")
        check_inside(checks, f"{where} role offer", state, known)
        driver.check_buttons_drawn(checks, f"{where} role offer", state, picture)
    with driver.Game(binary, f"shape-{width}x{height}-shop", size=(width, height)) as game:
        game.tap_button("Shop", 30)
        state, picture = game.steady("shop", settle=0.6)
        fixed = [b for b in state.buttons if b.tappable and b.name not in ("ShopItem", "Use")]
        checks.check(f"{where} shop: its buttons", len(fixed) >= 3, f"buttons {fixed}")
        for button in fixed:
            checks.check(f"{where} shop: button {button.name} lies inside the window",
                         inside(button, width, height), f"{button}", known_fault=known.get(button.name))
        driver.check_buttons_drawn(checks, f"{where} shop", state, picture)


def run(binary, checks):
    driver.in_parallel(checks, [(shape, binary, checks, *s) for s in SHAPES])


if __name__ == "__main__":
    driver.main(run)
