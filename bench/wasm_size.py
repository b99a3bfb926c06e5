#!/usr/bin/env python3
"""What the page's bop42.wasm is made of: its code by the library each function comes from, and its data.

    python3 bench/wasm_size.py [--web-dir build-web]

Links the module once more as the build does, with function names kept (emscripten's --profiling-funcs,
into a temporary folder; the build's own files are left alone), then gives each function to the archive
of the link that defines it (llvm-nm), the rest to emscripten's system libraries (libc, libc++, malloc).
A function that wasm-opt inlined into another counts where its caller is: sprig's TextureCache::readCopy
holds the atlas reader, zlib's inflate and stb_image's loader and zlib reader, which each have that one
caller. "gzip
alone" is each part's code compressed by itself, a guide to its share of the gzipped module, whose own
size is on the last line with bop42.js beside it.
"""
import argparse
import collections
import gzip
import os
import pathlib
import re
import shlex
import subprocess
import sys
import tempfile

PARTS = {
    'libbop42_game.a': 'the game (Classes/, QoCCUtility/)',
    'libsprig.a': 'the engine (sprig)',
    'libsprig_web.a': "the engine's web backend",
    'libsqlite3.a': 'SQLite',
    'libmbedcrypto.a': "Mbed TLS's crypto (AES, GCM, SHA-256)",
    'libz.a': 'zlib',
    'libtinyxml2.a': 'tinyxml2',
    'libstb.a': 'stb_image, stb_image_write',
}
PROGRAM = 'the web program (apps/web, its desktop bridge)'
JSON = 'nlohmann-json (in the game)'
SYSTEM = "emscripten's libc, libc++, libc++abi, malloc"


def leb(data, i):
    value = shift = 0
    while True:
        byte = data[i]
        i += 1
        value |= (byte & 0x7F) << shift
        shift += 7
        if byte < 0x80:
            return value, i


def read_module(path):
    """Sizes of the function bodies, their names, and the data section's size."""
    data = path.read_bytes()
    i, imported, bodies, names, data_size = 8, 0, [], {}, 0
    while i < len(data):
        section = data[i]
        size, i = leb(data, i + 1)
        end = i + size
        if section == 2:  # imports: functions among them come first in the index space
            count, j = leb(data, i)
            for _ in range(count):
                for _ in range(2):
                    length, j = leb(data, j)
                    j += length
                kind = data[j]
                j += 1
                if kind == 0:
                    _, j = leb(data, j)
                    imported += 1
                elif kind == 1:
                    j += 1
                    flags = data[j]
                    _, j = leb(data, j + 1)
                    if flags & 1:
                        _, j = leb(data, j)
                elif kind == 2:
                    flags = data[j]
                    _, j = leb(data, j + 1)
                    if flags & 1:
                        _, j = leb(data, j)
                elif kind == 3:
                    j += 2
        elif section == 10:
            count, j = leb(data, i)
            for _ in range(count):
                length, k = leb(data, j)
                bodies.append(data[j:k + length])
                j = k + length
        elif section == 11:
            data_size = size
        elif section == 0:
            length, j = leb(data, i)
            if data[j:j + length] == b'name':
                j += length
                while j < end:
                    kind = data[j]
                    length, j = leb(data, j + 1)
                    if kind == 1:
                        count, k = leb(data, j)
                        for _ in range(count):
                            index, k = leb(data, k)
                            length2, k = leb(data, k)
                            names[index - imported] = data[k:k + length2].decode('utf-8', 'replace')
                            k += length2
                    j += length
        i = end
    return bodies, names, data_size


def defined_functions(archive):
    out = subprocess.run(['llvm-nm', '-C', '--defined-only', str(archive)], capture_output=True, text=True)
    found = set()
    for line in out.stdout.splitlines():
        fields = line.split(' ', 2)
        if len(fields) == 3 and fields[1] in ('T', 't', 'W', 'w'):
            found.add(fields[2])
    return found


def bare(name):
    """The name without its parameters and the copy suffixes wasm-opt adds (".1")."""
    name = re.sub(r'\.\d+$', '', name)
    return name.split('(', 1)[0]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--web-dir', default='build-web', help='the web build folder (default build-web)')
    args = parser.parse_args()
    web = pathlib.Path(args.web_dir).resolve()
    link_dir = web / 'apps' / 'web'
    link_txt = link_dir / 'CMakeFiles' / 'bop42_web.dir' / 'link.txt'
    if not link_txt.is_file():
        sys.exit(f'wasm_size: {link_txt} is missing: build the page first (./scripts/web.sh build)')
    command = shlex.split(link_txt.read_text())
    out_at = command.index('-o')
    with tempfile.TemporaryDirectory(prefix='bop42-wasm-size-') as tmp:
        command[out_at + 1] = os.path.join(tmp, 'bop42.js')
        env = dict(os.environ, NODE_PATH=os.environ.get('NODE_PATH', '/usr/share/nodejs'))
        linked = subprocess.run(command[:out_at] + ['--profiling-funcs'] + command[out_at:], cwd=link_dir,
                                env=env, capture_output=True, text=True)
        module = pathlib.Path(tmp) / 'bop42.wasm'
        if not module.is_file():
            sys.exit(f'wasm_size: the named link failed:\n{linked.stderr}')
        bodies, names, data_size = read_module(module)

    rsp = (link_dir / 'CMakeFiles' / 'bop42_web.dir' / 'linkLibs.rsp').read_text()
    owners = {}  # function name -> part, the first archive of the link that defines it
    for archive in shlex.split(rsp):
        path = (link_dir / archive).resolve()
        part = PARTS.get(path.name, path.name)
        for name in defined_functions(path):
            owners.setdefault(name, part)
            owners.setdefault(bare(name), part)
    for obj in shlex.split((link_dir / 'CMakeFiles' / 'bop42_web.dir' / 'objects1').read_text()):
        for name in defined_functions(link_dir / obj):
            owners.setdefault(name, PROGRAM)
            owners.setdefault(bare(name), PROGRAM)

    code = collections.defaultdict(list)
    for index, body in enumerate(bodies):
        name = names.get(index, '')
        if 'nlohmann::' in name:
            part = JSON
        else:
            part = owners.get(name) or owners.get(bare(name)) or SYSTEM
        code[part].append(body)

    print('| part of bop42.wasm | code bytes | gzip alone |')
    print('|---|---|---|')
    for part, parts in sorted(code.items(), key=lambda item: -sum(map(len, item[1]))):
        joined = b''.join(parts)
        print(f'| {part} | {len(joined):,} | {len(gzip.compress(joined, 9)):,} |')
    print(f'| the data section (strings, tables, vtables) | {data_size:,} | — |')
    built = web / 'bop42.wasm'
    script = web / 'bop42.js'
    print(f'\nbop42.wasm {built.stat().st_size:,} bytes, {len(gzip.compress(built.read_bytes(), 9)):,} gzipped; '
          f'bop42.js {script.stat().st_size:,}, {len(gzip.compress(script.read_bytes(), 9)):,} gzipped')


if __name__ == '__main__':
    main()
