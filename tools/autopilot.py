#!/usr/bin/env python3
"""A closed-loop player for bop42 that writes an input script as it plays.

It starts from the title (through the three tutorial pages, as a fresh data folder shows them) and then
plays step by step: every STEP frames it runs the real program headless from frame 0 to the current frame
with the script written so far, reads the dump (hero, boards, monsters, items, mouth, HUD), and appends
the next tilt (and maybe a tap). The tilt comes from a small look-ahead model of the hero's jump: every
candidate tilt is flown forward until the hero lands, and the landing with the best worth wins (higher is
better; springs, items and planned monster meetings are worth more; an unplanned meeting with a monster
from below, or a fall out of the screen, is worth nothing). When the real run disagrees with the model and
the hero falls anyway, it goes back a few steps and takes the next best choice there (the run is
deterministic, so the same script always gives the same world).

Monsters are met in the order given by --plan: "eat" throws the mouth at it (a tap at its screen place),
"stomp" lands on it from above, "die" jumps into it from below without protection (the hero falls upside
down and the run ends). After --max-floor floors, or when the plan is done, the hero is steered past the
boards to end the run; the script then waits for the settlement screen.

Standard library only.  Example:
  tools/autopilot.py --exe build/apps/desktop/bop42 --seed 3 --out tests/e2e/scripts/long_run.txt
"""
import argparse
import json
import math
import os
import subprocess
import sys
import tempfile

# From the title through the tutorial into the game, for a 640x960 frame.
INTRO = [
    (60, "tap 210 920"),
    (120, "tilt -0.8"),
    (290, "tilt 0"),
    (350, "tap 320 780"),
    (600, "tap 540 100"),
]

BOARD_SIZE = {  # width, landing height
    "NormalBoard": (116, 30),
    "CloudBoard": (120, 32),
    "MoveBoard": (116, 30),
    "MoveLittleBoard": (100, 31),
    "SpringBoard": (90, 40),
}
MONSTER_SIZE = {"Crab": (60, 40), "Bird": (60, 50)}
GRAVITY = 0.8
X_FACTOR = 40.0
HERO_HALF_W = 30  # 61 >> 1
TILTS = [round(-1.0 + 0.1 * i, 1) for i in range(21)]
MOUTH_TAG = 103
WING_BUTTON_TAG = 10014
DEAD = -1e9


def walk(node):
    yield node
    for c in node.get("children", []):
        yield from walk(c)


def find_type(node, kind):
    for n in walk(node):
        if n["type"] == kind:
            return n
    return None


class Runner:
    def __init__(self, exe, seed, size):
        self.exe = os.path.abspath(exe)
        self.seed = seed
        self.size = size
        self.runs = 0

    def run(self, lines, frames, extra=()):
        self.runs += 1
        with tempfile.TemporaryDirectory(prefix="autopilot-") as d:
            script = os.path.join(d, "in.txt")
            with open(script, "w") as f:
                f.write("\n".join(lines) + "\n")
            dump = os.path.join(d, "d.json")
            cmd = [self.exe, "--headless", "--size", self.size, "--seed", str(self.seed), "--data-dir",
                   os.path.join(d, "data"), "--input", script, "--frames", str(frames), "--dump", dump]
            cmd += list(extra)
            subprocess.run(cmd, cwd=d, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
            with open(dump) as f:
                return json.load(f)


class World:
    """What a dump says about the game in progress."""

    def __init__(self, dump, width, height):
        self.frames = dump["frames"]
        self.scene = dump["scene"]
        self.store = dump["store"]
        self.width = width
        self.height = height
        root = dump["tree"]
        self.layer = find_type(root, "GameObjectsLayer")
        self.settled = find_type(root, "GameSettleLayer") is not None
        hud = find_type(root, "GameControlLayer")
        self.wing_button = hud is not None and any(c["tag"] == WING_BUTTON_TAG for c in hud.get("children", []))
        self.hero = None
        self.boards = []
        self.monsters = []
        self.mouth = None
        if self.layer is None:
            return
        self.wy = self.layer["y"]
        for c in self.layer.get("children", []):
            t = c["type"]
            if t == "JumpHero":
                self.hero = c
            elif t in BOARD_SIZE:
                w, h = BOARD_SIZE[t]
                item = None
                broken = False
                for k in c.get("children", []):
                    if k["type"] == "EatItem":
                        icons = [g.get("content", "") for g in k.get("children", [])]
                        item = ("dragonfly" if "dragonFlyItem.png" in icons else
                                "wing" if "wingItem.png" in icons else "ball")
                    if t == "CloudBoard" and k["rotation"] != 0:
                        broken = True
                if not c["visible"] or broken or c["x"] < -500:
                    continue
                self.boards.append({
                    "kind": t, "x": c["x"], "y": c["y"], "w": w, "h": h,
                    "top": int(c["y"] + h), "dir": 1 if c["scaleX"] < 0 else -1,
                    "active": t == "MoveBoard" or (t == "MoveLittleBoard" and c.get("content") == "cloudBoard1.png"),
                    "item": item,
                })
            elif t in MONSTER_SIZE:
                w, h = MONSTER_SIZE[t]
                self.monsters.append({"kind": t, "x": c["x"], "y": c["y"], "w": w, "h": h,
                                      "visible": c["visible"], "rotation": c["rotation"]})
            elif c["tag"] == MOUTH_TAG:
                self.mouth = c
        self.boards.sort(key=lambda b: b["y"])

    @property
    def in_game(self):
        return self.hero is not None

    def hero_tags(self):
        return {c["tag"]: c for c in self.hero.get("children", [])}

    def floor(self):
        return int(-self.wy / self.height) if self.layer else 0

    def protected(self):
        tags = self.hero_tags()
        ball = tags.get(1)
        return ball is not None or 3 in tags or 4 in tags or self.spinning()

    def spinning(self):
        # The spring's turn; the rotation itself stays at whole turns afterwards.
        return "Circle" in self.hero.get("content", "")

    def flying(self):
        tags = self.hero_tags()
        return 3 in tags or 4 in tags

    def alive_monsters(self):
        return [m for m in self.monsters if m["visible"] and m["rotation"] == 0]


def monster_key(m):
    return f"{m['x']:.0f},{m['y']:.0f}"


def hero_half_height(hero):
    return 32 if "Circle" in hero.get("content", "") else 40


def simulate(world, vx0, vy0, tilt, goals, max_ticks=140):
    """Flies the hero forward with `tilt` held; returns (worth, ticks, landed board or None, events)."""
    W = world.width
    hero = world.hero
    x, y = hero["x"], hero["y"]
    vx, vy = vx0, vy0
    half_h = hero_half_height(hero)
    boards = [dict(b, index=i) for i, b in enumerate(world.boards[:11])]
    monsters = [dict(m) for m in world.alive_monsters()]
    protected = world.protected()
    tags = world.hero_tags()
    fly_v = 17.2 if 4 in tags else 10.2 if 3 in tags else None
    floor_y = -world.wy  # the screen bottom in world units; it only rises
    events = []
    for n in range(max_ticks):
        if n % 6 == 0:  # the tilt is read ten times a second
            vx = tilt * X_FACTOR
        vx *= 0.98
        if fly_v is not None:
            vy = fly_v + GRAVITY
        vy -= GRAVITY
        nx, ny = x + vx, y + vy
        if nx <= 0:
            nx = W
        elif nx >= W:
            nx = 0
        landed = None
        hl, hb = int(x - HERO_HALF_W), int(y - half_h)
        for b in boards:
            if b.get("item") and vy < 0:
                ix, iy = b["x"] - 32, b["y"] + b["h"] + 10
                if hl < ix + 64 and ix < hl + 61 and hb < iy + 64 and iy < hb + 2 * half_h:
                    events.append(("item", b["item"]))
                    if b["item"] in ("ball", "dragonfly"):
                        protected = True
                    b["item"] = None
            if b["active"]:
                step = 2.0 if b["kind"] == "MoveBoard" else 3.0
                b["x"] += step * b["dir"]
                if b["x"] <= b["w"] // 2:
                    b["dir"] = 1
                if b["x"] >= W - b["w"] // 2:
                    b["dir"] = -1
            if vy > 0 or landed is not None:
                continue
            left, right = int(b["x"] - (b["w"] >> 1)), int(b["x"] + (b["w"] >> 1))
            top = b["top"]
            if int(ny - half_h) <= top < int(y - half_h) and int(nx - HERO_HALF_W) <= right and int(nx + HERO_HALF_W) >= left:
                landed = b
        x, y = nx, ny
        # Monsters test the hero where it now stands.
        hl, hb = int(x - HERO_HALF_W), int(y - half_h)
        for m in monsters:
            if m.get("dead"):
                continue
            if hl < m["x"] + m["w"] and m["x"] < hl + 61 and hb < m["y"] + m["h"] and m["y"] < hb + 2 * half_h:
                if protected or y > m["y"] + 10:
                    # The hero wins from above; a stomp is the one made while falling.
                    m["dead"] = True
                    kind = "kill" if protected else "stomp" if vy < 0 else "side"
                    events.append((kind, n, abs(x - m["x"]) < 55))
                    if kind != "stomp" and goals.get("kill") is not None:
                        return (goals["kill"], n, None, events)
                else:
                    # The touch box sits up and right of the picture: a touch may show no contact.
                    seen = abs(x - m["x"]) < 55
                    events.append(("hit", n))
                    hit = goals.get("hit", DEAD)
                    return (hit if seen or hit < 0 else hit / 10, n, None, events)
        if landed is not None:
            return (goals["board"](landed, events), n, landed, events)
        if y - half_h < floor_y + 5:
            return (goals.get("fall", DEAD), n, None, events)
        if fly_v is not None and n >= 40:
            return (goals.get("flying", 0) - abs(x - W / 2) * 0.01, n, None, events)
        if vy > 0:  # still rising: the screen follows the hero
            floor_y = max(floor_y, y - world.height / 2)
    return (goals.get("none", DEAD / 2), max_ticks, None, events)


class Pilot:
    def __init__(self, args):
        self.args = args
        self.W, self.H = (int(v) for v in args.size.split("x"))
        self.runner = Runner(args.exe, args.seed, args.size)
        self.plan = [p for p in args.plan.split(",") if p]
        self.lines = [f"{f} {e}" for f, e in INTRO]
        self.notes = []

    # --- the decision ---------------------------------------------------------------------------
    def monster_role(self, world, done):
        """The lowest live monster still on or above the screen and what the plan wants with it."""
        alive = [m for m in world.alive_monsters() if m["y"] > -world.wy - 50]
        if not alive:
            return None, None
        m = min(alive, key=lambda m: m["y"])
        return m, done["roles"].get(monster_key(m), "avoid")

    def decide(self, world, prev, variant, done):
        hero = world.hero
        # Velocity from the last step: six ticks of gravity between the two readings.
        if prev is not None and prev.in_game:
            dt = world.frames - prev.frames
            dy = hero["y"] - prev.hero["y"]
            dx = hero["x"] - prev.hero["x"]
            if dx > self.W / 2:
                dx -= self.W
            if dx < -self.W / 2:
                dx += self.W
            vy = dy / dt - GRAVITY * (dt - 1) / 2
            vx = dx / dt
        else:
            vy, vx = 0.0, 0.0
        events = []
        monster, role = self.monster_role(world, done)
        if done.get("ending") and role != "die":
            role = "end"
        done["role"] = role

        # The mouth: a tap at the monster's middle once it is in reach.
        if monster is not None and role == "eat" and world.mouth is None and "WithMouth" in hero.get("content", ""):
            cx, cy = monster["x"] + monster["w"] / 2, monster["y"] + monster["h"] / 2
            if math.hypot(cx - hero["x"], cy - hero["y"]) < 520:
                sx, sy = cx, cy + world.wy
                if 0 < sy < self.H - 100 and not (sx > self.W - 160 and sy < 180):
                    events.append(f"tap {int(round(sx))} {int(round(sy))}")
                    self.notes.append(f"{world.frames}: mouth thrown at {monster['kind']} ({cx:.0f},{cy:.0f})")
        # The wing: its button as soon as it shows, unless a monster the plan wants to meet unprotected is near.
        meeting = monster is not None and role in ("stomp", "die")
        if world.wing_button and not world.flying() and not meeting:
            events.append(f"tap {self.W - 100} 100")
            self.notes.append(f"{world.frames}: wing button pressed")

        def board_worth(b, evs):
            worth = b["top"]
            if meeting and world.protected():
                # Protected now: stay under the monster until the protection is gone.
                worth = -abs(b["top"] - (monster["y"] - 400))
            if b["kind"] == "SpringBoard":
                worth += -1500 if meeting else 250  # the spin would spend the monster
            if b["kind"] == "CloudBoard":
                worth -= 20
            for e in evs:
                if e[0] == "item":
                    wanted = {"dragonfly": "dragonfly", "wing": "wing", "ball": "defence ball"}[e[1]]
                    if meeting and e[1] != "wing":
                        worth -= 1500
                    else:
                        worth += 900 if wanted not in done["worn"] else 100
            for e in evs:
                if role == "stomp" and e[0] == "stomp":
                    worth += 3000 if e[2] else 2000  # better when the pictures meet too
            if role == "end":
                worth = -1e6  # any landing is worse than a miss
            return worth

        goals = {"board": board_worth}
        if role in ("stomp", "die"):
            goals["kill"] = -1e5  # any other win would spend the monster the plan wants
        if role == "die" and not world.protected():
            goals["hit"] = 1e7
        if role == "end":
            goals["fall"] = 1e6
            goals["hit"] = 1e6
            goals["none"] = 0

        outcomes = []
        for tilt in TILTS:
            worth, n, landed, evs = simulate(world, vx, vy, tilt, goals)
            worth -= abs(tilt) * 3  # a gentle preference for small tilts
            outcomes.append((worth, tilt, landed["index"] if landed else None, evs))
        # The results by landing board, best first; a variant takes a lower one.
        best = {}
        for o in outcomes:
            if o[2] not in best or o[0] > best[o[2]][0]:
                best[o[2]] = o
        distinct = sorted(best.values(), key=lambda o: -o[0])
        choice = distinct[variant % len(distinct)]
        tilt = choice[1]
        if choice[2] is not None:
            # The middle of the longest run of tilts that land there lands nearest the board's middle.
            runs, run = [], []
            for o in outcomes:
                if o[2] == choice[2] and o[0] > choice[0] - 50:
                    run.append(o[1])
                elif run:
                    runs.append(run)
                    run = []
            if run:
                runs.append(run)
            longest = max(runs, key=lambda r: (len(r), -abs(r[len(r) // 2])))
            tilt = longest[len(longest) // 2]
        events.append(f"tilt {tilt:g}")
        return events

    # --- the loop -------------------------------------------------------------------------------
    def bookkeeping(self, world, prev, done):
        """Notes what happened since the last step; true when a planned meeting went the wrong way."""
        bad = False
        alive = {monster_key(m): m for m in world.alive_monsters()}
        for key, m in alive.items():
            if key not in done["roles"]:
                role = done["plan"].pop(0) if done["plan"] else "avoid"
                done["roles"][key] = role
                self.notes.append(f"{world.frames}: {m['kind']} at ({key}) seen, floor {world.floor()}, to {role}")
        for key, role in done["roles"].items():
            if key in alive or key in done["resolved"]:
                continue
            done["resolved"].append(key)
            dying = [m for m in world.monsters if m["rotation"] != 0]
            if not dying:
                how = "passed"
            elif prev is not None and prev.mouth is not None or world.mouth is not None:
                how = "eat"
            elif prev is not None and prev.protected():
                how = "kill"
            elif world.hero["scaleY"] < 0:
                how = "die"
            elif prev is not None and world.hero["y"] < prev.hero["y"]:
                how = "stomp"
            else:
                how = "side"
            self.notes.append(f"{world.frames}: the monster at ({key}) " +
                              ("is passed" if how == "passed" else f"dies ({how})"))
            if how != role and role != "avoid":
                if how != "passed":
                    bad = True  # spent the wrong way: worth another try
                done["plan"].insert(0, role)  # the next monster gets this part
            else:
                done["achieved"].append(role)
        for b in world.boards:
            if b["item"] is not None:
                key = f"{b['item']}@{b['y']:.0f}"
                if key not in done["items"]:
                    done["items"].append(key)
                    self.notes.append(f"{world.frames}: a {b['item']} item on a {b['kind']} at "
                                      f"({b['x']:.0f},{b['y']:.0f}), floor {world.floor()}")
        if world.wing_button and not done.get("wing_button"):
            self.notes.append(f"{world.frames}: the wing button shows")
        done["wing_button"] = world.wing_button
        tags = world.hero_tags()
        for tag, name in ((1, "defence ball"), (3, "dragonfly"), (4, "wing")):
            if tag in tags and name not in done["worn"]:
                done["worn"].append(name)
                self.notes.append(f"{world.frames}: the hero wears the {name}")
        if world.spinning() and not done.get("spinning"):
            self.notes.append(f"{world.frames}: the hero spins")
        done["spinning"] = world.spinning()
        if world.hero["scaleY"] < 0 and not done.get("dying"):
            self.notes.append(f"{world.frames}: the hero falls upside down")
            done["dying"] = True
        if world.floor() >= self.args.max_floor or (
                len(done["achieved"]) >= len(self.plan) and world.floor() >= self.args.min_floor):
            if not done.get("ending"):
                self.notes.append(f"{world.frames}: floor {world.floor()}, the hero is let fall")
            done["ending"] = True
        return bad

    def play(self):
        step = self.args.step
        history = []  # per step: frame, script, world, variant, plan record, previous world, notes
        frame = self.args.start
        done = {"roles": {}, "resolved": [], "worn": [], "items": [], "plan": list(self.plan), "achieved": []}
        prev = None
        failures = {}
        while True:
            dump = self.runner.run(self.lines, frame)
            world = World(dump, self.W, self.H)
            if world.settled:
                return frame
            if not world.in_game:
                frame += step
                continue
            if frame > self.args.frame_limit:
                raise SystemExit("autopilot: no end by frame %d" % frame)
            # Did the last steps go wrong?
            failed = False
            if world.hero["scaleY"] < 0 and done.get("role") != "die" and not done.get("dying"):
                failed = True
            # Once the hero has dropped out, the camera follows it down: the world layer moves up again.
            dropped = prev is not None and prev.in_game and world.wy > prev.wy + 0.5
            if dropped and not done.get("ending") and not done.get("dying"):
                failed = True
            variant = 0
            if not failed:
                notes, tentative = list(self.notes), json.loads(json.dumps(done))
                failed = self.bookkeeping(world, prev, tentative)
                if failed:
                    self.notes = notes
                else:
                    done = tentative
            if failed and history:
                k = len(history)
                failures[k] = failures.get(k, 0) + 1
                back = min(k, 1 + 2 * failures[k])
                j = k - back
                frame, lines, world, v, d, prev, notes = history[j]
                del history[j:]
                self.lines, self.notes, done, variant = list(lines), list(notes), json.loads(d), v + 1
                if self.args.verbose:
                    print(f"back to {frame} (variant {variant}) after a miss at step {k}", file=sys.stderr)
                if variant > 30:
                    raise SystemExit("autopilot: stuck at frame %d" % frame)
            history.append((frame, list(self.lines), world, variant, json.dumps(done), prev, list(self.notes)))
            if self.args.verbose and len(history) % 25 == 0:
                print(f"frame {frame} floor {world.floor()} hero ({world.hero['x']:.0f},{world.hero['y']:.0f}) "
                      f"runs {self.runner.runs}", file=sys.stderr)
            events = ["tilt 0"] if done.get("dying") else self.decide(world, prev, variant, done)
            for e in events:
                self.lines.append(f"{frame + 1} {e}")
            prev = world
            frame += step


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--exe", required=True)
    ap.add_argument("--seed", type=int, default=3)
    ap.add_argument("--size", default="640x960")
    ap.add_argument("--step", type=int, default=6)
    ap.add_argument("--start", type=int, default=780, help="first frame the game may be running")
    ap.add_argument("--plan", default="eat,stomp,die")
    ap.add_argument("--min-floor", type=int, default=12)
    ap.add_argument("--max-floor", type=int, default=40)
    ap.add_argument("--frame-limit", type=int, default=20000)
    ap.add_argument("--tail", type=int, default=300, help="frames after the settlement screen shows")
    ap.add_argument("--out", required=True)
    ap.add_argument("--verbose", action="store_true")
    args = ap.parse_args()

    pilot = Pilot(args)
    settle = pilot.play()
    total = settle + args.tail
    header = [
        "# A long run made by tools/autopilot.py, a closed-loop player that reads a dump every "
        f"{args.step} frames and",
        "# appends the tilt (and taps) that land the hero on a good board; it backtracks when the hero falls.",
        f"# Made with: tools/autopilot.py --seed {args.seed} --size {args.size} --plan {args.plan} "
        f"--min-floor {args.min_floor} --max-floor {args.max_floor}",
        f"# Replay with: bop42 --headless --size {args.size} --seed {args.seed} --frames {total} --input long_run.txt",
        f"# The settlement screen is up by frame {settle}. Moments seen while playing:",
    ] + [f"#   {n}" for n in pilot.notes]
    with open(args.out, "w") as f:
        f.write("\n".join(header + pilot.lines) + "\n")
    print(f"autopilot: {len(pilot.lines)} lines, settlement at frame {settle}, {pilot.runner.runs} runs", file=sys.stderr)


if __name__ == "__main__":
    main()
