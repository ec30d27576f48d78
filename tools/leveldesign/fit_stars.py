#!/usr/bin/python3
"""Fits each level's star thresholds to what is reached on it over many seeds, and writes
stars.py.

Every run has the garage of the level's island (garage.py). The third star asks for what
the kept plan (plans/levelN.plan, found by search.py) keeps on 80 % of seeds 1-20 (the
fifth lowest health), never all 20: one lost point must not cost it. The first asks for
half of what the greedy bot keeps on its worst seed; the second lies between the bot's
median and the third star. The three always differ, so no lost point skips a star.
Regenerate the levels afterwards (gen.py).

    /usr/bin/python3 tools/leveldesign/fit_stars.py [level ...]
"""
import multiprocessing as mp
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import garage  # noqa: E402
import simrun  # noqa: E402
import stars  # noqa: E402

SEEDS = range(1, 21)
SHARE = 0.8
HEALTH = 20
# The tutorial keeps the thresholds its walkthrough is written for (three stars for
# following the hints).
FIXED = {0: (5, 12, 18)}


def thresholds(plan_health, greedy_health):
    p = sorted(plan_health)
    g = sorted(greedy_health)
    s3 = max(3, min(HEALTH - 1, p[len(p) - int(round(SHARE * len(p)))]))
    s1 = max(1, min(s3 - 2, g[0] // 2))
    s2 = max(s1 + 1, min(s3 - 1, (g[len(g) // 2] + s3 + 1) // 2))
    return s1, s2, s3


def _run(task):
    index, what, seed = task
    g = garage.island_garage(index)
    if what == "plan":
        with open(os.path.join(HERE, "plans", f"level{index}.plan")) as f:
            r = simrun.run(index, seed, plan=f.read(), garage=g)
    else:
        r = simrun.run(index, seed, "greedy", garage=g)
    return task, r["health_left"] if r["result"] == "victory" else 0


def main():
    levels = [int(a) for a in sys.argv[1:]] or list(range(27))
    table = dict(stars.STARS)
    tasks = [(i, w, s) for i in levels for w in ("plan", "greedy") for s in SEEDS]
    with mp.Pool(int(os.environ.get("TUNE_JOBS", "6"))) as pool:
        res = dict(pool.map(_run, tasks, chunksize=4))
    for index in levels:
        p = [res[(index, "plan", s)] for s in SEEDS]
        g = [res[(index, "greedy", s)] for s in SEEDS]
        table[index] = FIXED.get(index, thresholds(p, g))
        print(index, table[index], "plan", sorted(p), "greedy", sorted(g), flush=True)
    with open(os.path.join(HERE, "stars.py"), "w") as f:
        f.write('"""Per level: health (of 20) for one, two and three stars. Set by fit_stars.py."""\n')
        f.write("STARS = {\n")
        for index in sorted(table):
            f.write(f"    {index}: {table[index]},\n")
        f.write("}\n")


if __name__ == "__main__":
    main()
