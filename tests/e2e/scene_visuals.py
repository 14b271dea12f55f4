#!/usr/bin/env python3
"""The scene's looks as the window shows them: the shop's patterned backdrop drifts (two pictures
a few seconds apart differ beside the mannequin's window, where nothing else moves), and the
first level stands on its theme's patterned ground (past its far wall the picture is not one flat
colour, and green over blue like the theme's ground, not the blue of the sky that was there)."""
import time

import driver

def spread(pixels):
    """The widest spread of brightness over the pixels (0 for one flat colour)."""
    values = [sum(p) / 3 for p in pixels]
    return max(values) - min(values) if values else 0


def mean(pixels):
    n = max(1, len(pixels))
    return tuple(sum(p[i] for p in pixels) / n for i in range(3))


def difference(a, b):
    return sum(abs(x - y) for pa, pb in zip(a, b) for x, y in zip(pa, pb)) / max(1, len(a))


def shop_backdrop(binary, checks):
    with driver.Game(binary, "shop-backdrop") as game:
        game.tap_button("Shop", 30)
        game.wait_screen("shop", 5)
        state, first = game.steady("shop", settle=0.8)
        w, h = state.window
        # Left of the mannequin's round window, under the close and settings buttons.
        box = (0, int(0.2 * h), int(0.2 * w), int(0.22 * h))
        before = first.region(*box)
        game.screenshot("shop-first")
        # It drifts by game time, which a busy machine's slow frames hold back (each frame's step
        # is capped): looked at every half second after three, for up to ten.
        time.sleep(3.0)
        waited, after = 3.0, game.screenshot("shop-later").region(*box)
        while difference(before, after) <= 1.0 and waited < 10.0:
            time.sleep(0.5)
            waited, after = waited + 0.5, game.screenshot().region(*box)
        checks.check("shop: the backdrop shows its pattern", spread(before) > 6, f"brightness spread {spread(before):.1f}")
        checks.check("shop: the backdrop drifts", difference(before, after) > 1.0,
                     f"mean change {difference(before, after):.2f} per pixel after {waited:.1f} s")
        checks.check("shop: still the shop", game.state.screen == "shop", f"screen {game.state.screen}")


def level_ground(binary, checks):
    with driver.Game(binary, "level-ground", args=["--level", "1"]) as game:
        game.wait_screen("home", 30)
        state = game.settle(1.5)
        w, h = state.window
        picture = game.screenshot("level-1-home")
        # The strip past the far wall at the top of the role-offer view, between the sound
        # button and the coins.
        strip = picture.region(int(0.25 * w), 0, int(0.3 * w), int(0.016 * h))
        colour = mean(strip)
        checks.check("level 1: the ground past the walls has its pattern", spread(strip) > 6,
                     f"brightness spread {spread(strip):.1f}")
        # The theme's ground (#DCEBD6) is greener than blue; the old sky (#BFE3F2) bluer than green.
        checks.check("level 1: the ground is the theme's, not the sky", colour[2] - colour[1] < 8,
                     f"mean colour {tuple(round(c) for c in colour)}")


def run(binary, checks):
    driver.in_parallel(checks, [(shop_backdrop, binary, checks), (level_ground, binary, checks)])


if __name__ == "__main__":
    driver.main(run)
