#!/usr/bin/env python3
"""What the board's "total" costs on SQLite: the count every board read makes, beside the board's own
indexed query, on boards of 10 thousand, 100 thousand and a million climbs (the server's schema).

    python3 bench/board_count.py [FILE]
"""
import os
import random
import sqlite3
import sys
import tempfile
import time

FILE = sys.argv[1] if len(sys.argv) > 1 else os.path.join(tempfile.mkdtemp(), "board.sqlite")
QUERIES = [("count", "SELECT COUNT(*) FROM climbs"),
           ("best ten", "SELECT id, name, score, created FROM climbs ORDER BY score DESC, created ASC, id ASC LIMIT 10")]

db = sqlite3.connect(FILE)
db.execute("CREATE TABLE IF NOT EXISTS climbs (id TEXT PRIMARY KEY, name TEXT NOT NULL, score INTEGER NOT NULL,"
           " seed BIGINT NOT NULL, version TEXT NOT NULL, input TEXT NOT NULL, created BIGINT NOT NULL, climb_key TEXT)")
db.execute("CREATE INDEX IF NOT EXISTS climbs_by_rank ON climbs (score DESC, created ASC, id ASC)")
db.execute("CREATE UNIQUE INDEX IF NOT EXISTS climbs_by_key ON climbs (climb_key)")
print("SQLite", sqlite3.sqlite_version)
for size in (10_000, 100_000, 1_000_000):
    have = db.execute("SELECT COUNT(*) FROM climbs").fetchone()[0]
    db.executemany("INSERT INTO climbs VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                   (("%016x" % i, "name", random.randrange(5000), 1, "v", "x" * 200, i, "%032x" % random.getrandbits(128))
                    for i in range(have, size)))
    db.commit()
    for name, query in QUERIES:
        db.execute(query).fetchall()  # warm
        runs = 50
        start = time.perf_counter()
        for _ in range(runs):
            db.execute(query).fetchall()
        print("%9d climbs  %-8s %8.3f ms" % (size, name, (time.perf_counter() - start) / runs * 1000))
