#!/usr/bin/python3
"""Draws the bots' win rates per level and role as a PNG, from the table bench/autoplay_rates.sh
prints ("level role runs won rate" lines).

    bench/autoplay_rates.sh build/app/hidehunt 100 1,2,... 3 hide,seek > rates.txt
    /usr/bin/python3 bench/plot_rates.py rates.txt bench/win_rates.png

Several tables may be given (the hide-and-seek levels with hide,seek and the killer levels with
hide,killer); the last figure of a level and role wins. The killer levels (Mode BloodyFactory in
assets/levels/) are shaded. The band is the difficulty curve the levels are tuned to: 80-90 % on
level 1 falling to 45-60 % by level 10, 40-65 % after that, nothing outside 35-90 %.
Uses Debian's python3-matplotlib (tools/packages.txt).
"""
import json
import os
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def read_tables(paths):
    """{(level, role): rate in per cent}; lines that are not table rows are skipped."""
    rates = {}
    for path in paths:
        with open(path) as f:
            for line in f:
                parts = line.split()
                if len(parts) != 5 or not parts[0].isdigit() or not parts[4].endswith("%"):
                    continue
                level, role, runs = int(parts[0]), parts[1], int(parts[2])
                rate = float(parts[4][:-1])
                if not (1 <= level <= 999 and 0 <= rate <= 100 and runs > 0):
                    raise ValueError(f"{path}: row out of range: {line.strip()}")
                rates[(level, role)] = rate
    return rates


def level_modes():
    modes = {}
    folder = os.path.join(ROOT, "assets", "levels")
    n = 1
    while os.path.exists(os.path.join(folder, f"Level_{n}.json")):
        with open(os.path.join(folder, f"Level_{n}.json")) as f:
            modes[n] = json.load(f).get("Mode", "HideNSeek")
        n += 1
    return modes


def band(level):
    """(low, high) of the curve at a level."""
    if level >= 10:
        return (45.0, 60.0) if level == 10 else (40.0, 65.0)
    t = (level - 1) / 9
    return 80 + (45 - 80) * t, 90 + (60 - 90) * t


def main():
    if len(sys.argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    *tables, out = sys.argv[1:]
    rates = read_tables(tables)
    if not rates:
        print("no table rows found", file=sys.stderr)
        return 1
    modes = level_modes()
    last = max(max(level for level, _ in rates), max(modes) if modes else 0)
    fig, ax = plt.subplots(figsize=(9, 4.8), dpi=110)
    for level, mode in modes.items():
        if mode == "BloodyFactory":
            ax.axvspan(level - 0.5, level + 0.5, color="#3A3A44", alpha=0.12, lw=0)
    xs = [x / 4 for x in range(4, 4 * last + 1)]
    ax.fill_between(xs, [band(round(x) if x >= 10 else x)[0] for x in xs],
                    [band(round(x) if x >= 10 else x)[1] for x in xs], color="#8CC084", alpha=0.25,
                    label="target band")
    ax.axhline(35, color="#C0504D", lw=0.8, ls="--")
    ax.axhline(90, color="#C0504D", lw=0.8, ls="--", label="35-90 % limits")
    # The hider of each mode is its own line: hiding from a seeker and from a killer are two games.
    factory = {level for level, mode in modes.items() if mode == "BloodyFactory"}
    styles = {("hide", False): ("#2E75B6", "o", "hider"), ("seek", False): ("#E07B39", "s", "seeker"),
              ("hide", True): ("#5B9BD5", "v", "hider, killer levels"), ("killer", True): ("#7030A0", "^", "killer")}
    for (role, killer_level), (color, marker, label) in styles.items():
        points = sorted((level, rate) for (level, r), rate in rates.items()
                        if r == role and (level in factory) == killer_level)
        if not points:
            continue
        ax.plot([p[0] for p in points], [p[1] for p in points], color=color, marker=marker, lw=1.4, ms=5,
                label=label, ls="--" if killer_level else "-")
    ax.set_xlim(0.5, last + 0.5)
    ax.set_ylim(0, 100)
    ax.set_xticks(range(1, last + 1))
    ax.set_xlabel("level (shaded: killer mode)")
    ax.set_ylabel("bot win rate, %")
    ax.set_title("Win rate of the player's role by level (100 seeded runs each)")
    ax.grid(axis="y", alpha=0.3)
    ax.legend(loc="lower left", fontsize=8, ncol=3)
    fig.tight_layout()
    fig.savefig(out)
    print(f"wrote {out}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
