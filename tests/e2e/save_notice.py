#!/usr/bin/env python3
"""A data folder whose store cannot be used (a folder stands where store.sqlite should be): the
game plays on and says "Progress cannot be saved" in a red band under the coin counter; with a
usable folder the band is not there. Read from the screen: the band's colour left of its words."""
import os
import tempfile

import driver

BAND = (0xC9, 0x47, 0x3B)  # the band's colour


def band_pixels(picture):
    """How many pixels of the band's left end (under the coin counter, left of the words) have its colour."""
    # The band is 640 x 68 reference pixels, centred 215 below the top of a 1080 x 1920 canvas.
    scale = picture.width / 1080
    top, left = int((215 - 20) * scale), int((540 - 300) * scale)
    region = picture.region(left, top, int(30 * scale), int(40 * scale))
    return sum(1 for p in region if all(abs(a - b) <= 12 for a, b in zip(p, BAND))), len(region)


def run(binary, checks):
    broken = tempfile.mkdtemp(prefix="hidehunt-e2e-nosave-")
    os.makedirs(os.path.join(broken, "store.sqlite"))
    for name, data_dir, shown in (("no-save", broken, True), ("saves", None, False)):
        with driver.Game(binary, f"save-notice-{name}", data_dir=data_dir) as game:
            game.wait_screen("offer", 30)
            _, picture = game.steady("offer")
            hits, total = band_pixels(picture)
            if shown:
                checks.check("the notice shows when the store cannot be used", hits > total * 0.8,
                             f"{hits} of {total} pixels in the band's colour")
            else:
                checks.check("no notice when the store saves", hits < total * 0.2,
                             f"{hits} of {total} pixels in the band's colour")


if __name__ == "__main__":
    driver.main(run)
