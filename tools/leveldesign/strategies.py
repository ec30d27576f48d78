"""Fixed strategies the balance is measured against, besides the simulator's greedy bot.

A one-kind plan builds one tower kind on every slot (nearest to a road first, as the greedy
bot picks them), then upgrades the towers in turn, round after round, as the money comes.
If one kind played like that wins most levels, the other kinds have no job.
"""
import math
import os
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))
MAPS = os.path.normpath(os.path.join(HERE, "..", "..", "Resources", "ini", "maps"))
KINDS = ["ackack", "flaregun", "laser", "nitrogen", "firegun", "tesla"]
MAX_LEVEL = {"tesla": 4}


def _seg(p, a, b):
    dx, dy = b[0] - a[0], b[1] - a[1]
    L = dx * dx + dy * dy
    t = 0 if L == 0 else max(0, min(1, ((p[0] - a[0]) * dx + (p[1] - a[1]) * dy) / L))
    return math.dist(p, (a[0] + t * dx, a[1] + t * dy))


def level_slots(index, maps=MAPS):
    """Slot indices, nearest to a route first (ties to the earlier slot), and the kinds on offer."""
    root = ET.parse(os.path.join(maps, f"map{index}.xml")).getroot()
    routes = [[(float(p.get("x")), float(p.get("y"))) for p in r.find("main")] for r in root.find("routes")]
    slots = [(float(p.get("x")), float(p.get("y"))) for p in root.find("towerplaces")]
    dist = [min(_seg(s, r[i], r[i + 1]) for r in routes for i in range(len(r) - 1)) for s in slots]
    order = sorted(range(len(slots)), key=lambda i: (round(dist[i] * 2), i))
    ex = [e for e in (root.get("exclude") or "").split(",") if e]
    return order, [k for k in KINDS if k not in ex]


def one_kind_plan(index, kind, maps=MAPS):
    order, _ = level_slots(index, maps)
    lines = [f"next build {s} {kind}" for s in order]
    for _ in range(MAX_LEVEL.get(kind, 5) - 1):
        lines += [f"next upgrade {s}" for s in order]
    return "\n".join(lines) + "\n"
