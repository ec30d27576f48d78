"""Builds ini/maps/map{N}.xml and ini/maps/locations/location{1..3}.xml from levels.py.

Routes come from the hand-drawn centre lines in levels.py; the two side lanes are parallel
offsets. Tower slots are chosen greedily where a tower covers the most road not yet covered,
so they spread along the route and favour bends. Trees and stones fill the free ground.
"""
import math
import random

from catalogue import CREEP_BY_ID
from geometry import offset, poly_dist, samples, length, sub
from levels import LEVELS
from stars import STARS
from tuning import TUNING

LANE = 20.0  # distance of the side lanes from the main lane
SLOT_MIN_ROAD = 66.0  # slot centre to the main lane of any ground road
SLOT_MAX_ROAD = 105.0  # slot centre to the nearest ground road: towers stand beside it
SLOT_SPACING = 112.0
COVER_RADIUS = 150.0

BUTTON_ACKACK = (1124, 561)
BUTTON_FLAREGUN = (1266, 561)
BUTTON_LASER = (1124, 394)
# The hint over the result card points at its row of stars from the free middle of
# the card: clear of the photo, the tower plate, the money box and the buttons at
# any tilt of the card, and of the cloud below it.
RESULT_STARS = (530, 232)

TREES_BY_ISLAND = [["tree1", "tree2", "bush"], ["tree3", "bush"], ["tree2", "tree4"]]


def parse_wave(text):
    groups = []
    for g in text.split():
        route = 0
        if "@" in g:
            g, r = g.split("@")
            route = int(r)
        name, rest = g.split("*")
        count, delay = rest.split("/")
        groups.append((name, int(count), float(delay), route))
    return groups


def lanes(main):
    return {"main": main, "left": offset(main, LANE), "right": offset(main, -LANE)}


def hud_or_reserved(p, index):
    x, y = p
    if x < 510 and y > 600:  # money, health and crystal counters
        return True
    if index == 0 and x < 700 and y < 250:  # tutorial character and its cloud
        return True
    return False


def air_routes(level):
    """The designed flight lines, bent on their way over the road network: aircraft then
    cross ground the defence covers anyway, as well as the sky near the base."""
    out = []
    road = [p for g in level["ground"] for p, _ in samples(g, 20)]
    for a in level["air"]:
        pts = list(a)
        mid = ((pts[0][0] + pts[-1][0]) / 2, (pts[0][1] + pts[-1][1]) / 2)
        near = min(road, key=lambda q: length(sub(q, mid)))
        bend = (mid[0] + (near[0] - mid[0]) * 0.7, mid[1] + (near[1] - mid[1]) * 0.7)
        if len(pts) == 2 or length(sub(bend, mid)) > 60:
            pts = [pts[0], (round(bend[0]), round(bend[1])), pts[-1]]
        out.append(pts)
    return out


def place_slots(level, index):
    grounds = [lanes(r) for r in level["ground"]]
    road = []
    for g in grounds:
        road += [(p, 1.0) for p, _ in samples(g["main"], 20)]
    for a in air_routes(level):
        road += [(p, 0.9) for p, _ in samples(a, 20)]
    cands = []
    for x in range(50, 975, 10):
        for y in range(50, 720, 10):
            p = (float(x), float(y))
            if hud_or_reserved(p, index):
                continue
            dmain = min(poly_dist(p, g["main"]) for g in grounds)
            if dmain < SLOT_MIN_ROAD or dmain > SLOT_MAX_ROAD:
                continue
            covered = [i for i, (q, _) in enumerate(road) if length(sub(p, q)) <= COVER_RADIUS]
            cands.append((p, covered))
    hits = [0] * len(road)
    chosen = []
    while len(chosen) < level["slots"]:
        best, best_score = None, -1.0
        for p, covered in cands:
            if any(length(sub(p, c)) < SLOT_SPACING for c in chosen):
                continue
            score = sum(road[i][1] * 0.45 ** hits[i] for i in covered)
            if score > best_score:
                best, best_score = (p, covered), score
        if best is None:
            raise SystemExit(f"level {index}: only {len(chosen)} slots fit")
        chosen.append(best[0])
        for i in best[1]:
            hits[i] += 1
    return chosen


def place_decorations(level, index, slots):
    rng = random.Random(1000 + index)
    grounds = [lanes(r) for r in level["ground"]]
    kinds = TREES_BY_ISLAND[index // 9]
    decor = []
    # A base where each distinct road ends.
    ends = []
    for g in level["ground"]:
        if all(length(sub(g[-1], e)) > 40 for e in ends):
            ends.append(g[-1])
    for n, e in enumerate(ends, start=1):
        decor.append((f"base{n}", int(e[0]), int(e[1]), 0))

    def free(p, road_gap, slot_gap):
        if min(poly_dist(p, g["main"]) for g in grounds) < road_gap:
            return False
        return all(length(sub(p, s)) >= slot_gap for s in slots)

    trees = []
    cells = [(float(x), float(y)) for x in range(40, 1000, 30) for y in range(40, 740, 30)]
    rng.shuffle(cells)
    want = 9 + rng.randint(0, 4)
    for p in cells:
        if len(trees) >= want:
            break
        if not free(p, 95, 100) or any(length(sub(p, t)) < 80 for t in trees):
            continue
        trees.append(p)
    for n, t in enumerate(trees, start=1):
        kind = kinds[n % len(kinds)]
        decor.append((f"{kind}", int(t[0]), int(t[1]), 10 if kind.startswith("tree") else 0))
    stones = []
    for p in cells:
        if len(stones) >= 4:
            break
        d = min(poly_dist(p, g["main"]) for g in grounds)
        if not (50 <= d <= 80) or not free(p, 50, 75):
            continue
        if any(length(sub(p, t)) < 60 for t in trees + stones):
            continue
        stones.append(p)
    stone = ["stone", "sandstone", "snowstone"][index // 9]
    for n, s in enumerate(stones, start=1):
        decor.append((f"{stone}{n}", int(s[0]), int(s[1]), 1))
    # Trees of one kind need distinct element names only for readability.
    counts = {}
    named = []
    for name, x, y, z in decor:
        if name.startswith("tree"):
            named.append((name, x, y, z))
        elif name == "bush":
            counts["bush"] = counts.get("bush", 0) + 1
            named.append((f"bush{counts['bush']}", x, y, z))
        else:
            named.append((name, x, y, z))
    return named


def fmt(v):
    v = round(v, 2)
    return str(int(v)) if float(v).is_integer() else str(v)


ISLAND_REWARD = [1.0, 1.1, 1.2]  # kill rewards grow with the islands, like the armies


def score_for(name, index, level, rate=1.0):
    """Kill reward: the creep's base reward, grown with the island and with the wave's health
    rate, so a wave pays about the same per point of health whatever its mix."""
    bonus = ISLAND_REWARD[index // 9] * level.get("score_bonus", 1.0)
    return max(1, int(round(CREEP_BY_ID[name]["reward"] * bonus * rate)))


def start_money(index, level):
    return int(round(level["money"] * TUNING.get(index, (1.5, 1.0, 1.0))[1] / 10.0)) * 10


def entry_count(name):
    return 3 if name == "infantry" else 1  # an infantry entry is a squad of three


# Health rates each island aims for: later islands send tougher soldiers, not just more.
RATE_BAND = [(0.5, 0.9), (0.4, 0.8), (0.35, 0.7)]
# How much each wave asks beyond the money spent, a wave: later islands end harder.
RAMP = [0.03, 0.09, 0.2]


def planned_waves(index, level):
    """Waves with their health rates. A wave's health follows the money the player can have
    spent by then (start money plus every earlier reward), times the level's hardness and a
    slow ramp, so each wave asks about as much of the defence as the one before. Where that
    would make the soldiers too tough for the island, the group sizes of the
    designed wave are scaled up instead, keeping its mix, lanes and rhythm; below the band
    the designed wave is sent at the band's lowest rate."""
    k = TUNING.get(index, (1.5, 1.0, 1.0))[0]
    lo, hi = level.get("rate_band", RATE_BAND[index // 9])
    budget = start_money(index, level)
    out = []
    for w, text in enumerate(level["waves"]):
        groups = parse_wave(text)
        size = TUNING.get(index, (1.5, 1.0, 1.0))[2]  # share of the designed group sizes sent
        groups = [(n, max(1, int(round(c * size))), d, r) for n, c, d, r in groups]
        want = k * budget * (1 + RAMP[index // 9] * w)

        def base(gs):
            return sum(CREEP_BY_ID[n]["health"] * c * entry_count(n) for n, c, _, _ in gs)

        rate = want / base(groups)
        if rate > hi:
            f = rate / ((lo + hi) / 2)
            groups = [(n, max(1, int(round(c * f))), d, r) for n, c, d, r in groups]
            rate = want / base(groups)
        rate = max(rate, lo)  # never thin out a designed wave: its soldiers just get no frailer
        out.append((groups, rate))
        budget += sum(score_for(n, index, level, rate) * c * entry_count(n) for n, c, _, _ in groups)
    return out


def waves_xml(index, level):
    n_ground = len(level["ground"])
    n_air = len(level["air"])
    out = [f'  <waves defaultdelayonewave="{fmt(level["wave_delay"])}">']
    for w, (groups, rate) in enumerate(planned_waves(index, level), start=1):
        layers = {CREEP_BY_ID[g[0]]["layer"] for g in groups}
        rtype = "mix" if len(layers) == 2 else layers.pop()
        first = groups[0]
        head = (f'    <wave index="{w}" routetype="{rtype}" defaultname="{first[0]}" '
                f'defaulthealthrate="{fmt(rate)}" defaultscore="{score_for(first[0], index, level, rate)}" '
                f'defaultdelay="{fmt(first[2])}" defaultroutesubtype="random" defaultrouteindex="0"')
        if len(groups) == 1 and first[3] == 0:
            out.append(head + f' count="{first[1]}"/>')
            continue
        out.append(head + ">")
        for name, count, delay, route in groups:
            layer_routes = n_air if CREEP_BY_ID[name]["layer"] == "fly" else n_ground
            r = route % layer_routes
            for _ in range(count):
                attrs = f'name="{name}" score="{score_for(name, index, level, rate)}" delay="{fmt(delay)}"'
                if r:
                    attrs += f' routeindex="{r}"'
                out.append(f"      <creep {attrs}/>")
        out.append("    </wave>")
    out.append("  </waves>")
    return out


def lane_xml(tag, pts):
    body = "".join(f'<point x="{fmt(p[0])}" y="{fmt(p[1])}"/>' for p in pts)
    return f"      <{tag}>{body}</{tag}>"


def tutorial_xml(level, slots):
    s0 = slots[0]
    free = slots[1] if len(slots) > 1 else s0
    entry = level["ground"][0][1]
    air = air_routes(level)[0][1]
    ev = [
        ("startgame", s0, False), ("selectplace", BUTTON_ACKACK, False), ("selectackack", s0, False),
        ("startwave", entry, True), ("collectgold150", BUTTON_LASER, False), ("buylaser", free, True),
        ("upglaser", free, True), ("waverotorplanes", air, True), ("buyflaregun", BUTTON_FLAREGUN, True),
        ("upgflaregun", s0, True), ("finishgame", RESULT_STARS, True), ("failedgame", RESULT_STARS, True),
    ]
    out = ["  <tutorial>"]
    for name, p, closed in ev:
        out.append(f'    <event event="{name}" text="tut_{name}" arrow="{int(p[0])}x{int(p[1])}" '
                   f'closed="{"true" if closed else "false"}"/>')
    out.append("  </tutorial>")
    return out


def stars(index, health):
    if index in STARS:
        return STARS[index]
    return (max(1, round(health / 4)), max(2, round(health * 0.6)), health - max(1, health // 10))


def level_xml(index, level):
    slots = place_slots(level, index)
    decor = place_decorations(level, index, slots)
    s1, s2, s3 = stars(index, level["health"])
    ex = f' exclude="{level["exclude"]}"' if level["exclude"] else ""
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           f'<map startscore="{start_money(index, level)}" healths="{level["health"]}" star1="{s1}" star2="{s2}" '
           f'star3="{s3}"{ex}>', "  <routes>"]
    name = 0
    for kind, routes in (("normal", level["ground"]), ("fly", air_routes(level))):
        for r in routes:
            out.append(f'    <route name="{name}" type="{kind}">')
            for tag, pts in lanes(r).items():
                out.append(lane_xml(tag, pts))
            out.append("    </route>")
            name += 1
    out.append("  </routes>")
    out.append("  <towerplaces>")
    for p in slots:
        out.append(f'    <place x="{fmt(p[0])}" y="{fmt(p[1])}"/>')
    out.append("  </towerplaces>")
    out += waves_xml(index, level)
    if index == 0:
        out += tutorial_xml(level, slots)
    out.append("  <decorations>")
    for name_, x, y, z in decor:
        out.append(f'    <{name_} x="{x}" y="{y}" z="{z}"/>')
    out.append("  </decorations>")
    out.append("</map>")
    return "\n".join(out) + "\n", slots


# Marker positions from the bottom-left corner of each island picture (about 640 x 520).
LOCATIONS = [
    [(110, 120), (220, 90), (330, 150), (290, 260), (170, 320), (240, 420), (380, 400), (470, 300),
     (540, 180)],
    [(520, 100), (400, 80), (290, 130), (180, 190), (230, 300), (350, 260), (460, 330), (400, 430),
     (250, 430)],
    [(100, 260), (170, 150), (290, 100), (410, 150), (500, 240), (440, 350), (320, 330), (210, 390),
     (330, 450)],
]


def locations_xml(island):
    out = ['<?xml version="1.0" encoding="UTF-8"?>', "<locations>"]
    for x, y in LOCATIONS[island]:
        out.append(f'  <location point="{x}x{y}"/>')
    out.append("</locations>")
    return "\n".join(out) + "\n"
