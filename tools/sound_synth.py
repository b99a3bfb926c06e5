"""Sound recipes -> sound files, for build_assets.py.

Effects: assets/sound/effects.txt, one sound a line:
    name.wav | length in seconds | layer + layer + ... [| peak in dBFS]
  each layer is the sox effect chain that follows "sox -n" (starting with "synth"); the layers are
  mixed, cut or padded to the length and brought to the peak (-3 dBFS unless the line gives one; a
  steady tone sounds louder than a short burst of the same peak, so it gets a lower one). sox runs in
  repeatable mode, so noise comes out the same every time.

Music: assets/sound/<name>.song, a small tracker score (see the comments in those files), rendered
by the little chip synthesiser below into a loop whose tails wrap round to its start (so it loops
without a seam), then encoded to MP3 with lame.
"""
import array
import math
import os
import re
import shutil
import subprocess
import wave

RATE = 44100
EFFECT_PEAK_DB = -3.0
MUSIC_PEAK_DB = -6.0
MP3_KBPS = "112"


class SoundError(Exception):
    pass


class Sound:
    def __init__(self, name, recipe, kind, data):
        self.name, self.recipe, self.kind, self.data = name, recipe, kind, data


def list_sounds(folder):
    sounds = []
    effects = os.path.join(folder, "effects.txt")
    with open(effects, encoding="utf-8") as f:
        for no, line in enumerate(f, 1):
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            parts = [p.strip() for p in line.split("|")]
            if len(parts) not in (3, 4) or not parts[0].endswith(".wav"):
                raise SoundError(f"{effects}:{no}: expected \"name.wav | seconds | layers [| peak dB]\"")
            try:
                length = float(parts[1])
            except ValueError:
                raise SoundError(f"{effects}:{no}: bad length \"{parts[1]}\"")
            peak = EFFECT_PEAK_DB
            if len(parts) == 4:
                try:
                    peak = float(parts[3])
                except ValueError:
                    raise SoundError(f"{effects}:{no}: bad peak \"{parts[3]}\"")
                if peak > 0:
                    raise SoundError(f"{effects}:{no}: the peak {parts[3]} dBFS is above full scale")
            layers = [l.split() for l in parts[2].split(" + ")]
            sounds.append(Sound(parts[0], effects, "effect", (length, layers, no, peak)))
    for n in sorted(os.listdir(folder)):
        if n.endswith(".song"):
            sounds.append(Sound(n[:-5] + ".mp3", os.path.join(folder, n), "song", None))
    return sounds


def run(cmd, what):
    r = subprocess.run(cmd, capture_output=True, text=True)
    if r.returncode != 0:
        raise SoundError(f"{what}: {' '.join(cmd[:6])}...: {r.stderr.strip()}")


def build(sound, outdir, work):
    if sound.kind == "effect":
        build_effect(sound, outdir, work)
    else:
        build_song(sound, outdir, work)


def build_effect(sound, outdir, work):
    length, layers, no, peak = sound.data
    where = f"{sound.recipe}:{no} ({sound.name})"
    parts = []
    for i, layer in enumerate(layers):
        p = os.path.join(work, f"{sound.name}.{i}.wav")
        run(["sox", "-R", "-n", "-r", str(RATE), "-c", "1", "-b", "16", p] + layer, where)
        parts.append(p)
    mixed = os.path.join(work, sound.name + ".mix.wav")
    if len(parts) == 1:
        shutil.copy(parts[0], mixed)
    else:
        run(["sox", "-R", "-m"] + parts + [mixed], where)
    out = os.path.join(outdir, sound.name)
    run(["sox", "-R", mixed, "-b", "16", out, "pad", "0", str(length), "trim", "0", str(length),
         "gain", "-n", str(peak)], where)


# --- the chip synthesiser for the songs ---------------------------------------------------------

NOTE = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def note_freq(tok, where):
    m = re.fullmatch(r"([A-G])([#b]?)(\d)", tok)
    if not m:
        raise SoundError(f"{where}: bad note \"{tok}\"")
    semis = NOTE[m.group(1)] + {"#": 1, "b": -1, "": 0}[m.group(2)] + 12 * (int(m.group(3)) + 1)
    return 440.0 * 2 ** ((semis - 69) / 12)


# The voices are soft chip waves: each wave is built from its harmonics up to SOFT_TOP_HZ, every one
# above the first weakened by a further SOFT_ROLLOFF per octave, so a "square" keeps its hollow chip
# colour without the hard edges whose overtones buzz up to the top of the hearing range (and, above
# half the sample rate, fold back down as notes that are not in the score).
SOFT_TOP_HZ = 5000.0
SOFT_ROLLOFF = 0.5  # amplitude factor per octave, on top of the wave's own 1/k or 1/k^2
TABLE_SIZE = 2048
_tables = {}


def _harmonic(wave_name, k):
    """The amplitude of harmonic k of a wave (Fourier series, peak about 1)."""
    if wave_name == "square":
        return 4 / (math.pi * k) if k % 2 else 0.0
    if wave_name == "pulse":  # 25% duty
        return 4 / (math.pi * k) * math.sin(math.pi * k / 4)
    if wave_name == "triangle":
        return (8 / (math.pi * k) ** 2) * (1 if k % 4 == 1 else -1) if k % 2 else 0.0
    if wave_name == "saw":
        return 2 / (math.pi * k) * (1 if k % 2 else -1)
    return 1.0 if k == 1 else 0.0


def wave_table(wave_name, freq):
    """One cycle of the soft wave for a note of `freq`, as TABLE_SIZE samples."""
    top = max(1, int(SOFT_TOP_HZ // freq))
    key = (wave_name, top)
    if key not in _tables:
        parts = [(k, _harmonic(wave_name, k) * SOFT_ROLLOFF ** math.log2(k)) for k in range(1, top + 1)]
        parts = [(k, a) for k, a in parts if a]
        _tables[key] = [sum(a * math.sin(2 * math.pi * k * i / TABLE_SIZE) for k, a in parts)
                        for i in range(TABLE_SIZE)]
    return _tables[key]


def osc(table, phase):
    p = phase - math.floor(phase)
    return table[int(p * TABLE_SIZE)]


class Noise:
    def __init__(self, seed):
        self.s = seed

    def next(self):
        self.s = (self.s * 1103515245 + 12345) & 0x7FFFFFFF
        return self.s / 0x3FFFFFFF - 1.0


def parse_song(path):
    song = {"tempo": 120, "voices": {}, "sections": {}, "order": []}
    section = None
    with open(path, encoding="utf-8") as f:
        for no, raw in enumerate(f, 1):
            line = re.sub(r"(^|\s)#.*", "", raw).strip()  # "#" after a note letter is a sharp
            if not line:
                continue
            where = f"{path}:{no}"
            words = line.split()
            if words[0] == "tempo":
                song["tempo"] = float(words[1])
            elif words[0] == "voice":  # voice NAME WAVE VOLUME DECAY_SECONDS
                song["voices"][words[1]] = (words[2], float(words[3]), float(words[4]))
            elif words[0] == "section":
                section = words[1]
                song["sections"][section] = []
            elif words[0] == "song":
                song["order"] = words[1:]
            elif words[0].endswith(":"):
                if section is None:
                    raise SoundError(f"{where}: a track line outside a section")
                song["sections"][section].append((words[0][:-1], words[1:], where))
            else:
                raise SoundError(f"{where}: cannot read \"{line}\"")
    for s in song["order"]:
        if s not in song["sections"]:
            raise SoundError(f"{path}: the song plays section {s}, which is not defined")
    return song


def render_song(path):
    song = parse_song(path)
    step = 60.0 / song["tempo"] / 4  # one sixteenth
    events = []  # (start step, steps, voice, freq or drum)
    total_steps = 0
    for name in song["order"]:
        tracks = song["sections"][name]
        lengths = {}
        for voice, toks, where in tracks:
            if voice == "drums":
                continue
            t = 0
            for tok in toks:
                m = re.fullmatch(r"([^:]+):(\d+)", tok)
                if not m:
                    raise SoundError(f"{where}: bad step \"{tok}\" (note:sixteenths)")
                n, d = m.group(1), int(m.group(2))
                if n != "r":
                    if voice not in song["voices"]:
                        raise SoundError(f"{where}: unknown voice {voice}")
                    for chord_note in n.split("+"):
                        events.append((total_steps + t, d, voice, note_freq(chord_note, where)))
                t += d
            lengths[where] = t
        if len(set(lengths.values())) > 1:
            raise SoundError(f"{path}: section {name}: tracks differ in length {sorted(set(lengths.values()))}")
        sec_len = next(iter(lengths.values()), 16)
        for voice, toks, where in tracks:
            if voice == "drums":
                pattern = "".join(toks)
                for i in range(sec_len):
                    c = pattern[i % len(pattern)]
                    if c != ".":
                        events.append((total_steps + i, 1, "drum", c))
        total_steps += sec_len
    n = int(round(total_steps * step * RATE))
    buf = array.array("d", bytes(8 * n))
    noise = Noise(12345)
    for start, steps, voice, what in events:
        s0 = int(round(start * step * RATE))
        if voice == "drum":
            render_drum(buf, s0, what, noise, n)
            continue
        wave_name, vol, decay = song["voices"][voice]
        dur = steps * step
        hold = int(dur * RATE * 0.92)
        rel = int(0.05 * RATE)
        ph, inc = 0.0, what / RATE
        table = wave_table(wave_name, what)
        for i in range(hold + rel):
            t = i / RATE
            env = min(1.0, t / 0.004) * (0.55 + 0.45 * math.exp(-t / decay))
            if i >= hold:
                env *= 1.0 - (i - hold) / rel
            # a touch of vibrato on long notes keeps the square voices lively
            vib = 1.0 + (0.004 * math.sin(2 * math.pi * 5.5 * t) if t > 0.18 else 0.0)
            buf[(s0 + i) % n] += vol * env * osc(table, ph)
            ph += inc * vib
    return soften(buf)


def soften(buf, hz=6000.0):
    """A gentle 12 dB per octave roll-off above `hz` over the whole loop (two one-pole stages). Each
    stage runs round the loop twice and keeps the second lap, so its state at the seam is the one the
    loop's own end leaves and the loop still repeats without a click."""
    a = 1 - math.exp(-2 * math.pi * hz / RATE)
    n = len(buf)
    for _ in range(2):
        y = 0.0
        out = array.array("d", bytes(8 * n))
        for lap in range(2):
            for i in range(n):
                y += a * (buf[i] - y)
                if lap:
                    out[i] = y
        buf = out
    return buf


def render_drum(buf, s0, kind, noise, n):
    if kind == "k":
        ph = 0.0
        for i in range(int(0.14 * RATE)):
            t = i / RATE
            f = 50 + 110 * math.exp(-t / 0.03)
            ph += f / RATE
            buf[(s0 + i) % n] += 0.55 * math.exp(-t / 0.05) * math.sin(2 * math.pi * ph)
    elif kind == "s":
        ph, smooth = 0.0, 0.0
        for i in range(int(0.12 * RATE)):
            t = i / RATE
            ph += 190 / RATE
            smooth += 0.6 * (noise.next() - smooth)
            buf[(s0 + i) % n] += math.exp(-t / 0.04) * (0.22 * smooth + 0.12 * math.sin(2 * math.pi * ph))
    elif kind == "h":
        # A soft tick: noise smoothed to below about 4 kHz, not the raw fizz of every sample.
        smooth = 0.0
        for i in range(int(0.035 * RATE)):
            t = i / RATE
            smooth += 0.45 * (noise.next() - smooth)
            buf[(s0 + i) % n] += 0.08 * math.exp(-t / 0.012) * smooth


def write_wav(path, buf, peak_db):
    peak = max(1e-9, max(abs(x) for x in buf))
    g = 10 ** (peak_db / 20) / peak
    pcm = array.array("h", (int(round(x * g * 32767)) for x in buf))
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(pcm.tobytes())


def build_song(sound, outdir, work):
    buf = render_song(sound.recipe)
    wav = os.path.join(work, sound.name + ".wav")
    write_wav(wav, buf, MUSIC_PEAK_DB)
    out = os.path.join(outdir, sound.name)
    run(["lame", "--quiet", "-b", MP3_KBPS, "--cbr", "-m", "m", "--noreplaygain", wav, out], sound.recipe)
