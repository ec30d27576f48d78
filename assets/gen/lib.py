"""Shared drawing helpers and writers for sprite sheets, PNG and JPEG files.

Every picture of the game is drawn with cairo (vector shapes, gradients) and
finished with PIL (blur, packing, saving). Everything here is deterministic:
no timestamps, no metadata chunks, fixed random seeds in the callers.
"""
import math
import os
import random

import cairocffi as cairo
from PIL import Image, ImageFilter

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
RES = os.path.join(ROOT, "Resources")

# One outline colour for the whole game keeps every object in the same family.
OUTLINE = (0.09, 0.09, 0.11)
LIGHT_DIR = (-1.0, -1.0)  # light comes from the top left of the picture


# ---------------------------------------------------------------- colours

def hexc(h, a=1.0):
    h = h.lstrip("#")
    return (int(h[0:2], 16) / 255.0, int(h[2:4], 16) / 255.0, int(h[4:6], 16) / 255.0, a)


def mix(c1, c2, t):
    c1 = tuple(c1) + ((1.0,) if len(c1) == 3 else ())
    c2 = tuple(c2) + ((1.0,) if len(c2) == 3 else ())
    return tuple(c1[i] * (1 - t) + c2[i] * t for i in range(4))


def lighten(c, t):
    return mix(c, (1, 1, 1, c[3] if len(c) > 3 else 1.0), t)


def darken(c, t):
    return mix(c, (0, 0, 0, c[3] if len(c) > 3 else 1.0), t)


def alpha(c, a):
    return (c[0], c[1], c[2], a)


# ---------------------------------------------------------------- canvases

def surface(w, h):
    s = cairo.ImageSurface(cairo.FORMAT_ARGB32, int(w), int(h))
    ctx = cairo.Context(s)
    ctx.set_antialias(cairo.ANTIALIAS_BEST)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    return s, ctx


def to_pil(s):
    s.flush()
    w, h = s.get_width(), s.get_height()
    return Image.frombuffer("RGBA", (w, h), bytes(s.get_data()), "raw", "BGRa", s.get_stride(), 1).copy()


def from_pil(img):
    """PIL RGBA image -> cairo surface (premultiplied)."""
    img = img.convert("RGBA")
    w, h = img.size
    pre = img.convert("RGBa")
    r, g, b, a = pre.split()
    data = bytearray(Image.merge("RGBA", (b, g, r, a)).tobytes())
    s = cairo.ImageSurface.create_for_data(data, cairo.FORMAT_ARGB32, w, h, w * 4)
    return s, data


# Pictures are drawn in design units; SCALE > 1 renders the same drawing larger
# (tower pictures on cards and buttons reuse the battle drawings this way).
SCALE = 1.0


def draw(w, h, fn):
    s, ctx = surface(round(w * SCALE), round(h * SCALE))
    ctx.scale(SCALE, SCALE)
    fn(ctx)
    return to_pil(s)


def blank(w, h):
    return Image.new("RGBA", (int(w), int(h)), (0, 0, 0, 0))


def paste_img(ctx, img, x, y, opacity=1.0):
    s, keep = from_pil(img)
    ctx.save()
    ctx.set_source_surface(s, x, y)
    ctx.paint_with_alpha(opacity)
    ctx.restore()
    del keep


def over(base, top, x=0, y=0):
    out = base.copy()
    out.alpha_composite(top, (int(x), int(y)))
    return out


def shadow_of(img, offset=(4, 4), blur=3.0, opacity=0.45, grow=0):
    """A soft drop shadow of a picture, cast to the lower right (light top-left)."""
    w, h = img.size
    a = img.getchannel("A")
    if grow:
        a = a.filter(ImageFilter.MaxFilter(grow * 2 + 1))
    a = a.point(lambda v: int(v * opacity))
    sh = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    black = Image.new("RGBA", (w, h), (8, 10, 14, 255))
    sh.paste(black, (0, 0), a)
    moved = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    moved.alpha_composite(sh, (int(offset[0]), int(offset[1])))
    if blur:
        moved = moved.filter(ImageFilter.GaussianBlur(blur))
    return moved


def with_shadow(img, offset=(4, 4), blur=3.0, opacity=0.45):
    sh = shadow_of(img, offset, blur, opacity)
    sh.alpha_composite(img)
    return sh


def silhouette(img, color=(0, 0, 0), opacity=0.4, blur=2.0):
    """Flat shadow frame of a picture (for separate shadow sprites)."""
    w, h = img.size
    a = img.getchannel("A").point(lambda v: int(v * opacity))
    out = Image.new("RGBA", (w, h), color + (0,))
    fill = Image.new("RGBA", (w, h), color + (255,))
    out.paste(fill, (0, 0), a)
    if blur:
        out = out.filter(ImageFilter.GaussianBlur(blur))
    return out


def tint(img, rgb, amount=1.0):
    """Multiply the colour channels by rgb (0..1), keep alpha."""
    r, g, b, a = img.split()
    r = r.point(lambda v: int(v * (1 - amount + amount * rgb[0])))
    g = g.point(lambda v: int(v * (1 - amount + amount * rgb[1])))
    b = b.point(lambda v: int(v * (1 - amount + amount * rgb[2])))
    return Image.merge("RGBA", (r, g, b, a))


def grey(img, level=0.55):
    """Desaturated, dimmed copy (disabled buttons)."""
    r, g, b, a = img.split()
    l = Image.merge("RGB", (r, g, b)).convert("L").point(lambda v: int(v * level + 40))
    return Image.merge("RGBA", (l, l, l, a))


def scaled(img, f):
    w, h = img.size
    return img.resize((max(1, round(w * f)), max(1, round(h * f))), Image.LANCZOS)


def fade_alpha(img, f):
    r, g, b, a = img.split()
    return Image.merge("RGBA", (r, g, b, a.point(lambda v: int(v * f))))


# ---------------------------------------------------------------- shading

def set_color(ctx, c):
    if len(c) == 3:
        ctx.set_source_rgb(*c)
    else:
        ctx.set_source_rgba(*c)


def shade_source(ctx, color, extents=None, amount=0.28, radial=False):
    """Gradient from lit (top-left) to shaded (bottom-right) over the path extents."""
    if extents is None:
        extents = ctx.path_extents()
    x0, y0, x1, y1 = extents
    if radial:
        cx, cy = x0 + (x1 - x0) * 0.35, y0 + (y1 - y0) * 0.32
        r = max(x1 - x0, y1 - y0) * 0.75
        g = cairo.RadialGradient(cx, cy, r * 0.05, cx, cy, r)
    else:
        g = cairo.LinearGradient(x0, y0, x1, y1)
    g.add_color_stop_rgba(0.0, *lighten(color, amount))
    g.add_color_stop_rgba(0.55, *mix(color, color, 0))
    g.add_color_stop_rgba(1.0, *darken(color, amount * 1.2))
    ctx.set_source(g)


def body(ctx, path, color, lw=2.0, amount=0.28, radial=False, outline=OUTLINE, stroke=True):
    """Fill a path with light-from-top-left shading and a dark outline."""
    ctx.new_path()
    path(ctx)
    ext = ctx.path_extents()
    shade_source(ctx, color, ext, amount, radial)
    if stroke and lw > 0:
        ctx.fill_preserve()
        set_color(ctx, outline)
        ctx.set_line_width(lw)
        ctx.stroke()
    else:
        ctx.fill()


def flat(ctx, path, color, lw=0.0, outline=OUTLINE):
    ctx.new_path()
    path(ctx)
    set_color(ctx, color)
    if lw > 0:
        ctx.fill_preserve()
        set_color(ctx, outline)
        ctx.set_line_width(lw)
        ctx.stroke()
    else:
        ctx.fill()


def gloss(ctx, path, a=0.35):
    """Soft white highlight in the top-left part of a shape."""
    ctx.save()
    ctx.new_path()
    path(ctx)
    x0, y0, x1, y1 = ctx.path_extents()
    ctx.clip()
    g = cairo.RadialGradient(x0 + (x1 - x0) * 0.3, y0 + (y1 - y0) * 0.25, 0,
                             x0 + (x1 - x0) * 0.3, y0 + (y1 - y0) * 0.25, max(x1 - x0, y1 - y0) * 0.6)
    g.add_color_stop_rgba(0, 1, 1, 1, a)
    g.add_color_stop_rgba(1, 1, 1, 1, 0)
    ctx.set_source(g)
    ctx.paint()
    ctx.restore()


def line(ctx, pts, color, lw):
    ctx.new_path()
    ctx.move_to(*pts[0])
    for p in pts[1:]:
        ctx.line_to(*p)
    set_color(ctx, color)
    ctx.set_line_width(lw)
    ctx.stroke()


# ---------------------------------------------------------------- paths

def p_circle(cx, cy, r):
    return lambda ctx: ctx.arc(cx, cy, r, 0, 2 * math.pi)


def p_ellipse(cx, cy, rx, ry, rot=0.0):
    def f(ctx):
        ctx.save()
        ctx.translate(cx, cy)
        ctx.rotate(rot)
        ctx.scale(rx, ry)
        ctx.arc(0, 0, 1, 0, 2 * math.pi)
        ctx.restore()
    return f


def p_rrect(x, y, w, h, r):
    def f(ctx):
        rr = min(r, w / 2, h / 2)
        ctx.new_sub_path()
        ctx.arc(x + w - rr, y + rr, rr, -math.pi / 2, 0)
        ctx.arc(x + w - rr, y + h - rr, rr, 0, math.pi / 2)
        ctx.arc(x + rr, y + h - rr, rr, math.pi / 2, math.pi)
        ctx.arc(x + rr, y + rr, rr, math.pi, 1.5 * math.pi)
        ctx.close_path()
    return f


def p_poly(pts):
    def f(ctx):
        ctx.move_to(*pts[0])
        for p in pts[1:]:
            ctx.line_to(*p)
        ctx.close_path()
    return f


def p_smooth(pts):
    """Closed smooth curve through points (Catmull-Rom as Bezier)."""
    def f(ctx):
        n = len(pts)
        ctx.move_to(*pts[0])
        for i in range(n):
            p0, p1, p2, p3 = pts[i - 1], pts[i], pts[(i + 1) % n], pts[(i + 2) % n]
            c1 = (p1[0] + (p2[0] - p0[0]) / 6, p1[1] + (p2[1] - p0[1]) / 6)
            c2 = (p2[0] - (p3[0] - p1[0]) / 6, p2[1] - (p3[1] - p1[1]) / 6)
            ctx.curve_to(c1[0], c1[1], c2[0], c2[1], p2[0], p2[1])
        ctx.close_path()
    return f


def p_star(cx, cy, r1, r2, n=5, rot=-math.pi / 2):
    pts = []
    for i in range(n * 2):
        r = r1 if i % 2 == 0 else r2
        a = rot + i * math.pi / n
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return p_poly(pts)


def p_multi(*paths):
    def f(ctx):
        for p in paths:
            p(ctx)
    return f


def regular(cx, cy, r, n, rot=0.0):
    return [(cx + r * math.cos(rot + 2 * math.pi * i / n), cy + r * math.sin(rot + 2 * math.pi * i / n))
            for i in range(n)]


# ---------------------------------------------------------------- files

def ensure_dir(path):
    d = os.path.dirname(path)
    if d:
        os.makedirs(d, exist_ok=True)


def save_png(img, path):
    """PNG without any metadata chunk, so the bytes depend only on the pixels."""
    ensure_dir(path)
    img.save(path, "PNG", optimize=True)


def save_jpg(img, path, quality=86):
    ensure_dir(path)
    img.convert("RGB").save(path, "JPEG", quality=quality, optimize=True, progressive=False, subsampling="4:2:0")


# ---------------------------------------------------------------- sprite sheets

PAD = 2
MAX_SHEET = 2048


def trim(img):
    """Trimmed copy plus offset (trimmed centre minus source centre, y up)."""
    sw, sh = img.size
    bbox = img.getchannel("A").getbbox()
    if bbox is None:
        bbox = (sw // 2, sh // 2, sw // 2 + 1, sh // 2 + 1)
    x0, y0, x1, y1 = bbox
    # Grow the rectangle by one pixel where needed so the offset is a whole number.
    if (x1 - x0) % 2 != sw % 2:
        if x1 < sw:
            x1 += 1
        else:
            x0 -= 1
    if (y1 - y0) % 2 != sh % 2:
        if y1 < sh:
            y1 += 1
        else:
            y0 -= 1
    w, h = x1 - x0, y1 - y0
    ox = (x0 + w / 2) - sw / 2
    oy = sh / 2 - (y0 + h / 2)
    return img.crop((x0, y0, x1, y1)), (int(round(ox)), int(round(oy)))


# Alpha this low (out of 255) cannot be seen on any background; it only widens the
# rectangle a frame is drawn in, so it becomes fully transparent.
ALPHA_FLOOR = 6


def floor_alpha(img):
    """Copy with every alpha below ALPHA_FLOOR set to 0 (colours kept)."""
    a = img.getchannel("A").point(lambda v: 0 if v < ALPHA_FLOOR else v)
    out = img.copy()
    out.putalpha(a)
    return out


# A frame's outline costs one more quad per two corners beyond four; each extra
# quad has to leave out about this many pixels to be worth drawing.
OUTLINE_QUAD_COST = 96


def _kdop(points, k, margin=0.0):
    """Corners of the smallest polygon with edges in k evenly spaced directions
    (the axes among them) that holds every point."""
    dirs = [(math.cos(2 * math.pi * i / k), math.sin(2 * math.pi * i / k)) for i in range(k)]
    sup = [max(px * dx + py * dy for px, py in points) + margin for dx, dy in dirs]
    corners = []
    for i in range(k):
        (ax, ay), (bx, by) = dirs[i], dirs[(i + 1) % k]
        det = ax * by - ay * bx
        ma, mb = sup[i], sup[(i + 1) % k]
        x = (ma * by - mb * ay) / det
        y = (ax * mb - bx * ma) / det
        if corners and abs(corners[-1][0] - x) < 0.01 and abs(corners[-1][1] - y) < 0.01:
            continue
        corners.append((x, y))
    while len(corners) > 1 and abs(corners[0][0] - corners[-1][0]) < 0.01 and abs(corners[0][1] - corners[-1][1]) < 0.01:
        corners.pop()
    return corners


def _area(poly):
    return abs(sum(poly[i][0] * poly[(i + 1) % len(poly)][1] - poly[(i + 1) % len(poly)][0] * poly[i][1]
                   for i in range(len(poly)))) / 2


def outline(img):
    """A convex polygon around every visible pixel of a trimmed frame (pixel
    corners, origin top-left, y down), or None when the rectangle is as good."""
    w, h = img.size
    points = _region_points(img.getchannel("A").tobytes(), w, 0, w, 0, h)
    if not points:
        return None
    best, cost = _polygon_in(points, (0, 0, w, h))
    # The rectangle is one quad: the polygon pays for its quads beyond that and
    # must leave out a tenth of the rectangle.
    if best is None or cost - OUTLINE_QUAD_COST >= w * h or _area(best) > 0.9 * w * h:
        return None
    return best


def _region_points(data, w, x0, x1, y0, y1):
    """Corners of the visible runs of each row inside the box (pixel corners)."""
    points = []
    for y in range(y0, y1):
        row = data[y * w + x0:y * w + x1]
        right = len(row.rstrip(b"\x00"))
        if right == 0:
            continue
        left = (x1 - x0) - len(row.lstrip(b"\x00"))
        points += [(x0 + left, y), (x0 + left, y + 1), (x0 + right, y), (x0 + right, y + 1)]
    return points


def _polygon_in(points, box, ks=(8, 16)):
    """Cheapest k-dop around the points clamped to the box, and its cost."""
    best, best_cost = None, None
    for k in ks:
        poly = [(min(max(x, box[0]), box[2]), min(max(y, box[1]), box[3])) for x, y in _kdop(points, k, 0.5)]
        if len(poly) < 3:
            continue
        cost = _area(poly) + OUTLINE_QUAD_COST * ((len(poly) - 1) // 2)
        if best_cost is None or cost < best_cost:
            best, best_cost = poly, cost
    return best, best_cost


def pieces(img):
    """Two convex polygons on either side of a straight cut, for big frames one
    polygon holds loosely (a tail boom, rotor blades), or None. They share only
    the cut, so no pixel is drawn twice."""
    w, h = img.size
    if w * h < 2000:
        return None
    data = img.getchannel("A").tobytes()
    visible = sum(1 for v in data if v)
    one = outline(img)
    one_cost = _area(one) + OUTLINE_QUAD_COST * ((len(one) - 1) // 2 - 1) if one else float(w * h)
    if one_cost < 1.3 * visible:
        return None
    boxes = []
    for c in range(8, w - 7, 4):
        boxes.append(((0, 0, c, h), (c, 0, w, h)))
    for c in range(8, h - 7, 4):
        boxes.append(((0, 0, w, c), (0, c, w, h)))
    best, best_cost = None, None
    for pair in boxes:
        found, cost = [], 0.0
        for box in pair:
            pts = _region_points(data, w, box[0], box[2], box[1], box[3])
            poly, c = _polygon_in(pts, box, (8,)) if pts else (None, None)
            if poly is None:
                break
            found.append(box)
            cost += c
        if len(found) == 2 and (best_cost is None or cost < best_cost):
            best, best_cost = pair, cost
    if best is None:
        return None
    polys, cost = [], -OUTLINE_QUAD_COST
    for box in best:
        poly, c = _polygon_in(_region_points(data, w, box[0], box[2], box[1], box[3]), box)
        polys.append(poly)
        cost += c
    # Worth a second polygon only when it leaves out a good deal more.
    if cost > 0.9 * one_cost:
        return None
    return polys


def _pack(sizes, width):
    """Shelf packing of (w, h) items, tallest first; returns positions and height."""
    order = sorted(range(len(sizes)), key=lambda i: (-sizes[i][1], -sizes[i][0], i))
    pos = [None] * len(sizes)
    x, y, shelf = PAD, PAD, 0
    for i in order:
        w, h = sizes[i]
        if w + 2 * PAD > width:
            return None, None
        if x + w + PAD > width:
            x = PAD
            y += shelf + PAD
            shelf = 0
        pos[i] = (x, y)
        x += w + PAD
        shelf = max(shelf, h)
    return pos, y + shelf + PAD


def write_sheet(plist_path, frames):
    """frames: ordered dict name -> RGBA source image. Writes the .plist and its .png."""
    names = list(frames.keys())
    assert len(set(names)) == len(names)
    trimmed = [trim(floor_alpha(frames[n])) for n in names]
    sizes = [t[0].size for t in trimmed]
    best = None
    for width in (128, 256, 512, 1024, 2048):
        pos, height = _pack(sizes, width)
        if pos is None:
            continue
        # Any height: every backend samples pictures of any size (clamped, no
        # mipmaps), and the rows below the last frame would only take memory.
        th = height
        if th > MAX_SHEET:
            continue
        area = width * th
        if best is None or area < best[0]:
            best = (area, width, th, pos)
    if best is None:
        raise SystemExit("sheet %s does not fit in %dx%d" % (plist_path, MAX_SHEET, MAX_SHEET))
    _, tw, th, pos = best
    tex = Image.new("RGBA", (tw, th), (0, 0, 0, 0))
    for (img, _), p in zip(trimmed, pos):
        tex.paste(img, p)
    png_path = plist_path[:-len(".plist")] + ".png"
    save_png(tex, png_path)
    out = ['<?xml version="1.0" encoding="UTF-8"?>', '<plist version="1.0">', "<dict>",
           "    <key>frames</key>", "    <dict>"]
    for n, (img, off), p in sorted(zip(names, trimmed, pos), key=lambda t: t[0]):
        w, h = img.size
        sw, sh = frames[n].size
        out += ["        <key>%s</key>" % xml_escape(n), "        <dict>",
                "            <key>frame</key>", "            <string>{{%d,%d},{%d,%d}}</string>" % (p[0], p[1], w, h),
                "            <key>offset</key>", "            <string>{%d,%d}</string>" % off,
                "            <key>rotated</key>", "            <false/>",
                "            <key>sourceSize</key>", "            <string>{%d,%d}</string>" % (sw, sh)]
        split = pieces(img)
        poly = None if split else outline(img)
        if split:
            out += ["            <key>pieces</key>",
                    "            <string>%s</string>" % ";".join(
                        "{%s}" % ",".join("{%s,%s}" % (_num(x), _num(y)) for x, y in p) for p in split)]
        if poly:
            out += ["            <key>outline</key>",
                    "            <string>{%s}</string>" % ",".join("{%s,%s}" % (_num(x), _num(y)) for x, y in poly)]
        out += ["        </dict>"]
    out += ["    </dict>", "    <key>metadata</key>", "    <dict>",
            "        <key>format</key>", "        <integer>2</integer>",
            "        <key>size</key>", "        <string>{%d,%d}</string>" % (tw, th),
            "        <key>textureFileName</key>", "        <string>%s</string>" % os.path.basename(png_path),
            "    </dict>", "</dict>", "</plist>", ""]
    ensure_dir(plist_path)
    with open(plist_path, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(out))
    return tw, th


def _num(v):
    return ("%.2f" % v).rstrip("0").rstrip(".")


def xml_escape(s):
    return s.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


def res(*parts):
    return os.path.join(RES, *parts)


def rng(seed):
    return random.Random(seed)
