#!/usr/bin/python3
"""Writes docs/balance.md and docs/balance.png from runs of the game's own simulator.

    /usr/bin/python3 tools/leveldesign/report.py [--jobs J]
(build the Release simulator first: build/release/app/isleguard-sim, or set ISLEGUARD_SIM)

For every level and seeds 1-3: a run without towers, the greedy bot, and the kept plan
(plans/levelN.plan). From the greedy runs it measures how much of the bot's play the level
needs: the smallest share of its actions, kept from the start, with which the replay still
wins (the rest cut from the end); and whether the base still loses health once the fifth
wave has been announced. Exits with status 1 when a target below is missed, so a tuning
run that breaks one is seen.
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

import simrun  # noqa: E402
from catalogue import CREEP_BY_ID, PANEL_ORDER, TOWERS, lasting_dps, level_dps, total_cost  # noqa: E402
from tuning import TUNING  # noqa: E402

ROOT = simrun.ROOT
MAPS = os.path.join(simrun.RES, "ini", "maps")
PLANS = os.path.join(HERE, "plans")
SEEDS = (1, 2, 3)
NEAR_COPY = 40.0  # design units: routes closer than this on average make two levels alike
SHORT = {"ackack": "AA", "flaregun": "RL", "laser": "LZ", "nitrogen": "FR", "firegun": "FT", "tesla": "TC"}


def read_level(index):
    root = ET.parse(os.path.join(MAPS, f"map{index}.xml")).getroot()
    kinds = set()
    for w in root.find("waves").findall("wave"):
        kinds.add(w.get("defaultname"))
        for c in w:
            kinds.add(c.get("name") or w.get("defaultname"))
    routes = root.find("routes")
    ground = [[(float(p.get("x")), float(p.get("y"))) for p in r.find("main")]
              for r in routes if r.get("type") == "normal"]
    air = [r for r in routes if r.get("type") == "fly"]
    ex = [e for e in (root.get("exclude") or "").split(",") if e]
    return dict(money=int(root.get("startscore")), health=int(root.get("healths")),
                stars=[int(root.get(s)) for s in ("star1", "star2", "star3")],
                slots=len(root.find("towerplaces")), waves=len(root.find("waves").findall("wave")),
                kinds=kinds, ground=ground, air=len(air), allowed=[k for k in PANEL_ORDER if k not in ex])


def needed_share(index, seed, report):
    """Smallest share of the bot's actions, kept from the start, that still wins."""
    lines = [a["plan"] for a in report["actions"]]
    lo, hi = 0, len(lines)  # lo loses (nothing built loses every level), hi wins
    while hi - lo > 1:
        mid = (lo + hi) // 2
        r = simrun.run(index, seed, plan="".join(x + "\n" for x in lines[:mid]))
        if r["result"] == "victory":
            hi = mid
        else:
            lo = mid
    return hi, hi / max(1, len(lines))


def late_loss(index, seed, report):
    """Health the base loses from the announcement of the fifth wave on (None: fewer waves)."""
    plan = simrun.plan_of(report)
    marked = simrun.run(index, seed, plan=plan + "at wave 5 fast off\n")
    times = [a["time"] for a in marked["actions"] if a["action"] == "fast off"]
    if not times:
        return None
    before = simrun.run(index, seed, plan=plan, max_seconds=times[0])
    return before["health_left"] - report["health_left"]


def level_runs(index):
    with open(os.path.join(PLANS, f"level{index}.plan")) as f:
        plan = f.read()
    out = dict(index=index, none=[], greedy=[], plan=[], need=[], late=[])
    for s in SEEDS:
        out["none"].append(simrun.run(index, s, "none"))
        g = simrun.run(index, s, "greedy")
        out["greedy"].append(g)
        out["plan"].append(simrun.run(index, s, plan=plan))
        out["need"].append(needed_share(index, s, g) if g["result"] == "victory" else (0, 0.0))
        out["late"].append(late_loss(index, s, g))
    return out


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
    with mp.Pool(args.jobs) as pool:
        rows = pool.map(level_runs, range(27))
    for r in rows:
        r["info"] = infos[r["index"]]
    fails = []

    def check(ok, what):
        if not ok:
            fails.append(what)
        return "yes" if ok else "**no**"

    out = ["# Balance", "",
           "Written by `tools/leveldesign/report.py` from runs of `isleguard-sim` (seeds 1-3) on the",
           "shipped levels; do not edit by hand. The data come from `tools/leveldesign/gen.py`",
           "(`catalogue.py` creeps and towers, `levels.py` the 27 designs, `tuning.py` each level's",
           "hardness, start money and wave sizes, found by `tune.py` against the greedy bot; the star",
           "thresholds from the kept plans, `plans/levelN.plan`, found by `search.py`).", "",
           "![per level: greedy and plan health, third star, share of play needed](balance.png)", "",
           "Chart: per level, the greedy bot's health left (grey) and the kept plan's (green) on",
           "the worst seed, of 20; the black tick is the third-star threshold; the red dot is the",
           "share of the greedy bot's actions the level needs to be won (0 at the bottom, 100 % at",
           "the top); blue lines part the islands.", "",
           "## Method", "",
           "* Each wave's health follows the money the player can have spent by then (start money",
           "  plus all earlier rewards) times the level's hardness k and a ramp of 3 % a wave, inside",
           "  the island's band of health rates; above it more creeps are sent, below it the wave",
           "  keeps the band's lowest rate. Kill rewards are the creep's base reward x an island",
           "  factor x the wave's rate.",
           "* `tune.py` plays a grid of (k, start-money factor, share of the designed groups) with",
           "  the greedy bot and keeps the hardest setting that the bot still wins with the level's",
           "  margin of health (15 of 20 on the first level, three less an island and less towards",
           "  each island's finale) and that is lost without towers.",
           "* `search.py` looks for a plan that keeps more health than the bot, and the third star",
           "  is set to what that plan keeps on its worst seed (never below 12 of 20), the second",
           "  between the bot and the plan, the first at half of what the bot keeps.",
           "* Share of play needed: the greedy run's actions are replayed cut from the end; the",
           "  smallest share kept from the start that still wins (mean of the seeds).", "",
           "## Towers", "",
           "Hit dps on one target in range; lasting dps is the burn, ice or charge a hit leaves",
           "(rate x time / resistance per second, for rate x time seconds), which armour does not",
           "stop. The flamethrower and the tesla hit every frame with small hits that armour eats:",
           "their strength is the lasting damage on every creep they touch, and their ratings (damage,",
           "fire rate, radius, shown in the tower info) say so.", ""]
    out += tower_rows()
    out += ["", "## Levels", "",
            "Stars: thresholds 1/2/3 of 20 health. No towers: result on seeds 1-3. Greedy and plan:",
            "stars and health left on seeds 1-3. Need: share of the greedy actions needed (and the",
            "fewest actions that win). Left: money left at the greedy victory as a share of all",
            "earned (worst seed). Late: health lost after the fourth wave (per seed).", "",
            "| Level | k/money/size | Money | Stars | No towers | Greedy | Plan | Need | Left | Late |",
            "|---|---|---|---|---|---|---|---|---|---|"]
    for r in rows:
        i, info = r["index"], r["info"]
        st = "/".join(map(str, info["stars"]))
        none = " ".join("L" if x["result"] == "defeat" else "**W**" for x in r["none"])
        gr = " ".join(f"{x['stars']}:{x['health_left']}" if x["result"] == "victory" else "**L**"
                      for x in r["greedy"])
        pl = " ".join(f"{x['stars']}:{x['health_left']}" if x["result"] == "victory" else "**L**"
                      for x in r["plan"])
        need = sum(n[1] for n in r["need"]) / 3
        fewest = min(n[0] for n in r["need"])
        left = max(x["money_left"] / max(1, x["money_earned"]) for x in r["greedy"])
        late = " ".join("-" if x is None else str(x) for x in r["late"])
        out.append(f"| {i} | {'/'.join(map(str, TUNING.get(i, ('', '', ''))))} | {info['money']} | {st} | {none} | "
                   f"{gr} | {pl} | {need:.0%} ({fewest}) | {left:.0%} | {late} |")
        r["need_mean"], r["fewest"], r["left"] = need, fewest, left

    # Targets
    out += ["", "## Targets", ""]
    lost = all(x["result"] == "defeat" for r in rows for x in r["none"])
    won = all(x["result"] == "victory" for r in rows for x in r["greedy"])
    g3 = [r["index"] for r in rows if all(x["stars"] == 3 for x in r["greedy"])]
    g3_any = [r["index"] for r in rows if any(x["stars"] == 3 for x in r["greedy"])]
    p3 = [r["index"] for r in rows if all(x["stars"] == 3 for x in r["plan"])]
    island_need = [sum(r["need_mean"] for r in rows[k * 9:(k + 1) * 9]) / 9 for k in range(3)]
    finale_rank = []
    for k in range(3):
        isl = sorted(rows[k * 9:(k + 1) * 9], key=lambda r: -r["need_mean"])
        finale_rank.append([r["index"] for r in isl].index(k * 9 + 8) + 1)
    short_wins = [r["index"] for r in rows[9:] if r["fewest"] <= 5]
    rich = [r["index"] for r in rows if r["left"] > 0.25]
    calm = [r["index"] for k in range(3) for r in rows[k * 9 + 6:(k + 1) * 9]
            if not all(x is not None and x > 0 for x in r["late"])]
    out += ["| Target | Met | Figures |", "|---|---|---|",
            f"| Every level lost without towers (seeds 1-3) | {check(lost, 'lost without towers')} | |",
            f"| Every level won by the greedy bot (seeds 1-3) | {check(won, 'greedy wins')} | |",
            f"| Greedy 3 stars on at most a third of the levels | {check(len(g3_any) <= 9, 'greedy 3 stars')} | "
            f"on every seed: {g3 or 'none'}; on some seed: {g3_any or 'none'} |",
            f"| ... and not on an island's last level | "
            f"{check(not ({8, 17, 26} & set(g3_any)), 'greedy 3 stars on a finale')} | |",
            f"| Kept plan 3 stars on all 27 (seeds 1-3) | {check(len(p3) == 27, 'plan 3 stars')} | "
            f"missing: {sorted(set(range(27)) - set(p3)) or 'none'} |",
            f"| Share of play needed rises island to island | "
            f"{check(island_need[0] < island_need[1] < island_need[2], 'rising islands')} | "
            f"{' < '.join(f'{x:.0%}' for x in island_need)} |",
            f"| Island finale among its three hardest | {check(max(finale_rank) <= 3, 'finale rank')} | "
            f"ranks {finale_rank} |",
            f"| No level of islands 2-3 won with 5 actions or fewer | {check(not short_wins, 'short wins')} | "
            f"{short_wins or 'none'} |",
            f"| Money left at most a quarter of all earned | {check(not rich, 'money left')} | "
            f"over: {rich or 'none'} |",
            f"| Health lost after the fourth wave, last three of each island | "
            f"{check(not calm, 'late losses')} | not on: {calm or 'none'} |"]

    # What each island brings
    out += ["", "## What each island brings", ""]
    seen_k, seen_t = set(), set()
    for k in range(3):
        kinds = set().union(*(infos[i]["kinds"] for i in range(k * 9, k * 9 + 9)))
        towers = set().union(*(infos[i]["allowed"] for i in range(k * 9, k * 9 + 9)))
        routes = sorted({(len(infos[i]["ground"]), infos[i]["air"]) for i in range(k * 9, k * 9 + 9)})
        out.append(f"* Island {k + 1}: new creeps {sorted(kinds - seen_k) or 'none'}; new towers "
                   f"{sorted(towers - seen_t) or 'none'}; ground/air routes per level {routes}.")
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
    for x in fails:
        print("missed:", x)
    sys.exit(1 if fails else 0)


if __name__ == "__main__":
    main()
