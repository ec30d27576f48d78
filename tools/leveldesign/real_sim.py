#!/usr/bin/python3
"""Plays every level in the game's own headless simulator and keeps the results for
docs/balance.md (balance.py reads them back).

    /usr/bin/python3 tools/leveldesign/real_sim.py PATH/TO/isleguard-sim

For each level: three runs without towers (seeds 1-3) and five runs of the greedy bot
(seeds 1-5). Writes real_sim_results.json beside this file, with a digest of each level
file so that balance.py can mark results older than the level they describe. Exits with
status 1 when a level is not lost without towers, not won by the bot with a star in every
run, or logs a missing node, a duplicate route or a missing key while loading.
"""
import hashlib
import json
import os
import re
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
RES = os.path.normpath(os.path.join(HERE, "..", "..", "Resources"))
OUT = os.path.join(HERE, "real_sim_results.json")
NONE_SEEDS = (1, 2, 3)
BOT_SEEDS = (1, 2, 3, 4, 5)
# Log lines of the level loader that mean broken data.
BAD_LOG = re.compile(r"missing|duplicate|no key|not found|wasnt loaded", re.I)


def digest(index):
    with open(os.path.join(RES, "ini", "maps", f"map{index}.xml"), "rb") as f:
        return hashlib.sha1(f.read()).hexdigest()


def wave_kinds(index):
    """Creep ids the level's waves name (an infantry squad also brings infantrysecond)."""
    import xml.etree.ElementTree as ET
    root = ET.parse(os.path.join(RES, "ini", "maps", f"map{index}.xml")).getroot()
    kinds = set()
    for w in root.find("waves").findall("wave"):
        kinds.add(w.get("defaultname"))
        for c in w:
            kinds.add(c.get("name") or w.get("defaultname"))
    if "infantry" in kinds:
        kinds.add("infantrysecond")
    return kinds


def run(sim, index, bot, seed):
    cmd = [sim, "--level", str(index), "--bot", bot, "--seed", str(seed), "--report", "json",
           "--resources", RES]
    p = subprocess.run(cmd, capture_output=True, text=True, check=False)
    if p.returncode != 0:
        return dict(result=f"exit {p.returncode}", stars=0, health_left=0, waves_started=0,
                    kinds_ok=False, wall_ms=0, bad_log=[p.stderr.strip()[-200:]])
    r = json.loads(p.stdout)
    seen = {k for k, n in r.get("creeps_by_kind", {}).items() if n > 0}
    bad = sorted({line for line in p.stderr.splitlines() if BAD_LOG.search(line)})
    return dict(result=r["result"], stars=r["stars"], health_left=r["health_left"],
                waves_started=r["waves_started"], waves_total=r["waves_total"],
                kinds_ok=wave_kinds(index) <= seen, wall_ms=r["wall_ms"], bad_log=bad)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    sim = sys.argv[1]
    tasks = [(i, "none", s) for i in range(27) for s in NONE_SEEDS] + \
            [(i, "greedy", s) for i in range(27) for s in BOT_SEEDS]
    with ThreadPoolExecutor(os.cpu_count() or 4) as pool:
        results = list(pool.map(lambda t: (t, run(sim, *t)), tasks))
    levels = {}
    for (i, bot, seed), r in results:
        lv = levels.setdefault(str(i), dict(digest=digest(i), none=[], greedy=[]))
        lv[bot].append(dict(seed=seed, **r))
    problems = []
    for i in range(27):
        lv = levels[str(i)]
        for r in lv["none"]:
            if r["result"] != "defeat" or r["health_left"] != 0:
                problems.append(f"level {i}: not lost without towers (seed {r['seed']})")
        if i == 0 and not all(r["kinds_ok"] for r in lv["none"]):
            problems.append("level 0: not every creep kind appears before the defeat")
        for r in lv["greedy"]:
            if r["result"] != "victory" or r["stars"] < 1:
                problems.append(f"level {i}: greedy bot {r['result']} with {r['stars']} stars (seed {r['seed']})")
        for r in lv["none"] + lv["greedy"]:
            for line in r["bad_log"]:
                problems.append(f"level {i}: log line {line!r}")
    with open(OUT, "w") as f:
        json.dump(levels, f, indent=1, sort_keys=True)
        f.write("\n")
    for p in sorted(set(problems)):
        print(p)
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
