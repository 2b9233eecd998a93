#!/usr/bin/env python3
"""Writes the built-in levels: three stages of thirty (scripts/levels/stage1.py .. stage3.py), two
episodes of fifteen each (data/resources/ep/ep_0001.txt .. ep_0006.txt), the version map
ep_version.json, and the win-rate bands of every level (data/levels/bands.json).

The drawing format is described in scripts/levels/format.py and docs/levels.md. A character the format
does not know stops the script with the level, row and column.

Run it from anywhere: python3 scripts/stage0_levels.py
"""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from levels import stage1, stage2, stage3  # noqa: E402
from levels.format import LevelError  # noqa: E402

ROOT = os.path.join(HERE, "..")
OUT = os.path.join(ROOT, "data", "resources", "ep")
BANDS = os.path.join(ROOT, "data", "levels", "bands.json")
STAGES = [stage1.S, stage2.S, stage3.S]
PER_EPISODE = 15

LEVELS = [l for s in STAGES for l in s.levels]
IDEAS = [i for s in STAGES for i in s.ideas]  # what each level is for, for the balance table
BAND = [b for s in STAGES for b in s.bands]


def write_episode(path, version, levels):
    lines = ",\n".join("  " + json.dumps(l, separators=(",", ":")) for l in levels)
    with open(path, "w") as f:
        f.write('{"version":%d,"levels":[\n%s\n]}\n' % (version, lines))


def main(out=OUT, bands=BANDS):
    for i, l in enumerate(LEVELS):
        if l["number"] != i + 1:
            raise LevelError("level %d is number %d in its stage" % (i + 1, l["number"]))
    assert len(LEVELS) % PER_EPISODE == 0, len(LEVELS)
    os.makedirs(out, exist_ok=True)
    versions = {}
    for e in range(len(LEVELS) // PER_EPISODE):
        key = "ep_%04d" % (e + 1)
        write_episode(os.path.join(out, key + ".txt"), 1, LEVELS[e * PER_EPISODE:(e + 1) * PER_EPISODE])
        versions[key] = 1
    with open(os.path.join(out, "ep_version.json"), "w") as f:
        f.write(json.dumps(versions, separators=(",", ":")) + "\n")
    with open(bands, "w") as f:
        f.write('{"levels": {\n%s\n}}\n' % ",\n".join(
            '  "%d": [%d, %d]' % (i + 1, lo, hi) for i, (lo, hi) in enumerate(BAND)))


if __name__ == "__main__":
    try:
        main()
    except LevelError as e:
        sys.exit("levels: %s" % e)
