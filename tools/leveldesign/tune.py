#!/usr/bin/python3
"""Sets each level's hardness so the greedy bot of balance_sim wins with a planned margin.

The bot is a plain greedy spender, so a player who plans does better; the margin it keeps
shrinks from 15 health on the first level to 8 on the last. Writes tuning.py.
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
K_MIN, K_MAX = 0.75, 4.0
MONEY = (1.0, 1.2, 1.4, 1.6, 1.8, 2.0, 2.5)


def target(index):
    return 15 - 7 * index / 26


def bot_health(index, k, money=1.0):
    gen_levels.TUNING[index] = (k, money)
    text, _ = gen_levels.level_xml(index, LEVELS[index])
    with tempfile.NamedTemporaryFile("w", suffix=".xml", delete=False) as f:
        f.write(text)
    try:
        runs = [Battle(f.name, index, seed).run() for seed in SEEDS]
    finally:
        os.unlink(f.name)
    return sum(max(0, r["health"]) if r["won"] else -5 for r in runs) / len(runs)


def tune(index):
    """The hardest k the bot still holds with the planned margin, at the least start money
    that lets it: a starved defence cannot cover the road however mild the waves. Health
    left is not monotonic in k (mild waves also pay little), so the grid is walked."""
    grid = [K_MIN + 0.25 * n for n in range(int((K_MAX - K_MIN) / 0.25) + 1)]
    best = (K_MIN, 1.0, -99.0)
    for money in MONEY:
        good = []
        for k in grid:
            h = bot_health(index, k, money)
            if h >= target(index):
                good.append(k)
            elif good:
                break
            if h > best[2]:
                best = (k, money, h)
        if good:
            return index, (max(good), money)
    return index, (best[0], best[1])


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
