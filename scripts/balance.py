#!/usr/bin/env python3
"""Balance report of the built-in levels, from the simulator's bots.

  balance.py levels [BOT...]       print "EPISODE_FILE LEVEL BOT" for every level and bot (for xargs;
                                   bots: goal best random by default)
  balance.py table DIR             read DIR/BOT/LEVEL.json (the simulator's `play --json` lines) and
                                   print the table in Markdown
  balance.py report DIR MD PNG     the table into MD (and on standard output), the difficulty curve
                                   into PNG
  balance.py curve DIR PNG         only the curve

Each level's band (data/levels/bands.json, percent of the goal bot's wins) says where the level is
meant to sit. The table fails (exit 1) when the goal bot's win rate leaves a band by more than
MARGIN points, when a result is missing, or when any run of any bot never finished.

`make balance` runs the simulations in parallel and writes data/levels/BALANCE.md and
data/levels/balance.png.
"""
import glob
import json
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, ".."))
EPISODES = os.path.join(ROOT, "data", "resources", "ep")
BANDS = os.path.join(ROOT, "data", "levels", "bands.json")
BOTS = ("goal", "best", "random")
STAGE_SIZE = 30
# Points (of percent) a win rate may stray beyond its band before the table fails: about two
# standard deviations of a rate measured over 200 runs near the middle.
MARGIN = 7.0


def episode_levels():
    """[(episode file relative to the root, level object)] of every built-in episode, in order."""
    out = []
    for path in sorted(glob.glob(os.path.join(EPISODES, "ep_[0-9][0-9][0-9][0-9].txt"))):
        with open(path) as f:
            for lv in json.load(f)["levels"]:
                out.append((os.path.relpath(path, ROOT), lv))
    return out


def read_bands(path=BANDS):
    """{level number: (lo, hi)} in percent; a damaged entry is reported and left out."""
    try:
        with open(path) as f:
            raw = json.load(f)["levels"]
    except (OSError, ValueError, KeyError, TypeError) as e:
        print("balance: %s cannot be read (%s)" % (path, e), file=sys.stderr)
        return {}
    bands = {}
    for key, value in raw.items():
        try:
            lo, hi = float(value[0]), float(value[1])
            if not 0 <= lo <= hi <= 100:
                raise ValueError("not 0 <= lo <= hi <= 100")
            bands[int(key)] = (lo, hi)
        except (ValueError, TypeError, IndexError) as e:
            print("balance: %s: band of level %r is no [lo, hi] (%s)" % (path, key, e), file=sys.stderr)
    return bands


def read_result(results_dir, bot, number):
    """The last JSON line of DIR/BOT/LEVEL.json, or None."""
    path = os.path.join(results_dir, bot, "%d.json" % number)
    try:
        with open(path) as f:
            return json.loads(f.read().strip().splitlines()[-1])
    except (OSError, ValueError, IndexError):
        return None


def pct(x):
    return "–" if x is None else "%.1f %%" % (100.0 * x)


def num(x, fmt="%.1f"):
    return "–" if x is None else fmt % x


def collect(results_dir, bands):
    """One dict per level: what the table and the curve show, and what is wrong with it."""
    rows = []
    for _, lv in episode_levels():
        n = lv["number"]
        res = {bot: read_result(results_dir, bot, n) for bot in BOTS}
        goal = res["goal"]
        band = bands.get(n)
        rate = goal["winRate"] * 100.0 if goal else None
        problems = []
        if goal is None:
            problems.append("no result of the goal bot")
        if band is None:
            problems.append("no band in data/levels/bands.json")
        elif rate is not None and (rate < band[0] - MARGIN or rate > band[1] + MARGIN):
            problems.append("goal bot wins %.1f %%, band %g–%g %%" % (rate, band[0], band[1]))
        unfinished = sum(int(r.get("unfinished", 0)) for r in res.values() if r)
        rows.append({"number": n, "level": lv, "res": res, "band": band, "rate": rate,
                     "problems": problems, "unfinished": unfinished})
    return rows


def markdown(rows):
    runs = sorted({r["res"][b]["runs"] for r in rows for b in BOTS if r["res"][b]})
    head = [
        "# Balance",
        "",
        "Written by `make balance` (scripts/balance.py): each built-in level played %s times by each of the"
        % (", ".join(str(x) for x in runs) or "?"),
        "simulator's bots (`zentrafoil-sim play … --bot goal|best|random`, seeds 1 and up; extra moves",
        "always declined; on a timed level a bot looks at the board for 1.5 game seconds before each move).",
        "The band (data/levels/bands.json) is where the goal bot's win rate should sit; a level more than",
        "%g points outside it fails the report. Left, stars and 3 stars are those of the goal bot: left is"
        % MARGIN,
        "what its won runs had left (moves, or seconds on a timed level) as mean and quartiles, counted",
        "before the end-of-level burst; 3 stars is the share of all its runs won with three stars; near",
        "misses is the share of its losses that lacked at most two goal pieces (– where the goal is points",
        "or a duel). Unfinished runs (of any bot) never came to an end: a lock-up, and the report fails.",
        "",
        "| Level | Stage | Goals | Limit | Band | Goal bot | Best bot | Random bot | Left (mean) "
        "| Left (q1 / median / q3) | Stars of wins | 3 stars | Near misses | In band | Unfinished |",
        "| ---: | ---: | --- | --- | --- | ---: | ---: | ---: | ---: | --- | ---: | ---: | ---: | --- | ---: |",
    ]
    out = []
    for r in rows:
        lv, goal = r["level"], r["res"]["goal"]
        timed = lv.get("limitation") == "Time"
        limit = "%d s" % lv["limit"] if timed else "%d moves" % lv["limit"]
        band = "%g–%g %%" % r["band"] if r["band"] else "–"
        left = (goal or {}).get("leftOfWins")
        unit = " s" if timed else ""
        mean = num(left["mean"]) + unit if left else "–"
        quart = "%s / %s / %s%s" % (num(left["q1"], "%g"), num(left["median"], "%g"), num(left["q3"], "%g"),
                                    unit) if left else "–"
        ok = "yes" if not r["problems"] else "**no**"
        out.append("| %d | %d | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s |" % (
            r["number"], (r["number"] - 1) // STAGE_SIZE + 1, lv["target"], limit, band,
            pct(goal["winRate"] if goal else None),
            pct(r["res"]["best"]["winRate"] if r["res"]["best"] else None),
            pct(r["res"]["random"]["winRate"] if r["res"]["random"] else None),
            mean, quart, num((goal or {}).get("meanStarsOfWins")), pct((goal or {}).get("threeStarRate")),
            pct((goal or {}).get("nearMissShare")), ok,
            "**%d**" % r["unfinished"] if r["unfinished"] else "0"))
    bad = [r for r in rows if r["problems"]]
    tail = ["", "Levels outside their band: %s." % (", ".join(
        "%d (%s)" % (r["number"], "; ".join(r["problems"])) for r in bad) if bad else "none")]
    return "\n".join(head + out + tail) + "\n"


def draw(rows, png, rows_dir):
    """The goal bot's win rate by level with the bands shaded. False (with the reason on standard
    error) when matplotlib is missing."""
    try:
        import matplotlib
        matplotlib.use("Agg")
        import matplotlib.pyplot as plt
    except ImportError:
        # Debian's package serves the system's interpreter, which need not be the one running this.
        system = "/usr/bin/python3"
        if os.path.realpath(sys.executable) != os.path.realpath(system) and os.access(system, os.X_OK) \
                and not os.environ.get("BALANCE_NO_SYSTEM_PYTHON"):
            env = dict(os.environ, BALANCE_NO_SYSTEM_PYTHON="1")
            return subprocess.call([system, os.path.abspath(__file__), "curve", rows_dir, png], env=env) == 0
        print("balance: the difficulty curve needs matplotlib: sudo apt-get install python3-matplotlib",
              file=sys.stderr)
        return False
    fig, ax = plt.subplots(figsize=(max(8, len(rows) * 0.18), 4.5), dpi=100)
    for r in rows:
        if r["band"]:
            lo, hi = r["band"]
            ax.fill_between([r["number"] - 0.5, r["number"] + 0.5], lo, hi, color="#9ecae1", alpha=0.5,
                            linewidth=0)
    for bot, style in (("random", ":"), ("best", "--"), ("goal", "-")):
        xs = [r["number"] for r in rows if r["res"][bot]]
        ys = [r["res"][bot]["winRate"] * 100.0 for r in rows if r["res"][bot]]
        if xs:
            ax.plot(xs, ys, style, marker="o" if bot == "goal" else None, markersize=3, label="%s bot" % bot)
    out = [r for r in rows if r["problems"] and r["rate"] is not None]
    if out:
        ax.plot([r["number"] for r in out], [r["rate"] for r in out], "x", color="red", markersize=8,
                label="outside its band")
    for s in range(STAGE_SIZE, max((r["number"] for r in rows), default=0), STAGE_SIZE):
        ax.axvline(s + 0.5, color="grey", linewidth=0.8)
    ax.set_xlabel("level")
    ax.set_ylabel("win rate (%)")
    ax.set_ylim(0, 102)
    ax.set_xlim(0.5, max((r["number"] for r in rows), default=1) + 0.5)
    ax.set_title("Difficulty curve (bands shaded)")
    ax.legend(loc="lower left", fontsize=8)
    fig.tight_layout()
    # Without a date in the file, a report played again gives the same picture.
    fig.savefig(png, metadata={"Software": None})
    plt.close(fig)
    return True


def verdict(rows):
    """Exit code, after saying on standard error what is wrong."""
    code = 0
    bad = [r for r in rows if r["problems"]]
    if bad:
        print("balance: %d level(s) outside their band or without a result or band" % len(bad), file=sys.stderr)
        code = 1
    unfinished = sum(r["unfinished"] for r in rows)
    if unfinished:
        print("balance: %d run(s) never finished (see the Unfinished column)" % unfinished, file=sys.stderr)
        code = 1
    return code


def main(argv):
    if len(argv) >= 2 and argv[1] == "levels":
        bots = argv[2:] or list(BOTS)
        unknown = [b for b in bots if b not in BOTS]
        if unknown:
            print("balance: no such bot: %s" % " ".join(unknown), file=sys.stderr)
            return 2
        for path, lv in episode_levels():
            for bot in bots:
                print(path, lv["number"], bot)
        return 0
    if len(argv) == 3 and argv[1] == "table":
        rows = collect(argv[2], read_bands())
        sys.stdout.write(markdown(rows))
        return verdict(rows)
    if len(argv) == 5 and argv[1] == "report":
        rows = collect(argv[2], read_bands())
        text = markdown(rows)
        with open(argv[3], "w") as f:
            f.write(text)
        sys.stdout.write(text)
        code = verdict(rows)
        if not draw(rows, argv[4], argv[2]):
            code = code or 3
        return code
    if len(argv) == 4 and argv[1] == "curve":
        return 0 if draw(collect(argv[2], read_bands()), argv[3], argv[2]) else 3
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
