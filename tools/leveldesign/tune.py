#!/usr/bin/python3
"""Sets each level's hardness so the greedy bot of balance_sim wins with a planned margin.

The bot is a plain greedy spender, so a player who plans does better; the margin it keeps
shrinks from 18 health on the first level to 10 on the last. Writes tuning.py.
    /usr/bin/python3 tools/leveldesign/tune.py [level ...]
"""
import multiprocessing as mp
import os
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import gen_levels  # noqa: E402
import tuning  # noqa: E402
from balance_sim import Battle  # noqa: E402
from levels import LEVELS  # noqa: E402

SEEDS = (1, 2, 3)


def target(index):
    return 18 - 8 * index / 26


def bot_health(index, k):
    gen_levels.TUNING[index] = k
    text, _ = gen_levels.level_xml(index, LEVELS[index])
    with tempfile.NamedTemporaryFile("w", suffix=".xml", delete=False) as f:
        f.write(text)
    try:
        runs = [Battle(f.name, index, seed).run() for seed in SEEDS]
    finally:
        os.unlink(f.name)
    return sum(max(0, r["health"]) if r["won"] else -5 for r in runs) / len(runs)


def tune(index):
    lo, hi = 0.3, 4.0
    for _ in range(10):
        mid = (lo + hi) / 2
        if bot_health(index, mid) >= target(index):
            lo = mid
        else:
            hi = mid
    return index, round(lo, 3)


def main():
    levels = [int(a) for a in sys.argv[1:]] or range(len(LEVELS))
    table = dict(tuning.TUNING)
    with mp.Pool(min(14, len(levels))) as pool:
        for index, k in pool.map(tune, levels):
            table[index] = k
            print(index, k, flush=True)
    with open(os.path.join(HERE, "tuning.py"), "w") as f:
        f.write('"""Hardness of each level (health per coin the player can have spent), set by tune.py."""\n')
        f.write("TUNING = {\n")
        for index in sorted(table):
            f.write(f"    {index}: {table[index]},\n")
        f.write("}\n")


if __name__ == "__main__":
    main()
