#!/usr/bin/python3
"""Fits each level's star thresholds to what is reached on it, and writes stars.py.

The third star asks for what the kept plan (plans/levelN.plan, found by search.py) keeps
on its worst seed of 1-3, never less than 12 of 20; the first
for half of what the greedy bot keeps on its worst seed; the second halfway between the
bot and the third star. Regenerate the levels afterwards (gen.py).

    /usr/bin/python3 tools/leveldesign/fit_stars.py [level ...]
"""
import multiprocessing as mp
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import simrun  # noqa: E402
import stars  # noqa: E402

SEEDS = (1, 2, 3)
HEALTH = 20
# The tutorial keeps the thresholds its walkthrough is written for (three stars for
# following the hints).
FIXED = {0: (5, 12, 18)}
FLOOR3 = 12  # the third star never asks for less than 60 % of the health


def fit(index):
    with open(os.path.join(HERE, "plans", f"level{index}.plan")) as f:
        plan = f.read()
    p = min(simrun.run(index, s, plan=plan)["health_left"] for s in SEEDS)
    g = min(simrun.run(index, s, "greedy")["health_left"] for s in SEEDS)
    s3 = max(FLOOR3, min(HEALTH, p))
    s1 = max(1, g // 2)
    s2 = max(s1, min(s3, (max(g, s1) + s3 + 1) // 2))
    return index, (s1, s2, s3), p, g


def main():
    levels = [int(a) for a in sys.argv[1:]] or list(range(27))
    table = dict(stars.STARS)
    with mp.Pool(6) as pool:
        for index, st, p, g in pool.map(fit, levels):
            table[index] = FIXED.get(index, st)
            print(index, st, "plan", p, "greedy", g, flush=True)
    with open(os.path.join(HERE, "stars.py"), "w") as f:
        f.write('"""Per level: health (of 20) for one, two and three stars. Set by fit_stars.py."""\n')
        f.write("STARS = {\n")
        for index in sorted(table):
            f.write(f"    {index}: {table[index]},\n")
        f.write("}\n")


if __name__ == "__main__":
    main()
