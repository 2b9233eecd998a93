#!/usr/bin/env python3
"""The level script: every feature of the drawing reaches the level object, a character or mark it
does not know stops it, and the episodes in the repository are what the script writes today."""
import filecmp
import os
import sys
import tempfile
import unittest

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "scripts"))
from levels.format import LevelError, level  # noqa: E402
import stage0_levels  # noqa: E402


def cells(lv):
    return {(s["x"], s["y"]): s for s in lv["slot"]}


class Drawing(unittest.TestCase):
    def test_every_feature_reaches_the_level(self):
        lv = level(7, [
            "cCKM",
            "whbn",
            "ktsr",
            "uHVX",
            "ORUL",
            ".e. ",
        ], "Block,Biscuit", 20, (1, 2, 3), colors=5, layers=[
            "1234",
            "gAB.",
            "....",
            "....",
            "....",
            "....",
        ], gravity=[
            "....",
            "....",
            "....",
            "....",
            ">...",
            "<^..",
        ], generators=[
            "GGGG",
            "....",
            "....",
            "....",
            "....",
            "G...",
        ], drops=[
            "....",
            "....",
            "....",
            "....",
            "....",
            ".D..",
        ], pieces={(0, 1): 3, (1, 4): 2}, wallh=[(0, 2)], wallv=[(2, 3)], teleports={(2, 0): (0, 5)},
            stones=0.05, difficult="Hard", ai_difficult=0.4, target_boss_count=12, target_boss_color_count=2)
        c = cells(lv)
        self.assertEqual([c[(x, 5)].get("block_level", 0) for x in range(4)], [0, 1, 2, 3])
        self.assertEqual([c[(x, 5)]["block"] for x in range(4)], ["Block"] * 4)
        self.assertEqual([c[(x, 4)]["block"] for x in range(4)], ["Weed", "Chocolate", "Bag", "Candle"])
        self.assertEqual(c[(1, 4)]["color_id"], 2)  # a fixed colour under chocolate
        self.assertEqual([c[(x, 3)].get("block") or c[(x, 3)]["chip"] for x in range(4)],
                         ["KeyBox", "Thorn", "Stone", "BunnyChip"])
        self.assertEqual([c[(x, 2)]["chip"] for x in range(4)], ["Sugar", "HLineBomb", "VLineBomb", "CrossBomb"])
        self.assertEqual([c[(x, 1)]["chip"] for x in range(4)],
                         ["SimpleBomb", "ColorBomb", "UltraColorBomb", "Ladybird"])
        self.assertEqual(c[(0, 1)]["color_id"], 3)
        self.assertEqual([c[(x, 5)]["biscuit"] for x in range(4)], [1, 2, 3, 4])
        self.assertEqual((c[(0, 4)]["glass_level"], c[(1, 4)]["jam"], c[(2, 4)]["jam"]), (1, "Jam A", "Jam B"))
        self.assertNotIn("chip", c[(1, 0)])  # 'e' starts empty
        self.assertNotIn((3, 0), c)
        self.assertEqual((c[(0, 1)]["gravity"], c[(0, 0)]["gravity"], c[(1, 0)]["gravity"]),
                         ("Right", "Left", "Top"))
        self.assertNotIn("gravity", c[(2, 0)])
        self.assertEqual(sorted(p for p, s in c.items() if "generator" in s), [(0, 0), (0, 5), (1, 5), (2, 5), (3, 5)])
        self.assertEqual([p for p, s in c.items() if s.get("tags") == "SugarDrop"], [(1, 0)])
        self.assertEqual(c[(2, 0)]["teleport"], "0,5")
        self.assertEqual((lv["wallh"], lv["wallv"]), ([{"x": 0, "y": 2}], [{"x": 2, "y": 3}]))
        for key, value in (("stones", 0.05), ("difficult", "Hard"), ("ai_difficult", 0.4),
                           ("target_boss_count", 12), ("target_boss_color_count", 2)):
            self.assertEqual(lv[key], value)

    def test_mistakes_stop_the_script_and_say_where(self):
        cases = [
            ("board", dict(board=["...", ".x."]), "board row 2 column 2: unknown character 'x'"),
            ("layers", dict(layers=["...", ".5."]), "layers row 2 column 2"),
            ("gravity", dict(gravity=["...", "..V"]), "gravity row 2 column 3"),
            ("generators", dict(generators=["g..", "..."]), "generators row 1 column 1"),
            ("drops", dict(drops=["...", "d.."]), "drops row 2 column 1"),
            ("side", dict(gravity="Down"), "is no side"),
            ("key", dict(target_sugar=3), "unknown key 'target_sugar'"),
            ("layer off the board", dict(board=["...", ".. "], layers=["...", "..1"]), "on no cell"),
            ("teleport into a hole", dict(board=["...", ".. "], teleports={(0, 1): (2, 0)}), "on no cell"),
            ("colour outside", dict(pieces={(0, 0): 5}), "outside 1..4"),
            ("colour on a stone", dict(board=["...", "s.."], pieces={(0, 0): 1}), "no coloured piece"),
            ("too wide", dict(board=["." * 13]), "sides go from 1 to 12"),
        ]
        for name, kw, said in cases:
            with self.subTest(name):
                args = dict(board=["...", "..."])
                args.update(kw)
                board = args.pop("board")
                with self.assertRaises(LevelError) as e:
                    level(3, board, "Score", 10, (1, 2, 3), colors=4, **args)
                self.assertIn(said, str(e.exception))
                self.assertIn("level 3", str(e.exception))


class Shipped(unittest.TestCase):
    def test_the_episodes_in_the_repository_are_the_scripts_output(self):
        with tempfile.TemporaryDirectory() as tmp:
            stage0_levels.main(out=tmp, bands=os.path.join(tmp, "bands.json"))
            ep = os.path.join(ROOT, "data", "resources", "ep")
            names = sorted(n for n in os.listdir(tmp) if n != "bands.json")
            self.assertEqual(names, sorted(os.listdir(ep)))
            for n in names:
                self.assertTrue(filecmp.cmp(os.path.join(tmp, n), os.path.join(ep, n), shallow=False),
                                "%s differs from what scripts/stage0_levels.py writes" % n)
            self.assertTrue(filecmp.cmp(os.path.join(tmp, "bands.json"),
                                        os.path.join(ROOT, "data", "levels", "bands.json"), shallow=False))

    def test_every_level_has_a_band_and_the_stages_have_ninety(self):
        self.assertEqual(len(stage0_levels.LEVELS), 90)
        for n, (lo, hi) in enumerate(stage0_levels.BAND, 1):
            self.assertTrue(0 <= lo < hi <= 100, "level %d: band %d..%d" % (n, lo, hi))


class Design(unittest.TestCase):
    """What the map promises a player: every goal kind and every feature met at least twice, boards
    that are not all rectangles, and a hard level now and then with an easier one after it."""

    GOALS = ["Score", "Biscuit", "Block", "Color", "SugarDrop", "Jam", "Chocolate", "Stone", "Duel", "Boss",
             "Bunny", "Candle", "Bag", "Weed", "Lollipop", "Glass"]

    @staticmethod
    def features(lv):
        slots = lv["slot"]
        grav = {s.get("gravity", "Bottom") for s in slots}
        out = {
            "rival jam": any(s.get("jam") == "Jam B" for s in slots),
            "four-hit crates": any(s.get("block_level") == 3 for s in slots),
            "biscuits of three or four": any(s.get("biscuit", 0) >= 3 for s in slots),
            "generated stones": lv.get("stones", 0) > 0,
            "placed specials": any(s.get("chip", "SimpleChip") not in ("SimpleChip", "Stone") for s in slots),
            "fixed colours": any(s.get("color_id", 0) > 0 for s in slots),
            "gravity to the right": "Right" in grav,
            "gravity per cell": len(grav) > 1,
            "teleports": any("teleport" in s for s in slots),
            "walls": bool(lv.get("wallh") or lv.get("wallv")),
            "thorns": any(s.get("block") == "Thorn" for s in slots),
            "against the clock": lv.get("limitation") == "Time",
            "marked hard": lv.get("difficult") == "Hard",
        }
        # Generators and exits where the level puts them, not where every line starts and ends.
        cells = {(s["x"], s["y"]) for s in slots}
        tops = {(x, y) for x, y in cells if (x, y + 1) not in cells}
        gens = {(s["x"], s["y"]) for s in slots if "generator" in s}
        out["generators placed by hand"] = len(grav) == 1 and "Bottom" in grav and gens != tops
        bottoms = {(x, y) for x, y in cells if (x, y - 1) not in cells}
        exits = {(s["x"], s["y"]) for s in slots if s.get("tags") == "SugarDrop"}
        out["exits placed by hand"] = bool(exits) and exits != bottoms and len(grav) == 1 and "Bottom" in grav
        out["exits placed by hand"] |= bool(exits) and len(grav) > 1
        out["generators placed by hand"] |= len(grav) > 1
        return out

    def test_every_goal_kind_and_feature_is_met_at_least_twice(self):
        goals = {g: [] for g in self.GOALS}
        feats = {}
        for lv in stage0_levels.LEVELS:
            for g in lv["target"].split(","):
                goals[g].append(lv["number"])
            for name, has in self.features(lv).items():
                feats.setdefault(name, [])
                if has:
                    feats[name].append(lv["number"])
        for name, levels in list(goals.items()) + list(feats.items()):
            with self.subTest(name):
                self.assertGreaterEqual(len(levels), 2, "%s: levels %s" % (name, levels))

    def test_a_third_of_the_boards_are_not_plain_rectangles(self):
        shaped = [lv["number"] for lv in stage0_levels.LEVELS if len(lv["slot"]) < lv["width"] * lv["height"]]
        self.assertGreaterEqual(len(shaped), 30, shaped)

    def test_a_hard_level_comes_every_few_levels_and_is_followed_by_an_easier_one(self):
        hard = [lv["number"] for lv in stage0_levels.LEVELS if lv.get("difficult") == "Hard"]
        # The first levels teach; from then on no long stretch without a harder one.
        self.assertLessEqual(hard[0], 12, hard)
        self.assertLessEqual(max(b - a for a, b in zip(hard, hard[1:] + [91])), 8, hard)
        for n in hard:
            if n < 90:
                self.assertGreater(stage0_levels.BAND[n][0], stage0_levels.BAND[n - 1][0],
                                   "level %d after the hard level %d is no easier" % (n + 1, n))

    def test_each_stage_opens_easier_than_it_ends(self):
        for first in (1, 31, 61):
            self.assertGreater(stage0_levels.BAND[first - 1][0], stage0_levels.BAND[first + 28][0], first)


if __name__ == "__main__":
    unittest.main()
