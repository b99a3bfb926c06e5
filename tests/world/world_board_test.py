#!/usr/bin/env python3
"""The world board from the game's side, against a real bop42-server on SQLite started here: a climb
played natively is signed and found on the board with the rank the server gives; a climb made while
the server is down is kept, and sent exactly once on a later start; a climb watched from the board ends
at its score and leaves the store as it was. Every tap is where a dump of the same run puts its target.

    BOP42_EXE=... BOP42_SERVER=... BOP42_RESOURCES=... python3 world_board_test.py
"""
import http.client
import json
import os
import shutil
import socket
import sqlite3
import subprocess
import tempfile
import time
import unittest

EXE = os.environ.get("BOP42_EXE", "")
SERVER = os.environ.get("BOP42_SERVER", "")
RESOURCES = os.environ.get("BOP42_RESOURCES", "")
SIZE = "640x960"
HEIGHT = 960
SHAPES = ["640x960", "768x1024", "1080x2400"]
# Into the game from the title's start sign, then a hard tilt that soon makes the hero miss a board.
CLIMB = "60 tap 210 %d\n400 tilt 0.8\n" % (HEIGHT - 40)
DIALOG_AT_REST = 1500  # the name dialog has popped in and come to rest by then on this climb


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def skip_tutorial(folder):
    """Sets the store's tutorial switch off, as a player who has been through the tutorial has it."""
    db = sqlite3.connect(os.path.join(folder, "bop42.sqlite"))
    db.execute("UPDATE entries SET value = 0 WHERE key = 'ShowTipKey'")
    if db.total_changes == 0:
        db.execute("INSERT INTO entries(key, kind, value) VALUES ('ShowTipKey', 0, 0)")
    db.commit()
    db.close()


def nodes(dump):
    out = []

    def walk(n):
        out.append(n)
        for c in n.get("children", []):
            walk(c)

    walk(dump["tree"])
    return out


def find(dump, **fields):
    return [n for n in nodes(dump) if all(n.get(k) == v for k, v in fields.items())]


def tap_at(frame, node):
    # The dump's screen positions are in design units from the bottom-left, as a script's taps are.
    return "%d tap %.0f %.0f\n" % (frame, node["screenX"], node["screenY"])


def settled_score(dump):
    labels = [n.get("content") for n in nodes(dump) if n.get("type") == "Label"]
    return int(labels[labels.index("SCORE") + 1])


class Server:
    def __init__(self, workdir):
        self.db = os.path.join(workdir, "board.sqlite")
        self.log = os.path.join(workdir, "server.log")
        self.port = free_port()
        self.proc = None

    def start(self):
        with open(self.log, "a") as log:
            self.proc = subprocess.Popen([SERVER, "--port", str(self.port), "--db", "sqlite:" + self.db,
                                          "--assets", RESOURCES], stdout=subprocess.DEVNULL, stderr=log)
        for _ in range(200):
            try:
                if self.get("/healthz")[0] == 200:
                    return
            except OSError:
                time.sleep(0.05)
        raise RuntimeError("the server did not come up: " + open(self.log).read())

    def stop(self):
        if self.proc:
            self.proc.terminate()
            self.proc.wait(timeout=30)
            self.proc = None

    def get(self, path):
        c = http.client.HTTPConnection("127.0.0.1", self.port, timeout=30)
        try:
            c.request("GET", path)
            r = c.getresponse()
            body = r.read()
            return r.status, json.loads(body) if body else None
        finally:
            c.close()

    def accepted_lines(self):
        with open(self.log) as f:
            return f.read().count("SERVER: accepted")

    @property
    def url(self):
        return "http://127.0.0.1:%d" % self.port


class WorldBoardTest(unittest.TestCase):
    def setUp(self):
        if not (EXE and SERVER and RESOURCES):
            self.skipTest("BOP42_EXE, BOP42_SERVER and BOP42_RESOURCES are needed")
        self.tmp = tempfile.TemporaryDirectory()
        self.dir = self.tmp.name
        self.server = Server(self.dir)
        self.server.start()
        self.runs = 0

    def tearDown(self):
        self.server.stop()
        self.tmp.cleanup()

    def data(self, name):
        """A data folder of a player who has been through the tutorial."""
        folder = os.path.join(self.dir, name)
        if not os.path.isdir(folder):
            os.makedirs(folder)
            db = sqlite3.connect(os.path.join(folder, "bop42.sqlite"))
            db.close()
            self.play(folder, "", 2)  # the game makes its store; the tutorial's switch is then set off
            skip_tutorial(folder)
        return folder

    def play(self, data, script, frames, board=None, extra=(), size=SIZE):
        self.runs += 1
        script_file = os.path.join(self.dir, "in%d.txt" % self.runs)
        dump_file = os.path.join(self.dir, "dump%d.json" % self.runs)
        with open(script_file, "w") as f:
            f.write(script)
        args = [EXE, "--headless", "--seed", "7", "--size", size, "--data-dir", data, "--input", script_file,
                "--frames", str(frames), "--dump", dump_file, *extra]
        if board:
            args += ["--board", board]
        run = subprocess.run(args, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, timeout=120)
        self.assertEqual(run.returncode, 0, run.stderr)
        with open(dump_file) as f:
            return json.load(f), run.stderr

    def signed_climb(self, data, name, board):
        """Plays the climb to its name dialog, types `name` into the field and signs with OK."""
        # Where the dialog stands: a run of the same climb on a copy of the data, so the store stays as it was.
        probe = data + "-probe"
        shutil.rmtree(probe, ignore_errors=True)
        shutil.copytree(data, probe)
        dialog, _ = self.play(probe, CLIMB, DIALOG_AT_REST)
        field = find(dialog, type="EditBox")
        ok = find(dialog, content="comfirmBtn-en.png")
        self.assertTrue(field and ok, "the name dialog is not up at frame %d" % DIALOG_AT_REST)
        sign = (CLIMB + tap_at(DIALOG_AT_REST, field[0]) + "%d text %s\n" % (DIALOG_AT_REST + 10, name) +
                tap_at(DIALOG_AT_REST + 20, ok[0]))
        return self.play(data, sign, DIALOG_AT_REST + 60, board=board)

    def store_of(self, dump):
        return dict(dump["store"])

    def test_a_signed_climb_is_on_the_board_with_the_servers_rank(self):
        dump, log = self.signed_climb(self.data("first"), "Ann", self.server.url)
        score = settled_score(dump)
        status, board = self.server.get("/api/board?limit=10")
        self.assertEqual(status, 200)
        self.assertEqual([(c["name"], c["score"], c["rank"]) for c in board["climbs"]], [("Ann", score, 1)], log)
        mine = json.loads(self.store_of(dump)["WorldMineKey"])
        self.assertEqual(mine[0]["id"], board["climbs"][0]["id"])
        self.assertNotIn("WorldUnsentKey", self.store_of(dump))
        # The answer's rank, of how many climbs, is on the settlement screen.
        self.assertTrue(find(dump, type="Label", content="#1 of 1 in the world"), log)

        # A second, lower climb by someone else ranks below it, as the server says.
        dump2, log2 = self.signed_climb(self.data("second"), "Bo", self.server.url)
        status, board = self.server.get("/api/board?limit=10")
        ranks = {c["name"]: c["rank"] for c in board["climbs"]}
        self.assertEqual(set(ranks), {"Ann", "Bo"}, log2)
        self.assertEqual(sorted(ranks.values()), [1, 2])
        self.assertEqual(board["total"], 2)
        self.assertTrue(find(dump2, type="Label", content="#%d of 2 in the world" % ranks["Bo"]), log2)

    def test_a_climb_made_offline_is_sent_once_on_a_later_start(self):
        data = self.data("offline")
        self.server.stop()
        dump, log = self.signed_climb(data, "Cy", self.server.url)
        unsent = json.loads(self.store_of(dump)["WorldUnsentKey"])
        self.assertEqual([c["name"] for c in unsent], ["Cy"], log)
        self.assertIn("kept for later", log)
        # The same player's data as it was, to start again later as if the answer had been lost on its way.
        lost = os.path.join(self.dir, "offline-lost")
        shutil.copytree(data, lost)

        self.server.start()
        before = self.server.accepted_lines()
        dump, log = self.play(data, "", 30, board=self.server.url)  # the title only
        self.assertNotIn("WorldUnsentKey", self.store_of(dump), log)
        self.assertEqual(self.server.accepted_lines(), before + 1)
        dump, log = self.play(data, "", 30, board=self.server.url)  # and again: nothing more goes out
        self.assertEqual(self.server.accepted_lines(), before + 1, log)
        status, board = self.server.get("/api/board?limit=10")
        self.assertEqual([c["name"] for c in board["climbs"]], ["Cy"])

        # The answer was lost: the climb goes out again with its key, and the server knows it.
        dump, log = self.play(lost, "", 30, board=self.server.url)
        self.assertNotIn("WorldUnsentKey", self.store_of(dump), log)
        self.assertEqual(self.server.accepted_lines(), before + 1, log)
        with open(self.server.log) as f:
            self.assertIn("SERVER: repeat of " + board["climbs"][0]["id"], f.read())
        status, again = self.server.get("/api/board?limit=10")
        self.assertEqual((again["climbs"], again["total"]), (board["climbs"], 1))
        self.assertEqual(json.loads(self.store_of(dump)["WorldMineKey"])[0]["id"], board["climbs"][0]["id"])

    def test_watching_a_climb_ends_at_its_score_and_writes_nothing(self):
        signed, _ = self.signed_climb(self.data("player"), "Di", self.server.url)
        score = settled_score(signed)
        climb_id = self.server.get("/api/board?limit=1")[1]["climbs"][0]["id"]

        viewer = self.data("viewer")
        before, _ = self.play(viewer, "", 2)
        watched, log = self.play(viewer, "", 2400, board=self.server.url, extra=("--watch", climb_id))
        self.assertIn("WATCH: Di's climb", log)
        self.assertEqual(settled_score(watched), score, log)
        self.assertTrue(find(watched, type="Label", content="watching Di"))
        self.assertFalse(find(watched, type="EditBox"), "a watched climb opens no name dialog")
        self.assertEqual(self.store_of(watched), self.store_of(before))
        self.assertEqual(self.server.accepted_lines(), 1, "a watched climb is not sent")

        # From the board screen, the arrow keys choose a row and Enter watches it.
        title, _ = self.play(viewer, "", 30)
        to_board = tap_at(40, find(title, type="WorldSign")[0])
        keyed, log = self.play(viewer, to_board + "200 key down\n210 key enter\n", 600, board=self.server.url)
        self.assertIn("WATCH: Di's climb", log)
        self.assertTrue(find(keyed, type="Label", content="watching Di"), log)

        # The back key ends watching at once, back on the world board.
        back, log = self.play(viewer, "600 key back\n", 700, board=self.server.url, extra=("--watch", climb_id))
        self.assertIn("WATCH: back from Di's climb", log)
        self.assertTrue(find(back, type="Label", content="World Board"), log)
        self.assertEqual(self.store_of(back), self.store_of(before))

    def test_the_board_screen_from_the_title_at_every_shape(self):
        self.signed_climb(self.data("player"), "Ann", self.server.url)
        for shape in SHAPES:
            with self.subTest(shape=shape):
                w, h = (int(v) for v in shape.split("x"))
                height = 640.0 * h / w
                data = os.path.join(self.dir, "board-" + shape)
                shutil.copytree(self.data("player"), data)
                title, _ = self.play(data, "", 30, size=shape)
                sign = find(title, type="WorldSign")
                self.assertEqual(len(sign), 1)
                to_board = tap_at(40, sign[0])  # the mouth flies to the sign it is aimed at
                board, log = self.play(data, to_board, 200, board=self.server.url, size=shape)
                self.assertTrue(find(board, type="WorldBoardLayer"), log)
                self.assertTrue(find(board, type="Label", content="#1"), log)
                self.assertTrue(find(board, type="Label", content="Ann"))
                back = find(board, content="settingBack.png")[0]
                plates = [n for n in find(board, content="settleBoard.png")]
                self.assertGreaterEqual(len(plates), 2)
                boxes = sorted((p["screenBox"] for p in plates), key=lambda b: -b[1])
                for b in boxes:
                    self.assertTrue(0 <= b[0] and b[2] <= 640 and 0 <= b[1] and b[3] <= height, (shape, b))
                    self.assertGreater(b[1], back["screenBox"][3], "a row under the back arrow")
                for upper, lower in zip(boxes, boxes[1:]):
                    self.assertGreaterEqual(upper[1], lower[3] - 0.5, "rows overlap at %s" % shape)
                # The back arrow and the back key both return to the title.
                for leave in (tap_at(200, back), "200 key back\n"):
                    after, log = self.play(data, to_board + leave, 300, board=self.server.url, size=shape)
                    self.assertTrue(find(after, type="GameStartLayer"), (shape, leave, log))

    def test_the_board_says_so_when_it_cannot_be_reached(self):
        data = self.data("lonely")
        title, _ = self.play(data, "", 30)
        self.server.stop()
        board, log = self.play(data, tap_at(40, find(title, type="WorldSign")[0]), 200, board=self.server.url)
        self.assertTrue(find(board, type="Label", content="The world board cannot be reached"), log)
        self.assertIn("WORLD: board not read", log)


if __name__ == "__main__":
    unittest.main(verbosity=2)
