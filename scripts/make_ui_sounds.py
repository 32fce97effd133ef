#!/usr/bin/env python3
"""Writes the two packed interface sounds as 16-bit mono PCM WAV files (44.1 kHz).

se_click.wav: a soft 60 ms tick, a short sine pair with a fast exponential decay.
se_over.wav:  a gentle 120 ms two-tone blip (E6 then A6) with smooth edges.

Usage: scripts/make_ui_sounds.py [OUT_DIR]   (default: assets/Sounds beside this script)
"""
import math
import os
import struct
import sys

RATE = 44100


def fade(i, n, edge):
    """Raised-cosine ramps at both ends so no clip starts or stops with a pop."""
    if i < edge:
        return 0.5 - 0.5 * math.cos(math.pi * i / edge)
    if i >= n - edge:
        return 0.5 - 0.5 * math.cos(math.pi * (n - 1 - i) / edge)
    return 1.0


def click():
    n = int(RATE * 0.060)
    out = []
    for i in range(n):
        t = i / RATE
        env = math.exp(-t * 90.0) * fade(i, n, 40)
        s = 0.7 * math.sin(2 * math.pi * 1850 * t) + 0.3 * math.sin(2 * math.pi * 3700 * t)
        out.append(0.55 * env * s)
    return out


def over():
    n = int(RATE * 0.120)
    half = n // 2
    out = []
    for i in range(n):
        t = i / RATE
        freq = 1318.5 if i < half else 1760.0  # E6, then A6
        local = i if i < half else i - half
        seg = half if i < half else n - half
        env = fade(local, seg, 220) * math.exp(-local / RATE * 18.0)
        out.append(0.35 * env * math.sin(2 * math.pi * freq * t))
    return out


def write_wav(path, samples):
    data = b"".join(struct.pack("<h", max(-32767, min(32767, int(round(s * 32767))))) for s in samples)
    header = b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVE"
    fmt = b"fmt " + struct.pack("<IHHIIHH", 16, 1, 1, RATE, RATE * 2, 2, 16)
    with open(path, "wb") as f:
        f.write(header + fmt + b"data" + struct.pack("<I", len(data)) + data)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "assets", "Sounds")
    os.makedirs(out_dir, exist_ok=True)
    write_wav(os.path.join(out_dir, "se_click.wav"), click())
    write_wav(os.path.join(out_dir, "se_over.wav"), over())


if __name__ == "__main__":
    main()
