#!/usr/bin/env python3
"""Replays the kept plan of one shipped level (tools/leveldesign/plans/levelN.plan) with
the real isleguard-sim on seeds 1 to 20, with the garage its header names (a line
"# garage: kind=level ..."; none means an empty garage), each run from a fresh store: every
run must be a victory, and at least 80 % of them must earn three stars.

usage: check_plans.py BINARY RESOURCES PLANS LEVEL
"""
import json
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "leveldesign"))
import garage as garages  # noqa: E402

BINARY, RESOURCES, PLANS, LEVEL = sys.argv[1:5]
SEEDS = range(1, 21)
SHARE = 0.8


def main():
    plan = os.path.join(PLANS, "level%s.plan" % LEVEL)
    if not os.path.exists(plan):
        print("FAIL: no plan kept for level %s (%s)" % (LEVEL, plan))
        return 1
    with open(plan) as f:
        garage = garages.of_plan(f.read())
    failed, three = False, 0
    with tempfile.TemporaryDirectory() as tmp:
        for seed in SEEDS:
            store = os.path.join(tmp, "seed%d.store" % seed)
            with open(store, "w") as f:
                f.write(garages.store_text(garage))
            done = subprocess.run([BINARY, "--resources", RESOURCES, "--level", LEVEL, "--plan", plan,
                                   "--seed", str(seed), "--store", store, "--report", "json"],
                                  capture_output=True, text=True, timeout=900)
            if done.returncode != 0:
                print("FAIL: seed %d: exit status %d: %s" % (seed, done.returncode, done.stderr[-2000:]))
                failed = True
                continue
            r = json.loads(done.stdout)
            print("level %s seed %d: %s, %d stars, health %d of %d" %
                  (LEVEL, seed, r["result"], r["stars"], r["health_left"], r["health_total"]))
            if r["result"] != "victory":
                print("FAIL: seed %d: the plan gives %s" % (seed, r["result"]))
                failed = True
            three += r["result"] == "victory" and r["stars"] == 3
    if three < SHARE * len(SEEDS):
        print("FAIL: three stars on %d of %d seeds" % (three, len(SEEDS)))
        failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
