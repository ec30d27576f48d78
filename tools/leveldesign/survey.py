#!/usr/bin/python3
"""A quick look at levels while tuning: greedy on seeds 1-20, each one-kind plan on seeds
1-5 and the kept plan on seeds 1-20, all with the island's garage. report.py measures the
same (and more) for docs/balance.md.

    /usr/bin/python3 tools/leveldesign/survey.py [--jobs J] [level ...]
"""
import argparse
import multiprocessing as mp
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import garage  # noqa: E402
import simrun  # noqa: E402
import strategies  # noqa: E402

SEEDS = range(1, 21)
MONO_SEEDS = range(1, 6)
SHORT = {"ackack": "AA", "flaregun": "RL", "laser": "LZ", "nitrogen": "FR", "firegun": "FT", "tesla": "TC"}


def _task(t):
    index, what, seed = t
    g = garage.island_garage(index)
    if what == "greedy":
        r = simrun.run(index, seed, "greedy", garage=g)
    elif what == "plan":
        with open(os.path.join(HERE, "plans", f"level{index}.plan")) as f:
            r = simrun.run(index, seed, plan=f.read(), garage=g)
    else:
        r = simrun.run(index, seed, plan=strategies.one_kind_plan(index, what), garage=g)
    return t, (r["result"] == "victory", r["stars"], r["health_left"], r["creeps_killed"])


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--jobs", type=int, default=6)
    ap.add_argument("levels", nargs="*", type=int)
    a = ap.parse_args()
    levels = a.levels or list(range(27))
    tasks = []
    for i in levels:
        tasks += [(i, "greedy", s) for s in SEEDS] + [(i, "plan", s) for s in SEEDS]
        tasks += [(i, k, s) for k in strategies.level_slots(i)[1] for s in MONO_SEEDS]
    with mp.Pool(a.jobs) as pool:
        res = dict(pool.map(_task, tasks, chunksize=4))
    mono_wins = {}
    for i in levels:
        def cell(what, seeds):
            rs = [res[(i, what, s)] for s in seeds]
            return (sum(r[0] for r in rs), sum(r[1] == 3 for r in rs), min(r[2] for r in rs),
                    sum(r[3] for r in rs) / len(rs))
        g, p = cell("greedy", SEEDS), cell("plan", SEEDS)
        mono = []
        for k in strategies.level_slots(i)[1]:
            w = cell(k, MONO_SEEDS)[0]
            mono.append(f"{SHORT[k]}{w}")
            mono_wins[k] = mono_wins.get(k, 0) + (w >= 3)
        print(f"{i:2d} greedy win {g[0]:2d} 3* {g[1]:2d} min {g[2]:2d} | plan win {p[0]:2d} 3* {p[1]:2d} "
              f"min {p[2]:2d} kills {p[3]:.0f} | {' '.join(mono)}", flush=True)
    print("one-kind level wins:", mono_wins)


if __name__ == "__main__":
    main()
