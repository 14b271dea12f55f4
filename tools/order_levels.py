#!/usr/bin/env python3
"""Puts the level files in a new order: renumbers assets/levels/Level_<n>.json and their
pictures docs/levels/Level_<n>.png together.

    python3 tools/order_levels.py --list                    # number, mode and title of each level
    python3 tools/order_levels.py 1,2,9,7,3 ...             # the new order, as today's numbers
    python3 tools/order_levels.py --titles "Cosy Flat,Garden House,..."   # or as titles
    python3 tools/order_levels.py --dry-run 1,2,...         # print the moves only

The order names every level exactly once (a level left out or named twice is refused before
anything moves), so the files stay numbered from 1 without a gap. Inside a git work tree the
files move with `git mv`, so that their history follows them. Standard library only.
"""
import argparse
import json
import os
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def level_numbers(folder):
    """Numbers n of the files Level_<n>.json in folder, sorted."""
    numbers = []
    for name in os.listdir(folder):
        if name.startswith("Level_") and name.endswith(".json") and name[6:-5].isdigit():
            numbers.append(int(name[6:-5]))
    return sorted(numbers)


def read_level(path):
    with open(path) as f:
        data = json.load(f)
    if not isinstance(data, dict):
        raise ValueError(f"{path}: not a level object")
    return data


def parse_order(text, count, titles=None):
    """Today's numbers in their new order, from a comma list of numbers (or of titles when
    `titles` maps title -> number). Raises ValueError with a reason when it is not a full order."""
    items = [item.strip() for item in text.split(",") if item.strip()]
    order = []
    for item in items:
        if titles is not None:
            if item not in titles:
                raise ValueError(f"no level is titled \"{item}\"")
            order.append(titles[item])
            continue
        if not item.isdigit():
            raise ValueError(f"\"{item}\" is not a level number")
        number = int(item)
        if not 1 <= number <= count:
            raise ValueError(f"level {number} is not between 1 and {count}")
        order.append(number)
    seen = set()
    for number in order:
        if number in seen:
            raise ValueError(f"level {number} is named twice")
        seen.add(number)
    missing = sorted(set(range(1, count + 1)) - seen)
    if missing:
        raise ValueError("the order leaves out level(s) " + ", ".join(map(str, missing)))
    return order


def moves_for(order):
    """(old, new) pairs of the files that change number; position i of the order becomes i + 1."""
    return [(old, new) for new, old in enumerate(order, start=1) if old != new]


def in_git(root):
    return subprocess.run(["git", "-C", root, "rev-parse", "--is-inside-work-tree"], capture_output=True,
                          text=True).returncode == 0


def move(src, dst, git):
    if git and subprocess.run(["git", "-C", ROOT, "ls-files", "--error-unmatch", src], capture_output=True).returncode == 0:
        subprocess.run(["git", "-C", ROOT, "mv", src, dst], check=True)
    else:
        os.rename(src, dst)


def apply(moves, folders, dry_run):
    """Renames every file of every move, through temporary names so that swaps work."""
    git = in_git(ROOT)
    staged = []
    for old, new in moves:
        for folder, suffix in folders:
            src = os.path.join(folder, f"Level_{old}{suffix}")
            if not os.path.exists(src):
                continue
            tmp = os.path.join(folder, f"Level_{old}.moving{suffix}")
            dst = os.path.join(folder, f"Level_{new}{suffix}")
            print(f"{os.path.relpath(src, ROOT)} -> {os.path.relpath(dst, ROOT)}")
            staged.append((tmp, dst))
            if not dry_run:
                move(src, tmp, git)
    if not dry_run:
        for tmp, dst in staged:
            move(tmp, dst, git)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("order", nargs="?", help="today's level numbers in their new order, comma separated")
    parser.add_argument("--titles", help="the new order as level titles, comma separated")
    parser.add_argument("--list", action="store_true", help="print the levels in their order and stop")
    parser.add_argument("--dry-run", action="store_true", help="print the moves, change nothing")
    parser.add_argument("--levels", default=os.path.join(ROOT, "assets", "levels"), help=argparse.SUPPRESS)
    parser.add_argument("--pictures", default=os.path.join(ROOT, "docs", "levels"), help=argparse.SUPPRESS)
    args = parser.parse_args()

    numbers = level_numbers(args.levels)
    count = len(numbers)
    if numbers != list(range(1, count + 1)):
        print(f"the level files are not numbered 1 to {count} without a gap: {numbers}", file=sys.stderr)
        return 2
    levels = {n: read_level(os.path.join(args.levels, f"Level_{n}.json")) for n in numbers}
    if args.list:
        for n in numbers:
            print(f"{n:3d} {levels[n].get('Mode', 'HideNSeek'):13s} {levels[n].get('Title', '')}")
        return 0
    if bool(args.order) == bool(args.titles):
        parser.error("give the order either as numbers or with --titles")
    titles = None
    if args.titles:
        titles = {}
        for n in numbers:
            title = levels[n].get("Title", "")
            if title in titles:
                print(f"two levels are titled \"{title}\": order them by number", file=sys.stderr)
                return 2
            titles[title] = n
    try:
        order = parse_order(args.titles or args.order, count, titles)
    except ValueError as error:
        print(f"order refused: {error}", file=sys.stderr)
        return 2
    moves = moves_for(order)
    if not moves:
        print("the levels are already in that order")
        return 0
    apply(moves, [(args.levels, ".json"), (args.pictures, ".png")], args.dry_run)
    return 0


if __name__ == "__main__":
    sys.exit(main())
