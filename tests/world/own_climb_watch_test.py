#!/usr/bin/env python3
"""Watching one of the player's own top three from the settlement screen: a climb is played and signed
into the board, then its row is tapped where the dump puts it; the climb plays again to its end at the
same score, under a "watching NAME" banner, and the store is left as the signing left it; while a new
score waits for its name, the rows watch nothing. No server is
needed: the board's recordings are kept in the player's own store.

    BOP42_EXE=... python3 own_climb_watch_test.py
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from world_board_test import find, nodes, settled_score, skip_tutorial, tap_at  # noqa: E402

EXE = os.environ.get("BOP42_EXE", "")
# Into the game from the title's start sign, then a hard tilt that soon makes the hero miss a board.
DIALOG_AT_REST = 1500  # the name dialog has popped in and come to rest by then on this climb
SIGNED = DIALOG_AT_REST + 60  # the dialog has signed and the board shows the new row
WATCHED = 1700  # frames a watched replay of this climb needs to reach its settlement screen


def climb(height):
    return "60 tap 210 %d\n400 tilt 0.8\n" % (height - 40)


class OwnClimbWatchTest(unittest.TestCase):
    def setUp(self):
        if not EXE:
            self.skipTest("BOP42_EXE is needed")
        self.tmp = tempfile.TemporaryDirectory()
        self.dir = self.tmp.name
        self.runs = 0

    def tearDown(self):
        self.tmp.cleanup()

    def play(self, data, script, frames, size):
        self.runs += 1
        script_file = os.path.join(self.dir, "in%d.txt" % self.runs)
        dump_file = os.path.join(self.dir, "dump%d.json" % self.runs)
        with open(script_file, "w") as f:
            f.write(script)
        run = subprocess.run([EXE, "--headless", "--seed", "7", "--size", size, "--data-dir", data, "--input",
                              script_file, "--frames", str(frames), "--dump", dump_file],
                             stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, timeout=120)
        self.assertEqual(run.returncode, 0, run.stderr)
        with open(dump_file) as f:
            return json.load(f), run.stderr

    def fresh_player(self, name, size):
        """A data folder of a player who has been through the tutorial, and has an empty board."""
        folder = os.path.join(self.dir, name)
        os.makedirs(folder)
        self.play(folder, "", 2, size)
        skip_tutorial(folder)
        return folder

    def copy(self, data, name):
        to = os.path.join(self.dir, name)
        shutil.copytree(data, to)
        return to

    def check_shape(self, size):
        height = round(int(size.split("x")[1]) * 640 / int(size.split("x")[0]))
        player = self.fresh_player("player-" + size, size)
        script = climb(height)
        dialog, _ = self.play(self.copy(player, "probe-" + size), script, DIALOG_AT_REST, size)
        field = find(dialog, type="EditBox")
        ok = find(dialog, content="comfirmBtn-en.png")
        self.assertTrue(field and ok, "the name dialog is not up at frame %d" % DIALOG_AT_REST)
        script += (tap_at(DIALOG_AT_REST, field[0]) + "%d text Ann\n" % (DIALOG_AT_REST + 10) +
                   tap_at(DIALOG_AT_REST + 20, ok[0]))

        signed, _ = self.play(self.copy(player, "signed-" + size), script, SIGNED, size)
        store = dict(signed["store"])
        self.assertEqual(store.get("FirstNameKey"), "Ann")
        self.assertIn("# seed 7", store.get("FirstClimbKey", ""), "the signed climb's recording is kept")
        row = find(signed, type="Label", content="Ann")
        self.assertTrue(row, "the signed row is not on the board")

        watched, log = self.play(player, script + tap_at(SIGNED, row[0]), SIGNED + WATCHED, size)
        self.assertIn("WATCH: Ann's climb", log)
        self.assertTrue(find(watched, type="Label", content="watching Ann"), log)
        self.assertEqual(settled_score(watched), int(store["FirstScoreKey"]), log)
        self.assertFalse(find(watched, type="EditBox"), "a watched climb opens no name dialog")
        self.assertEqual(dict(watched["store"]), store, "watching writes nothing")

        # A new score waiting for its name comes first: while its dialog is up, the rows (about to move)
        # watch nothing.
        again, log = self.play(player, climb(height) + tap_at(DIALOG_AT_REST, row[0]), DIALOG_AT_REST + 30, size)
        self.assertNotIn("WATCH:", log)
        self.assertTrue(find(again, type="EditBox"), "the name dialog is still up")

    def test_a_signed_row_is_watched_to_its_score_and_writes_nothing(self):
        for size in ["640x960", "768x1024", "1080x2400"]:
            with self.subTest(size=size):
                self.check_shape(size)


if __name__ == "__main__":
    unittest.main()
