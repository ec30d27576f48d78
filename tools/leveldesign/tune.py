#!/usr/bin/python3
"""Sets each level's hardness, start money and wave sizes so the greedy bot of balance_sim
wins with a planned margin.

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
K_CAP = (1.5, 1.0, 1.0)  # harder k only makes the economy run away and the level long
MONEY = (1.0, 1.5, 2.0)


def target(index):
    return 15 - 7 * index / 26


def bot_health(index, k, money=1.0, size=1.0):
    gen_levels.TUNING[index] = (k, money, size)
    text, _ = gen_levels.level_xml(index, LEVELS[index])
    with tempfile.NamedTemporaryFile("w", suffix=".xml", delete=False) as f:
        f.write(text)
    try:
        runs = [Battle(f.name, index, seed).run() for seed in SEEDS]
    finally:
        os.unlink(f.name)
    return sum(max(0, r["health"]) if r["won"] else -5 for r in runs) / len(runs)


# Set by hand against the game's own simulator (isleguard-sim --bot greedy, seeds 1-5, with
# the two kinds that fire so far), where this coarse simulator was too kind: at the lowest
# wave health the only levers left are fewer creeps and more start money. tune.py keeps them.
REAL_SIM = {
    20: (0.3, 1.5, 0.85),
    24: (0.3, 2.5, 0.85),
    25: (0.7, 1.5, 1.0),
    26: (0.5, 1.5, 0.85),
}

GRID = [0.3, 0.5, 0.7, 1.0, 1.25, 1.5]
SIZES = [1.0, 0.85, 0.7, 0.55, 0.4]


def _run(task):
    index, money, k, size = task
    return task, bot_health(index, k, money, size)


def choose(index, results):
    """The fullest waves the bot still holds with the planned margin, then the hardest k
    and the least start money for them. Health left is not monotonic in k (mild waves also
    pay little, and a starved defence cannot cover the road), so the whole grid is tried."""
    ok = [(size, k, -money) for (i, money, k, size), h in results.items()
          if i == index and h >= target(index) and k <= K_CAP[index // 9]]
    if ok:
        size, k, money = max(ok)
        return k, -money, size
    (_, money, k, size), _ = max(((key, h) for key, h in results.items() if key[0] == index),
                                 key=lambda kv: (kv[1], kv[0][3]))
    return k, money, size


def main():
    levels = [int(a) for a in sys.argv[1:]] or range(len(LEVELS))
    table = dict(tuning.TUNING)
    tasks = [(i, m, k, s) for i in levels for m in MONEY for k in GRID for s in SIZES]
    with mp.Pool(14) as pool:
        results = dict(pool.map(_run, tasks, chunksize=4))
    for index in levels:
        table[index] = REAL_SIM.get(index) or choose(index, results)
        print(index, table[index], flush=True)
    with open(os.path.join(HERE, "tuning.py"), "w") as f:
        f.write('"""Per level: hardness k (wave health per coin the player can have spent), start-money\n'
                'factor and the share of the designed group sizes that is sent. Set by tune.py."""\n')
        f.write("TUNING = {\n")
        for index in sorted(table):
            f.write(f"    {index}: {table[index]},\n")
        f.write("}\n")


if __name__ == "__main__":
    main()
