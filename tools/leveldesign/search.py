#!/usr/bin/python3
"""A stronger player for balance work: looks for a plan that keeps more health than the
greedy bot, by varying where, what and in which order towers are built and upgraded.

A plan is a queue of actions written as "next" lines (each is carried out as soon as the
money covers it, in turn). Every run has the garage of the level's island (garage.py). The
search starts from the greedy bot's own actions, from copies of them in which the kind it
built most is swapped for another everywhere, and from copies in which every third tower
is of another kind, then climbs:
each step changes one thing (the kind of one tower, the slot of one build, the place of
one action in the queue, an action dropped or an upgrade added) and keeps the change when
the plan does at least as well on seeds 1-5 (fewest stars first, then the seeds with three
stars, then the health summed over the seeds, then the money left, so a plan that keeps
everything goes on to the cheapest defence). The best plan is written to plans/levelN.plan.

    /usr/bin/python3 tools/leveldesign/search.py [--steps N] [--jobs J] [level ...]
"""
import argparse
import multiprocessing as mp
import os
import random
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import garage  # noqa: E402
import simrun  # noqa: E402

PLANS = os.path.join(HERE, "plans")
SEEDS = (1, 2, 3, 4, 5)
KINDS = ["ackack", "flaregun", "laser", "nitrogen", "firegun", "tesla"]
MAX_LEVEL = {"tesla": 4}
GROUND_ONLY = {"laser", "nitrogen", "firegun"}


def level_info(index):
    import xml.etree.ElementTree as ET
    root = ET.parse(os.path.join(simrun.RES, "ini", "maps", f"map{index}.xml")).getroot()
    slots = len(root.find("towerplaces"))
    ex = [e for e in (root.get("exclude") or "").split(",") if e]
    return slots, [k for k in KINDS if k not in ex]


def to_text(queue):
    out = []
    for a in queue:
        out.append(f"next build {a[1]} {a[2]}" if a[0] == "build" else f"next upgrade {a[1]}")
    return "\n".join(out) + "\n"


def parse(text):
    queue = []
    for line in text.splitlines():
        line = line.split("#")[0].split()
        if not line:
            continue
        words = line[1:] if line[0] == "next" else line[2:]
        if words[0] == "build":
            queue.append(("build", int(words[1]), words[2]))
        elif words[0] == "upgrade":
            queue.append(("upgrade", int(words[1])))
    return queue


def tidy(queue):
    """Drops what cannot happen: a second build on a slot, upgrades of an empty slot or past
    the top level of the kind standing there."""
    kind, level, out = {}, {}, []
    for a in queue:
        if a[0] == "build":
            if a[1] in kind:
                continue
            kind[a[1]], level[a[1]] = a[2], 1
        else:
            if a[1] not in kind or level[a[1]] >= MAX_LEVEL.get(kind[a[1]], 5):
                continue
            level[a[1]] += 1
        out.append(a)
    return out


def score(runs):
    return (min(r["stars"] for r in runs) if all(r["result"] == "victory" for r in runs) else -1,
            sum(r["stars"] == 3 for r in runs), sum(r["health_left"] for r in runs),
            sum(r["money_left"] for r in runs))


def evaluate(index, queue):
    g = garage.island_garage(index)
    runs = [simrun.run(index, s, plan=to_text(queue), garage=g) for s in SEEDS]
    return score(runs), runs


def mutate(queue, rng, slots, kinds):
    q = list(queue)
    builds = [i for i, a in enumerate(q) if a[0] == "build"]
    choice = rng.randrange(6)
    if choice == 0 and builds:  # another kind on one slot
        i = rng.choice(builds)
        q[i] = ("build", q[i][1], rng.choice(kinds))
    elif choice == 1 and builds:  # a build moves to another slot, its upgrades with it
        i = rng.choice(builds)
        old, new = q[i][1], rng.randrange(slots)
        swap = {old: new, new: old}
        q = [(a[0], swap.get(a[1], a[1])) + tuple(a[2:]) for a in q]
    elif choice == 2 and len(q) > 1:  # an action earlier or later in the queue
        i = rng.randrange(len(q))
        a = q.pop(i)
        q.insert(max(0, min(len(q), i + rng.choice([-3, -2, -1, 1, 2, 3]))), a)
    elif choice == 3 and q:  # an action dropped
        q.pop(rng.randrange(len(q)))
    elif choice == 4 and builds:  # one more upgrade
        i = rng.choice(builds)
        q.insert(rng.randrange(i + 1, len(q) + 1), ("upgrade", q[i][1]))
    else:  # a new tower on a free slot
        used = {a[1] for a in q if a[0] == "build"}
        free = [s for s in range(slots) if s not in used]
        if free:
            q.insert(rng.randrange(len(q) + 1), ("build", rng.choice(free), rng.choice(kinds)))
    return tidy(q)


def search(index, steps, seed=0):
    rng = random.Random(index * 1000 + seed)
    slots, kinds = level_info(index)
    greedy = simrun.run(index, 1, "greedy", garage=garage.island_garage(index))
    start = tidy(parse(simrun.plan_of(greedy)))
    starts = [start]
    built = [x[2] for x in start if x[0] == "build"]
    if built:
        most = max(set(built), key=built.count)
        for b in kinds:
            if b != most:
                starts.append(tidy([("build", x[1], b) if x[0] == "build" and x[2] == most else x
                                    for x in start]))
        for b in kinds:
            n = [0]

            def third(x, b=b):
                if x[0] != "build":
                    return x
                n[0] += 1
                return ("build", x[1], b) if n[0] % 3 == 2 else x
            starts.append(tidy([third(x) for x in start]))
    saved = os.path.join(PLANS, f"level{index}.plan")
    if os.path.exists(saved):
        with open(saved) as f:
            starts.append(tidy(parse(f.read())))
    seen = {}

    def ev(q):
        key = tuple(q)
        if key not in seen:
            seen[key] = evaluate(index, q)[0]
        return seen[key]

    best = max(starts, key=ev)
    best_score = ev(best)
    for _ in range(steps):
        # A plan that keeps everything still climbs on the money it leaves: the cheapest
        # defence shows which kinds do a level's jobs best for their price.
        cand = mutate(best, rng, slots, kinds)
        s = ev(cand)
        if s >= best_score:
            best, best_score = cand, s
    return best, best_score


def garage_words(index):
    """The header line tests/sim/check_plans.py reads to replay the plan with this garage."""
    return " ".join(f"{k}={v}" for k, v in sorted(garage.island_garage(index).items()))


def _job(args):
    index, steps = args
    plan, sc = search(index, steps)
    return index, plan, sc


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--steps", type=int, default=150)
    ap.add_argument("--jobs", type=int, default=6)
    ap.add_argument("levels", nargs="*", type=int)
    args = ap.parse_args()
    levels = args.levels or list(range(27))
    os.makedirs(PLANS, exist_ok=True)
    with mp.Pool(args.jobs) as pool:
        for index, plan, sc in pool.imap_unordered(_job, [(i, args.steps) for i in levels]):
            with open(os.path.join(PLANS, f"level{index}.plan"), "w") as f:
                f.write(f"# level {index}: found by tools/leveldesign/search.py; on seeds 1-5 "
                        f"fewest stars {sc[0]}, three stars on {sc[1]}, health {sc[2]} of 100 summed\n")
                f.write(f"# garage: {garage_words(index)}\n")
                f.write(to_text(plan))
            print(index, sc, flush=True)


if __name__ == "__main__":
    main()
