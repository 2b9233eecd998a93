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


if __name__ == "__main__":
    unittest.main()
