#!/usr/bin/env python3
"""The simulator's players played in the game binary by taps.

usage: check_game_plans.py GAME SIM RESOURCES PLANS CASE [LEVEL ...]

CASE "kept" (a tool, not yet among the tests: its taps cannot wait for the money
the way a player does, so a battle behind the simulator's may find a purchase
refused more often than it puts it off): for each level, the kept plan (PLANS/levelN.plan) and the greedy bot
are run in the simulator (seed 1); their actions become taps (a slot, then its
buy button in the next frame, a tower and then its ring's upgrade button a few frames
later, the HUD's fast button, a hint's cloud) at the frame the action came in or
as soon after as the screen takes them, which the game plays. Each game
battle must be won, and the simulator's replay of the game's recorded actions
must give the game's report.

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

GAME, SIM, RESOURCES, PLANS, CASE = sys.argv[1:6]
LEVELS = [int(level) for level in sys.argv[6:]] or list(range(27))
TICKS_NORMAL, TICKS_FAST = 20, 39  # ticks of one frame (900 a second)
RING_OPENS = 8  # frames from the tap on a tower until its ring takes taps
RING_CLOSES = 8  # frames from a ring's button until the field takes taps again
PUT_OFF = 90  # frames a refused purchase is put off by, each try
TRIES = 100


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def run(cmd, env=None):
    done = subprocess.run(cmd, capture_output=True, text=True, env=env, timeout=900)
    if done.returncode != 0:
        fail("exit status %d for %s:\n%s" % (done.returncode, " ".join(cmd), done.stderr[-2000:]))
    return json.loads(done.stdout)


def store(path):
    subprocess.run(["/usr/bin/python3", MAKE_STORE, path, "0", "0"], check=True)
    return path


def taps_for(actions, slots, delays):
    """Script lines for the simulator's actions, each at the frame its time falls
    on (the battle starts with the tap in frame 1), later where the screen needs it
    or delays (frames by action index) puts it off."""
    lines = ["1 tap 512 384"]
    frame, ticks, fast = 1, 0, False
    ready = 1  # the first frame the field takes a tap again

    def reach(target):
        nonlocal frame, ticks
        while ticks < target:
            ticks += TICKS_FAST if fast else TICKS_NORMAL
            frame += 1

    def tap(at, point):
        lines.append("%d tap %d %d" % (at, round(point[0]), round(point[1])))

    shift = 0
    for index, action in enumerate(actions):
        reach(round(action["time"] * 900))
        shift += delays.get(index, 0)
        at = max(frame + shift, ready)
        reach_frame = at
        while frame < reach_frame:
            ticks += TICKS_FAST if fast else TICKS_NORMAL
            frame += 1
        kind = action["action"]
        if kind == "build":
            # The panel shows the buy button at its refresh after the slot's tap.
            tap(at, slots[action["slot"]])
            tap(at + 1, BUY[action["tower"]])
            ready = at + 2
        elif kind == "select":
            tap(at, slots[action["slot"]])
        elif kind == "upgrade":
            centre = ring_centre(slots[action["slot"]])
            tap(at, slots[action["slot"]])
            tap(at + RING_OPENS, (centre[0], centre[1] + RING))
            ready = at + RING_OPENS + RING_CLOSES
        elif kind == "close hint":
            tap(at, HINT_CLOUD)
        elif kind in ("fast on", "fast off"):
            tap(at, HUD_FAST)
            fast = kind == "fast on"
        else:
            fail("no taps for %s" % action["plan"])
    return lines


def same(game, sim):
    for report in (game, sim):
        report.pop("wall_ms")
    keys = sorted(k for k in set(game) | set(sim) if game.get(k) != sim.get(k))
    return keys, [game.get(k) for k in keys], [sim.get(k) for k in keys]


def play_in_game(folder, name, level, lines):
    script = os.path.join(folder, name + ".taps")
    with open(script, "w") as f:
        f.write("\n".join(lines) + "\n")
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy",
               ISLEGUARD_STORE=store(os.path.join(folder, name + ".game.store")))
    # Bounded: a battle a tutorial holds would never end (an hour of battle at most).
    return run([GAME, "--headless", "--resources", RESOURCES, "--level", str(level), "--input", script,
                "--seed", "1", "--report", "json", "--frames", "162000"], env)


def replay(folder, name, level, game):
    plan = os.path.join(folder, name + ".replay.plan")
    with open(plan, "w") as f:
        f.write("".join(a["plan"] + "\n" for a in game["actions"]))
    return run([SIM, "--resources", RESOURCES, "--level", str(level), "--plan", plan, "--seed", "1",
                "--store", store(os.path.join(folder, name + ".sim.store")), "--report", "json"])


def purchases(actions):
    return [(a["action"], a["slot"]) for a in actions if a["action"] in ("build", "upgrade")]


def kept(folder, job):
    """The player's battle in the game by taps. The game's battle runs a little
    behind the simulator's (a purchase takes two taps, an upgrade waits for the
    ring), so money may come later: a purchase the game refused is put off by two
    seconds and the battle played again, until every one goes through."""
    level, player = job
    name = "level%d-%s" % (level, player)
    who = ["--bot", "greedy"] if player == "greedy" else ["--plan", os.path.join(PLANS, "level%d.plan" % level)]
    planned = run([SIM, "--resources", RESOURCES, "--level", str(level), "--seed", "1", "--report", "json"] + who)
    actions = planned["actions"]
    wanted = purchases(actions)
    index_of = [i for i, a in enumerate(actions) if a["action"] in ("build", "upgrade")]
    delays = {}
    for attempt in range(TRIES):
        lines = taps_for(actions, slots_of(RESOURCES, level), delays)
        game = play_in_game(folder, name, level, lines)
        got = purchases(game["actions"])
        first = next((i for i, p in enumerate(wanted) if i >= len(got) or got[i] != p), None)
        if first is None:
            break
        delays[index_of[first]] = delays.get(index_of[first], 0) + PUT_OFF
    else:
        return "%s: the game refused purchases after %d tries: %s" % (name, TRIES, got[:first + 1])
    if game["result"] != "victory":
        return "%s: the game's battle by taps ended in %s (the simulator's: %s, %d stars)" % (
            name, game["result"], planned["result"], planned["stars"])
    keys, g, s = same(game, replay(folder, name, level, dict(game)))
    if keys:
        return "%s: the reports differ in %s:\n game %s\n sim  %s\n taps:\n  %s" % (
            name, keys, json.dumps(g)[:2000], json.dumps(s)[:2000], "\n  ".join(lines))
    return "%s: %s with %d stars in both (the simulator's plan: %d), %d taps, %d frames, %d purchases put off" % (
        name, game["result"], game["stars"], planned["stars"], len(lines), game["frames"], len(delays))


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
        jobs = [(level, player) for level in LEVELS for player in ("plan", "greedy")]
        with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, min(4, os.cpu_count() or 1))) as pool:
            results = list(pool.map(lambda job: kept(folder, job), jobs))
        failures = [r for r in results if "differ" in r or "ended in" in r or "refused" in r]
        for line in results:
            print(line)
        if failures:
            fail("%d of %d battles" % (len(failures), len(jobs)))


if __name__ == "__main__":
    main()
