"""Contact sheet for review: every creep, tower, effect and interface frame on one page.

contact.py [out.png] [sheet ...] [--zoom Z] [--cell N]
"""
import os
import re
import sys
import xml.etree.ElementTree as ET

from PIL import Image, ImageDraw, ImageFont

from lib import RES, ROOT, save_png

FONT = ImageFont.truetype("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 11)
HEAD = ImageFont.truetype("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", 18)

DEFAULT = ["plist/creep.plist", "plist/towers.plist", "plist/explosions.plist", "plist/interface.plist",
           "plist/gamescene.plist", "plist/garage.plist", "plist/mapscene.plist"]


def read_frames(sheet):
    root = ET.parse(os.path.join(RES, sheet)).getroot()[0]
    kids = list(root)
    top = {k.text: v for k, v in zip(kids[0::2], kids[1::2])}
    frames = top["frames"]
    tex = Image.open(os.path.join(RES, sheet[:-6] + ".png")).convert("RGBA")
    out = []
    fk = list(frames)
    for k, v in zip(fk[0::2], fk[1::2]):
        d = {a.text: b for a, b in zip(list(v)[0::2], list(v)[1::2])}
        x, y, w, h = (int(float(n)) for n in re.findall(r"-?\d+\.?\d*", d["frame"].text))
        ox, oy = (int(float(n)) for n in re.findall(r"-?\d+\.?\d*", d["offset"].text))
        sw, sh = (int(float(n)) for n in re.findall(r"-?\d+\.?\d*", d["sourceSize"].text))
        img = Image.new("RGBA", (sw, sh), (0, 0, 0, 0))
        img.paste(tex.crop((x, y, x + w, y + h)), ((sw - w) // 2 + ox, (sh - h) // 2 - oy))
        out.append((k.text, img))
    return out


def natural(s):
    return [int(t) if t.isdigit() else t for t in re.split(r"(\d+)", s)]


def _on(canvas, img, dx=0, dy=0, rot=0.0):
    """img centred at the canvas centre + (dx, dy), y down, rotated clockwise."""
    import math
    from lib import surface, to_pil, paste_img
    s, ctx = surface(canvas.width, canvas.height)
    ctx.translate(canvas.width / 2 + dx, canvas.height / 2 + dy)
    ctx.rotate(math.radians(rot))
    paste_img(ctx, img, -img.width / 2, -img.height / 2)
    canvas.alpha_composite(to_pil(s))


def assembled():
    """Creeps and towers put together as the game shows them (children at their offsets)."""
    c = dict(read_frames("plist/creep.plist"))
    t = dict(read_frames("plist/towers.plist"))
    units = []
    for cid in ("infantry", "infantrysecond", "marine", "beret"):
        for n in (1, 3, 6):
            img = Image.new("RGBA", (56, 56), (0, 0, 0, 0))
            _on(img, c[cid + "/shadow.png"], 3, 3)
            _on(img, c["%s/move%d.png" % (cid, n)])
            units.append(("%s walk %d" % (cid, n), img))
    for cid in ("car0", "car1", "car2"):
        units.append((cid, c[cid + "/car.png"]))
    for cid in ("tank", "tank0", "tank1", "tank2"):
        img = Image.new("RGBA", (110, 110), (0, 0, 0, 0))
        _on(img, c[cid + "/shadow.png"], 5, 2)
        _on(img, c[cid + "/track0.png"])
        _on(img, c[cid + "/base.png"])
        _on(img, c[cid + "/turret.png"], rot=-15)
        units.append((cid, img))
    for cid in ("rotorplane0", "rotorplane1", "rotorplane2"):
        img = Image.new("RGBA", (180, 180), (0, 0, 0, 0))
        body = Image.new("RGBA", (180, 180), (0, 0, 0, 0))
        _on(body, c[cid + "/body.png"])
        _on(body, c[cid + "/airscrew_glow.png"], 20, 0)
        _on(body, c[cid + "/airscrew.png"], 20, 0, 25)
        _on(img, c[cid + "/shadow.png"].resize((c[cid + "/shadow.png"].width * 4 // 5, c[cid + "/shadow.png"].height * 4 // 5)), 32, 32)
        _on(img, body.resize((144, 144), Image.LANCZOS))
        units.append((cid, img))
    img = Image.new("RGBA", (200, 200), (0, 0, 0, 0))
    pl = Image.new("RGBA", (170, 170), (0, 0, 0, 0))
    _on(pl, c["plane/airplain.png"])
    _on(pl, c["plane/vint.png"], 50, 0)
    _on(img, c["plane/shadow.png"].resize((112, 112)), 35, 35)
    _on(img, pl.resize((119, 119), Image.LANCZOS))
    units.append(("plane", img))
    towers_ = []
    for kind, top in (("ackack", 5), ("flaregun", 5), ("firegun", 5), ("laser", 5), ("nitrogen", 5), ("tesla", 4)):
        for n in range(1, top + 1):
            img = Image.new("RGBA", (100, 100), (0, 0, 0, 0))
            if kind == "ackack":
                _on(img, t["ackack/carriage.png"])
                _on(img, t["ackack/turret%d.png" % n], rot=-30)
            elif kind == "flaregun":
                _on(img, t["flaregun/carriage.png"])
                a = t["flaregun/anim%d_8.png" % n]
                _on(img, a, a.width * (0.5 - 0.37), 0)
            elif kind == "firegun":
                _on(img, t["firegun/carriage.png"])
                _on(img, t["firegun/turret%d.png" % n], rot=-30)
            elif kind == "laser":
                _on(img, t["laser/carriage.png"])
                _on(img, t["laser/turret_gun%d.png" % n])
                _on(img, t["laser/turret_base%d.png" % n])
                _on(img, t["laser/shine.png"])
            elif kind == "nitrogen":
                _on(img, t["nitrogen/carriage%d.png" % n])
                _on(img, t["nitrogen/turret%d.png" % n])
            else:
                _on(img, t["tesla/carriage%d.png" % n])
                if n >= 3:
                    _on(img, t["tesla/circlesmall.png"])
                if n >= 4:
                    _on(img, t["tesla/circlebig.png"])
            towers_.append(("%s level %d" % (kind, n), img))
    return [("creeps as shown (x2)", units, 2.0, 200), ("towers by level (x1.5)", towers_, 1.5, 160)]


def build(sheets, width=2400, cell=132, zoom=1.0, skip=None, extra=()):
    blocks = list(extra)
    for sheet in sheets:
        frames = sorted(read_frames(sheet), key=lambda t: natural(t[0]))
        if skip:
            frames = [f for f in frames if not re.search(skip, f[0])]
        blocks.append((sheet, frames, zoom, cell))
    height = 0
    for sheet, frames, _, cell in blocks:
        cols = width // cell
        height += 34 + ((len(frames) + cols - 1) // cols) * (cell + 14)
    page = Image.new("RGBA", (width, height + 10), (70, 84, 62, 255))
    d = ImageDraw.Draw(page)
    y = 0
    for sheet, frames, zoom, cell in blocks:
        cols = width // cell
        d.text((10, y + 8), sheet, font=HEAD, fill=(255, 240, 200, 255))
        y += 34
        for i, (name, img) in enumerate(frames):
            cx, cy = (i % cols) * cell, y + (i // cols) * (cell + 14)
            # checker squares show transparency
            for yy in range(0, cell, 12):
                for xx in range(0, cell, 12):
                    if (xx // 12 + yy // 12) % 2 == 0:
                        d.rectangle([cx + xx, cy + yy, cx + xx + 11, cy + yy + 11], fill=(78, 93, 70, 255))
            f = zoom
            if img.width * f > cell - 4 or img.height * f > cell - 4:
                f = min((cell - 4) / img.width, (cell - 4) / img.height)
            im = img.resize((max(1, int(img.width * f)), max(1, int(img.height * f))), Image.LANCZOS)
            page.alpha_composite(im, (cx + (cell - im.width) // 2, cy + (cell - im.height) // 2))
            label = name if len(name) <= 22 else "…" + name[-21:]
            d.text((cx + 3, cy + cell), label, font=FONT, fill=(230, 230, 220, 255))
        y += ((len(frames) + cols - 1) // cols) * (cell + 14)
    return page


def screens():
    """Whole screens put together by mockup.py, so the frames can be judged in place."""
    try:
        import mockup
        return [mockup.menu(), mockup.mapscreen(), mockup.battle(0), mockup.battle(10), mockup.battle(20)]
    except (OSError, ValueError, KeyError, AttributeError, TypeError) as e:
        print("contact.py: no screen previews (%s)" % e)
        return []


def review_page(sheets):
    # assembled units first, then every frame; the shock sparks of one creep stand for all
    page = build(sheets, 2400, 112, 1.0, r"^(?!tank/)[a-z0-9]+/[1-5]\.png$", assembled())
    shots = screens()
    if not shots:
        return page
    sw, sh = 780, 439
    rows = (len(shots) + 2) // 3
    top = Image.new("RGBA", (2400, rows * (sh + 12) + 40), (70, 84, 62, 255))
    ImageDraw.Draw(top).text((10, 8), "screens (mockup.py): main menu, map, a battle on each island", font=HEAD,
                             fill=(255, 240, 200, 255))
    for i, s in enumerate(shots):
        top.paste(s.convert("RGB").resize((sw, sh), Image.LANCZOS), (10 + (i % 3) * (sw + 5), 40 + (i // 3) * (sh + 12)))
    full = Image.new("RGBA", (2400, top.height + page.height), (70, 84, 62, 255))
    full.paste(top, (0, 0))
    full.paste(page, (0, top.height))
    return full


if __name__ == "__main__":
    args = sys.argv[1:]
    zoom, cell, width, skip = 1.0, 132, 2400, None
    for flag in ("--zoom", "--cell", "--width", "--skip"):
        if flag in args:
            i = args.index(flag)
            v = args[i + 1]
            del args[i:i + 2]
            if flag == "--zoom":
                zoom = float(v)
            elif flag == "--cell":
                cell = int(v)
            elif flag == "--width":
                width = int(v)
            else:
                skip = v
    out = args[0] if args else os.path.join(ROOT, "docs", "art.png")
    if args[1:]:
        page = build(args[1:], width, cell, zoom, skip)
    else:
        page = review_page(DEFAULT)
    save_png(page.convert("RGB").quantize(256, dither=Image.Dither.NONE), out)
