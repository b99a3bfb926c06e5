#!/usr/bin/env python3
"""Turns assets/ into Resources/: every SVG into a PNG, the atlas frames into the three sealed
atlases, and the sound recipes into WAV and MP3 files. Called by tools/build_assets.sh.

Pictures are rendered at every density in DENSITIES (texture pixels per design unit): the atlases
as <atlas>.pvr.ccz, <atlas>@2x.pvr.ccz, <atlas>@3x.pvr.ccz under one frame list in design units,
and the loose pictures as <name>.png, <name>@2x.png, ... The game reads the copy that fits its
screen (engine/scene/ArtDensity.h). Skies and glows (SOFT_IMAGES) hold no edge a sharper copy would
show, so they ship at design size only and save the memory.

Progress is one line per file ("[12/97] svg assets/art/GameObject/heroJump.svg"); the first bad
source stops the build with its file name. Output is stable: the same sources give the same bytes.
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import sound_synth  # noqa: E402

ATLASES = ["GameObject", "SettleLayer", "GameUI"]
DENSITIES = [1, 2, 3]
SOFT_IMAGES = {"bg0.svg", "bg1.svg", "bg2.svg", "light.svg"}


class BuildError(Exception):
    pass


def svg_size(path):
    with open(path, encoding="utf-8") as f:
        head = f.read(600)
    m = re.search(r'<svg[^>]*\swidth="(\d+)"[^>]*\sheight="(\d+)"', head)
    if not m:
        raise BuildError(f"{path}: the <svg> element needs whole-number width and height")
    return int(m.group(1)), int(m.group(2))


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    return int.from_bytes(head[16:20], "big"), int.from_bytes(head[20:24], "big")


def density_name(name, density):
    """"bg.png" at 2 is "bg@2x.png"; density 1 is the name itself (as the engine's artDensityFileName)."""
    if density == 1:
        return name
    dot = name.index(".")
    return f"{name[:dot]}@{density}x{name[dot:]}"


def render_svg(src, dst, density=1):
    w, h = svg_size(src)
    want = (w * density, h * density)
    r = subprocess.run(["rsvg-convert", "--format=png", f"--zoom={density}", "-o", dst, src],
                       capture_output=True, text=True)
    if r.returncode != 0:
        raise BuildError(f"{src}: rsvg-convert failed: {r.stderr.strip()}")
    if png_size(dst) != want:
        raise BuildError(f"{src}: rendered {png_size(dst)} instead of {want} at {density}x")


def atlas_sources(art, atlas):
    """(frame name, svg path) for one atlas: its own SVGs plus those listed in shared.txt."""
    d = os.path.join(art, atlas)
    srcs = [os.path.join(d, n) for n in sorted(os.listdir(d)) if n.endswith(".svg")]
    shared = os.path.join(d, "shared.txt")
    if os.path.exists(shared):
        with open(shared, encoding="utf-8") as f:
            for line in f:
                line = line.strip()
                if line and not line.startswith("#"):
                    p = os.path.normpath(os.path.join(d, line))
                    if not os.path.exists(p):
                        raise BuildError(f"{shared}: {line} does not exist")
                    srcs.append(p)
    return [(os.path.basename(p)[:-4] + ".png", p) for p in srcs]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--root", required=True)
    ap.add_argument("--atlaspack", required=True)
    ap.add_argument("--key", required=True)
    args = ap.parse_args()
    root = args.root
    art = os.path.join(root, "assets", "art")
    res_img = os.path.join(root, "Resources", "image", "JumpGame")
    res_snd = os.path.join(root, "Resources", "sound")
    os.makedirs(res_img, exist_ok=True)
    os.makedirs(res_snd, exist_ok=True)
    work = tempfile.mkdtemp(prefix="bop42-assets-")
    rel = lambda p: os.path.relpath(p, root)
    try:
        atlases = {a: atlas_sources(art, a) for a in ATLASES}
        images = sorted(n for n in os.listdir(os.path.join(art, "images")) if n.endswith(".svg"))
        svgs = sorted({p for frames in atlases.values() for _, p in frames})
        sounds = sound_synth.list_sounds(os.path.join(root, "assets", "sound"))
        total = len(svgs) + len(images) + len(ATLASES) + len(sounds)
        step = 0

        def progress(kind, what):
            nonlocal step
            step += 1
            print(f"[{step}/{total}] {kind} {what}", flush=True)

        rendered = {}
        for src in svgs:
            progress("svg", rel(src))
            rendered[src] = []
            for density in DENSITIES:
                dst = os.path.join(work, rel(src).replace("/", "_") + f"@{density}x.png")
                render_svg(src, dst, density)
                rendered[src].append(dst)
        for name in images:
            src = os.path.join(art, "images", name)
            progress("svg", rel(src))
            for density in DENSITIES:
                out = os.path.join(res_img, density_name(name[:-4] + ".png", density))
                if name in SOFT_IMAGES and density > 1:
                    if os.path.exists(out):
                        os.remove(out)
                    continue
                render_svg(src, out, density)
        for atlas in ATLASES:
            progress("atlas", f"Resources/image/JumpGame/{atlas}.plist")
            listing = os.path.join(work, atlas + ".txt")
            with open(listing, "w", encoding="utf-8") as f:
                for frame, src in atlas_sources(art, atlas):
                    f.write(frame + "".join("\t" + png for png in rendered[src]) + "\n")
            r = subprocess.run([args.atlaspack, "--key", args.key, "--list", listing, "--out-dir", res_img,
                                "--name", atlas], capture_output=True, text=True)
            if r.returncode != 0:
                raise BuildError(f"atlas {atlas}: {r.stderr.strip()}")
            print("      " + r.stdout.strip())
        for snd in sounds:
            progress("sound", rel(snd.recipe) + " -> Resources/sound/" + snd.name)
            sound_synth.build(snd, res_snd, work)
    except (BuildError, sound_synth.SoundError) as e:
        print(f"build_assets: {e}", file=sys.stderr)
        return 1
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("build_assets: done")
    return 0


if __name__ == "__main__":
    sys.exit(main())
