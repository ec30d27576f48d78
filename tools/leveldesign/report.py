#!/usr/bin/python3
"""Writes docs/balance.md and docs/balance.png from runs of the game's own simulator.

    /usr/bin/python3 tools/leveldesign/report.py [--jobs J]
(build the Release simulator first: build/release/app/isleguard-sim, or set ISLEGUARD_SIM)

Every run is played with the garage a player owns on arrival at the level's island
(garage.py), each from its own store. For every level: runs without towers (seeds 1-3),
the greedy bot and the kept plan (plans/levelN.plan) on seeds 1-20, and each tower kind
alone (strategies.py) on seeds 1-5. From the greedy runs it measures how much of the bot's
play the level needs: the smallest share of its actions, kept from the start, with which
the replay still wins (the rest cut from the end). It prints the crystal ledger of a
once-through campaign. Exits with status 1 when a target below is missed, so a tuning run
that breaks one is seen.
"""
import argparse
import math
import multiprocessing as mp
import os
import struct
import sys
import xml.etree.ElementTree as ET
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import garage  # noqa: E402
import simrun  # noqa: E402
import strategies  # noqa: E402
from catalogue import CREEP_BY_ID, PANEL_ORDER, TOWERS, lasting_dps, level_dps, total_cost  # noqa: E402
from tuning import TUNING  # noqa: E402

ROOT = simrun.ROOT
MAPS = os.path.join(simrun.RES, "ini", "maps")
PLANS = os.path.join(HERE, "plans")
SEEDS = tuple(range(1, 21))
NONE_SEEDS = (1, 2, 3)
MONO_SEEDS = tuple(range(1, 6))
PLAN_SHARE = 0.8  # a kept plan earns three stars on at least this share of the seeds
MONO_MAX = 9  # levels one kind alone may win
MONO_PLANS = 5  # kept plans each kind must be part of
GREEDY_WINS = 18  # of the 20 seeds, on every level
RISE = 0.08  # growth of the needed share from island to island
# Levels the money-left target does not apply to, with the reason the Targets table prints.
LEFT_EXEMPT = {0: "the tutorial's script asks for saved money (a kill that leaves more than 149 "
                  "with the laser affordable)"}
NEAR_COPY = 40.0  # design units: routes closer than this on average make two levels alike
SHORT = {"ackack": "AA", "flaregun": "RL", "laser": "LZ", "nitrogen": "FR", "firegun": "FT", "tesla": "TC"}


def read_level(index):
    root = ET.parse(os.path.join(MAPS, f"map{index}.xml")).getroot()
    kinds, biggest = set(), 0
    for w in root.find("waves").findall("wave"):
        kinds.add(w.get("defaultname"))
        names = [c.get("name") or w.get("defaultname") for c in w] or [w.get("defaultname")] * int(w.get("count"))
        kinds |= set(names)
        biggest = max(biggest, sum(3 if x == "infantry" else 1 for x in names))
    routes = root.find("routes")
    ground = [[(float(p.get("x")), float(p.get("y"))) for p in r.find("main")]
              for r in routes if r.get("type") == "normal"]
    air = [r for r in routes if r.get("type") == "fly"]
    ex = [e for e in (root.get("exclude") or "").split(",") if e]
    return dict(money=int(root.get("startscore")), health=int(root.get("healths")),
                stars=[int(root.get(s)) for s in ("star1", "star2", "star3")],
                slots=len(root.find("towerplaces")), waves=len(root.find("waves").findall("wave")),
                kinds=kinds, biggest=biggest, ground=ground, air=len(air), allowed=[k for k in PANEL_ORDER if k not in ex])


def needed_share(index, seed, report, g):
    """Smallest share of the bot's actions, kept from the start, that still wins."""
    lines = [a["plan"] for a in report["actions"]]
    lo, hi = 0, len(lines)  # lo loses (nothing built loses every level), hi wins
    while hi - lo > 1:
        mid = (lo + hi) // 2
        r = simrun.run(index, seed, plan="".join(x + "\n" for x in lines[:mid]), garage=g)
        if r["result"] == "victory":
            hi = mid
        else:
            lo = mid
    return hi, hi / max(1, len(lines))


def _task(t):
    index, what, seed = t
    g = garage.island_garage(index)
    if what == "none":
        return t, simrun.run(index, seed, "none", garage=g)
    if what == "greedy":
        r = simrun.run(index, seed, "greedy", garage=g)
        r["need"] = needed_share(index, seed, r, g) if r["result"] == "victory" else (0, 1.0)
        return t, r
    if what == "plan":
        with open(os.path.join(PLANS, f"level{index}.plan")) as f:
            return t, simrun.run(index, seed, plan=f.read(), garage=g)
    return t, simrun.run(index, seed, plan=strategies.one_kind_plan(index, what), garage=g)


def slim(r):
    """What the tables use of a report (the pool hands it back between processes)."""
    keep = ("result", "stars", "health_left", "money_left", "money_earned", "creeps_killed",
            "crystals_found", "need")
    out = {k: r[k] for k in keep if k in r}
    out["built"] = sorted({a["tower"] for a in r["actions"] if a["action"] == "build"})
    return out


def _slim_task(t):
    t, r = _task(t)
    return t, slim(r)


def plan_kinds(index):
    with open(os.path.join(PLANS, f"level{index}.plan")) as f:
        return sorted({line.split()[3] for line in f if line.split()[:2] == ["next", "build"]})


def route_gap(a, b):
    """Mean distance from points along the routes of a to the nearest route of b."""
    def samples(routes):
        pts = []
        for r in routes:
            for p, q in zip(r, r[1:]):
                n = max(1, int(math.dist(p, q) / 20))
                pts += [(p[0] + (q[0] - p[0]) * t / n, p[1] + (q[1] - p[1]) * t / n) for t in range(n)]
        return pts

    def seg(p, a_, b_):
        dx, dy = b_[0] - a_[0], b_[1] - a_[1]
        L = dx * dx + dy * dy
        t = 0 if L == 0 else max(0, min(1, ((p[0] - a_[0]) * dx + (p[1] - a_[1]) * dy) / L))
        return math.dist(p, (a_[0] + t * dx, a_[1] + t * dy))

    pts = samples(a)
    return sum(min(seg(p, r[i], r[i + 1]) for r in b for i in range(len(r) - 1)) for p in pts) / len(pts)


def closest_pairs(levels):
    pairs = []
    for i in range(len(levels)):
        for j in range(i + 1, len(levels)):
            g = max(route_gap(levels[i]["ground"], levels[j]["ground"]),
                    route_gap(levels[j]["ground"], levels[i]["ground"]))
            pairs.append((g, i, j))
    return sorted(pairs)


class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = bytearray([255, 255, 255] * w * h)

    def rect(self, x0, y0, x1, y1, c):
        for y in range(max(0, int(y0)), min(self.h, int(y1))):
            for x in range(max(0, int(x0)), min(self.w, int(x1))):
                i = (y * self.w + x) * 3
                self.px[i:i + 3] = bytes(c)

    def png(self, path):
        raw = b"".join(b"\x00" + bytes(self.px[y * self.w * 3:(y + 1) * self.w * 3]) for y in range(self.h))

        def chunk(tag, data):
            return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data))

        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 2, 0, 0, 0))
                    + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def chart(rows, path):
    """Per level: greedy health (grey) and kept-plan health (green), worst seed, of 20; the
    third-star threshold (black tick); the share of the greedy play needed (red dot, 0-100 %
    on the same scale). Islands are separated by blue lines."""
    W, H, L, B, step = 27 * 30 + 40, 260, 30, 230, 30
    cv = Canvas(W, H)
    unit = (B - 20) / 20.0
    for h in range(0, 21, 5):
        cv.rect(L - 5, B - h * unit, W - 10, B - h * unit + 1, (225, 225, 225))
    for r in rows:
        x = L + r["index"] * step
        g = min(x["health_left"] for x in r["greedy"])
        p = min(x["health_left"] for x in r["plan"])
        cv.rect(x + 3, B - g * unit, x + 13, B, (150, 150, 150))
        cv.rect(x + 14, B - p * unit, x + 24, B, (60, 170, 60))
        s3 = r["info"]["stars"][2]
        cv.rect(x + 1, B - s3 * unit - 1, x + 27, B - s3 * unit + 1, (0, 0, 0))
        need = sum(n[1] for n in r["need"]) / len(r["need"])
        cy = B - need * 20 * unit
        cv.rect(x + 10, cy - 3, x + 17, cy + 4, (210, 40, 40))
        if r["index"] % 9 == 0 and r["index"]:
            cv.rect(x - 2, 10, x, B + 20, (60, 90, 220))
    cv.rect(L - 5, B, W - 10, B + 2, (0, 0, 0))
    cv.png(path)


def tower_rows():
    out = ["| Tower | Level | Price | Total | Radius | Hit dps | vs armour 4 | Lasting dps | Ratings |",
           "|---|---|---|---|---|---|---|---|---|"]
    for kind in PANEL_ORDER:
        t = TOWERS[kind]
        for lv in range(1, len(t["levels"]) + 1):
            out.append(f"| {kind} | {lv} | {t['cost'][lv - 1]} | {total_cost(kind, lv)} | "
                       f"{t['levels'][lv - 1]['radius']} | {level_dps(kind, lv):.1f} | "
                       f"{level_dps(kind, lv, 4):.1f} | {lasting_dps(kind, lv):.1f} | "
                       f"{'/'.join(map(str, t['info'])) if lv == 1 else ''} |")
    return out


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--jobs", type=int, default=6)
    args = ap.parse_args()
    infos = [read_level(i) for i in range(27)]
    tasks = []
    for i in range(27):
        tasks += [(i, "none", s) for s in NONE_SEEDS] + [(i, "greedy", s) for s in SEEDS]
        tasks += [(i, "plan", s) for s in SEEDS]
        tasks += [(i, k, s) for k in infos[i]["allowed"] for s in MONO_SEEDS]
    with mp.Pool(args.jobs) as pool:
        res = dict(pool.map(_slim_task, tasks, chunksize=4))
    rows = []
    for i in range(27):
        r = dict(index=i, info=infos[i], none=[res[(i, "none", s)] for s in NONE_SEEDS],
                 greedy=[res[(i, "greedy", s)] for s in SEEDS], plan=[res[(i, "plan", s)] for s in SEEDS],
                 mono={k: [res[(i, k, s)] for s in MONO_SEEDS] for k in infos[i]["allowed"]},
                 kinds=plan_kinds(i), garage=garage.island_garage(i))
        r["need"] = [g["need"] for g in r["greedy"]]
        rows.append(r)
    fails = []

    def check(ok, what):
        if not ok:
            fails.append(what)
        return "yes" if ok else "**no**"

    n = len(SEEDS)
    out = ["# Balance", "",
           "Written by `tools/leveldesign/report.py` from runs of `isleguard-sim` on the shipped",
           "levels, at normal speed (1/45 s a frame); do not edit by hand. The data come from",
           "`tools/leveldesign/gen.py` (`catalogue.py` creeps and towers, `levels.py` the 27 designs,",
           "`tuning.py` each level's hardness, start money and wave sizes, found by `tune.py` against",
           "the greedy bot; the star thresholds from the kept plans, `plans/levelN.plan`, found by",
           "`search.py` and fitted by `fit_stars.py`). Every run is played with the garage the",
           "level's island is tuned with (the ledger below), each from a store of its own.", "",
           "![per level: greedy and plan health, third star, share of play needed](balance.png)", "",
           "Chart: per level, the greedy bot's health left (grey) and the kept plan's (green) on",
           f"the worst of seeds 1-{n}, of 20; the black tick is the third-star threshold; the red dot",
           "is the share of the greedy bot's actions the level needs to be won (0 at the bottom,",
           "100 % at the top); blue lines part the islands.", "",
           "## Method", "",
           "* Roles. Infantry and marines come in crowds that burn well (fire resistance below 1",
           "  raises the burn); berets wear armour the gun barely scratches and burn best; cars are",
           "  fast and freeze through; tanks carry armour the gun cannot pierce (from the desert on",
           "  not even fully upgraded) and shrug off fire; the tesla's charge bites aircraft hardest.",
           "  The gun is cheap and quick against crowds and aircraft. A rocket is one slow, heavy",
           "  hit on one target: it breaks armour, but a soldier takes a whole rocket and a long",
           "  reload, so crowds swamp a line of rockets. The laser melts armour on the ground, the",
           "  freezing tower slows and chills a stretch of road, the flamethrower burns crowds",
           "  (berets too), the tesla wears down crowds on both layers. From the desert on, the waves",
           "  that bring tanks bring a crowd of soldiers with them (on another road where there is",
           "  one), so neither the gun nor the rockets answer such a wave alone.",
           "* Each wave's health follows the money the player can have spent by then (start money",
           "  plus all earlier rewards) times the level's hardness k and a ramp a wave of 3 % on",
           "  the coast, 9 % in the desert and 20 % on the snowfields (later islands end harder),",
           "  inside the island's band of health rates (lower on later islands: more, frailer",
           "  soldiers); above it more creeps are sent (crowds), below it the wave keeps the band's",
           "  lowest rate. Kill rewards are the creep's base reward x an island factor x the wave's",
           "  rate.",
           "* `tune.py` plays a grid of (k, start-money factor, share of the designed groups) with",
           "  the greedy bot on seeds 1-4 and keeps the hardest setting that the bot still wins with",
           "  the level's margin of health (14 of 20 on the first level, 9 on the desert's first, 6",
           "  on the snowfields' first, less towards each island's finale, never below 4), that is",
           "  lost without towers and, where one does, that leaves at most a quarter of the money.",
           "* `search.py` looks for a plan that keeps more health than the bot on seeds 1-5, and",
           "  among those that keep everything the one that leaves the most money (the cheapest",
           "  defence shows which kinds do the level's jobs for their price);",
           f"  `fit_stars.py` sets the third star to what that plan keeps on {PLAN_SHARE:.0%} of seeds",
           f"  1-{n} (at most 19), the first to half of what the bot keeps on its worst seed and the",
           "  second between the bot's median and the third; the three always differ.",
           "* Share of play needed: the greedy run's actions are replayed cut from the end; the",
           f"  smallest share kept from the start that still wins (mean of seeds 1-{n}).",
           f"* One kind alone: that kind on every slot, upgraded in turn (strategies.py); a level",
           f"  counts as won by it when it wins at least 3 of seeds 1-{len(MONO_SEEDS)}.", "",
           "## Towers", "",
           "Hit dps on one target in range; lasting dps is the burn, ice or charge a hit leaves",
           "(rate x time / resistance per second, for rate x time seconds), which armour does not",
           "stop. The flamethrower and the tesla hit every frame with small hits that armour eats:",
           "their strength is the lasting damage on every creep they touch, and their ratings (damage,",
           "fire rate, radius, shown in the tower info) say so.", ""]
    out += tower_rows()

    # Creeps
    out += ["", "## Creeps", "", "| Creep | Layer | Health | Speed | Armour | Fire/ice/electro resistance |",
            "|---|---|---|---|---|---|"]
    for c in CREEP_BY_ID.values():
        out.append(f"| {c['name']} | {c['layer']} | {c['health']} | {c['speed']} | {c['armor']} | "
                   f"{'/'.join(str(x) for x in c['resist'])} |")

    # Crystal ledger
    creeps = [garage.level_creeps(i) for i in range(27)]
    ledger, total = garage.ledger(creeps)
    out += ["", "## Crystals and the garage", "",
            f"The garage sells levels 1-4 of each of the six kinds for {'/'.join(map(str, garage.PRICES))}",
            f"crystals ({sum(garage.PRICES)} a kind, {6 * sum(garage.PRICES)} in all); each kill drops a crystal with a",
            f"chance of 1 in {garage.CRYSTAL_CHANCE}. A player who wins each level once kills (nearly) every creep;",
            "the crystals on arrival at an island are those of the islands before it, spent in this",
            "order while they last: " + ", ".join(garage.ORDER) + ". Measured: the kept plans' mean",
            f"kills over seeds 1-{n} (over 150) and the crystals they found.", "",
            "| Island | Creeps sent | Expected crystals | Kept plans: kills / 150 | Found (seed mean) | "
            "On arrival | Garage tuned with | Left over |", "|---|---|---|---|---|---|---|---|"]
    for e in ledger:
        k = e["island"] - 1
        kills = sum(sum(x["creeps_killed"] for x in rows[i]["plan"]) / n for i in range(k * 9, k * 9 + 9))
        found = sum(sum(x["crystals_found"] for x in rows[i]["plan"]) / n for i in range(k * 9, k * 9 + 9))
        out.append(f"| {e['island']} | {sum(creeps[k * 9:k * 9 + 9])} | {e['found']:.1f} | "
                   f"{kills / garage.CRYSTAL_CHANCE:.1f} | {found:.1f} | {e['arrival']} | "
                   f"{garage.describe(e['garage'])} | {e['left']} |")
    out += ["", f"A once-through campaign yields about {total:.0f} crystals."]

    # Levels
    out += ["", "## Levels", "",
            f"Stars: thresholds 1/2/3 of 20 health. No towers: result on seeds 1-3 (T: nothing came",
            f"in the hour). Greedy and plan, on seeds 1-{n}: wins, three-star runs, and the worst and median health left. Need: share of",
            "the greedy actions needed (and the fewest actions that win). Left: money left at the",
            "greedy victory as a share of all earned (worst seed). Kinds: the tower kinds of the kept",
            f"plan. Alone: the kinds that win the level by themselves (at least 3 of seeds 1-{len(MONO_SEEDS)}).", "",
            "| Level | k/money/size | Money | Stars | No towers | Greedy | Plan | Need | Left | Kinds | Alone |",
            "|---|---|---|---|---|---|---|---|---|---|---|"]

    def runs(xs):
        h = sorted(x["health_left"] if x["result"] == "victory" else 0 for x in xs)
        wins = sum(x["result"] == "victory" for x in xs)
        three = sum(x["result"] == "victory" and x["stars"] == 3 for x in xs)
        return wins, three, h[0], h[len(h) // 2]

    for r in rows:
        i, info = r["index"], r["info"]
        st = "/".join(map(str, info["stars"]))
        # T: a timeout, nothing ever came (the first level's tutorial waits for its first tap).
        none = " ".join({"defeat": "L", "timeout": "T"}.get(x["result"], "**W**") for x in r["none"])
        gw, g3, gmin, gmed = runs(r["greedy"])
        pw, p3, pmin, pmed = runs(r["plan"])
        need = sum(x[1] for x in r["need"]) / n
        fewest = min(x[0] for x in r["need"])
        wins = [x for x in r["greedy"] if x["result"] == "victory"]
        left = max((x["money_left"] / max(1, x["money_earned"]) for x in wins), default=0.0)
        alone = [k for k, xs in r["mono"].items() if sum(x["result"] == "victory" for x in xs) >= 3]
        r.update(need_mean=need, left=left, alone=alone, g3=g3, gw=gw, pw=pw, p3=p3)
        out.append(f"| {i} | {'/'.join(map(str, TUNING.get(i, ('', '', ''))))} | {info['money']} | {st} | {none} | "
                   f"{gw} won, {g3}x3, {gmin}/{gmed} | {pw} won, {p3}x3, {pmin}/{pmed} | {need:.0%} ({fewest}) | "
                   f"{left:.0%} | {' '.join(SHORT[k] for k in r['kinds'])} | "
                   f"{' '.join(SHORT[k] for k in alone) or '-'} |")

    # Strategy table
    out += ["", "## One kind alone", "",
            f"For each kind: the levels that offer it, those it wins alone (at least 3 of seeds 1-{len(MONO_SEEDS)};",
            f"at most {MONO_MAX}), and the kept plans it is part of (at least {MONO_PLANS}).", "",
            "| Kind | Offered on | Won alone | Levels won alone | In kept plans | Levels |", "|---|---|---|---|---|---|"]
    mono_ok, plans_ok = True, True
    for k in PANEL_ORDER:
        offered = [r["index"] for r in rows if k in r["info"]["allowed"]]
        won = [r["index"] for r in rows if k in r["alone"]]
        inplan = [r["index"] for r in rows if k in r["kinds"]]
        mono_ok &= len(won) <= MONO_MAX
        plans_ok &= len(inplan) >= MONO_PLANS
        out.append(f"| {k} | {len(offered)} | {len(won)} | {won or '-'} | {len(inplan)} | {inplan or '-'} |")
    multi = [r["index"] for r in rows if len(r["kinds"]) >= 2]

    # Targets
    out += ["", "## Targets", ""]
    lost = all(x["result"] != "victory" for r in rows for x in r["none"])
    g_short = [(r["index"], r["gw"]) for r in rows if r["gw"] < GREEDY_WINS]
    g3 = [r["index"] for r in rows if r["g3"] * 2 >= n]
    g3_any = [r["index"] for r in rows if r["g3"]]
    island_need = [sum(r["need_mean"] for r in rows[k * 9:(k + 1) * 9]) / 9 for k in range(3)]
    rising = all(island_need[k + 1] - island_need[k] >= RISE for k in range(2))
    p_short = [(r["index"], r["pw"], r["p3"]) for r in rows
               if r["pw"] < n or r["p3"] < PLAN_SHARE * n]
    flat = [r["index"] for r in rows if not (r["info"]["stars"][0] < r["info"]["stars"][1] < r["info"]["stars"][2])]
    rich = [r["index"] for r in rows if r["left"] > 0.25 and r["index"] not in LEFT_EXEMPT]
    out += ["| Target | Met | Figures |", "|---|---|---|",
            f"| No level won without towers (seeds 1-3) | {check(lost, 'won without towers')} | |",
            f"| Each kind alone wins at most {MONO_MAX} levels | {check(mono_ok, 'one kind alone')} | table above |",
            f"| Each kind in at least {MONO_PLANS} kept plans | {check(plans_ok, 'kinds in plans')} | table above |",
            f"| Kept plans with two kinds or more (most levels) | {check(len(multi) * 2 > 27, 'mixed plans')} | "
            f"{len(multi)} of 27 |",
            f"| Greedy wins every level on at least {GREEDY_WINS} of {n} seeds | "
            f"{check(not g_short, 'greedy wins')} | short: {g_short or 'none'} |",
            f"| Greedy 3 stars (on half the seeds or more) on at most a third of the levels | "
            f"{check(len(g3) <= 9, 'greedy 3 stars')} | {g3 or 'none'}; on some seed: {g3_any or 'none'} |",
            f"| Share of play needed rises by {RISE:.2f} island to island | {check(rising, 'rising islands')} | "
            f"{' < '.join(f'{x:.2f}' for x in island_need)} |",
            f"| Kept plan wins all {n} seeds, 3 stars on {PLAN_SHARE:.0%} | {check(not p_short, 'plan stars')} | "
            f"short (level, wins, 3 stars): {p_short or 'none'} |",
            f"| Star thresholds all different | {check(not flat, 'flat stars')} | {flat or 'none'} |",
            f"| Money left at most a quarter of all earned | {check(not rich, 'money left')} | "
            f"over: {rich or 'none'}; exempt: "
            + "; ".join(f"level {i}, {why}" for i, why in sorted(LEFT_EXEMPT.items())) + " |"]

    # What each island brings
    out += ["", "## What each island brings", ""]
    seen_k, seen_t = set(), set()
    for k in range(3):
        kinds = set().union(*(infos[i]["kinds"] for i in range(k * 9, k * 9 + 9)))
        towers = set().union(*(infos[i]["allowed"] for i in range(k * 9, k * 9 + 9)))
        routes = sorted({(len(infos[i]["ground"]), infos[i]["air"]) for i in range(k * 9, k * 9 + 9)})
        crowd = max(infos[i]["biggest"] for i in range(k * 9, k * 9 + 9))
        out.append(f"* Island {k + 1}: new creeps {sorted(kinds - seen_k) or 'none'}; new towers "
                   f"{sorted(towers - seen_t) or 'none'}; ground/air routes per level {routes}; "
                   f"largest wave {crowd} creeps.")
        seen_k |= kinds
        seen_t |= towers
    first_tower = {}
    for i in range(27):
        for t in infos[i]["allowed"]:
            first_tower.setdefault(t, i)
    out.append("* First level of each tower kind: " +
               ", ".join(f"{t} {first_tower[t]}" for t in PANEL_ORDER if t in first_tower) + ".")
    pairs = closest_pairs(infos)
    out += ["", "Closest pairs of levels by their ground routes (mean distance in design units from",
            f"the routes of one to those of the other, the larger way; under {NEAR_COPY:.0f} is a near-copy):", ""]
    out += [f"* levels {i} and {j}: {g:.0f}" for g, i, j in pairs[:5]]
    copies = [(i, j) for g, i, j in pairs if g < NEAR_COPY]
    out += ["", f"Near-copies: {copies or 'none'}."]
    with open(os.path.join(ROOT, "docs", "balance.md"), "w") as f:
        f.write("\n".join(out) + "\n")
    chart(rows, os.path.join(ROOT, "docs", "balance.png"))
    for line in out[out.index("## Targets"):]:
        if line.startswith("|") and "---" not in line:
            print(line)
    for x in fails:
        print("missed:", x)
    sys.exit(1 if fails else 0)


if __name__ == "__main__":
    main()
