"""Sound effects and the music loop, synthesised here (deterministic). The effects are stored as
8-bit mu-law WAV at 22.05 kHz through sox (a quarter of the bytes of 16-bit PCM at 44.1 kHz; SDL
and SDL_mixer read it as an effect and as music, in the browser too: ADPCM plays only as an
effect), the music as MP3 through lame."""
import array
import math
import os
import random
import subprocess
import tempfile
import wave

RATE = 44100
EFFECT_RATE = 22050
# Joint stereo at 80 kbit/s: a synthesised loop keeps its sound, a phone downloads 480 kB.
MUSIC_KBPS = 80
TAU = 2 * math.pi


def write_wav(path, left, right=None, peak=0.7):
    """16-bit PCM, normalised so the loudest sample reaches `peak` of full scale."""
    top = max(max(abs(v) for v in left), max((abs(v) for v in right), default=0) if right else 0) or 1
    g = peak * 32767 / top
    data = array.array("h")
    if right is None:
        data.extend(int(round(v * g)) for v in left)
    else:
        for a, b in zip(left, right):
            data.append(int(round(a * g)))
            data.append(int(round(b * g)))
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with wave.open(path, "wb") as w:
        w.setnchannels(1 if right is None else 2)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(data.tobytes())


def damped(freqs, seconds, attack=0.002):
    """Sum of exponentially decaying sines: freqs = [(hz, amplitude, decay seconds)]."""
    n = int(seconds * RATE)
    out = [0.0] * n
    for hz, amp, decay in freqs:
        w = TAU * hz / RATE
        k = math.exp(-1 / (decay * RATE))
        e = amp
        for i in range(n):
            a = min(1.0, i / (attack * RATE)) if attack else 1.0
            out[i] += e * a * math.sin(w * i)
            e *= k
    fade(out, 0.004)
    return out


def noise_burst(seconds, decay, rng, lowpass=0.3):
    n = int(seconds * RATE)
    out, y, e = [], 0.0, 1.0
    k = math.exp(-1 / (decay * RATE))
    for _ in range(n):
        y += lowpass * (rng.uniform(-1, 1) - y)
        out.append(y * e)
        e *= k
    return out


def add(a, b, gain=1.0, at=0):
    if len(a) < at + len(b):
        a.extend([0.0] * (at + len(b) - len(a)))
    for i, v in enumerate(b):
        a[at + i] += gain * v
    return a


def fade(buf, seconds):
    n = min(len(buf), int(seconds * RATE))
    for i in range(n):
        buf[len(buf) - 1 - i] *= i / n


def click(rng):
    # A wooden click: a short knock with a couple of hollow resonances.
    s = damped([(1850, 1.0, 0.018), (3050, 0.45, 0.008), (720, 0.6, 0.03)], 0.09, attack=0.0005)
    return add(s, noise_burst(0.01, 0.002, rng, 0.6), 0.5)


def tick(rng):
    s = damped([(3300, 1.0, 0.007), (5200, 0.4, 0.004), (1600, 0.25, 0.012)], 0.05, attack=0.0003)
    return add(s, noise_burst(0.006, 0.0015, rng, 0.8), 0.25)


def chime():
    # Two bright bell notes, a fifth apart.
    out = []
    for at, hz in ((0.0, 1318.5), (0.10, 1975.5)):
        note = damped([(hz, 1.0, 0.32), (hz * 2, 0.28, 0.15), (hz * 3.01, 0.1, 0.08)], 0.75, attack=0.003)
        add(out, note, 1.0, int(at * RATE))
    fade(out, 0.05)
    return out


def thud(rng):
    n = int(0.28 * RATE)
    out, ph = [], 0.0
    for i in range(n):
        t = i / RATE
        hz = 70 + 80 * math.exp(-t / 0.04)
        ph += TAU * hz / RATE
        body = 0.35 * math.sin(TAU * 230 * t) * math.exp(-t / 0.025)
        out.append((math.sin(ph) * math.exp(-t / 0.07) + body) * min(1.0, i / 40))
    add(out, noise_burst(0.08, 0.02, rng, 0.05), 0.8)
    fade(out, 0.02)
    return out


def swish(rng):
    # Noise through a resonant band-pass that sweeps upwards, swelling and fading.
    n = int(0.48 * RATE)
    out = []
    low = band = 0.0
    for i in range(n):
        t = i / n
        hz = 700 + 3000 * t * t
        f = 2 * math.sin(math.pi * hz / RATE)
        x = rng.uniform(-1, 1)
        high = x - low - 0.35 * band
        band += f * high
        low += f * band
        env = math.sin(math.pi * min(1.0, t * 1.25)) ** 2 if t < 0.8 else math.sin(math.pi * 0.8 * 1.25) ** 2 * (1 - t) / 0.2
        out.append(band * env)
    fade(out, 0.03)
    return lowpass(out, 3500)


def lowpass(buf, hz):
    a = 1 - math.exp(-TAU * hz / RATE)
    y, out = 0.0, []
    for v in buf:
        y += a * (v - y)
        out.append(y)
    return out


# --- music -------------------------------------------------------------------------------------

BPM = 80
BEAT = 60 / BPM
BARS = 16                      # 16 bars of 4/4 at 80 bpm: a 48 s loop
NOTE = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}
CHORDS = [  # one chord every two bars, as MIDI notes
    [48, 55, 59, 64], [45, 52, 55, 60], [41, 48, 52, 57], [43, 50, 52, 59],
    [40, 47, 50, 55], [45, 52, 55, 60], [38, 45, 48, 53], [43, 50, 53, 60],
]


def hz(midi):
    return 440.0 * 2 ** ((midi - 69) / 12)


def render_note(buf, length, start, seconds, freq, amp, attack, release, partials=((1, 1.0),), pan=0.5):
    """Adds a note into the looping stereo buffer `buf` (two lists); wraps around its end."""
    left, right = buf
    n = int((seconds + release) * RATE)
    s0 = int(start * RATE)
    gl, gr = amp * math.cos(pan * math.pi / 2), amp * math.sin(pan * math.pi / 2)
    a_n, sus_n = max(1, int(attack * RATE)), int(seconds * RATE)
    rel_k = math.exp(-5 / (release * RATE))
    ws = [(TAU * freq * m / RATE, g) for m, g in partials]
    env = 0.0
    for i in range(n):
        if i < a_n:
            env = i / a_n
        elif i >= sus_n:
            env *= rel_k
        v = 0.0
        for w, g in ws:
            v += g * math.sin(w * i)
        j = (s0 + i) % length
        left[j] += v * env * gl
        right[j] += v * env * gr


def render_pluck(buf, length, start, freq, amp, decay, pan):
    left, right = buf
    n = int(decay * 5 * RATE)
    s0 = int(start * RATE)
    w1, w2 = TAU * freq / RATE, TAU * freq * 2 / RATE
    k = math.exp(-1 / (decay * RATE))
    gl, gr = amp * math.cos(pan * math.pi / 2), amp * math.sin(pan * math.pi / 2)
    e = 1.0
    for i in range(n):
        a = min(1.0, i / 120)
        v = (math.sin(w1 * i) + 0.25 * math.sin(w2 * i) * e) * e * a
        j = (s0 + i) % length
        left[j] += v * gl
        right[j] += v * gr
        e *= k


def music():
    length = int(BARS * 4 * BEAT * RATE)
    rng = random.Random(7)
    pad = ([0.0] * length, [0.0] * length)
    pluck = ([0.0] * length, [0.0] * length)
    for c, chord in enumerate(CHORDS):
        start = c * 8 * BEAT
        for k, m in enumerate(chord[1:]):
            for detune, pan in ((0.9985, 0.3), (1.0015, 0.7)):
                render_note(pad, length, start, 8 * BEAT - 0.3, hz(m + 12) * detune, 0.05, 1.2, 1.6,
                            ((1, 1.0), (2, 0.12)), pan)
        for beat in (0, 4):
            render_note(pad, length, start + beat * BEAT, 3 * BEAT, hz(chord[0] - 12), 0.22, 0.03, 1.0,
                        ((1, 1.0), (2, 0.2)), 0.5)
        tones = [m + 24 for m in chord[1:]] + [chord[1] + 36]
        pattern = [0, 1, 2, 3, 2, 1, 0, 1] * 2
        for step, idx in enumerate(pattern):
            if rng.random() < 0.22:
                continue  # leave air in the pattern so it does not drone
            t = start + step * BEAT / 2
            render_pluck(pluck, length, t, hz(tones[idx]), 0.09 if step % 4 else 0.12, 0.28,
                         0.25 if step % 2 else 0.75)
    # A dotted-eighth echo on the plucks; the buffer loops, so the taps wrap around.
    delay = int(0.75 * BEAT * RATE)
    taps = [(k * delay, 0.38 ** k) for k in range(1, 6)]
    left, right = pad
    pl, pr = pluck
    out_l, out_r = [0.0] * length, [0.0] * length
    for i in range(length):
        vl, vr = left[i] + pl[i], right[i] + pr[i]
        for d, g in taps:
            j = i - d
            # ping-pong: odd taps swap sides
            if (d // delay) % 2:
                vl += g * pr[j]
                vr += g * pl[j]
            else:
                vl += g * pl[j]
                vr += g * pr[j]
        out_l[i], out_r[i] = vl, vr
    return out_l, out_r


def build(res, record):
    snd = os.path.join(res, "Sounds")
    effects = {
        "click1.wav": (click, 0.6, "a wooden click for buttons"),
        "button_onclick.wav": (tick, 0.45, "a light tick for tile selection"),
        "getpoint.wav": (lambda rng: chime(), 0.55, "a two-note chime for a match"),
        "cantmove.wav": (thud, 0.7, "a muted thud for a failed match"),
        "moveto.wav": (swish, 0.5, "a swish for a reshuffle"),
    }
    os.makedirs(snd, exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        for name, (fn, peak, what) in effects.items():
            pcm = os.path.join(tmp, name)
            write_wav(pcm, fn(random.Random(name)), peak=peak)
            # -D -R: no dither, and sox's fixed random numbers: the same bytes on every run.
            subprocess.run(["sox", "-D", "-R", pcm, "-r", str(EFFECT_RATE), "-e", "mu-law",
                            os.path.join(snd, name)], check=True)
            record(f"Sounds/{name}", f"synthesised by tools/assetgen/sounds.py: {what}; mu-law "
                   "through sox", "ours")
        left, right = music()
        wav = os.path.join(tmp, "bgmusic.wav")
        write_wav(wav, left, right, peak=0.5)
        subprocess.run(["lame", "--quiet", "--noreplaygain", "-b", str(MUSIC_KBPS), "--id3v2-only", wav,
                        os.path.join(snd, "bgmusic.mp3")], check=True)
    record("Sounds/bgmusic.mp3", "synthesised by tools/assetgen/sounds.py (a 48 s loop at 80 bpm), "
           f"encoded with lame at {MUSIC_KBPS} kbit/s", "ours")
