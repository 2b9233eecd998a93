#!/usr/bin/env python3
"""Balance table of the first stage, from the simulator's bot.

  balance.py levels            print "EPISODE_FILE LEVEL" pairs, one per line (for xargs)
  balance.py table DIR [RUNS]  read DIR/LEVEL.json (the simulator's `play --json` lines) and print
                               the table in Markdown

`make balance` runs the simulations in parallel and writes data/levels/BALANCE.md.
"""
import glob
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, ".."))
EPISODES = os.path.join(ROOT, "data", "resources", "ep")
sys.path.insert(0, HERE)
import stage0_levels  # noqa: E402  (the ideas of the levels)

# What we aim for: the first levels teach and are nearly always won, the rest ask for some luck.
EASY_LEVELS = 5
EASY_MIN = 0.95
HARD_RANGE = (0.30, 0.90)


def episode_levels():
    """[(episode file relative to the root, level object)] of every built-in episode, in order."""
    out = []
    for path in sorted(glob.glob(os.path.join(EPISODES, "ep_[0-9][0-9][0-9][0-9].txt"))):
        with open(path) as f:
            for lv in json.load(f)["levels"]:
                out.append((os.path.relpath(path, ROOT), lv))
    return out


def in_range(number, rate):
    if number <= EASY_LEVELS:
        return rate >= EASY_MIN
    return HARD_RANGE[0] <= rate <= HARD_RANGE[1]


def aim(number):
    if number <= EASY_LEVELS:
        return "≥ %d %%" % round(EASY_MIN * 100)
    return "%d–%d %%" % (round(HARD_RANGE[0] * 100), round(HARD_RANGE[1] * 100))


def table(results_dir, runs_hint=None):
    ideas = stage0_levels.IDEAS
    rows = []
    problems = 0
    unfinished_total = 0
    runs_seen = set()
    for _, lv in episode_levels():
        n = lv["number"]
        path = os.path.join(results_dir, "%d.json" % n)
        try:
            with open(path) as f:
                r = json.loads(f.read().strip().splitlines()[-1])
        except (OSError, ValueError, IndexError) as e:
            print("balance: no result for level %d (%s)" % (n, e), file=sys.stderr)
            problems += 1
            continue
        runs_seen.add(r["runs"])
        timed = lv.get("limitation") == "Time"
        limit = "%d s" % lv["limit"] if timed else "%d moves" % lv["limit"]
        # The simulator's moves-left figure counts moves; on a timed level it says nothing.
        left = "%.1f s played" % r["meanGameSeconds"] if timed else "%.1f" % r["meanMovesLeft"]
        ok = in_range(n, r["winRate"])
        problems += not ok
        # A run that never ended is a lock-up, not a loss: it is counted apart and fails the table.
        unfinished = int(r.get("unfinished", 0))
        unfinished_total += unfinished
        idea = ideas[n - 1] if n - 1 < len(ideas) else ""
        rows.append("| %d | %s | %s | %s | %.1f %% | %s | %s | %s | %s |" % (
            n, idea, lv["target"], limit, 100.0 * r["winRate"], aim(n), "yes" if ok else "**no**", left,
            "**%d**" % unfinished if unfinished else "0"))
    runs = ", ".join(str(x) for x in sorted(runs_seen)) or (runs_hint or "?")
    head = [
        "# First stage balance",
        "",
        "Written by `make balance` (scripts/balance.py): each level of data/resources/ep/ep_0001.txt and",
        "ep_0002.txt played %s times by the simulator's best-move bot (`zentrafoil-sim play … --bot best`," % runs,
        "seeds 1 and up). Extra moves are always declined. Aim: levels 1–%d won at least %d %% of the time,"
        % (EASY_LEVELS, round(EASY_MIN * 100)),
        "the others between %d %% and %d %%, harder as the stage goes on with a few easier rests."
        % (round(HARD_RANGE[0] * 100), round(HARD_RANGE[1] * 100)),
        "Moves left are counted before the end-of-level burst; on a timed level the game seconds of a run",
        "are shown instead. Unfinished runs never came to an end (a lock-up); they count as neither",
        "win nor loss, and any of them fails `make balance`.",
        "",
        "| Level | Idea introduced | Goals | Limit | Bot win rate | Aim | In aim | Mean moves left | Unfinished |",
        "| ---: | --- | --- | --- | ---: | --- | --- | ---: | ---: |",
    ]
    print("\n".join(head + rows))
    return problems, unfinished_total


def main(argv):
    if len(argv) >= 2 and argv[1] == "levels":
        for path, lv in episode_levels():
            print(path, lv["number"])
        return 0
    if len(argv) >= 3 and argv[1] == "table":
        problems, unfinished = table(argv[2], argv[3] if len(argv) > 3 else None)
        if problems:
            print("balance: %d level(s) outside their aim or without a result" % problems, file=sys.stderr)
        if unfinished:
            print("balance: %d run(s) never finished (see the Unfinished column)" % unfinished, file=sys.stderr)
            return 1
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
