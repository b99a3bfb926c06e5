#!/usr/bin/env python3
"""The world board's server, run for real: climbs recorded by the program are sent to bop42-server on
SQLite and on a throw-away PostgreSQL cluster, and the answers are checked against the program's own
replays of the same climbs.

    BOP42_EXE=... BOP42_SERVER=... python3 server_test.py
"""
import glob
import http.client
import json
import os
import random
import shutil
import signal
import socket
import sqlite3
import subprocess
import tempfile
import threading
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
EXE = os.environ.get("BOP42_EXE", "")
SERVER = os.environ.get("BOP42_SERVER", "")
NOBODY = 65534


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def settled_score(dump_file):
    """The score the settlement screen shows: the label after the heads-up display's "SCORE"."""
    with open(dump_file) as f:
        tree = json.load(f)["tree"]
    labels = []

    def walk(n):
        if n.get("type") == "Label":
            labels.append(n.get("content"))
        for c in n.get("children", []):
            walk(c)

    walk(tree)
    return int(labels[labels.index("SCORE") + 1])


class Program:
    """Records and replays climbs with the game program."""

    def __init__(self, workdir):
        self.workdir = workdir
        self.count = 0

    def play(self, input_file, extra=()):
        self.count += 1
        record = os.path.join(self.workdir, "climb%d.txt" % self.count)
        dump = os.path.join(self.workdir, "dump%d.json" % self.count)
        data = os.path.join(self.workdir, "data%d" % self.count)
        subprocess.run([EXE, "--headless", "--climb", "--size", "640x960", "--frames", "3000", "--data-dir", data,
                        "--input", input_file, "--record", record, "--dump", dump, *extra],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        with open(record) as f:
            return f.read(), settled_score(dump)

    def replay(self, text):
        """What the program itself scores for a climb's recording (which may have been changed)."""
        self.count += 1
        f = os.path.join(self.workdir, "changed%d.txt" % self.count)
        with open(f, "w") as out:
            out.write(text)
        dump = os.path.join(self.workdir, "dump%d.json" % self.count)
        subprocess.run([EXE, "--headless", "--climb", "--frames", "3000", "--data-dir",
                        os.path.join(self.workdir, "rdata%d" % self.count), "--input", f, "--dump", dump],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            return settled_score(dump)
        except (ValueError, IndexError):
            return None


class Server:
    def __init__(self, db, *args, prefix=()):
        self.db = db
        self.args = list(args)
        self.prefix = list(prefix)
        self.start()

    def start(self):
        self.proc = subprocess.Popen([*self.prefix, SERVER, "--port", "0", "--db", self.db, "--verifiers", "2", *self.args],
                                     stderr=subprocess.PIPE, stdout=subprocess.DEVNULL)
        self.lines = []
        while True:
            line = self.proc.stderr.readline().decode()
            if not line:
                raise RuntimeError("the server stopped: " + "".join(self.lines))
            self.lines.append(line)
            if "SERVER: listening on" in line:
                self.port = int(line.rsplit(":", 1)[1])
                break
        threading.Thread(target=self._drain, daemon=True).start()

    def _drain(self):
        for line in self.proc.stderr:
            self.lines.append(line.decode())

    def stop(self, sig=signal.SIGTERM):
        if self.proc.poll() is None:
            self.proc.send_signal(sig)
            self.proc.wait(timeout=30)

    def request(self, method, path, body=None, headers=None):
        c = http.client.HTTPConnection("127.0.0.1", self.port, timeout=60)
        data = json.dumps(body).encode() if isinstance(body, dict) else body
        c.request(method, path, body=data, headers=headers or {})
        r = c.getresponse()
        raw = r.read()
        c.close()
        try:
            answer = json.loads(raw)
        except ValueError:
            answer = raw
        return r.status, answer, dict(r.getheaders())


def version_of(text):
    for line in text.splitlines():
        if line.startswith("# version "):
            return line[len("# version "):]
    raise ValueError("no version line")


def seed_of(text):
    return int(text.splitlines()[0].split()[2])


def submission(text, name="ann", **more):
    s = {"version": version_of(text), "seed": seed_of(text), "input": text, "name": name}
    s.update(more)
    return s


class PostgresCluster:
    """initdb into a temporary folder, as an unprivileged user when we are root, on a random port."""

    def __init__(self):
        bins = sorted(glob.glob("/usr/lib/postgresql/*/bin/initdb")) or [shutil.which("initdb")]
        if not bins or not bins[-1]:
            raise unittest.SkipTest("PostgreSQL is not installed (initdb not found)")
        self.bin = os.path.dirname(bins[-1])
        self.dir = tempfile.mkdtemp(prefix="bop42-pg-")
        os.chmod(self.dir, 0o755)
        self.data = os.path.join(self.dir, "data")
        self.port = free_port()
        self.prefix = []
        if os.geteuid() == 0:
            os.chown(self.dir, NOBODY, NOBODY)
            self.prefix = ["setpriv", "--reuid=%d" % NOBODY, "--regid=%d" % NOBODY, "--clear-groups"]
        self.run("initdb", "-D", self.data, "-U", "bop42", "--auth=trust", "-E", "UTF8", "--no-sync")
        self.start()
        self.url = "postgresql://bop42@127.0.0.1:%d/postgres" % self.port

    def run(self, tool, *args):
        subprocess.run(self.prefix + [os.path.join(self.bin, tool), *args], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, cwd=self.dir)

    def start(self):
        self.run("pg_ctl", "-D", self.data, "-l", os.path.join(self.dir, "log"), "-w", "-o",
                 "-p %d -k %s -h 127.0.0.1 -c fsync=off" % (self.port, self.dir), "start")

    def stop(self):
        self.run("pg_ctl", "-D", self.data, "-m", "immediate", "-w", "stop")

    def remove(self):
        try:
            self.stop()
        except subprocess.CalledProcessError:
            pass
        shutil.rmtree(self.dir, ignore_errors=True)


# A board made before climbs had keys: the first server's table, with one climb on it.
OLD_BOARD = [
    "CREATE TABLE climbs (id TEXT PRIMARY KEY, name TEXT NOT NULL, score INTEGER NOT NULL, seed BIGINT NOT NULL,"
    " version TEXT NOT NULL, input TEXT NOT NULL, created BIGINT NOT NULL)",
    "CREATE INDEX climbs_by_rank ON climbs (score DESC, created ASC, id ASC)",
    "INSERT INTO climbs VALUES ('00000000000000aa', 'old', 5, 1, 'v', 'x', 1000)",
]
KEY = "0123456789abcdef0123456789abcdef"  # as the game draws them: 32 hex digits


def key(n):
    return "%032x" % (random.randrange(1 << 120) * 256 + n)


class Climbs(unittest.TestCase):
    """The verdicts, on either database."""

    LIMITS = ("--submit-burst", "1000", "--submit-rate", "100000")

    def database(self):
        return "sqlite:" + os.path.join(self.tmp, "board%d.sqlite" % random.randrange(1 << 30))

    def old_database(self):
        file = os.path.join(self.tmp, "old.sqlite")
        db = sqlite3.connect(file)
        for statement in OLD_BOARD:
            db.execute(statement)
        db.commit()
        db.close()
        return "sqlite:" + file

    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="bop42-server-")
        self.addCleanup(shutil.rmtree, self.tmp, True)
        self.program = Program(self.tmp)
        self.db = self.database()
        self.server = Server(self.db, *self.LIMITS)
        self.addCleanup(self.server.stop)
        self.climb, self.score = self.program.play(os.path.join(HERE, "climb_input.txt"), ["--seed", "7"])

    def serve_again(self, db):
        server = Server(db, *self.LIMITS)
        self.addCleanup(server.stop)
        return server

    def test_native_climb_is_accepted_with_its_settled_score(self):
        status, answer, _ = self.server.request("POST", "/api/climbs", submission(self.climb))
        self.assertEqual(status, 200, answer)
        self.assertTrue(answer["accepted"])
        self.assertEqual(answer["score"], self.score)
        self.assertEqual(answer["rank"], 1)
        status, stored, _ = self.server.request("GET", "/api/climbs/" + answer["id"])
        self.assertEqual(status, 200)
        self.assertEqual((stored["input"], stored["seed"], stored["score"], stored["name"]),
                         (self.climb, 7, self.score, "ann"))

    def test_changed_climbs_score_what_their_replays_score(self):
        lines = self.climb.splitlines(True)
        tilt = next(i for i, l in enumerate(lines) if " tilt " in l and not l.startswith("#") and i > 8)
        frame = lines[tilt].split()[0]
        one_tilt = "".join(lines[:tilt] + ["%s tilt 0.9\n" % frame] + lines[tilt + 1:])
        truncated = "".join(lines[:len(lines) // 2])
        for text in (one_tilt, truncated):
            expected = self.program.replay(text)
            status, answer, _ = self.server.request("POST", "/api/climbs", submission(text))
            if expected is None:
                self.assertEqual(status, 422, answer)
                self.assertFalse(answer["accepted"])
            else:
                self.assertEqual((status, answer["score"]), (200, expected), answer)

    def test_refusals(self):
        cases = [
            (dict(seed=8), 422, "seed"),
            (dict(score=2 * self.score), 422, "scores %d" % self.score),
            (dict(version="0.9.0+000000000000"), 409, "update the game"),
            (dict(input="# seed 7\n0 tilt 0.1\n"), 422, "header"),
            (dict(input=self.climb.replace(" tilt ", " tilt x", 3)), 422, "input"),
        ]
        for change, status, words in cases:
            with self.subTest(change=str(change)[:60]):
                s = submission(self.climb)
                s.update(change)
                got, answer, _ = self.server.request("POST", "/api/climbs", s)
                self.assertEqual(got, status, answer)
                self.assertFalse(answer["accepted"])
                self.assertIn(words, answer["reason"])

    def test_ranks_and_around_across_ties(self):
        other, other_score = self.program.play(os.path.join(HERE, "climb_input.txt"), ["--seed", "11"])
        ids = []
        for text in (self.climb, self.climb, other, self.climb):
            status, answer, _ = self.server.request("POST", "/api/climbs", submission(text, name="p%d" % len(ids)))
            self.assertEqual(status, 200, answer)
            ids.append(answer["id"])
            self.assertEqual(answer["total"], len(ids))  # climbs without keys are all kept
        _, board, _ = self.server.request("GET", "/api/board?limit=10")
        rows = board["climbs"]
        self.assertEqual([r["rank"] for r in rows], [1, 2, 3, 4])
        scores = [r["score"] for r in rows]
        self.assertEqual(scores, sorted(scores, reverse=True))
        # Equal scores: the climb accepted first ranks first.
        tied = [r["id"] for r in rows if r["score"] == self.score]
        self.assertEqual(tied, [i for i in ids if i != ids[2]] if other_score != self.score else tied)
        self.assertEqual(board["total"], 4)
        for i in ids:
            _, around, _ = self.server.request("GET", "/api/board?limit=3&around=" + i)
            self.assertEqual(around["total"], 4)
            rank = around["around"]["rank"]
            self.assertIn(i, [r["id"] for r in around["climbs"]])
            self.assertEqual(next(r for r in rows if r["id"] == i)["rank"], rank)
        status, _, _ = self.server.request("GET", "/api/board?limit=3&around=0123456789abcdef")
        self.assertEqual(status, 404)

    def test_a_climb_sent_again_with_its_key_is_kept_once(self):
        status, first, _ = self.server.request("POST", "/api/climbs", submission(self.climb, key=KEY))
        self.assertEqual(status, 200, first)
        self.assertEqual((first["rank"], first["total"]), (1, 1))
        # Another climb comes first on the board meanwhile, as a later copy of the same score does not.
        other, _ = self.program.play(os.path.join(HERE, "climb_input.txt"), ["--seed", "11"])
        self.assertEqual(self.server.request("POST", "/api/climbs", submission(other))[0], 200)
        _, board, _ = self.server.request("GET", "/api/board?limit=10")
        now = next(r["rank"] for r in board["climbs"] if r["id"] == first["id"])
        # Sent again (under another name, which changes nothing): the same climb, where it stands now.
        status, again, _ = self.server.request("POST", "/api/climbs", submission(self.climb, name="bo", key=KEY))
        self.assertEqual(status, 200, again)
        self.assertEqual(again, dict(first, rank=now, total=2))
        _, board, _ = self.server.request("GET", "/api/board?limit=10")
        self.assertEqual((board["total"], len(board["climbs"])), (2, 2))
        self.assertEqual(self.server.request("GET", "/api/climbs/" + first["id"])[1]["name"], "ann")
        self.assertEqual(sum("SERVER: accepted" in l for l in self.server.lines), 2, "no second replay, no second row")
        self.assertTrue(any("SERVER: repeat of " + first["id"] in l for l in self.server.lines))
        # What the first answer said of a claimed score, the repeat says too; another climb under the key is
        # not taken for it.
        cases = [(dict(score=self.score), 200, None), (dict(score=self.score + 1), 422, "scores %d" % self.score),
                 (dict(seed=8), 409, "another climb"), (dict(input=other), 409, "another climb")]
        for change, want, words in cases:
            with self.subTest(change=str(change)[:40]):
                status, answer, _ = self.server.request("POST", "/api/climbs", submission(self.climb, key=KEY, **change))
                self.assertEqual(status, want, answer)
                if words:
                    self.assertIn(words, answer["reason"])
                else:
                    self.assertEqual(answer["id"], first["id"])
        self.assertEqual(self.server.request("GET", "/api/board?limit=10")[1]["total"], 2)

    def test_a_malformed_key_is_refused(self):
        for bad in ["", "short", "x" * 65, "0123456789abcdef 0123", "0123456789abcdef\u00e9", "../../etc/passwd/..",
                    12345678901234567890, None, ["0123456789abcdef"]]:
            with self.subTest(key=str(bad)[:30]):
                status, answer, _ = self.server.request("POST", "/api/climbs", submission(self.climb, key=bad))
                self.assertEqual(status, 400, answer)
                self.assertFalse(answer["accepted"])
                self.assertIn('"key"', answer["reason"])
        for good in ["0123456789abcdef", "A-_z" * 16]:
            self.assertEqual(self.server.request("POST", "/api/climbs", submission(self.climb, key=good))[0], 200)
        self.assertEqual(self.server.request("GET", "/api/board?limit=10")[1]["total"], 2)

    def test_one_climb_sent_twice_at_once_is_kept_once(self):
        # Two servers on one database, each sent the climb twice at the same moment: whichever request
        # stores it first, every answer names the one climb. A request that finds nothing stored before
        # its replay but meets the key when it stores is decided by the database's unique key.
        servers = [self.server, self.serve_again(self.db)]
        rounds = 4
        for n in range(rounds):
            k = key(n)
            start = threading.Barrier(4)
            answers = []

            def send(server):
                start.wait()
                answers.append(server.request("POST", "/api/climbs", submission(self.climb, key=k))[:2])

            threads = [threading.Thread(target=send, args=(servers[i % 2],)) for i in range(4)]
            for t in threads:
                t.start()
            for t in threads:
                t.join()
            self.assertEqual([a[0] for a in answers], [200] * 4, answers)
            self.assertEqual(len({a[1]["id"] for a in answers}), 1, answers)
            self.assertEqual({a[1]["total"] for a in answers}, {n + 1})
        _, board, _ = self.server.request("GET", "/api/board?limit=100")
        self.assertEqual((board["total"], len(board["climbs"])), (rounds, rounds))
        lines = servers[0].lines + servers[1].lines
        print("\n  sent twice at once, decided by the unique key: %d of %d"
              % (sum("sent twice at once" in l for l in lines), 3 * rounds))

    def test_a_board_from_before_keys_is_upgraded(self):
        db = self.old_database()
        for restart in range(2):  # the second start finds the board upgraded already
            server = self.serve_again(db)
            _, board, _ = server.request("GET", "/api/board?limit=10")
            self.assertEqual(board["climbs"][-1]["id"], "00000000000000aa")
            k = key(restart)
            for _ in range(2):
                status, answer, _ = server.request("POST", "/api/climbs", submission(self.climb, key=k))
                self.assertEqual(status, 200, answer)
            self.assertEqual(answer["total"], 2 + restart)
            server.stop()


class ClimbsOnPostgres(Climbs):
    cluster = None

    @classmethod
    def setUpClass(cls):
        cls.cluster = PostgresCluster()

    @classmethod
    def tearDownClass(cls):
        if cls.cluster:
            cls.cluster.remove()

    def database(self):
        # A fresh database, so a fresh board, for each case.
        name = "board_%d" % random.randrange(1 << 40)
        self.cluster.run("createdb", "-h", "127.0.0.1", "-p", str(self.cluster.port), "-U", "bop42", name)
        return self.cluster.url.rsplit("/", 1)[0] + "/" + name

    def old_database(self):
        url = self.database()
        self.cluster.run("psql", "-h", "127.0.0.1", "-p", str(self.cluster.port), "-U", "bop42", "-d",
                         url.rsplit("/", 1)[1], "-v", "ON_ERROR_STOP=1", "-c", "; ".join(OLD_BOARD))
        return url

    def test_every_accepted_climb_survives_kill_9(self):
        self.server.stop()
        kill_during_submissions(self, self.database(), self.climb)

    def test_database_stopped_and_started_again(self):
        self.cluster.stop()
        try:
            status, answer, headers = self.server.request("POST", "/api/climbs", submission(self.climb))
            self.assertEqual(status, 503, answer)
            self.assertIn("Retry-After", headers)
            status, _, headers = self.server.request("GET", "/api/board?limit=3")
            self.assertEqual(status, 503)
        finally:
            self.cluster.start()
        status, answer, _ = self.server.request("POST", "/api/climbs", submission(self.climb))
        self.assertEqual(status, 200, answer)


class Safety(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="bop42-server-")
        self.addCleanup(shutil.rmtree, self.tmp, True)
        self.web = os.path.join(self.tmp, "web")
        os.makedirs(self.web)
        for path, text in ((os.path.join(self.web, "index.html"), "<p>bop42</p>"),
                           (os.path.join(self.tmp, "secret.txt"), "secret")):
            with open(path, "w") as f:
                f.write(text)
        os.symlink(os.path.join(self.tmp, "secret.txt"), os.path.join(self.web, "link.txt"))
        self.program = Program(self.tmp)
        self.climb, self.score = self.program.play(os.path.join(HERE, "climb_input.txt"), ["--seed", "7"])

    def serve(self, *args):
        server = Server("sqlite:" + os.path.join(self.tmp, "b%d.sqlite" % random.randrange(1 << 30)), *args)
        self.addCleanup(server.stop)
        return server

    def test_hostile_names_are_cleaned_for_display(self):
        server = self.serve()
        cases = [("a\u202eevil", "aevil"), ("x\u0007\u0000y\u2028z", "xyz"), ("0123456789abc", "01234567"),
                 ("\u2066\u2069", ""), ("  é\u00a0é ", "é é")]
        for raw, shown in cases:
            status, answer, _ = server.request("POST", "/api/climbs", submission(self.climb, name=raw))
            self.assertEqual(status, 200, answer)
            _, stored, _ = server.request("GET", "/api/climbs/" + answer["id"])
            self.assertEqual(stored["name"], shown)

    def test_bad_bodies(self):
        server = self.serve()
        cases = [(b"{", 400), (b"[1]", 400), (b'{"version": 1}', 400),
                 (json.dumps({"version": "v", "seed": 1.5, "input": ""}).encode(), 400)]
        for body, status in cases:
            got, answer, _ = server.request("POST", "/api/climbs", body)
            self.assertEqual(got, status, answer)
        # A body over the limit is refused from its header alone, before it is sent.
        big = socket.create_connection(("127.0.0.1", server.port))
        big.sendall(b"POST /api/climbs HTTP/1.1\r\nHost: x\r\nContent-Length: %d\r\n\r\n" % ((1 << 20) + 70000))
        big.settimeout(30)
        self.assertTrue(big.recv(100).startswith(b"HTTP/1.1 413"))
        big.close()
        self.assertEqual(server.request("GET", "/healthz")[0], 200)

    def test_files_only_from_under_the_web_root(self):
        server = self.serve("--web", self.web)
        self.assertEqual(server.request("GET", "/")[0], 200)
        for path in ["/../secret.txt", "/%2e%2e/secret.txt", "/link.txt", "/a/../../secret.txt", "/nothing"]:
            with self.subTest(path=path):
                status, body, _ = server.request("GET", path)
                self.assertEqual(status, 404)
                self.assertNotIn(b"secret", body if isinstance(body, bytes) else json.dumps(body).encode())

    def test_a_slow_client_is_dropped_and_holds_nobody_up(self):
        server = self.serve("--read-timeout-ms", "300")
        slow = socket.create_connection(("127.0.0.1", server.port))
        slow.sendall(b"POST /api/climbs HTTP/1.1\r\nHost: x\r\nContent-Le")
        self.assertEqual(server.request("GET", "/healthz")[0], 200)
        slow.settimeout(30)
        self.assertEqual(slow.recv(100), b"")  # closed by the server
        slow.close()

    def test_submissions_are_limited_per_address(self):
        server = self.serve("--submit-burst", "2", "--submit-rate", "1")
        for _ in range(2):
            self.assertEqual(server.request("POST", "/api/climbs", submission(self.climb))[0], 200)
        status, answer, headers = server.request("POST", "/api/climbs", submission(self.climb))
        self.assertEqual(status, 429)
        self.assertGreaterEqual(int(headers["Retry-After"]), 1)


def kill_during_submissions(test, db, climb):
    """Submissions from four clients; the server is killed with SIGKILL three times while they come in and
    started again; every climb that was answered "accepted" must then be on the board."""
    accepted = []
    for round_ in range(3):
        server = Server(db, "--submit-burst", "100000", "--submit-rate", "1000000")
        stop = threading.Event()

        def stream():
            while not stop.is_set():
                try:
                    status, answer, _ = server.request("POST", "/api/climbs", submission(climb))
                    if status == 200:
                        accepted.append(answer["id"])
                except (OSError, http.client.HTTPException):
                    return

        threads = [threading.Thread(target=stream) for _ in range(4)]
        for t in threads:
            t.start()
        while len(accepted) < 5 * (round_ + 1):
            time.sleep(0.01)
        server.stop(signal.SIGKILL)
        stop.set()
        for t in threads:
            t.join()
    server = Server(db)
    test.addCleanup(server.stop)
    for a in accepted:
        status, _, _ = server.request("GET", "/api/climbs/" + a)
        test.assertEqual(status, 200, a)
    test.assertEqual(len(set(accepted)), len(accepted))


class Faults(unittest.TestCase):
    def test_every_accepted_climb_survives_kill_9(self):
        tmp = tempfile.mkdtemp(prefix="bop42-server-")
        self.addCleanup(shutil.rmtree, tmp, True)
        climb, _ = Program(tmp).play(os.path.join(HERE, "climb_input.txt"), ["--seed", "7"])
        kill_during_submissions(self, "sqlite:" + os.path.join(tmp, "board.sqlite"), climb)

    def test_a_climb_that_never_ends_is_stopped_by_its_caps(self):
        tmp = tempfile.mkdtemp(prefix="bop42-server-")
        self.addCleanup(shutil.rmtree, tmp, True)
        program = Program(tmp)
        endless, _ = program.play(os.path.join(HERE, "endless_input.txt"), ["--seed", "7"])
        good, score = program.play(os.path.join(HERE, "climb_input.txt"), ["--seed", "7"])
        for wall, reason in (("60000", "30 minutes of game time"), ("20", "too long")):
            with self.subTest(wall=wall):
                server = Server("sqlite:" + os.path.join(tmp, "b%s.sqlite" % wall), "--replay-wall-ms", wall)
                self.addCleanup(server.stop)
                status, answer, _ = server.request("POST", "/api/climbs", submission(endless))
                self.assertEqual(status, 422, answer)
                self.assertIn(reason, answer["reason"])
                # The server and the next replay go on as before.
                self.assertEqual(server.request("GET", "/healthz")[0], 200)
                status, answer, _ = server.request("POST", "/api/climbs", submission(good))
                self.assertEqual((status, answer.get("score")), (200, score), answer)

    def test_a_verifier_parent_that_dies_is_started_again(self):
        tmp = tempfile.mkdtemp(prefix="bop42-server-")
        self.addCleanup(shutil.rmtree, tmp, True)
        good, score = Program(tmp).play(os.path.join(HERE, "climb_input.txt"), ["--seed", "7"])
        server = Server("sqlite:" + os.path.join(tmp, "board.sqlite"))
        self.addCleanup(server.stop)
        first = next(int(l.split()[3]) for l in server.lines if "verifier parent" in l and "ready" in l)
        os.kill(first, signal.SIGKILL)
        status, answer, _ = server.request("POST", "/api/climbs", submission(good))
        self.assertEqual((status, answer.get("score")), (200, score), answer)
        self.assertTrue(any("starting another" in l for l in server.lines))

    def test_a_full_disk_answers_503_and_damages_nothing(self):
        # The database may not grow past a few pages, as on a disk that is full.
        tmp = tempfile.mkdtemp(prefix="bop42-server-")
        self.addCleanup(shutil.rmtree, tmp, True)
        climb, _ = Program(tmp).play(os.path.join(HERE, "climb_input.txt"), ["--seed", "7"])
        file = os.path.join(tmp, "board.sqlite")
        server = Server("sqlite:" + file, "--submit-burst", "100000", "--submit-rate", "1000000",
                        prefix=["prlimit", "--fsize=%d" % (160 * 1024)])
        accepted, full = [], None
        for _ in range(200):
            status, answer, headers = server.request("POST", "/api/climbs", submission(climb))
            if status == 200:
                accepted.append(answer["id"])
                continue
            full = (status, headers.get("Retry-After"))
            break
        self.assertEqual(full, (503, "5"))
        self.assertGreater(len(accepted), 0)
        status, board, _ = server.request("GET", "/api/board?limit=100")
        self.assertEqual(status, 200)
        server.stop()
        server = Server("sqlite:" + file)
        self.addCleanup(server.stop)
        _, board, _ = server.request("GET", "/api/board?limit=100")
        self.assertEqual(sorted(r["id"] for r in board["climbs"]), sorted(accepted))
        server.stop()
        check = subprocess.run(["python3", "-c", "import sqlite3,sys; print(sqlite3.connect(sys.argv[1])"
                                ".execute('PRAGMA integrity_check').fetchone()[0])", file],
                               capture_output=True, text=True)
        self.assertEqual(check.stdout.strip(), "ok")


if __name__ == "__main__":
    if not EXE or not SERVER:
        raise SystemExit("set BOP42_EXE and BOP42_SERVER")
    unittest.main(verbosity=2)
