"""Battle backgrounds images/maps/map{N+1}.jpg, drawn from the level files.

Reads every Resources/ini/maps/map{N}.xml there is (or the files given on the
command line) and paints the island's terrain with roads along each ground
route, so that creeps walk on them. Tower slots are not painted: the game draws
them. Level index // 9 picks the island palette.
"""
import math
import os
import re
import sys
import xml.etree.ElementTree as ET
from multiprocessing import Pool

import cairocffi as cairo
from PIL import Image, ImageChops, ImageFilter, ImageMath

from lib import *  # noqa: F401,F403

W, H = 1024, 768

PALETTES = [
    {  # island 1: green and temperate
        "ground": [(0.0, "4f7f2c"), (0.5, "6a9a38"), (1.0, "8ab24a")],
        "road": [(0.0, "8a6a42"), (0.5, "a8865a"), (1.0, "c0a070")],
        "edge": "4a3a22", "detail": "grass",
    },
    {  # island 2: desert
        "ground": [(0.0, "c09a5a"), (0.5, "d8b878"), (1.0, "ead096")],
        "road": [(0.0, "8a6438"), (0.5, "a27a48"), (1.0, "b8905a")],
        "edge": "6a4a2a", "detail": "sand",
    },
    {  # island 3: snow
        "ground": [(0.0, "b8c8d8"), (0.5, "dce6ef"), (1.0, "f4f8fb")],
        "road": [(0.0, "7c8a98"), (0.5, "98a6b4"), (1.0, "b0bcc8")],
        "edge": "56606c", "detail": "snow",
    },
]


def fractal(seed, octaves=((8, 6, 0.45), (16, 12, 0.25), (32, 24, 0.15), (96, 72, 0.1), (256, 192, 0.05)), w=W, h=H):
    """Smooth value noise in 0..255 (greyscale), from seeded random grids scaled up."""
    r = rng(seed)
    acc = None
    for gw, gh, weight in octaves:
        g = Image.new("L", (gw, gh))
        g.putdata([r.randint(0, 255) for _ in range(gw * gh)])
        g = g.resize((w, h), Image.BICUBIC)
        acc = g.point(lambda v, k=weight: v * k) if acc is None else ImageChops.add(acc, g.point(lambda v, k=weight: v * k))
    # stretch to the full range
    lo, hi = acc.getextrema()
    return acc.point(lambda v: int((v - lo) * 255 / max(1, hi - lo)))


def ramp(noise, stops):
    """Maps a greyscale image through a colour ramp."""
    cols = [(t, tuple(int(c[i:i + 2], 16) for i in (0, 2, 4))) for t, c in stops]
    luts = ([], [], [])
    for v in range(256):
        x = v / 255.0
        for k in range(len(cols) - 1):
            t0, c0 = cols[k]
            t1, c1 = cols[k + 1]
            if x <= t1 or k == len(cols) - 2:
                u = 0 if t1 == t0 else min(1, max(0, (x - t0) / (t1 - t0)))
                for ch in range(3):
                    luts[ch].append(int(c0[ch] + (c1[ch] - c0[ch]) * u))
                break
    return Image.merge("RGB", [noise.point(l) for l in luts])


def read_level(path):
    root = ET.parse(path).getroot()
    routes = []
    places = []
    rt = root.find("routes")
    for route in (rt if rt is not None else []):
        if route.get("type", "") == "fly":
            continue
        lanes = {}
        for lane in ("main", "left", "right"):
            el = route.find(lane)
            pts = [(float(p.get("x", 0)), float(p.get("y", 0))) for p in (el if el is not None else [])]
            if pts:
                lanes[lane] = pts
        if lanes:
            routes.append(lanes)
    tp = root.find("towerplaces")
    for p in (tp if tp is not None else []):
        places.append((float(p.get("x", 0)), float(p.get("y", 0))))
    return routes, places


def flip(pts):
    """Level points have y up from the bottom; pictures have y down."""
    return [(x, H - y) for x, y in pts]


def lane_spread(lanes):
    if "left" in lanes and "right" in lanes:
        a, b = lanes["left"], lanes["right"]
        n = min(len(a), len(b))
        d = [math.hypot(a[i][0] - b[i][0], a[i][1] - b[i][1]) for i in range(n)]
        return sum(d) / max(1, len(d))
    return 30.0


def stroke_mask(routes, width, blur=0.0):
    """Every lane of every ground route as a stroke: creeps walk on all three."""
    s, ctx = surface(W, H)
    ctx.set_source_rgba(1, 1, 1, 1)
    for lanes in routes:
        for lane in ("main", "left", "right"):
            if lane not in lanes:
                continue
            pts = flip(lanes[lane])
            ctx.new_path()
            ctx.move_to(*pts[0])
            for p in pts[1:]:
                ctx.line_to(*p)
            ctx.set_line_width(width)
            ctx.stroke()
    m = to_pil(s).getchannel("A")
    if blur:
        m = m.filter(ImageFilter.GaussianBlur(blur))
    return m


def ragged(mask, grain, amount):
    """Roughens a soft mask edge with noise, then sharpens it again."""
    k = int(amount * 10)
    out = ImageMath.eval("convert(((a * 10 + (b - 128) * k) - 1280) * 3 / 10 + 128, 'L')",
                         a=mask, b=grain, k=k)
    return out.filter(ImageFilter.GaussianBlur(0.8))


def ruts(routes, col, alpha_):
    s, ctx = surface(W, H)
    for lanes in routes:
        for lane in ("left", "right"):
            if lane not in lanes:
                continue
            pts = flip(lanes[lane])
            ctx.new_path()
            ctx.move_to(*pts[0])
            for p in pts[1:]:
                ctx.line_to(*p)
            ctx.set_source_rgba(col[0], col[1], col[2], alpha_)
            ctx.set_line_width(4)
            ctx.stroke()
    return to_pil(s).filter(ImageFilter.GaussianBlur(2.0))


def scatter(island, seed, avoid, places):
    """Small ground details (tufts, flowers, pebbles, drifts) off the roads and slots."""
    r = rng(seed)
    s, ctx = surface(W, H)
    px = avoid.load()
    kind = PALETTES[island]["detail"]
    # a few larger features first: dirt patches, dry cracked earth, ice sheets
    for _ in range(14):
        x, y = r.uniform(40, W - 40), r.uniform(40, H - 40)
        rad = r.uniform(18, 40)
        if any(px[int(min(W - 1, max(0, x + dx))), int(min(H - 1, max(0, y + dy)))] > 10
               for dx in (-rad, 0, rad) for dy in (-rad, 0, rad)):
            continue
        if any(math.hypot(x - a, (H - b) - y) < rad + 50 for a, b in places):
            continue
        pts = [(x + rad * r.uniform(0.7, 1.1) * math.cos(k * math.pi / 4), y + rad * 0.7 * r.uniform(0.7, 1.1) * math.sin(k * math.pi / 4))
               for k in range(8)]
        if kind == "grass":
            flat(ctx, p_smooth(pts), (0.45, 0.36, 0.2, 0.28))
        elif kind == "sand":
            flat(ctx, p_smooth(pts), (0.62, 0.48, 0.3, 0.22))
            for k in range(6):
                a = r.uniform(0, 2 * math.pi)
                ctx.move_to(x, y)
                ctx.line_to(x + rad * 0.6 * math.cos(a), y + rad * 0.4 * math.sin(a))
                ctx.line_to(x + rad * 0.9 * math.cos(a + 0.3), y + rad * 0.6 * math.sin(a + 0.3))
            ctx.set_source_rgba(0.4, 0.3, 0.18, 0.45)
            ctx.set_line_width(1.2)
            ctx.stroke()
        else:
            flat(ctx, p_smooth(pts), (0.72, 0.86, 0.95, 0.55), 1.2, (0.55, 0.7, 0.82, 0.6))
            ctx.move_to(x - rad * 0.5, y - rad * 0.2)
            ctx.line_to(x - rad * 0.1, y - rad * 0.35)
            ctx.set_source_rgba(1, 1, 1, 0.8)
            ctx.set_line_width(2.5)
            ctx.stroke()
    count = {"grass": 900, "sand": 420, "snow": 380}[kind]
    for _ in range(count):
        x, y = r.uniform(0, W), r.uniform(0, H)
        if px[int(x) % W, int(y) % H] > 10:
            continue
        if any(math.hypot(x - a, (H - b) - y) < 44 for a, b in places):
            continue
        if kind == "grass":
            k = r.random()
            if k < 0.75:
                for j in range(4):
                    a = -math.pi / 2 + r.uniform(-0.7, 0.7)
                    l = r.uniform(4, 8)
                    ctx.move_to(x, y)
                    ctx.line_to(x + l * math.cos(a), y + l * math.sin(a))
                ctx.set_source_rgba(0.22, 0.42, 0.12, 0.55)
                ctx.set_line_width(1.3)
                ctx.stroke()
            elif k < 0.9:
                col = r.choice([(1, 1, 0.95), (1, 0.85, 0.2), (0.85, 0.4, 0.8), (1, 0.5, 0.4)])
                for j in range(3):
                    ctx.arc(x + r.uniform(-4, 4), y + r.uniform(-4, 4), 1.6, 0, 2 * math.pi)
                    ctx.set_source_rgba(col[0], col[1], col[2], 0.9)
                    ctx.fill()
            else:
                ctx.arc(x, y, r.uniform(1.5, 3), 0, 2 * math.pi)
                ctx.set_source_rgba(0.55, 0.55, 0.5, 0.8)
                ctx.fill()
        elif kind == "sand":
            k = r.random()
            if k < 0.6:
                ctx.arc(x, y, r.uniform(1, 2.6), 0, 2 * math.pi)
                ctx.set_source_rgba(0.5, 0.38, 0.22, 0.55)
                ctx.fill()
            elif k < 0.85:
                ctx.move_to(x - 10, y)
                ctx.curve_to(x - 4, y - 3, x + 4, y - 3, x + 10, y)
                ctx.set_source_rgba(0.6, 0.45, 0.25, 0.35)
                ctx.set_line_width(1.5)
                ctx.stroke()
            else:
                for j in range(3):
                    a = -math.pi / 2 + r.uniform(-0.9, 0.9)
                    ctx.move_to(x, y)
                    ctx.line_to(x + 6 * math.cos(a), y + 6 * math.sin(a))
                ctx.set_source_rgba(0.45, 0.42, 0.2, 0.6)
                ctx.set_line_width(1.2)
                ctx.stroke()
        else:
            k = r.random()
            if k < 0.5:
                g = cairo.RadialGradient(x, y, 0, x, y, 14)
                g.add_color_stop_rgba(0, 0.6, 0.7, 0.85, 0.25)
                g.add_color_stop_rgba(1, 0.6, 0.7, 0.85, 0)
                ctx.set_source(g)
                ctx.arc(x, y, 14, 0, 2 * math.pi)
                ctx.fill()
            elif k < 0.8:
                ctx.arc(x, y, r.uniform(1.5, 3), 0, 2 * math.pi)
                ctx.set_source_rgba(0.45, 0.5, 0.55, 0.7)
                ctx.fill()
            else:
                ctx.move_to(x - 8, y)
                ctx.curve_to(x - 3, y - 4, x + 3, y - 4, x + 8, y)
                ctx.set_source_rgba(1, 1, 1, 0.8)
                ctx.set_line_width(2)
                ctx.stroke()
    return to_pil(s)


def road_side(routes, seed, edge_m, road_m, island):
    """Pebbles and tufts along the road edges."""
    r = rng(seed)
    s, ctx = surface(W, H)
    em, rm = edge_m.load(), road_m.load()
    n = 0
    for _ in range(6000):
        x, y = r.randint(2, W - 3), r.randint(2, H - 3)
        if em[x, y] > 60 and rm[x, y] < 40:
            n += 1
            if n > 110:
                break
            rad = r.uniform(1.4, 3.2)
            col = {0: (0.55, 0.52, 0.46), 1: (0.62, 0.5, 0.36), 2: (0.5, 0.56, 0.62)}[island]
            body(ctx, p_circle(x, y, rad), col + (0.95,), 0.9, radial=True, amount=0.4)
    return to_pil(s)


def craters(seed, avoid, places, island):
    """A few shell craters: the islands are at war. Lit from the top left (dark inner top-left rim)."""
    r = rng(seed)
    s, ctx = surface(W, H)
    px = avoid.load()
    made = []
    for _ in range(60):
        if len(made) >= 3:
            break
        x, y = r.uniform(60, W - 60), r.uniform(60, H - 60)
        rad = r.uniform(12, 22)
        if any(math.hypot(x - a, y - b) < 160 for a, b in made):
            continue
        if any(px[int(x + dx), int(y + dy)] > 0 for dx in (-rad, 0, rad) for dy in (-rad, 0, rad)):
            continue
        if any(math.hypot(x - a, (H - b) - y) < rad + 60 for a, b in places):
            continue
        made.append((x, y))
        rim = {0: (0.42, 0.36, 0.24), 1: (0.7, 0.56, 0.36), 2: (0.82, 0.86, 0.9)}[island]
        flat(ctx, p_ellipse(x, y, rad * 1.35, rad * 1.2), rim + (0.55,))
        g = cairo.LinearGradient(x - rad, y - rad, x + rad, y + rad)
        g.add_color_stop_rgba(0, 0.08, 0.06, 0.05, 0.75)
        g.add_color_stop_rgba(1, 0.3, 0.25, 0.2, 0.35)
        ctx.set_source(g)
        ctx.arc(x, y, rad, 0, 2 * math.pi)
        ctx.fill()
    return to_pil(s).filter(ImageFilter.GaussianBlur(1.2))


def background(index, path):
    island = min(2, max(0, index // 9))
    pal = PALETTES[island]
    routes, places = read_level(path)
    seed = 1000 + index * 17
    ground = ramp(fractal(seed), pal["ground"]).convert("RGBA")
    # large soft patches of darker and lighter ground break up the field
    patches = fractal(seed + 1, ((4, 3, 0.7), (8, 6, 0.3)))
    dark = ramp(fractal(seed + 2), [(0, pal["ground"][0][1]), (1, pal["ground"][1][1])]).convert("RGBA")
    ground = Image.composite(dark, ground, patches.point(lambda v: max(0, min(255, (v - 150) * 3))))
    if island in (1, 2):  # dune ridges / snow drifts: light on the top-left faces, shade behind
        ridges = fractal(seed + 3, ((6, 4, 0.6), (12, 9, 0.4)) if island == 1 else ((10, 7, 0.5), (20, 15, 0.5)))
        emb = ridges.filter(ImageFilter.EMBOSS).point(lambda v: max(0, min(255, (v - 128) * 4 + 128)))
        light = Image.merge("RGBA", (Image.new("L", (W, H), 255),) * 3 + (emb.point(lambda v: max(0, v - 128) // 2),))
        sc = (120, 80, 40) if island == 1 else (70, 100, 150)
        shade = Image.merge("RGBA", (Image.new("L", (W, H), sc[0]), Image.new("L", (W, H), sc[1]), Image.new("L", (W, H), sc[2]),
                                     emb.point(lambda v: max(0, 128 - v) // 2)))
        ground.alpha_composite(light)
        ground.alpha_composite(shade)
    ground.alpha_composite(scatter(island, seed + 4, stroke_mask(routes, 70), places))

    if routes:
        grain = fractal(seed + 6, ((24, 18, 0.35), (64, 48, 0.35), (200, 150, 0.3)))
        edge_m = ragged(stroke_mask(routes, 52, 6), grain, 0.7)
        road_m = ragged(stroke_mask(routes, 40, 5), grain, 0.5)
        ec = tuple(int(pal["edge"][i:i + 2], 16) for i in (0, 2, 4))
        edge = Image.new("RGBA", (W, H), ec + (255,))
        ground = Image.composite(edge, ground, edge_m.point(lambda v: v * 0.55))
        road = ramp(fractal(seed + 5, ((32, 24, 0.4), (128, 96, 0.35), (512, 384, 0.25))), pal["road"]).convert("RGBA")
        ground = Image.composite(road, ground, road_m)
        rc = tuple(int(pal["road"][0][1][i:i + 2], 16) / 255.0 for i in (0, 2, 4))
        rut = ruts(routes, tuple(v * 0.8 for v in rc), 0.22)
        ground.alpha_composite(rut)
        # a thin light rim on the top-left side of the road (light from the top left)
        rim = ImageChops.subtract(road_m, ImageChops.offset(road_m, 2, 2)).point(lambda v: v // 3)
        ground = Image.composite(Image.new("RGBA", (W, H), (255, 255, 240, 255)), ground, rim)

    if routes:
        ground.alpha_composite(road_side(routes, seed + 7, edge_m, road_m, island))
    ground.alpha_composite(craters(seed + 8, stroke_mask(routes, 90) if routes else Image.new("L", (W, H), 0), places, island))

    # each level of an island gets its own slight cast, so the nine do not look cloned
    r = rng(seed + 9)
    k = [1 + r.uniform(-0.04, 0.04) for _ in range(3)]
    if island == 2:  # snow only gets lighter or darker, a colour cast would look dirty
        k = [sum(k) / 3] * 3
    ground = Image.merge("RGBA", [c.point(lambda v, f=f: min(255, int(v * f))) for c, f in zip(ground.split()[:3], k)]
                         + [ground.getchannel("A")])

    # overall light: brighter at the top left, a touch darker at the bottom right
    s, ctx = surface(W, H)
    g = cairo.RadialGradient(W / 2, H / 2, 300, W / 2, H / 2, 720)
    g.add_color_stop_rgba(0, 0, 0, 0, 0)
    g.add_color_stop_rgba(1, 0, 0.02, 0.04, 0.22)
    ctx.set_source(g)
    ctx.paint()
    g = cairo.LinearGradient(0, 0, W, H)
    g.add_color_stop_rgba(0, 1, 1, 0.95, 0.10)
    g.add_color_stop_rgba(0.5, 1, 1, 1, 0)
    g.add_color_stop_rgba(1, 0, 0, 0.05, 0.14)
    ctx.set_source(g)
    ctx.paint()
    ground.alpha_composite(to_pil(s))
    save_jpg(ground, res("images/maps/map%d.jpg" % (index + 1)), quality=84)
    return index


def level_files(args):
    if args:
        out = []
        for a in args:
            m = re.search(r"map(\d+)\.xml$", a)
            if m:
                out.append((int(m.group(1)), a))
        return out
    folder = res("ini/maps")
    out = []
    if os.path.isdir(folder):
        for f in os.listdir(folder):
            m = re.fullmatch(r"map(\d+)\.xml", f)
            if m:
                out.append((int(m.group(1)), os.path.join(folder, f)))
    return sorted(out)


def _job(item):
    return background(*item)


if __name__ == "__main__":
    levels = level_files(sys.argv[1:])
    if not levels:
        print("maps.py: no level files under Resources/ini/maps, nothing to draw")
        sys.exit(0)
    with Pool(min(8, os.cpu_count() or 1)) as pool:
        done = pool.map(_job, levels)
    print("maps.py: %d backgrounds" % len(done))
