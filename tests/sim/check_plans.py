#!/usr/bin/env python3
"""Replays the kept plan of one shipped level (tools/leveldesign/plans/levelN.plan) with
the real isleguard-sim on seeds 1, 2 and 3: each run must be a victory with three stars.

usage: check_plans.py BINARY RESOURCES PLANS LEVEL
"""
import json
import os
import subprocess
import sys

BINARY, RESOURCES, PLANS, LEVEL = sys.argv[1:5]


def main():
    plan = os.path.join(PLANS, "level%s.plan" % LEVEL)
    if not os.path.exists(plan):
        print("FAIL: no plan kept for level %s (%s)" % (LEVEL, plan))
        return 1
    failed = False
    for seed in ("1", "2", "3"):
        done = subprocess.run([BINARY, "--resources", RESOURCES, "--level", LEVEL, "--plan", plan,
                               "--seed", seed, "--report", "json"], capture_output=True, text=True,
                              timeout=900)
        if done.returncode != 0:
            print("FAIL: seed %s: exit status %d: %s" % (seed, done.returncode, done.stderr[-2000:]))
            failed = True
            continue
        r = json.loads(done.stdout)
        print("level %s seed %s: %s, %d stars, health %d of %d" %
              (LEVEL, seed, r["result"], r["stars"], r["health_left"], r["health_total"]))
        if r["result"] != "victory" or r["stars"] != 3:
            print("FAIL: seed %s: the plan gives %s with %d stars" % (seed, r["result"], r["stars"]))
            failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
