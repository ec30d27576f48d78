#!/usr/bin/python3
"""Writes a player store for the front end's screenshot runs.

make_store.py PATH PASSED [CRYSTALS] [TOWER=LEVEL ...]
Levels 0..PASSED-1 are won, with stars cycling 3, 2, 1, 0 (a zero-star win still burns).
"""
import sys


def fnv1a(data: bytes) -> int:
    value = 1469598103934665603
    for byte in data:
        value ^= byte
        value = (value * 1099511628211) % (1 << 64)
    return value


def main() -> None:
    path, passed = sys.argv[1], int(sys.argv[2])
    crystals = int(sys.argv[3]) if len(sys.argv) > 3 else 0
    values = {"music_enabled": ("b", "1"), "sound_enabled": ("b", "1"),
              "level_passed": ("i", str(passed)), "score1": ("i", str(crystals))}
    for level in range(passed):
        values[f"level_{level}complite"] = ("s", "compliteyes")
        values[f"level_{level}score"] = ("i", str([3, 2, 1, 0][level % 4]))
    for setting in sys.argv[4:]:
        tower, level = setting.split("=")
        values[f"tower_upgradelevel_{tower}"] = ("i", level)
    text = "isleguard-store 1\n"
    for key in sorted(values):
        kind, value = values[key]
        text += f"{kind}\t{key}\t{value}\n"
    text += "end\t%d\t%016x\n" % (len(values), fnv1a(text.encode()))
    with open(path, "w", encoding="utf-8") as out:
        out.write(text)


if __name__ == "__main__":
    main()
