#!/usr/bin/python3
"""Checks the sound mix of Resources/audio with sox.

Every sound must sit within 2 dB of its category's loudness target (RMS over the
whole file), no file may reach full scale, and every loop (the music, the creep
movement sounds, the flame) must run from its last sample into its first without
a jump. The targets are those of docs/art.md.

    check_mix.py RESOURCES
"""
import array
import os
import subprocess
import sys

TARGETS = {"weapon": -18.0, "jingle": -18.0, "interface": -22.0, "movement": -26.0, "music": -22.0}
TOLERANCE = 2.0
MUSIC_UNDER_WEAPONS = 3.0
CLIP_DB = -0.1  # a peak at or above this has reached full scale

JINGLES = {"game_start", "game_win", "game_fail", "statistic_appearance", "game_crystal_add",
           "garage_upgrade_yes"}
WEAPON_PREFIXES = ("ackack_", "flaregun_", "laser_", "nitrogen_", "firegun_", "tesla_")
LOOPED = {"firegun_shoot"}


def category(folder, name):
    base = name.split(".")[0]
    if folder == "music":
        return "music"
    if base in JINGLES:
        return "jingle"
    if base.endswith("_move"):
        return "movement"
    if base.startswith(WEAPON_PREFIXES):
        return "weapon"
    return "interface"


def stats(path):
    out = subprocess.run(["sox", path, "-n", "stats"], capture_output=True, text=True, check=True).stderr
    values = {}
    for line in out.splitlines():
        parts = line.rsplit(None, 1)
        if len(parts) == 2:
            values[parts[0].strip()] = parts[1]
    return float(values["RMS lev dB"]), float(values["Pk lev dB"])


def samples(path):
    raw = subprocess.run(["sox", path, "-t", "raw", "-e", "signed", "-b", "16", "-c", "1", "-"],
                         capture_output=True, check=True).stdout
    return array.array("h", raw)


def join_jump(x, around=32):
    """How far the step from the last sample to the first exceeds the steps
    around the join (in sample units; 0 or less is a clean join)."""
    if len(x) < 2 * around + 2:
        return 0
    tail, head = x[-around:], x[:around]
    steps = [abs(b - a) for a, b in zip(tail, tail[1:])] + [abs(b - a) for a, b in zip(head, head[1:])]
    joint = abs(x[0] - x[-1])
    # a clean join steps no further than twice the sound's own steps there,
    # plus a little room (1 % of full scale) for quiet passages
    return joint - (2 * max(steps) + 328)


def check(res):
    problems, rows = [], []
    root = os.path.join(res, "audio")
    names = []
    for folder in sorted(os.listdir(root)) if os.path.isdir(root) else []:
        for name in sorted(os.listdir(os.path.join(root, folder))):
            if name.endswith(".ogg"):
                names.append((folder, name))
    if not names:
        problems.append("no sounds under %s" % root)
    for folder, name in names:
        path = os.path.join(root, folder, name)
        cat = category(folder, name)
        rms, peak = stats(path)
        rows.append((cat, name, rms, peak))
        where = "%s/%s (%s)" % (folder, name, cat)
        if abs(rms - TARGETS[cat]) > TOLERANCE:
            problems.append("%s: RMS %.1f dB, the target is %.0f dB +- %.0f" % (where, rms, TARGETS[cat], TOLERANCE))
        if peak >= CLIP_DB:
            problems.append("%s: peak %.2f dB, it clips" % (where, peak))
        base = name.split(".")[0]
        if cat in ("music", "movement") or base in LOOPED:
            jump = join_jump(samples(path))
            if jump > 0:
                problems.append("%s: the end jumps to the start (%d above the steps around the join)" % (where, jump))
    # The balance between the categories, on the files as they are: the music
    # stays a few dB under the battle's weapons, and a tap never outshouts a shot.
    def median(cat):
        levels = sorted(r[2] for r in rows if r[0] == cat)
        return levels[len(levels) // 2] if levels else None

    weapons = median("weapon")
    if weapons is not None:
        for cat, name, rms, _ in rows:
            if cat == "music" and rms > weapons - MUSIC_UNDER_WEAPONS:
                problems.append("music/%s: RMS %.1f dB, not %.0f dB under the weapons' median %.1f dB"
                                % (name, rms, MUSIC_UNDER_WEAPONS, weapons))
        interface = median("interface")
        if interface is not None and interface >= weapons:
            problems.append("interface sounds (median %.1f dB) are not under the weapons (median %.1f dB)"
                            % (interface, weapons))
    return problems, rows


def main(argv):
    if len(argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    problems, rows = check(argv[1])
    for cat in TARGETS:
        levels = sorted(r[2] for r in rows if r[0] == cat)
        if levels:
            print("%-9s target %5.1f dB: %2d files, RMS %5.1f to %5.1f dB" % (cat, TARGETS[cat], len(levels), levels[0], levels[-1]))
    for p in problems:
        print("FAIL " + p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
