#!/usr/bin/env python3
"""Plays generated tap scripts in the game binary and replays each battle in the
simulator from the game's recorded actions (same level, seed and a copy of the
same store); every pair of reports must be the same apart from wall_ms.

usage: check_taps.py GAME SIM RESOURCES [--scripts N] [--seed S] [--jobs J]
                     [--script FILE --level L --battle-seed B [--garage T=N ...]]

The scripts tap what a player taps: slots and the towers on them, the buy and
info buttons, the tower ring's buttons, the HUD's pause, settings and fast
buttons, the pause screen's Resume and switches, a hint's cloud and the card's
close button, after a first tap that starts the battle at a random frame; never
Exit or Restart. A failing case prints its script, level, seed and garage, so it
can be kept and replayed alone with --script.
"""
import argparse
import concurrent.futures
import json
import os
import random
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))
MAKE_STORE = os.path.join(HERE, "..", "frontend", "make_store.py")

# Screen points (design units, y up) of the battle screen's buttons.
BUY = {"ackack": (1124, 561), "flaregun": (1266, 561), "laser": (1124, 394), "nitrogen": (1266, 394),
       "firegun": (1124, 227), "tesla": (1266, 227)}
HUD_SETTINGS, HUD_PAUSE, HUD_FAST = (1105, 703), (1195, 703), (1285, 703)
RESUME_SHORT, RESUME_FULL = (512, 63), (512, 241)  # the pause button's menu, the settings button's
SOUND, MUSIC = (477, 693), (552, 693)
HINT_CLOUD = (236, 145)
CARD_CLOSE = (832, 619)
RING = 92  # the ring's buttons stand this far from its centre
GARAGE_KINDS = ["ackack", "flaregun", "laser", "nitrogen", "firegun", "tesla"]


def slots_of(resources, level):
    root = ET.parse(os.path.join(resources, "ini", "maps", "map%d.xml" % level)).getroot()
    places = root.find("towerplaces")
    points = []
    for place in (places if places is not None else []):
        x, y = place.get("x"), place.get("y")
        if x is not None and y is not None:
            points.append((float(x), float(y)))
    return points


def ring_centre(point):
    x, y = point
    return (max(min(x, 875), 150), max(min(y, 550), 200))


def make_case(rng, levels, resources):
    """One generated battle: (level, seed, garage, script lines)."""
    level = rng.choice(levels)
    seed = rng.randint(1, 9)
    garage = {kind: rng.randint(0, 3) for kind in GARAGE_KINDS if rng.random() < 0.4}
    slots = slots_of(resources, level)
    frame = rng.randint(1, 60)
    lines = ["%d tap 512 384" % frame]
    paused = None  # the menu the generator last opened, while it believes it is up
    for _ in range(rng.randint(4, 30)):
        frame += rng.choice([1, 2, 3, 4, 6, 8, 12, 20, 40, 90, 200, 400])
        if paused:
            roll = rng.random()
            if roll < 0.6:
                point = RESUME_SHORT if paused == "short" else RESUME_FULL
                paused = None
            else:
                point = SOUND if roll < 0.8 else MUSIC
        else:
            kind = rng.choices(["slot", "buy", "ring", "hud", "info", "hint", "card", "field"],
                               [30, 25, 22, 6, 3, 5, 2, 7])[0]
            if kind == "slot" and slots:
                x, y = rng.choice(slots)
                point = (x + rng.uniform(-25, 25), y + rng.uniform(-25, 25))
            elif kind == "buy":
                point = rng.choice(list(BUY.values()))
            elif kind == "ring" and slots:
                cx, cy = ring_centre(rng.choice(slots))
                point = rng.choice([(cx, cy + RING), (cx, cy + RING), (cx, cy - RING), (cx, cy - RING),
                                    (cx + RING, cy), (cx, cy)])
            elif kind == "hud":
                choice = rng.choice(["fast", "fast", "pause", "settings"])
                if choice == "fast":
                    point = HUD_FAST
                else:
                    point = HUD_PAUSE if choice == "pause" else HUD_SETTINGS
                    paused = "short" if choice == "pause" else "full"
            elif kind == "info":
                x, y = rng.choice(list(BUY.values()))
                point = (x + 50, y + 50)
            elif kind == "hint":
                point = HINT_CLOUD
            elif kind == "card":
                point = CARD_CLOSE
            else:
                point = (rng.uniform(0, 1000), rng.uniform(0, 740))
        lines.append("%d tap %d %d" % (frame, round(point[0]), round(point[1])))
    # Resumed at the end, so that a whole battle can finish.
    if paused:
        frame += 10
        point = RESUME_SHORT if paused == "short" else RESUME_FULL
        lines.append("%d tap %d %d" % (frame, point[0], point[1]))
    return level, seed, garage, lines


def run(cmd, env=None):
    done = subprocess.run(cmd, capture_output=True, text=True, env=env, timeout=600)
    if done.returncode != 0:
        return None, "exit status %d for %s:\n%s" % (done.returncode, " ".join(cmd), done.stderr[-2000:])
    try:
        return json.loads(done.stdout), None
    except json.JSONDecodeError as error:
        return None, "standard output of %s is not JSON (%s)" % (" ".join(cmd), error)


def play(args, case, folder, index, max_frames):
    """None when the game and the simulator agree, else what differs."""
    level, seed, garage, lines = case
    base = os.path.join(folder, "case%d" % index)
    script = base + ".taps"
    with open(script, "w") as f:
        f.write("\n".join(lines) + "\n")
    # Each program gets its own copy of the same store: a victory writes to it.
    for who in ("game", "sim"):
        subprocess.run(["/usr/bin/python3", MAKE_STORE, "%s.%s.store" % (base, who), "27", "0"] +
                       ["%s=%d" % item for item in sorted(garage.items())], check=True)
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy",
               ISLEGUARD_STORE=base + ".game.store")
    game_cmd = [args.game, "--headless", "--resources", args.resources, "--level", str(level), "--input",
                script, "--seed", str(seed), "--report", "json"]
    if max_frames:
        game_cmd += ["--frames", str(max_frames)]
    game, error = run(game_cmd, env)
    if error:
        return error
    plan = base + ".plan"
    with open(plan, "w") as f:
        f.write("".join(a["plan"] + "\n" for a in game["actions"]))
    sim, error = run([args.sim, "--resources", args.resources, "--level", str(level), "--plan", plan, "--seed",
                      str(seed), "--store", base + ".sim.store", "--max-frames", str(max(game["frames"], 1)),
                      "--report", "json"])
    if error:
        return error
    for report in (game, sim):
        report.pop("wall_ms")
    if game != sim:
        keys = sorted(k for k in set(game) | set(sim) if game.get(k) != sim.get(k))
        return "the reports differ in %s:\n game %s\n sim  %s\n game's plan:\n  %s" % (
            keys, json.dumps([game.get(k) for k in keys])[:3000], json.dumps([sim.get(k) for k in keys])[:3000],
            "\n  ".join(a["plan"] for a in game["actions"]))
    return None


def describe(case):
    level, seed, garage, lines = case
    return "level %d, battle seed %d, garage %s, script:\n    %s" % (
        level, seed, " ".join("%s=%d" % item for item in sorted(garage.items())) or "empty", "\n    ".join(lines))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("game")
    parser.add_argument("sim")
    parser.add_argument("resources")
    parser.add_argument("--scripts", type=int, default=200)
    parser.add_argument("--seed", type=int, default=26)
    parser.add_argument("--jobs", type=int, default=max(1, min(4, os.cpu_count() or 1)))
    parser.add_argument("--max-frames", type=int, default=4000,
                        help="frames each game run plays at most (0: whole battles)")
    parser.add_argument("--levels", default="0-26")
    parser.add_argument("--script", help="replay one kept script instead of generating")
    parser.add_argument("--level", type=int)
    parser.add_argument("--battle-seed", type=int, default=1)
    parser.add_argument("--garage", nargs="*", default=[])
    args = parser.parse_args()

    first, _, last = args.levels.partition("-")
    levels = list(range(int(first), int(last or first) + 1))
    if args.script:
        with open(args.script) as f:
            lines = [line.strip() for line in f if line.strip() and not line.startswith("#")]
        garage = {k: int(v) for k, v in (g.split("=") for g in args.garage)}
        cases = [(args.level, args.battle_seed, garage, lines)]
    else:
        rng = random.Random(args.seed)
        cases = [make_case(rng, levels, args.resources) for _ in range(args.scripts)]
        # Every level at least once.
        for i, level in enumerate(levels[:len(cases)]):
            cases[i] = make_case(random.Random(args.seed * 1000 + level), [level], args.resources)
    failures = []
    with tempfile.TemporaryDirectory() as folder:
        with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
            results = list(pool.map(lambda item: play(args, item[1], folder, item[0], args.max_frames),
                                    enumerate(cases)))
    for case, problem in zip(cases, results):
        if problem:
            failures.append((case, problem))
    for case, problem in failures[:5]:
        print("FAIL: %s\n  %s\n" % (describe(case), problem))
    print("%d of %d tap scripts gave the same report in the game and the simulator (generator seed %d)" %
          (len(cases) - len(failures), len(cases), args.seed))
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
