#!/usr/bin/env python3
"""Plays a level in the game binary (offscreen, scripted taps) and in the
simulator (the game's recorded actions as the plan, the same seed) and checks
that both print the same report: the simulator, which skips what nobody sees,
plays the game's battle.

usage: check_game_vs_sim.py GAME SIM RESOURCES
"""
import json
import os
import subprocess
import sys
import tempfile

GAME, SIM, RESOURCES = sys.argv[1:4]

# (level, seed, taps). The first tap, which starts the battle, comes in the
# frame the battle scene first runs, as the simulator's does. Then two towers
# are bought (a tap on the slot, then on the buy button of the panel) and the
# fast mode is switched on and off with the HUD button.
BUILD_AND_FAST = ["1 tap 512 384", "10 tap {a}", "14 tap 1266 561", "20 tap {b}", "24 tap 1266 561",
                  "200 tap 1285 703", "900 tap 1285 703"]
PLAYED = ["select", "build", "select", "build", "fast on", "fast off"]
# (level, seed, taps, the actions the game must have recorded)
CASES = [
    (1, 3, [line.format(a="300 500", b="160 600") for line in BUILD_AND_FAST], PLAYED),
    (7, 1, [line.format(a="810 330", b="510 590") for line in BUILD_AND_FAST], PLAYED),
    (12, 2, ["1 tap 512 384"], []),
    (26, 1, ["1 tap 512 384"], []),
]


def run(cmd, env=None):
    done = subprocess.run(cmd, capture_output=True, text=True, env=env, timeout=300)
    if done.returncode != 0:
        fail("exit status %d for %s:\n%s" % (done.returncode, cmd, done.stderr[-2000:]))
    try:
        return json.loads(done.stdout)
    except json.JSONDecodeError as error:
        fail("standard output of %s is not one JSON object (%s):\n%s" % (cmd, error, done.stdout[:2000]))


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def main():
    with tempfile.TemporaryDirectory() as folder:
        for level, seed, taps, played in CASES:
            name = "level %d seed %d" % (level, seed)
            script = os.path.join(folder, "taps.txt")
            with open(script, "w") as f:
                f.write("\n".join(taps) + "\n")
            env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy",
                       ISLEGUARD_STORE=os.path.join(folder, "game-%d.xml" % level))
            game = run([GAME, "--headless", "--resources", RESOURCES, "--level", str(level), "--input", script,
                        "--seed", str(seed), "--report", "json"], env)
            if game["result"] not in ("victory", "defeat"):
                fail("%s: the game's battle did not end: %s" % (name, game["result"]))
            if [a["action"] for a in game["actions"]] != played:
                fail("%s: the taps should have played %s, the game recorded %s" %
                     (name, played, [a["plan"] for a in game["actions"]]))
            plan = os.path.join(folder, "plan.txt")
            with open(plan, "w") as f:
                f.write("".join(a["plan"] + "\n" for a in game["actions"]))
            sim = run([SIM, "--resources", RESOURCES, "--level", str(level), "--plan", plan, "--seed", str(seed),
                       "--report", "json"])
            for report in (game, sim):
                report.pop("wall_ms")
            if game != sim:
                keys = sorted(k for k in set(game) | set(sim) if game.get(k) != sim.get(k))
                fail("%s: the reports differ in %s:\n game %s\n sim  %s" %
                     (name, keys, [game.get(k) for k in keys], [sim.get(k) for k in keys]))
            print("%s: same report (%s, %d frames)" % (name, game["result"], game["frames"]))


if __name__ == "__main__":
    main()
