#!/usr/bin/python3
"""The mix check must catch a sound off its target, a clipping file and a loop
whose end jumps, and pass a clean folder. Fixtures are made with sox."""
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_mix  # noqa: E402


def make(root, folder, name, *effects, rate=32000, seconds="1"):
    path = os.path.join(root, "audio", folder, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    subprocess.run(["sox", "-R", "-V1", "-n", "-r", str(rate), "-c", "1", path, "synth", seconds] + list(effects),
                   check=True)


def run(setup):
    with tempfile.TemporaryDirectory() as root:
        setup(root)
        return check_mix.check(root)[0]


# a 250 Hz sine of exactly 1 s joins cleanly; its RMS is 3 dB under its peak
def clean(root):
    make(root, "music", "track0.ogg", "sine", "250", "gain", "-19")          # -22 dB RMS
    make(root, "sounds_ogg", "laser_shoot.ogg", "sine", "500", "gain", "-15")  # -18 dB
    make(root, "sounds_ogg", "button_click.ogg", "sine", "1000", "gain", "-19")
    make(root, "sounds_ogg", "tank_move.ogg", "sine", "100", "gain", "-23")


CASES = [
    ("clean folder", lambda r: clean(r), []),
    ("interface sound as loud as a weapon",
     lambda r: (clean(r), make(r, "sounds_ogg", "button_click.ogg", "sine", "1000", "gain", "-15")),
     ["button_click.ogg (interface): RMS", "interface sounds (median"]),
    ("weapon far too quiet",
     lambda r: (clean(r), make(r, "sounds_ogg", "ackack_shoot.1.ogg", "sine", "700", "gain", "-30")),
     ["ackack_shoot.1.ogg (weapon): RMS"]),
    ("full-scale sine: too loud and clipping",
     lambda r: (clean(r), make(r, "sounds_ogg", "tesla_shoot.ogg", "sine", "300", "gain", "6")),
     ["tesla_shoot.ogg (weapon): RMS", "tesla_shoot.ogg (weapon): peak"]),
    ("music and weapons each near their targets but only 1.5 dB apart",
     lambda r: (clean(r), make(r, "sounds_ogg", "laser_shoot.ogg", "sine", "500", "gain", "-16.5"),
                make(r, "music", "track0.ogg", "sine", "250", "gain", "-18")),
     ["music/track0.ogg: RMS"]),
    ("music whose end does not meet its start",
     lambda r: (clean(r), make(r, "music", "game0.ogg", "sine", "250", "gain", "-19", seconds="1.001")),
     ["music/game0.ogg (music): the end jumps"]),
]


def main():
    failed = 0
    for title, setup, expected in CASES:
        problems = run(setup)
        ok = (not problems) if not expected else all(any(e in p for p in problems) for e in expected)
        if expected and len(problems) != len(expected):
            ok = False
        print("%s: %s" % ("ok" if ok else "FAILED", title))
        if not ok:
            failed += 1
            for p in problems:
                print("    " + p)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
