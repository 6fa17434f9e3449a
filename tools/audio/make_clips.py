#!/usr/bin/env python3
"""Write the game's sound clips (content/audio/*.wav): small synthesised tones, noises and
loops, 22050 Hz mono 16-bit. The output is the same on every run; --check fails (exit 1) when
the files in content/audio differ from what this script writes."""

import io
import math
import os
import random
import struct
import sys
import wave

RATE = 22050
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
OUT = os.path.join(ROOT, "content", "audio")


def silence(seconds):
    return [0.0] * int(seconds * RATE)


def tone(freq, seconds, volume=0.5, shape="sine", attack=0.005, release=0.05, slide=0.0):
    """A note with a short attack and release; slide moves the pitch by that many Hz."""
    n = int(seconds * RATE)
    out, phase = [], 0.0
    for i in range(n):
        t = i / RATE
        f = freq + slide * (i / max(1, n - 1))
        phase += f / RATE
        p = phase - math.floor(phase)
        if shape == "square":
            s = 1.0 if p < 0.5 else -1.0
        elif shape == "saw":
            s = 2.0 * p - 1.0
        elif shape == "tri":
            s = 4.0 * abs(p - 0.5) - 1.0
        else:
            s = math.sin(2 * math.pi * p)
        env = min(1.0, t / attack) if attack > 0 else 1.0
        env *= min(1.0, (seconds - t) / release) if release > 0 else 1.0
        out.append(s * volume * max(0.0, env))
    return out


def noise(seconds, volume=0.5, seed=1, smooth=0.0, decay=0.0):
    """White noise, low-passed by `smooth` (0..1), fading out by `decay` per second."""
    rnd = random.Random(seed)
    out, last = [], 0.0
    for i in range(int(seconds * RATE)):
        x = rnd.uniform(-1, 1)
        last = last * smooth + x * (1 - smooth)
        env = math.exp(-decay * i / RATE) if decay else 1.0
        out.append(last * volume * env)
    return out


def mix(*parts):
    n = max(len(p) for p in parts)
    out = [0.0] * n
    for p in parts:
        for i, s in enumerate(p):
            out[i] += s
    return out


def seq(*parts):
    out = []
    for p in parts:
        out.extend(p)
    return out


def at(seconds, part):
    return silence(seconds) + part


def music(notes, bass, beat, bars, seed):
    """A loop: an arpeggio over a bass line, `beat` seconds a step."""
    lead = seq(*[tone(f, beat, 0.16, "square", release=beat * 0.6) for f in notes * bars])
    low = seq(*[tone(f, beat * 2, 0.22, "tri", release=beat) for f in bass * bars])
    hats = seq(*[noise(beat, 0.05, seed + i, decay=40.0) for i in range(len(notes) * bars)])
    return mix(lead, low, hats)


def clips():
    return {
        "click": tone(1800, 0.05, 0.4, "square", release=0.04),
        "coin": seq(tone(988, 0.07, 0.35, "square"), tone(1319, 0.25, 0.35, "square", release=0.2)),
        "star": seq(*[tone(f, 0.09, 0.3, "tri") for f in (1047, 1319, 1568, 2093)],
                    tone(2637, 0.3, 0.25, "tri", release=0.25)),
        "count_3": tone(660, 0.35, 0.5, "square", release=0.1),
        "count_2": tone(660, 0.35, 0.5, "square", release=0.1),
        "count_1": tone(660, 0.35, 0.5, "square", release=0.1),
        "count_go": tone(1320, 0.7, 0.5, "square", release=0.3),
        "count_drop": tone(880, 0.5, 0.4, "tri", slide=-440, release=0.2),
        "counter_tick": tone(2400, 0.03, 0.3, "square", release=0.02),
        "checkpoint": seq(tone(784, 0.1, 0.4, "tri"), tone(1175, 0.3, 0.4, "tri", release=0.2)),
        "point_saved": seq(tone(1047, 0.12, 0.35), tone(1568, 0.4, 0.35, release=0.3)),
        "barrier_hit": mix(noise(0.45, 0.6, 7, smooth=0.6, decay=9.0),
                           tone(90, 0.4, 0.5, "saw", slide=-50, release=0.3)),
        "nitro": noise(1.2, 0.4, 11, smooth=0.85, decay=0.8),
        "timer_warning": seq(tone(1000, 0.12, 0.45, "square"), silence(0.08),
                             tone(1000, 0.12, 0.45, "square")),
        "intro_whoosh": [s * math.sin(math.pi * i / (1.6 * RATE))
                         for i, s in enumerate(noise(1.6, 0.5, 3, smooth=0.92))],
        "level_complete": seq(*[tone(f, 0.14, 0.35, "square") for f in (523, 659, 784)],
                              mix(tone(1047, 0.9, 0.3, "square", release=0.6),
                                  tone(784, 0.9, 0.2, "tri", release=0.6))),
        "music_stunts": music([392, 494, 587, 494], [98, 123], 0.15, 4, 100),
        "music_deadly": music([330, 392, 311, 392], [82, 78], 0.17, 4, 200),
    }


def encode(samples):
    buf = io.BytesIO()
    with wave.open(buf, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        frames = bytearray()
        for s in samples:
            frames += struct.pack("<h", int(max(-1.0, min(1.0, s)) * 32767))
        w.writeframes(bytes(frames))
    return buf.getvalue()


def main(argv):
    check = "--check" in argv
    os.makedirs(OUT, exist_ok=True)
    stale = []
    for name, samples in sorted(clips().items()):
        data = encode(samples)
        path = os.path.join(OUT, name + ".wav")
        old = open(path, "rb").read() if os.path.exists(path) else None
        if old == data:
            continue
        if check:
            stale.append(path)
        else:
            with open(path, "wb") as f:
                f.write(data)
    if stale:
        print("sound clips out of date (run python3 tools/audio/make_clips.py):", *stale, sep="\n  ")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
