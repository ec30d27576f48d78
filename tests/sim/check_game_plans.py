#!/usr/bin/env python3
"""The simulator's players played in the game binary by taps.

usage: check_game_plans.py GAME SIM RESOURCES PLANS CASE [--seeds S,S,...] [LEVEL ...]

CASE "kept" [--seeds S,S,...]: for each level and seed (1 unless given), the kept
plan (PLANS/levelN.plan) and the greedy bot are run in the simulator; their
actions, in order, become a queue of the taps a player makes (a slot, then its
buy button a frame later; a tower, then its ring's upgrade button once the ring
has opened; a hint's cloud; the HUD's fast button), which the simulator plays
with each tap waiting for the money the button shows. The frames at which it
carried out each tap are the game's script. Each run starts from its own store
holding the garage the battle is tuned with (the plan's "# garage:" line; for
greedy, its island's). The game's battle must be won and its report must be the
simulator's (apart from wall_ms). A failing battle prints its script.

CASE "hints": tests/tutorial/inputs/level0_hints.txt, the first level played
through its hints in the game, against tests/sim/level0_hints.plan, the same
battle written as a plan with the hint steps, in the simulator.
"""
import concurrent.futures
import json
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from check_taps import BUY, HUD_FAST, HINT_CLOUD, RING, MAKE_STORE, ring_centre, slots_of  # noqa: E402
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools", "leveldesign"))
import garage as garages  # noqa: E402

GAME, SIM, RESOURCES, PLANS, CASE = sys.argv[1:6]
REST = sys.argv[6:]
SEEDS = [1]
if REST[:1] == ["--seeds"]:
    SEEDS, REST = [int(seed) for seed in REST[1].split(",")], REST[2:]
LEVELS = [int(level) for level in REST] or list(range(27))
TICKS_NORMAL, TICKS_FAST = 20, 39  # ticks of one frame (900 a second)
RING_OPENS = 8  # frames from the tap on a tower until its ring takes taps
RING_CLOSES = 8  # frames from a ring's button until the field takes taps again


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def run(cmd, env=None):
    done = subprocess.run(cmd, capture_output=True, text=True, env=env, timeout=900)
    if done.returncode != 0:
        fail("exit status %d for %s:\n%s" % (done.returncode, " ".join(cmd), done.stderr[-2000:]))
    return json.loads(done.stdout)


def store(path, garage=None):
    """A fresh store for one run: empty, or holding the garage the battle is tuned with."""
    if garage:
        with open(path, "w") as f:
            f.write(garages.store_text(garage))
    else:
        subprocess.run(["/usr/bin/python3", MAKE_STORE, path, "0", "0"], check=True)
    return path


def garage_for(level, player):
    """The kept plan's garage (its "# garage:" line), or for greedy its island's."""
    if player == "greedy":
        return garages.island_garage(level)
    with open(os.path.join(PLANS, "level%d.plan" % level)) as f:
        return garages.of_plan(f.read())


def step_of(action):
    """The action part of a recorded plan line ("at 1.234 build 3 ackack")."""
    return action["plan"].split(" ", 2)[2]


def player_queue(actions):
    """The simulator's actions as the queue of a player's taps, each in the frame
    the screen takes it: a slot, its buy button a frame later; a tower, its ring's
    upgrade button once the ring has opened; the field again once a ring has
    closed. Nothing in the frame of the battle's first tap."""
    lines = []
    gap = 1
    selected = None
    for action in actions:
        kind, slot = action["action"], action["slot"]
        if kind == "build":
            if selected != slot:
                lines.append("next after %d select slot %d" % (gap, slot))
                gap = 1
            lines.append("next after %d %s" % (gap, step_of(action)))
            gap, selected = 1, None
        elif kind == "upgrade":
            lines.append("next after %d select tower %d" % (gap, slot))
            lines.append("next after %d %s" % (RING_OPENS, step_of(action)))
            gap, selected = RING_CLOSES, None
        elif kind == "select" and " tower " not in step_of(action):
            lines.append("next after %d %s" % (gap, step_of(action)))
            gap, selected = 1, slot
        elif kind in ("close hint", "fast on", "fast off"):
            lines.append("next after %d %s" % (gap, step_of(action)))
            gap = 1
        else:
            fail("no taps for %s" % action["plan"])
    return lines


def frames_of(actions):
    """The frame each recorded action came in (the first tap's is frame 1), walked
    from their times: a fast frame is 39 ticks, from the one that switched it on."""
    frame, ticks, fast, out = 1, 0, False, []
    for action in actions:
        ms = round(action["time"] * 1000)
        target = (9 * ms + 9) // 10  # the one tick count that prints as this time
        while ticks < target:
            ticks += TICKS_FAST if fast else TICKS_NORMAL
            frame += 1
        if ticks != target:
            fail("%s falls between frames" % action["plan"])
        out.append(frame)
        if action["action"] in ("fast on", "fast off"):
            fast = action["action"] == "fast on"
    return out


def taps_for(actions, slots):
    """The game's script for the simulator's carried-out actions, each tap in the
    frame the simulator carried it out."""
    lines = ["1 tap 512 384"]
    for frame, action in zip(frames_of(actions), actions):
        kind, step = action["action"], step_of(action)
        if kind == "select" or kind == "upgrade":
            point = slots[action["slot"]]
            if kind == "upgrade":
                centre = ring_centre(point)
                point = (centre[0], centre[1] + RING)
        elif kind == "build":
            point = BUY[action["tower"]]
        elif kind == "close hint":
            point = HINT_CLOUD
        elif kind in ("fast on", "fast off"):
            point = HUD_FAST
        else:
            fail("no taps for %s" % step)
        lines.append("%d tap %d %d" % (frame, round(point[0]), round(point[1])))
    return lines


def same(game, sim):
    for report in (game, sim):
        report.pop("wall_ms")
    keys = sorted(k for k in set(game) | set(sim) if game.get(k) != sim.get(k))
    return keys, [game.get(k) for k in keys], [sim.get(k) for k in keys]


def play_in_game(folder, name, level, lines, seed=1, garage=None):
    script = os.path.join(folder, name + ".taps")
    with open(script, "w") as f:
        f.write("\n".join(lines) + "\n")
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy",
               ISLEGUARD_STORE=store(os.path.join(folder, name + ".game.store"), garage))
    # Bounded: a battle a tutorial holds would never end (an hour of battle at most).
    return run([GAME, "--headless", "--resources", RESOURCES, "--level", str(level), "--input", script,
                "--seed", str(seed), "--report", "json", "--frames", "162000"], env)


def simulate(folder, name, level, seed, who, garage=None):
    return run([SIM, "--resources", RESOURCES, "--level", str(level), "--seed", str(seed),
                "--store", store(os.path.join(folder, name + ".sim.store"), garage), "--report", "json"] + who)


def kept(folder, job):
    """The player's battle in the game by taps. The simulator's actions (the kept
    plan's or the greedy bot's) become a queue of the taps a player makes, which
    the simulator plays; its carried-out taps, at their frames, are the game's
    script, and the two reports must be the same."""
    level, player, seed = job
    name = "level%d-%s-seed%d" % (level, player, seed)
    who = ["--bot", "greedy"] if player == "greedy" else ["--plan", os.path.join(PLANS, "level%d.plan" % level)]
    garage = garage_for(level, player)
    planned = simulate(folder, name + "-planned", level, seed, who, garage)
    queue = os.path.join(folder, name + ".queue.plan")
    with open(queue, "w") as f:
        f.write("".join(line + "\n" for line in player_queue(planned["actions"])))
    sim = simulate(folder, name, level, seed, ["--plan", queue], garage)
    lines = taps_for(sim["actions"], slots_of(RESOURCES, level))
    script = "\n  ".join(lines)
    # A purchase still queued when the battle was won is one the player never made.
    refused = [r for r in sim.pop("rejected") if not r["reason"].startswith("not carried out")]
    if refused:
        return "%s: the simulator refused taps: %s\n taps:\n  %s" % (name, refused[:3], script)
    game = play_in_game(folder, name, level, lines, seed, garage)
    if game.pop("rejected"):
        return "%s: the game's report lists refused plan lines\n taps:\n  %s" % (name, script)
    keys, g, s = same(game, sim)
    if keys:
        return "%s: the reports differ in %s:\n game %s\n sim  %s\n taps:\n  %s" % (
            name, keys, json.dumps(g)[:2000], json.dumps(s)[:2000], script)
    if game["result"] != "victory":
        return "%s: the battle by taps ended in %s in both (the %s's own: %s)\n taps:\n  %s" % (
            name, game["result"], player, planned["result"], script)
    return "%s: victory with %d stars in both (the %s's own: %s, %d stars), %d taps, %d frames" % (
        name, game["stars"], player, planned["result"], planned["stars"], len(lines), game["frames"])


def main():
    with tempfile.TemporaryDirectory() as folder:
        if CASE == "hints":
            game = play_in_game(folder, "hints", 0,
                                open(os.path.join(HERE, "..", "tutorial", "inputs", "level0_hints.txt")).read()
                                .splitlines())
            sim = run([SIM, "--resources", RESOURCES, "--level", "0", "--plan", os.path.join(HERE, "level0_hints.plan"),
                       "--seed", "1", "--store", store(os.path.join(folder, "hints.sim.store")), "--report", "json"])
            if sim["rejected"]:
                fail("the plan's steps were refused: %s" % sim["rejected"])
            keys, g, s = same(game, sim)
            if keys:
                fail("level 0 through its hints: the reports differ in %s:\n game %s\n sim  %s" % (keys, g, s))
            print("level 0 through its hints: %s with %d stars in the game and the simulator" %
                  (game["result"], game["stars"]))
            return
        jobs = [(level, player, seed) for seed in SEEDS for level in LEVELS for player in ("plan", "greedy")]
        with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, min(4, os.cpu_count() or 1))) as pool:
            results = list(pool.map(lambda job: kept(folder, job), jobs))
        failures = [r for r in results if not r.split(": ", 1)[1].startswith("victory")]
        for line in results:
            print(line)
        if failures:
            fail("%d of %d battles" % (len(failures), len(jobs)))


if __name__ == "__main__":
    main()
