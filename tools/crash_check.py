#!/usr/bin/env python3
"""Crash consistency of the saved store: kills the game (SIGKILL) at random moments while bots
play, reopens the same data folder each time, and checks that the store opens and passes
SQLite's integrity check, that both records parse, that progress (level reached, coins) never
goes back, and that the game never had to set a damaged file aside or refuse a record.

Usage: tools/crash_check.py path/to/hidehunt [--kills N] [--seed S] [--data-dir DIR]
The default is 300 kills (about ten minutes); --kills 1000 for a release. Exit code 0 when
every check held. Standard library only."""
import argparse
import glob
import json
import os
import random
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time

DATA_KEY = "com.zu..gamedata"
STATS_KEY = "com.zu..gamestats"


def read_store(folder):
    """(values, problem): every key of store.sqlite, or why it cannot be read."""
    path = os.path.join(folder, "store.sqlite")
    if not os.path.exists(path):
        return {}, None
    try:
        # The game's own way in: WAL replayed, then the integrity check and every row.
        connection = sqlite3.connect(path, timeout=5)
        verdict = connection.execute("PRAGMA quick_check").fetchall()
        if verdict != [("ok",)]:
            return None, "integrity check: %r" % (verdict[:3],)
        values = dict(connection.execute("SELECT key, value FROM kv").fetchall())
        connection.close()
        return values, None
    except sqlite3.Error as error:
        return None, "sqlite: %s" % error


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("binary")
    parser.add_argument("--kills", type=int, default=300)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--data-dir", default=None)
    parser.add_argument("--longest", type=float, default=5.0, help="latest kill, seconds after the start")
    args = parser.parse_args()
    rng = random.Random(args.seed)
    folder = args.data_dir or tempfile.mkdtemp(prefix="hidehunt-crash-")
    os.makedirs(folder, exist_ok=True)
    best_level, best_coins = 0, 0
    failures, kills, finished, saves_seen = [], 0, 0, 0
    started = time.monotonic()
    run = 0
    while kills < args.kills and len(failures) < 10:
        run += 1
        command = [args.binary, "--headless", "--autoplay", "50", "--seed", str(rng.randrange(1 << 30)),
                   "--data-dir", folder]
        game = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        delay = rng.uniform(0.02, args.longest)
        try:
            game.wait(timeout=delay)
            finished += 1  # it ended by itself before the kill (e.g. refused to start)
            if game.returncode != 0:
                failures.append("run %d: the game exited with %d before the kill" % (run, game.returncode))
        except subprocess.TimeoutExpired:
            game.send_signal(signal.SIGKILL)
            game.wait()
            kills += 1
        values, problem = read_store(folder)
        if problem:
            failures.append("after kill %d: the store does not open cleanly: %s" % (kills, problem))
            break
        for key in (DATA_KEY, STATS_KEY):
            if key in values:
                try:
                    record = json.loads(values[key])
                    if not isinstance(record, dict):
                        raise ValueError("not an object")
                except ValueError as error:
                    failures.append("after kill %d: %s does not parse: %s" % (kills, key, error))
        if DATA_KEY in values:
            try:
                record = json.loads(values[DATA_KEY])
                level, coins = int(record.get("LevelIndex", 0)), int(record.get("Coin", 0))
                if level < best_level or coins < best_coins:
                    failures.append("after kill %d: progress went back: level %d coins %d after level %d coins %d"
                                    % (kills, level, coins, best_level, best_coins))
                if (level, coins) != (best_level, best_coins):
                    saves_seen += 1
                best_level, best_coins = max(best_level, level), max(best_coins, coins)
            except (ValueError, TypeError):
                pass
        if glob.glob(os.path.join(folder, "store.sqlite.damaged-*")):
            failures.append("after kill %d: the game found the store damaged and set it aside" % kills)
            break
        if kills % 50 == 0 and kills and game.returncode == -signal.SIGKILL:
            print("%d kills, level %d, %d coins, %.0f s" % (kills, best_level, best_coins, time.monotonic() - started),
                  flush=True)
    log = os.path.join(folder, "hidehunt.log")
    refused = 0
    if os.path.exists(log):
        with open(log, errors="replace") as text:
            refused = sum(1 for line in text if "cannot be read" in line or "is damaged" in line)
    if refused:
        failures.append("the game's log reports %d unreadable record(s) or damaged store(s)" % refused)
    elapsed = time.monotonic() - started
    print("crash check: %d kills in %d runs (%d ended by themselves), %.0f s; store opened and checked %d times; "
          "%d saves seen to move progress; reached level %d with %d coins; %d failure(s); data folder %s"
          % (kills, run, finished, elapsed, run, saves_seen, best_level, best_coins, len(failures), folder))
    for failure in failures:
        print("  " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
