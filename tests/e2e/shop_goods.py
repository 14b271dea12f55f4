#!/usr/bin/env python3
"""The shop shows its goods: with 450 coins saved at level 1, every cell of both tabs that the
window shows whole carries a drawn portrait of the character wearing its item (the portrait's
pale sky with a figure on it, not a flat swatch), every price can be read against its button
(affordable or not), the level gates' "Lv.N" stands at least 18 pixels tall, the rows scroll
when dragged, a purchase with enough coins takes the item and one with too few does nothing, and
Escape closes the shop."""
import json
import os
import sqlite3
import subprocess
import tempfile
import time

import driver

COINS = 450
RECORD = "com.zu..gamedata"
PORTRAIT_SKY = (0xD6, 0xEC, 0xFA)


def contrast(a, b):
    def lum(c):
        def ch(v):
            v /= 255
            return v / 12.92 if v <= 0.03928 else ((v + 0.055) / 1.055) ** 2.4
        return 0.2126 * ch(c[0]) + 0.7152 * ch(c[1]) + 0.0722 * ch(c[2])
    la, lb = sorted((lum(a), lum(b)), reverse=True)
    return (la + 0.05) / (lb + 0.05)


def near(a, b, tolerance=24):
    return all(abs(x - y) <= tolerance for x, y in zip(a, b))


def commonest(pixels):
    counts = {}
    for p in pixels:
        key = (p[0] >> 3, p[1] >> 3, p[2] >> 3)
        counts[key] = counts.get(key, 0) + 1
    r, g, b = max(counts, key=counts.get)
    return (r * 8 + 4, g * 8 + 4, b * 8 + 4)


def saved_data(binary):
    """A data folder whose save holds COINS coins at level 1 (the store made by the game itself)."""
    folder = tempfile.mkdtemp(prefix="hidehunt-e2e-shop-")
    subprocess.run([binary, "--headless", "--frames", "3", "--data-dir", folder], capture_output=True, timeout=60)
    record = {"ChestKey": 0, "Coin": COINS, "BestScore": 0, "LevelCycleCount": 0, "LevelIndex": 1, "SkinID": 0,
              "HeadsetID": 0, "LastUnlockItemByLevel": -1, "SkinIDs": [0], "SkinUnlockProgress": [0] * 12,
              "HeadsetIDs": [], "HeadsetUnlockProgress": [0] * 8}
    store = sqlite3.connect(os.path.join(folder, "store.sqlite"))
    with store:
        store.execute("INSERT OR REPLACE INTO kv (key, value) VALUES (?, ?)", (RECORD, json.dumps(record)))
    store.close()
    return folder


def whole_cells(state):
    w, _ = state.window
    return [b for b in state.buttons if b.name == "ShopItem" and b.left >= 0 and b.left + b.width <= w]


def inside(cell, button):
    return (cell.left <= button.left and button.left + button.width <= cell.left + cell.width and
            cell.top <= button.top and button.top + button.height <= cell.top + cell.height)


def portraits(state, picture):
    """(cell, share of the portrait's sky, share of a figure on it) for each cell shown whole."""
    found = []
    for cell in whole_cells(state):
        # The picture: a circle 105 px across (at 540 wide), its centre 75 px under the card's top.
        size = cell.width * 105 // 155
        cx, cy = cell.left + cell.width // 2, cell.top + cell.width * 75 // 155
        inner = picture.region(cx - size * 3 // 10, cy - size * 3 // 10, size * 6 // 10, size * 6 // 10)
        sky = sum(1 for p in inner if near(p, PORTRAIT_SKY, 12)) / max(1, len(inner))
        figure = sum(1 for p in inner if contrast(p, PORTRAIT_SKY) >= 1.6) / max(1, len(inner))
        found.append((cell, sky, figure))
    return found


def drawn(sky, figure):
    return sky >= 0.2 and figure >= 0.1


def check_portraits(checks, tab, state, picture):
    found = portraits(state, picture)
    checks.check(f"{tab}: cells shown whole", len(found) >= 2, f"cells {[cell for cell, _, _ in found]}")
    for cell, sky, figure in found:
        checks.check(f"{tab}: the cell at {cell.left} shows a drawn portrait", drawn(sky, figure),
                     f"{sky:.0%} of its picture is the portrait's sky, {figure:.0%} a figure on it")


def steady_portraits(game, timeout=8.0):
    """The shop at rest once its portraits are in: they are drawn one a frame after it opens, so
    on a busy machine (a few frames a second) the first cells still show their swatches for a
    moment. Returns the last (state, picture) after `timeout` seconds if they never come."""
    deadline = time.monotonic() + timeout
    while True:
        state, picture = game.steady("shop", settle=0.6)
        if all(drawn(sky, figure) for _, sky, figure in portraits(state, picture)) or time.monotonic() > deadline:
            return state, picture
        time.sleep(0.3)


def check_prices(checks, tab, state, picture):
    cells = whole_cells(state)
    buys = [b for b in state.buttons if b.name == "Buy" and any(inside(c, b) for c in cells)]
    for buy in buys:
        # The figures sit right of the coin: the right two thirds of the face.
        label = picture.region(buy.left + buy.width // 3, buy.top + 8, buy.width * 2 // 3 - 8, buy.height - 22)
        face = commonest(label)
        ink = [p for p in label if contrast(p, face) >= 3.0]
        share = len(ink) / max(1, len(label))
        strong = max((contrast(p, face) for p in label), default=1.0)
        checks.check(f"{tab}: the price at {buy.left},{buy.top} ({buy.how}) can be read", share >= 0.05 and strong >= 3.0,
                     f"{share:.0%} of its label stands 3:1 off the face {face}, the strongest {strong:.1f}:1")
    return buys


def check_gates(checks, tab, state, picture):
    heights = []
    for cell in whole_cells(state):
        if any(inside(cell, b) for b in state.buttons if b.name in ("Buy", "WatchAds", "Use")):
            continue
        # Rows of dark ink in the card's lower half (the gate: "UNLOCK AT", then "Lv.N").
        runs, run = [], 0
        for y in range(cell.top + cell.height * 55 // 100, cell.top + cell.height - 10):
            row = picture.region(cell.left + 10, y, cell.width - 20, 1)
            dark = any(contrast(p, (255, 255, 255)) >= 4.5 and max(p) < 140 for p in row)
            if dark:
                run += 1
            elif run:
                runs.append(run)
                run = 0
        if run:
            runs.append(run)
        if len(runs) >= 2:  # the equipped starter's tick line is one run
            heights.append(runs[-1])
    for h in heights:
        checks.check(f"{tab}: a level gate's level is at least 18 px tall", h >= 18, f"{h} px")
    return heights


def first_cell_left(state):
    return min((b.left for b in state.buttons if b.name == "ShopItem"), default=0)


def browse(game, checks, tab):
    """Checks the row as it stands, then drags it along twice, checking each stretch; returns the
    gates measured."""
    gates = []
    for stretch in range(3):
        state, picture = steady_portraits(game)
        name = f"{tab} row, stretch {stretch + 1}"
        check_portraits(checks, name, state, picture)
        check_prices(checks, name, state, picture)
        gates += check_gates(checks, name, state, picture)
        if stretch == 2:
            break
        cell = whole_cells(state)[-1]
        before = first_cell_left(state)
        game.drag(cell.centre[0], cell.centre[1], cell.centre[0] - 330, cell.centre[1], 0.5, 0.15)
        moved = game.wait_for(lambda s: first_cell_left(s) <= before - 200, 4, "the row to scroll")
        checks.check(f"{name}: a drag scrolls the row", first_cell_left(moved) <= before - 200,
                     f"first cell from {before} to {first_cell_left(moved)}")
    return gates


def run(binary, checks):
    folder = saved_data(binary)
    try:
        with driver.Game(binary, "shop-goods", data_dir=folder, for_testing=False) as game:
            game.tap_button("Shop", 30)
            game.wait_screen("shop", 5)
            gates = browse(game, checks, "skins")
            game.tap_button("HEADSETS")
            game.wait_for(lambda s: first_cell_left(s) >= 0, 5, "the headsets' row at its start")
            gates += browse(game, checks, "headsets")
            checks.check("a level gate was measured", bool(gates), f"heights {gates}")

            # With 450 coins: the first price within them is bought; nothing shown is within what is left.
            game.tap_button("SKINS")
            game.tap_button("HEADSETS")
            state, _ = game.steady("shop", settle=0.6)
            buys = [b for b in state.buttons if b.name == "Buy" and b.left >= 0 and b.left + b.width <= state.window[0]]
            affordable = [b for b in buys if b.tappable]
            short = [b for b in buys if not b.tappable]
            checks.check("headsets: one price within the coins and one beyond", bool(affordable) and bool(short),
                         f"buy buttons {buys}")
            if short:
                game.tap(*short[0].centre)
                after, _ = game.steady("shop", settle=0.6)
                checks.check("a tap on a price beyond the coins buys nothing",
                             any(b.name == "Buy" and b.left == short[0].left for b in after.buttons),
                             f"buttons {after.buttons}")
            if affordable:
                game.tap(*affordable[0].centre)
                after, picture = game.steady("shop", settle=1.4)
                gone = not any(b.name == "Buy" and b.left == affordable[0].left and b.top == affordable[0].top
                               for b in after.buttons)
                checks.check("a tap on a price within the coins buys the item", gone, f"buttons {after.buttons}")
                left = [b for b in after.buttons if b.name == "Buy" and b.tappable]
                checks.check("after the purchase no price is within the coins left", not left, f"{left}")
                check_prices(checks, "headsets after the purchase", after, picture)

            # Escape (the phone's Back) closes the shop, as its cross does.
            game.key("Escape")
            try:
                back = game.wait_for(lambda s: s.screen != "shop", 3, "the shop to close")
            except driver.Failure:
                back = game.state
            checks.check("Escape closes the shop", back.screen in ("home", "offer"), f"screen {back.screen}")
    finally:
        subprocess.run(["rm", "-rf", folder])


if __name__ == "__main__":
    driver.main(run)
