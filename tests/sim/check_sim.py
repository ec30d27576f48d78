#!/usr/bin/env python3
"""Runs the real isleguard-sim binary on the shipped levels and checks what a
user of it relies on: exit statuses, the report alone on standard output, the
store files, and that a bot run replays as a plan.

usage: check_sim.py BINARY RESOURCES CASE
"""
import json
import os
import re
import subprocess
import sys
import tempfile

BINARY, RESOURCES, CASE = sys.argv[1], sys.argv[2], sys.argv[3]

REQUIRED_KEYS = [
    "level", "result", "stars", "health_left", "health_total", "money_earned", "money_spent",
    "money_left", "crystals_found", "best_tower", "waves_total", "waves_started", "creeps_created",
    "creeps_killed", "creeps_escaped", "sim_seconds", "frames", "wall_ms", "rejected",
    "damage_by_tower", "damage_over_time_by_tower", "actions",
]


def run(*args, env=None):
    return subprocess.run([BINARY, "--resources", RESOURCES, *args], capture_output=True, text=True,
                          env=env, timeout=120)


def report(*args):
    done = run(*args)
    check(done.returncode == 0, "exit status %d for %s: %s" % (done.returncode, args, done.stderr[-2000:]))
    try:
        return json.loads(done.stdout)
    except json.JSONDecodeError as error:
        fail("standard output is not one JSON object (%s):\n%s" % (error, done.stdout[:2000]))


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def check(condition, message):
    if not condition:
        fail(message)


def without_wall_time(r):
    r = dict(r)
    r.pop("wall_ms")
    return r


def write(folder, name, text):
    path = os.path.join(folder, name)
    with open(path, "w") as f:
        f.write(text)
    return path


def no_towers():
    # Without towers a level is lost: every escaped creep costs one health.
    for bot in ([], ["--bot", "none"]):
        r = report("--level", "1", "--report", "json", *bot)
        check(r["result"] == "defeat", "result %s" % r["result"])
        check(r["health_left"] == 0, "health_left %s" % r["health_left"])
        check(r["creeps_escaped"] == r["health_total"], "escaped %s of %s" % (r["creeps_escaped"], r["health_total"]))
        check(r["stars"] == 0 and r["actions"] == [] and r["money_spent"] == 0, "a run that built nothing")
        check(1 <= r["waves_started"] <= r["waves_total"], "waves %s of %s" % (r["waves_started"], r["waves_total"]))
        check(r["frames"] > 0 and r["sim_seconds"] > 0, "no time passed")
        print("level 1 %s: %s after %.3f s simulated, %d ms wall" % (bot, r["result"], r["sim_seconds"], r["wall_ms"]))
    # On the first level the tutorial's first hint waits for a tap on a slot and
    # holds the waves until then: nobody taps, nothing comes.
    r = report("--level", "0", "--max-seconds", "120")
    check(r["result"] == "timeout" and r["waves_started"] == 0 and r["creeps_created"] == 0,
          "level 0 without a tap: %s, %s waves, %s creeps" % (r["result"], r["waves_started"], r["creeps_created"]))


def report_alone_on_stdout():
    done = run("--level", "0", "--max-seconds", "20")
    check(done.returncode == 0, "exit status %d" % done.returncode)
    r = json.loads(done.stdout)  # nothing but the object
    missing = [key for key in REQUIRED_KEYS if key not in r]
    check(not missing, "missing keys %s" % missing)
    check(r["result"] == "timeout" and abs(r["sim_seconds"] - 20) < 0.05, "a 20 s run: %s" % r["sim_seconds"])
    check(r["level"] == 0, "level %s" % r["level"])


def text_report():
    done = run("--level", "0", "--report", "text", "--max-seconds", "10")
    check(done.returncode == 0, "exit status %d" % done.returncode)
    check(done.stdout.startswith("Level 0: timeout, 0 stars\n"), done.stdout[:200])
    for line in ("  health ", "  waves ", "  creeps ", "Damage by tower", "Rejected plan lines"):
        check(line in done.stdout, "no %r in the text report" % line)


def bad_arguments():
    cases = [
        ([], "--level N is required"),
        (["--level", "0", "--bot", "clever"], 'unknown bot "clever"'),
        (["--level", "0", "--report", "yaml"], "--report is json or text"),
        (["--level", "0", "--wobble"], 'unknown argument "--wobble"'),
        (["--level", "0", "--resources", "/nonexistent/folder"], "resource folder not found"),
    ]
    for args, text in cases:
        done = subprocess.run([BINARY, *args], capture_output=True, text=True, timeout=60)
        check(done.returncode == 2, "%s: exit status %d" % (args, done.returncode))
        check(text in done.stderr, "%s: no %r in %r" % (args, text, done.stderr[-500:]))
        check(done.stdout == "", "%s: something on standard output" % args)


def bad_plan():
    with tempfile.TemporaryDirectory() as folder:
        cases = [
            ("at 0 build 1 ackack\nat soon sell 1\n", "line 2: expected a time in seconds"),
            ("at 0 build 99 ackack\n", "line 1: slot 99 does not exist"),
            ("at wave 500 fast on\n", "line 1: wave 500 does not exist"),
            ("at 1 build 0 catapult\n", 'line 1: unknown tower "catapult"'),
        ]
        for text, message in cases:
            done = run("--level", "0", "--plan", write(folder, "plan.txt", text))
            check(done.returncode == 2, "%r: exit status %d" % (text, done.returncode))
            check(message in done.stderr, "%r: no %r in %r" % (text, message, done.stderr[-500:]))
            check(done.stdout == "", "%r: something on standard output" % text)
        done = run("--level", "0", "--plan", os.path.join(folder, "missing.txt"))
        check(done.returncode == 2 and "cannot read the plan file" in done.stderr, "missing plan file")
        # A line that cannot be carried out is only reported.
        r = report("--level", "0", "--max-seconds", "5", "--plan",
                   write(folder, "plan.txt", "# comment\nat 1 upgrade 3\n"))
        check(r["rejected"] and r["rejected"][0]["line"] == 2 and "no tower on slot 3" in r["rejected"][0]["reason"],
              "rejected %s" % r["rejected"])


def level_not_loaded():
    done = run("--level", "999")
    check(done.returncode == 3, "exit status %d" % done.returncode)
    check("level 999 cannot be loaded" in done.stderr and done.stdout == "", done.stderr[-500:])


def store_files():
    with tempfile.TemporaryDirectory() as folder:
        scratch = os.path.join(folder, "tmp")
        os.mkdir(scratch)
        env = dict(os.environ, TMPDIR=scratch)
        done = run("--level", "0", "--max-seconds", "5", env=env)
        check(done.returncode == 0, "exit status %d" % done.returncode)
        check(os.listdir(scratch) == [], "left behind: %s" % os.listdir(scratch))
        store = os.path.join(folder, "progress", "store.xml")
        done = run("--level", "0", "--max-seconds", "5", "--store", store, env=env)
        check(done.returncode == 0 and os.path.isfile(store), "no store written at %s" % store)
        # It is the player's file: a victory keeps writing its progress there.
        won = report("--level", "0", "--seed", "1", "--store", store, "--plan",
                     os.path.join(os.path.dirname(RESOURCES.rstrip("/")), "tools", "leveldesign", "plans", "level0.plan"))
        check(won["result"] == "victory", "the kept plan of level 0: %s" % won["result"])
        with open(store) as f:
            text = f.read()
        check("s\tlevel_0complite\tcompliteyes" in text, "no victory stored in %s:\n%s" % (store, text[:500]))


def greedy_wins_and_replays():
    # On the first level the bot does what each hint asks, so the tutorial lets the
    # waves come, and it builds only what the tutorial offers.
    first = report("--level", "0", "--bot", "greedy", "--seed", "7")
    check(first["actions"], "the greedy bot did nothing")
    check(first["result"] == "victory" and first["stars"] >= 1,
          "greedy on level 0: %s with %d stars" % (first["result"], first["stars"]))
    check(first["rejected"] == [], "the bot was refused: %s" % first["rejected"])
    steps = [a["action"] for a in first["actions"]]
    check(steps[0] == "select" and "close hint" in steps, "no hint followed: %s" % steps)
    built = {a["tower"] for a in first["actions"] if a["action"] == "build"}
    check(built <= {"ackack", "laser", "flaregun"}, "built what the tutorial withholds: %s" % sorted(built))
    with tempfile.TemporaryDirectory() as folder:
        plan = write(folder, "plan.txt", "".join(a["plan"] + "\n" for a in first["actions"]))
        replay = report("--level", "0", "--plan", plan, "--seed", "7")
    check(without_wall_time(replay) == without_wall_time(first), "the replay differs:\n%s\n%s" % (
        json.dumps(without_wall_time(first), indent=1), json.dumps(without_wall_time(replay), indent=1)))
    print("greedy on level 0: %s, %d stars, %d actions" % (first["result"], first["stars"], len(first["actions"])))


# What the image manager and the engine log when a picture the battle asks for
# is not among the registered sheets.
MISSING_PICTURE_LINES = [r"cannot create animation", r"Sprite: no sprite frame named",
                         r"Sprite: cannot create a sprite from image", r"texture for plist\[.*not found",
                         r"frame .* not found"]


def no_missing_pictures():
    # Creeps walking to the base, and towers firing and being upgraded.
    for args in (["--level", "1", "--report", "json"], ["--level", "0", "--bot", "greedy", "--seed", "7"]):
        done = run(*args)
        check(done.returncode == 0, "%s: exit status %d" % (args, done.returncode))
        missing = [line for line in done.stderr.splitlines()
                   if any(re.search(pattern, line) for pattern in MISSING_PICTURE_LINES)]
        check(not missing, "%s: %d missing-picture lines, the first: %s" % (args, len(missing), missing[:3]))
        check(json.loads(done.stdout)["creeps_created"] > 0, "%s: no creep appeared" % args)


def kind_layers(kind):
    """The unit layers a kind's first level may shoot at: a subset of {"normal", "fly"}."""
    import xml.etree.ElementTree as ET
    ini = ET.parse(os.path.join(RESOURCES, "ini", "towers.xml")).getroot()
    path = next(t.get("ini") for t in ini if t.get("name") == kind)
    level1 = ET.parse(os.path.join(RESOURCES, path)).getroot().find("level1")
    layers = set()
    for layer, flag in (("normal", "iscanshootbynormaltarget"), ("fly", "iscanshootbyflytarget")):
        node = level1.find(flag)
        value = "" if node is None else node.get("value", "")
        if value in ("", "true", "1"):
            layers.add(layer)
    return layers


def segment_distance(p, a, b):
    ax, ay, bx, by = a[0], a[1], b[0], b[1]
    dx, dy = bx - ax, by - ay
    length = dx * dx + dy * dy
    t = 0 if length == 0 else max(0, min(1, ((p[0] - ax) * dx + (p[1] - ay) * dy) / length))
    return ((p[0] - ax - t * dx) ** 2 + (p[1] - ay - t * dy) ** 2) ** 0.5


def level_layout(level):
    """The excluded kinds, the slots and the main lanes with the layers they carry."""
    import xml.etree.ElementTree as ET
    root = ET.parse(os.path.join(RESOURCES, "ini", "maps", "map%d.xml" % level)).getroot()
    excluded = [k for k in root.get("exclude", "").split(",") if k]
    slots = [(float(p.get("x")), float(p.get("y"))) for p in root.find("towerplaces")]
    lanes = []
    for route in root.find("routes"):
        kind = route.get("type", "normal")
        layers = {"normal": {"normal"}, "fly": {"fly"}}.get(kind, {"normal", "fly"})
        points = [(float(p.get("x")), float(p.get("y"))) for p in route.find("main")]
        lanes.append((layers, points))
    return excluded, slots, lanes


def nearest_slot(slots, lanes, layers):
    best, nearest = 0, float("inf")
    for i, slot in enumerate(slots):
        for lane_layers, points in lanes:
            if not lane_layers & layers:
                continue
            for a, b in zip(points, points[1:]):
                d = segment_distance(slot, a, b)
                if d < nearest:
                    best, nearest = i, d
    return best


def each_kind_deals_damage():
    # On every shipped level, one tower of each kind the level allows, on the slot
    # nearest a road it can shoot at, deals damage (direct or over time). Runs
    # are cut short once the first waves have passed; a kind that has dealt
    # nothing by then gets the whole battle.
    import xml.etree.ElementTree as ET
    from concurrent.futures import ThreadPoolExecutor
    kinds = [t.get("name") for t in ET.parse(os.path.join(RESOURCES, "ini", "towers.xml")).getroot()]
    levels = sorted(int(re.match(r"map(\d+)\.xml$", f).group(1))
                    for f in os.listdir(os.path.join(RESOURCES, "ini", "maps")) if re.match(r"map\d+\.xml$", f))
    check(len(levels) >= 27 and levels[0] == 0, "levels found: %s" % levels)
    jobs = []
    # The first level's tutorial decides there what may be built, and when.
    for level in levels[1:]:
        excluded, slots, lanes = level_layout(level)
        for kind in kinds:
            if kind not in excluded:
                jobs.append((level, kind, nearest_slot(slots, lanes, kind_layers(kind))))

    def dealt(r, kind):
        return r["damage_by_tower"].get(kind, 0) + r["damage_over_time_by_tower"].get(kind, 0)

    def play(job):
        level, kind, slot = job
        with tempfile.TemporaryDirectory() as folder:
            plan = write(folder, "plan.txt", "at 0 build %d %s\n" % (slot, kind))
            r = report("--level", str(level), "--plan", plan, "--seed", "1", "--max-seconds", "120")
            if dealt(r, kind) <= 0 and r["result"] == "timeout" and not r["rejected"]:
                r = report("--level", str(level), "--plan", plan, "--seed", "1")
        return job, r

    with ThreadPoolExecutor(max_workers=max(1, min(4, os.cpu_count() or 1))) as pool:
        for (level, kind, slot), r in pool.map(play, jobs):
            where = "level %d, %s on slot %d" % (level, kind, slot)
            check(not r["rejected"], "%s: refused: %s" % (where, r["rejected"]))
            check(r["actions"] and r["actions"][0]["tower"] == kind, "%s: not built: %s" % (where, r["actions"]))
            check(dealt(r, kind) > 0, "%s: no damage (%s, %s)" % (
                where, r["damage_by_tower"], r["damage_over_time_by_tower"]))
            others = set(r["damage_by_tower"]) | set(r["damage_over_time_by_tower"])
            check(others <= {kind}, "%s: damage booked to %s" % (where, sorted(others)))
    print("%d level and kind pairs dealt damage" % len(jobs))


globals()[CASE]()
print("ok: " + CASE)
