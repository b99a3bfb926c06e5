#!/usr/bin/env python3
"""Lays out what the page serves, after the program is linked.

  stage_web.py --resources DIR --groups asset-groups.json --out BUILD_DIR --cache DIR

- Resources/ goes into packs by group (assets/<group>.pack: the files one after another) and assets.json
  says where each file lies, so the page fetches the title's files before main and the rest later.
- Pictures that ship at several densities (bg.png, bg@2x.png, bg@3x.png: engine/scene/ArtDensity.h) are
  packed once per density: a group's pack for density d holds, of each picture, only the copy the game
  reads at d, so a page downloads the art of its own screen and nothing else (boot.js chooses d). A
  copy belongs to the group of its design-size picture.
- Sounds are packed as MP3 at 64 kbit/s mono (LAME): the browser's decoder reads the format from the
  bytes, not the name, so the game asks for the same names as on the desktop, which keeps its own files.
- service-worker.js gets the build's name (a digest of everything served) and each file's size and
  SHA-256, so it keeps only the game's own responses, in a cache named after the build. index.html
  gets the name too (<html data-build>): the page asks for the build's files by it, so the worker can
  answer them from its cache at once when they are its own build's. It also gets assets.json and its
  script, boot.js, written into it, so the script runs and asks for the title's files at once.
- Every text or binary file that shrinks gets a .br (brotli, its best quality) and a .gz beside it, for
  servers that send precompressed files: brotli to a browser that takes it, gzip to one that does not.
Files whose bytes did not change are left alone, so a second run changes nothing; a .br that still
holds the file's bytes is kept rather than made again (best-quality brotli takes seconds a build).
"""
import argparse
import concurrent.futures
import gzip
import hashlib
import json
import os
import re
import shutil
import subprocess
import sys

SOUND_SUFFIXES = ('.wav', '.mp3', '.ogg')
LAME_SETTINGS = ['-m', 'm', '-b', '64', '--quiet']
# Served beside the packs; service-worker.js is made from its template here.
PAGE_FILES = ['index.html', 'boot.js', 'bop42.js', 'bop42.wasm', 'manifest.webmanifest',
              'icon.svg', 'icon-192.png', 'icon-512.png']
COMPRESSED_SUFFIXES = ('.html', '.js', '.wasm', '.json', '.pack', '.webmanifest', '.svg')


def fail(message):
    print(f'stage_web: {message}', file=sys.stderr)
    sys.exit(1)


def brotli_window(size):
    """The smallest window that holds the whole file (2**w - 16 bytes), up to brotli's largest, 2**24:
    a larger one finds nothing more, and makes the browser keep more memory while it decodes."""
    window = 10
    while window < 24 and (1 << window) - 16 < size:
        window += 1
    return window


def write_brotli_copy(brotli, path, data):
    """FILE.br beside FILE when brotli makes it smaller; a stale one goes."""
    copy = path + '.br'
    if os.path.exists(copy):
        kept = subprocess.run([brotli, '--decompress', '--stdout', copy], capture_output=True)
        if kept.returncode == 0 and kept.stdout == data:
            return
    result = subprocess.run([brotli, '--best', f'--lgwin={brotli_window(len(data))}', '--stdout', path],
                            capture_output=True)
    if result.returncode != 0:
        fail(f'brotli cannot compress {path}: {result.stderr.decode(errors="replace").strip()}')
    if len(result.stdout) < len(data):
        write_if_changed(copy, result.stdout)
    elif os.path.exists(copy):
        os.remove(copy)


def write_if_changed(path, data):
    try:
        with open(path, 'rb') as f:
            if f.read() == data:
                return
    except FileNotFoundError:
        pass
    tmp = path + '.tmp'
    with open(tmp, 'wb') as f:
        f.write(data)
    os.replace(tmp, path)


def pattern_regex(pattern):
    """A file pattern as a regular expression: '**' matches across folders, '*' and '?' within one."""
    out = ''
    i = 0
    while i < len(pattern):
        if pattern.startswith('**', i):
            out += '.*'
            i += 2
        elif pattern[i] == '*':
            out += '[^/]*'
            i += 1
        elif pattern[i] == '?':
            out += '[^/]'
            i += 1
        else:
            out += re.escape(pattern[i])
            i += 1
    return re.compile(out + r'\Z')


def group_of(rel, groups):
    for group in groups:
        if any(pattern_regex(p).match(rel) for p in group['files']):
            return group
    return None


def web_sound(source, cache, lame):
    """The sound's bytes as the page gets them: an MP3 made once per source and kept in `cache`."""
    with open(source, 'rb') as f:
        original = f.read()
    key = hashlib.sha256(original + ' '.join(LAME_SETTINGS).encode()).hexdigest()
    kept = os.path.join(cache, key + '.mp3')
    if not os.path.exists(kept):
        if not lame:
            fail('lame is missing, needed to pack the sounds for the browser (scripts/install-deps.sh installs it)')
        tmp = kept + '.tmp'
        result = subprocess.run([lame, *LAME_SETTINGS, source, tmp], capture_output=True, text=True)
        if result.returncode != 0:
            fail(f'lame cannot encode {source}: {result.stderr.strip()}')
        os.replace(tmp, kept)
    with open(kept, 'rb') as f:
        encoded = f.read()
    # A sound that MP3 would not make smaller ships as it is.
    return encoded if len(encoded) < len(original) else original


BUILD_MARK = re.compile(rb'data-build="[0-9a-f]*"')
# The page's script (boot.js) is written into the page: a script of its own would be asked for only once
# the page had been read, a round trip through the service worker before anything could start.
BOOT_TAG = b'<script src="boot.js"></script>'
BOOT_MARK = re.compile(rb'<script src="boot\.js"></script>|<script id="bop42-boot">.*?</script>', re.S)
# The list of files (assets.json) written into the page as well: the page asks for the title's files
# while its own script runs, before a first request of its own could have come back.
ASSETS_MARK = re.compile(rb'<script id="bop42-assets" type="application/json">.*?</script>', re.S)
ASSETS_EMPTY = b'<script id="bop42-assets" type="application/json"></script>'
DENSITIES = (1, 2, 3)
COPY_NAME = re.compile(r'^(.*)@(\d)x(\.[^/]*)$')


def copy_of(rel):
    """('image/JumpGame/bg.png', 2) for 'image/JumpGame/bg@2x.png'; a design-size file is its own, at 1."""
    m = COPY_NAME.match(rel)
    return (m.group(1) + m.group(3), int(m.group(2))) if m else (rel, 1)


def reads_at(rel, density, copies):
    """Whether the game at `density` reads this file: of each picture, the highest copy at or below it
    (as TextureCache::addImage chooses)."""
    base, own = copy_of(rel)
    return own == max(d for d in copies[base] if d <= density) if any(d <= density for d in copies[base]) else False


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--resources', required=True)
    parser.add_argument('--groups', required=True)
    parser.add_argument('--out', required=True)
    parser.add_argument('--cache', required=True)
    parser.add_argument('--worker', required=True, help='the service worker template')
    args = parser.parse_args()

    try:
        with open(args.groups, encoding='utf-8') as f:
            groups = json.load(f)['groups']
    except (OSError, ValueError, KeyError) as e:
        fail(f'cannot read the groups in {args.groups}: {e}')
    names = [g['name'] for g in groups]
    if len(set(names)) != len(names):
        fail(f'{args.groups} names a group twice')
    for g in groups:
        if g.get('fetch') not in ('first', 'later', 'asked'):
            fail(f'{args.groups}: group {g["name"]} fetches "{g.get("fetch")}", not first, later or asked')

    os.makedirs(args.cache, exist_ok=True)
    assets = os.path.join(args.out, 'assets')
    os.makedirs(assets, exist_ok=True)
    lame = shutil.which('lame')

    members = {g['name']: [] for g in groups}
    for top, dirs, files in os.walk(args.resources):
        dirs.sort()
        for name in sorted(files):
            path = os.path.join(top, name)
            rel = os.path.relpath(path, args.resources).replace(os.sep, '/')
            group = group_of(copy_of(rel)[0], groups)  # a picture's copies go with it
            if group is None:
                fail(f'Resources/{rel} is in no group of {args.groups}')
            members[group['name']].append((rel, path))

    copies = {}  # picture (its design-size name) -> the densities it ships at
    for listed in members.values():
        for rel, _ in listed:
            base, density = copy_of(rel)
            copies.setdefault(base, set()).add(density)

    manifest_groups = []
    build = hashlib.sha256()

    def pack_of(g, listed, suffix):
        blob = bytearray()
        files = []
        for rel, path in listed:
            if rel.lower().endswith(SOUND_SUFFIXES):
                data = web_sound(path, args.cache, lame)
            else:
                with open(path, 'rb') as f:
                    data = f.read()
            files.append({'path': '/Resources/' + rel, 'offset': len(blob), 'size': len(data)})
            blob += data
        pack = f'assets/{g["name"]}{suffix}.pack'
        write_if_changed(os.path.join(args.out, pack), bytes(blob))
        build.update(pack.encode() + hashlib.sha256(blob).digest())
        return {'url': pack, 'bytes': len(blob), 'files': files}

    for g in groups:
        listed = members[g['name']]
        entry = {'name': g['name'], 'fetch': g['fetch']}
        if all(copies[copy_of(rel)[0]] == {1} for rel, _ in listed):
            entry.update(pack_of(g, listed, ''))
        else:
            # One pack per density; the design-size one is also the group's own, for a page that
            # does not choose.
            entry['densities'] = {}
            for d in DENSITIES:
                chosen = [(rel, path) for rel, path in listed if reads_at(rel, d, copies)]
                entry['densities'][str(d)] = pack_of(g, chosen, '' if d == 1 else f'@{d}x')
            entry.update(entry['densities']['1'])
        manifest_groups.append(entry)
    page_path = os.path.join(args.out, 'index.html')
    for name in PAGE_FILES:
        try:
            with open(os.path.join(args.out, name), 'rb') as f:
                data = f.read()
        except FileNotFoundError:
            fail(f'no {name} in {args.out}')
        if name == 'index.html':
            # The page as written, without the name of the build it was last staged for.
            data, marks = BUILD_MARK.subn(b'data-build=""', data)
            data, scripts = BOOT_MARK.subn(BOOT_TAG, data)
            data, lists = ASSETS_MARK.subn(ASSETS_EMPTY, data)
            if marks != 1 or scripts != 1 or lists != 1:
                fail(f'{page_path} has no <html data-build="">, no <script src="boot.js"> or no '
                     '<script id="bop42-assets" type="application/json">')
            page = data
        build.update(name.encode() + hashlib.sha256(data).digest())
    build_id = build.hexdigest()[:16]
    stamp = build_id.encode()
    program = {name: os.path.getsize(os.path.join(args.out, name)) for name in ('bop42.js', 'bop42.wasm')}
    manifest = json.dumps({'build': build_id, 'program': program, 'groups': manifest_groups},
                          separators=(',', ':')).encode()
    write_if_changed(os.path.join(args.out, 'assets.json'), manifest)
    # '<' escaped, so no path can close the page's script element.
    listed = ASSETS_EMPTY.replace(b'></script>', b'>' + manifest.replace(b'<', b'\\u003c') + b'</script>')
    with open(os.path.join(args.out, 'boot.js'), 'rb') as f:
        boot = f.read()
    if b'</script' in boot.lower():
        fail('boot.js holds "</script", which would end it inside the page')
    write_if_changed(page_path, page.replace(b'data-build=""', b'data-build="' + stamp + b'"', 1)
                     .replace(BOOT_TAG, b'<script id="bop42-boot">' + boot + b'</script>', 1)
                     .replace(ASSETS_EMPTY, listed, 1))

    packs = sorted({p['url'] for g in manifest_groups for p in [g, *g.get('densities', {}).values()]})
    # boot.js is in the page; the rest is served (and kept by the worker) as files.
    served = [name for name in PAGE_FILES if name != 'boot.js'] + ['assets.json'] + packs
    digests = {}
    for name in served:
        with open(os.path.join(args.out, name), 'rb') as f:
            data = f.read()
        digests[name] = {'size': len(data), 'sha256': hashlib.sha256(data).hexdigest()}
    with open(args.worker, encoding='utf-8') as f:
        worker = f.read()
    if '/*BUILD*/' not in worker or '/*FILES*/' not in worker:
        fail(f'{args.worker} has no /*BUILD*/ or /*FILES*/ mark')
    worker = worker.replace("'/*BUILD*/'", json.dumps(build_id)).replace('{/*FILES*/}', json.dumps(digests, indent=1))
    write_if_changed(os.path.join(args.out, 'service-worker.js'), worker.encode())

    brotli = shutil.which('brotli')
    if not brotli:
        fail('brotli is missing, needed to compress the page\'s files (scripts/install-deps.sh installs it)')
    compressed = []
    for name in served + ['service-worker.js']:
        if not name.endswith(COMPRESSED_SUFFIXES):
            continue
        path = os.path.join(args.out, name)
        with open(path, 'rb') as f:
            data = f.read()
        compressed.append((path, data))
        packed = gzip.compress(data, compresslevel=9, mtime=0)
        if len(packed) < len(data):
            write_if_changed(path + '.gz', packed)
        elif os.path.exists(path + '.gz'):
            os.remove(path + '.gz')
    # Each file in a brotli process of its own, a few at once: the largest ones take seconds each.
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        list(pool.map(lambda job: write_brotli_copy(brotli, *job), compressed))
    print(f'stage_web: build {build_id}: ' + ', '.join(
        f'{g["name"]} {g["bytes"]} bytes' + ''.join(f' ({d}x {p["bytes"]})' for d, p in g.get('densities', {}).items())
        for g in manifest_groups))


if __name__ == '__main__':
    main()
