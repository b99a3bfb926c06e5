#!/usr/bin/env python3
"""How close the game's mixed sound comes to full scale, screen by screen, as a player hears it.

    bench/mix_headroom.py [--program build/apps/desktop/bop42] [--assets Resources]

Plays two windowed sessions under Xvfb with SDL's disk audio driver, which writes what the device
would have played to a file: the title for 10 s and the settings screen for 10 s (its bouncing
preview hero), then the long recorded run (tests/e2e/scripts/long_run.txt: the three tutorial pages,
a run of about a minute with monsters, items and the wing) and 10 s of its settlement screen. Which
screen is up at each frame comes from headless dumps of the same sessions. For every screen it prints
the samples at full scale (clipped) and the peak; then the peak and RMS of each sound file (sox).
Needs xvfb-run, sox and lame. Takes about two minutes (the windowed sessions play in real time).
"""
import argparse
import array
import json
import os
import re
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SIZE = "640x960"
SETTINGS_SIGN = (549, 857)  # where the title's settings sign hangs at 640x960
TAIL = 600  # frames of the settlement screen after the long run


def sessions():
    long_run = os.path.join(ROOT, "tests", "e2e", "scripts", "long_run.txt")
    with open(long_run, encoding="utf-8") as f:
        frames = int(re.search(r"--frames (\d+)", f.read()).group(1))
    return [
        ("title-settings", "600 tap %d %d\n" % SETTINGS_SIGN, 1200, "3"),
        ("long-run", open(long_run, encoding="utf-8").read(), frames + TAIL, "3"),
    ]


def scene_at(program, assets, script, seed, frame, work):
    data = tempfile.mkdtemp(dir=work)
    dump = os.path.join(work, "scene.json")
    subprocess.run([program, "--headless", "--size", SIZE, "--seed", seed, "--frames", str(frame), "--input",
                    script, "--data-dir", data, "--assets", assets, "--dump", dump],
                   capture_output=True, check=True)
    with open(dump, encoding="utf-8") as f:
        d = json.load(f)
    # The settlement screen slides in over the game's scene.
    return "GameSettleLayer" if '"GameSettleLayer"' in json.dumps(d["tree"]) else d["scene"]


def timeline(program, assets, script, seed, frames, work, step=30):
    """[(first frame, scene)] from dumps every `step` frames."""
    spans = []
    for frame in range(step, frames + 1, step):
        scene = scene_at(program, assets, script, seed, frame, work)
        if not spans or spans[-1][1] != scene:
            spans.append((frame - step, scene))
    return spans


def play(program, assets, script, seed, frames, work):
    raw = os.path.join(work, "mix.raw")
    data = tempfile.mkdtemp(dir=work)
    env = dict(os.environ, SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=raw)
    r = subprocess.run(["xvfb-run", "-a", program, "--size", SIZE, "--seed", seed, "--frames", str(frames),
                        "--input", script, "--data-dir", data, "--assets", assets],
                       capture_output=True, text=True, env=env)
    is_float = "float" in r.stderr  # the mixer says how it mixes; older builds mixed 16-bit
    with open(raw, "rb") as f:
        samples = array.array("f" if is_float else "h", f.read())
    full = 1.0 if is_float else 32767
    return [abs(s) / full for s in samples]


def report(name, spans, level, frames):
    per_frame = len(level) / frames  # samples (both channels) per frame, as the device took them
    for i, (start, scene) in enumerate(spans):
        end = spans[i + 1][0] if i + 1 < len(spans) else frames
        part = level[int(start * per_frame):int(end * per_frame)]
        if not part:
            continue
        clipped = sum(1 for x in part if x >= 0.99997)
        peak = max(part)
        peak_db = 20 * __import__("math").log10(peak) if peak > 0 else float("-inf")
        print(f"| {name} | {scene} | {start}-{end} | {(end - start) / 60:.1f} s | {clipped} | {peak_db:.1f} dBFS |")


def file_levels(assets):
    print("\n| file | peak | RMS |\n|---|---|---|")
    folder = os.path.join(assets, "sound")
    for n in sorted(os.listdir(folder)):
        path = os.path.join(folder, n)
        if n.endswith(".mp3"):  # sox may lack an MP3 reader; lame decodes it
            path = os.path.join(tempfile.mkdtemp(), n + ".wav")
            subprocess.run(["lame", "--quiet", "--decode", os.path.join(folder, n), path], check=True)
        r = subprocess.run(["sox", path, "-n", "stats"], capture_output=True, text=True)
        pk = re.search(r"Pk lev dB\s+(\S+)", r.stderr)
        rms = re.search(r"RMS lev dB\s+(\S+)", r.stderr)
        print(f"| {n} | {pk.group(1) if pk else '?'} dBFS | {rms.group(1) if rms else '?'} dBFS |")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--program", default=os.path.join(ROOT, "build", "apps", "desktop", "bop42"))
    ap.add_argument("--assets", default=os.path.join(ROOT, "Resources"))
    args = ap.parse_args()
    with tempfile.TemporaryDirectory(prefix="bop42-mix-") as work:
        print("| session | screen | frames | time | full-scale samples | peak |\n|---|---|---|---|---|---|")
        for name, text, frames, seed in sessions():
            script = os.path.join(work, name + ".txt")
            with open(script, "w", encoding="utf-8") as f:
                f.write(text)
            spans = timeline(args.program, args.assets, script, seed, frames, work)
            level = play(args.program, args.assets, script, seed, frames, work)
            report(name, spans, level, frames)
    file_levels(args.assets)
    return 0


if __name__ == "__main__":
    sys.exit(main())
