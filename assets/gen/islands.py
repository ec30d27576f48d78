"""Campaign map islands: plist/islands/island_{i}.plist (the island picture) and
plist/islands/island{i}.plist (nine fog masks, one per level area).

The island outline is grown around the nine level positions read from
Resources/ini/maps/locations/location{i}.xml (measured from the picture's
bottom-left corner), so every marker stands on land. Each mask covers the part
of the island nearest to its level (a Voronoi cell clipped to the land) and is
as large as the island picture, because the game centres it on the island.
"""
import math
import os
import xml.etree.ElementTree as ET

import cairocffi as cairo
from PIL import Image, ImageChops, ImageFilter

from lib import *  # noqa: F401,F403
from maps import fractal, ramp

W, H = 640, 520
STYLE = {
    1: {"land": [(0, "4a7a2c"), (0.5, "66983a"), (1, "8ab850")], "beach": "e6d49a", "cliff": "5a4a30", "trail": "c8a870"},
    2: {"land": [(0, "c4984e"), (0.5, "dcb874"), (1, "f0d49a")], "beach": "f2e2b0", "cliff": "8a6a3a", "trail": "9a7448"},
    3: {"land": [(0, "b8c8d8"), (0.5, "dde8f0"), (1, "f8fbfd")], "beach": "a8b8c4", "cliff": "6a7884", "trail": "8898a8"},
}
FALLBACK = {
    1: [(110, 120), (220, 90), (330, 150), (290, 260), (170, 320), (240, 420), (380, 400), (470, 300), (540, 180)],
    2: [(520, 100), (400, 80), (290, 130), (180, 190), (230, 300), (350, 260), (460, 330), (400, 430), (250, 430)],
    3: [(100, 260), (170, 150), (290, 100), (410, 150), (500, 240), (440, 350), (320, 330), (210, 390), (330, 450)],
}


def locations(i):
    path = res("ini/maps/locations/location%d.xml" % i)
    if not os.path.isfile(path):
        print("islands.py: %s missing, using built-in positions" % path)
        return FALLBACK[i]
    root = ET.parse(path).getroot()
    holder = root if root.tag == "locations" else root.find("locations")
    pts = []
    for loc in holder.findall("location"):
        p = loc.get("point", "0x0")
        x, y = p.split("x", 1) if "x" in p else ("0", "0")
        pts.append((float(x), float(y)))
    return pts


def land_mask(i, pts):
    """Soft blob around the markers, roughened with noise, then cut sharp."""
    s, ctx = surface(W, H)
    cx = sum(p[0] for p in pts) / len(pts)
    cy = sum(p[1] for p in pts) / len(pts)
    ctx.set_source_rgba(1, 1, 1, 1)
    for x, y in pts:
        ctx.arc(x, H - y, 78, 0, 2 * math.pi)
        ctx.fill()
    # bridges between consecutive levels keep the island in one piece
    ctx.set_line_width(120)
    ctx.move_to(pts[0][0], H - pts[0][1])
    for x, y in pts[1:]:
        ctx.line_to(x, H - y)
    ctx.stroke()
    ctx.arc(cx, H - cy, 120, 0, 2 * math.pi)
    ctx.fill()
    m = to_pil(s).getchannel("A").filter(ImageFilter.GaussianBlur(22))
    n = fractal(40 + i, ((5, 4, 0.5), (10, 8, 0.3), (40, 32, 0.2)), W, H)
    m = ImageChops.add(m.point(lambda v: v // 2), n.point(lambda v: v // 2))
    m = m.point(lambda v: 255 if v > 150 else 0).filter(ImageFilter.GaussianBlur(1.2))
    # keep a margin so the outline never touches the picture edge
    edge = Image.new("L", (W, H), 0)
    edge.paste(255, (12, 12, W - 12, H - 12))
    m = ImageChops.multiply(m, edge.filter(ImageFilter.GaussianBlur(6)))
    # the markers themselves must stand well inside the land
    s, ctx = surface(W, H)
    ctx.set_source_rgba(1, 1, 1, 1)
    for x, y in pts:
        ctx.arc(x, H - y, 40, 0, 2 * math.pi)
        ctx.fill()
    return ImageChops.lighter(m, to_pil(s).getchannel("A").filter(ImageFilter.GaussianBlur(2)))


def colour(hexs):
    return tuple(int(hexs[i:i + 2], 16) for i in (0, 2, 4))


def island_picture(i, pts):
    st = STYLE[i]
    land = land_mask(i, pts)
    pic = Image.new("RGBA", (W, H), (0, 0, 0, 0))
    # shallow water around the coast
    halo = land.filter(ImageFilter.MaxFilter(31)).filter(ImageFilter.GaussianBlur(10)).point(lambda v: int(v * 0.55))
    pic.paste(Image.new("RGBA", (W, H), (110, 200, 210, 255)), (0, 0), halo)
    # cliff side: the land shifted to the lower right, dark
    cliff = ImageChops.offset(land, 5, 7)
    pic.paste(Image.new("RGBA", (W, H), colour(st["cliff"]) + (255,)), (0, 0), cliff)
    beach = land.filter(ImageFilter.MinFilter(3))
    pic.paste(Image.new("RGBA", (W, H), colour(st["beach"]) + (255,)), (0, 0), beach)
    inner = land.filter(ImageFilter.MinFilter(13)).filter(ImageFilter.GaussianBlur(2))
    tex = ramp(fractal(60 + i, w=W, h=H), st["land"]).convert("RGBA")
    pic.paste(tex, (0, 0), inner)
    # relief and details, clipped to the inner land
    detail = blank(W, H)
    s, ctx = surface(W, H)
    r = rng(70 + i)
    px = inner.load()
    near = lambda x, y, d: any(math.hypot(x - a, y - (H - b)) < d for a, b in pts)
    if i == 1:
        for _ in range(260):
            x, y = r.uniform(0, W), r.uniform(0, H)
            if px[int(x) % W, int(y) % H] < 250 or near(x, y, 34):
                continue
            rr = r.uniform(5, 9)
            body(ctx, p_circle(x, y, rr), hexc("2f6a2a"), 1.2, radial=True)
    elif i == 2:
        for _ in range(40):
            x, y = r.uniform(0, W), r.uniform(0, H)
            if px[int(x) % W, int(y) % H] < 250 or near(x, y, 40):
                continue
            ctx.move_to(x - 22, y + 4)
            ctx.curve_to(x - 10, y - 8, x + 10, y - 8, x + 22, y + 4)
            ctx.set_source_rgba(0.55, 0.38, 0.18, 0.45)
            ctx.set_line_width(2.5)
            ctx.stroke()
        for _ in range(60):
            x, y = r.uniform(0, W), r.uniform(0, H)
            if px[int(x) % W, int(y) % H] < 250 or near(x, y, 34):
                continue
            for k in range(5):
                a = 2 * math.pi * k / 5
                ctx.move_to(x, y)
                ctx.line_to(x + 8 * math.cos(a), y + 8 * math.sin(a))
            ctx.set_source_rgba(0.25, 0.45, 0.15, 0.9)
            ctx.set_line_width(2.2)
            ctx.stroke()
    else:
        for _ in range(34):
            x, y = r.uniform(0, W), r.uniform(0, H)
            if px[int(x) % W, int(y) % H] < 250 or near(x, y, 44):
                continue
            sz = r.uniform(12, 22)
            body(ctx, p_poly([(x - sz, y + sz * 0.6), (x, y - sz), (x + sz, y + sz * 0.6)]), hexc("8a98a6"), 1.4)
            flat(ctx, p_poly([(x - sz * 0.45, y - sz * 0.1), (x, y - sz), (x + sz * 0.3, y - sz * 0.2), (x, y)]), hexc("ffffff"))
        for _ in range(120):
            x, y = r.uniform(0, W), r.uniform(0, H)
            if px[int(x) % W, int(y) % H] < 250 or near(x, y, 30):
                continue
            body(ctx, p_poly([(x - 5, y + 5), (x, y - 7), (x + 5, y + 5)]), hexc("2f5a48"), 1.0)
    # the trail that joins the levels in order
    ctx.set_dash([7, 6])
    ctx.move_to(pts[0][0], H - pts[0][1])
    for x, y in pts[1:]:
        ctx.line_to(x, H - y)
    tc = colour(st["trail"])
    ctx.set_source_rgba(tc[0] / 255.0, tc[1] / 255.0, tc[2] / 255.0, 0.95)
    ctx.set_line_width(4)
    ctx.stroke()
    ctx.set_dash([])
    for x, y in pts:
        body(ctx, p_ellipse(x, H - y + 6, 22, 10), darken(hexc(st["trail"]), 0.1), 1.5)
    detail = to_pil(s)
    pic.alpha_composite(Image.composite(detail, blank(W, H), inner))
    # light from the top left over the whole island
    s, ctx = surface(W, H)
    g = cairo.LinearGradient(0, 0, W, H)
    g.add_color_stop_rgba(0, 1, 1, 0.9, 0.18)
    g.add_color_stop_rgba(0.6, 1, 1, 1, 0)
    g.add_color_stop_rgba(1, 0, 0, 0.1, 0.2)
    ctx.set_source(g)
    ctx.paint()
    pic.alpha_composite(Image.composite(to_pil(s), blank(W, H), land))
    return pic, land


def masks(i, pts, land):
    fog = ramp(fractal(80 + i, ((6, 5, 0.5), (16, 13, 0.3), (48, 39, 0.2)), W, H),
               [(0, "2a3444"), (0.6, "4a5a70"), (1, "8a9ab0")]).convert("RGBA")
    cover = land.filter(ImageFilter.MaxFilter(9))
    out = {}
    for j, (x0, y0) in enumerate(pts):
        cell = Image.new("L", (W, H), 0)
        cp = cell.load()
        # Voronoi cell of this level, computed on a coarse grid and smoothed
        step = 4
        for yy in range(0, H, step):
            for xx in range(0, W, step):
                best = min(range(len(pts)), key=lambda k: (xx - pts[k][0]) ** 2 + ((H - yy) - pts[k][1]) ** 2)
                if best == j:
                    for dy in range(step):
                        for dx in range(step):
                            if xx + dx < W and yy + dy < H:
                                cp[xx + dx, yy + dy] = 255
        cell = cell.filter(ImageFilter.GaussianBlur(3))
        a = ImageChops.multiply(cell, cover).point(lambda v: int(v * 0.82))
        m = Image.new("RGBA", (W, H), (0, 0, 0, 0))
        m.paste(fog, (0, 0), a)
        out["island%d_mask%d.png" % (i, j + 1)] = m
    return out


def main():
    for i in (1, 2, 3):
        pts = locations(i)
        pic, land = island_picture(i, pts)
        write_sheet(res("plist/islands/island_%d.plist" % i), {"island%d.png" % i: pic})
        write_sheet(res("plist/islands/island%d.plist" % i), masks(i, pts, land))
        # masks must keep the island picture's size after trimming: the sheet
        # stores the full source size, so the game still centres them right


if __name__ == "__main__":
    main()
