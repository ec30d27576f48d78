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


def build(sheets, width=2400, cell=132, zoom=1.0, skip=None):
    blocks = []
    for sheet in sheets:
        frames = sorted(read_frames(sheet), key=lambda t: natural(t[0]))
        if skip:
            frames = [f for f in frames if not re.search(skip, f[0])]
        blocks.append((sheet, frames))
    cols = width // cell
    height = 0
    for sheet, frames in blocks:
        height += 34 + ((len(frames) + cols - 1) // cols) * (cell + 14)
    page = Image.new("RGBA", (width, height + 10), (70, 84, 62, 255))
    d = ImageDraw.Draw(page)
    y = 0
    for sheet, frames in blocks:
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


if __name__ == "__main__":
    args = sys.argv[1:]
    zoom, cell, width, skip = 1.0, 132, 2400, None
    if "--zoom" in args:
        i = args.index("--zoom")
        zoom = float(args[i + 1])
        del args[i:i + 2]
    if "--cell" in args:
        i = args.index("--cell")
        cell = int(args[i + 1])
        del args[i:i + 2]
    if "--width" in args:
        i = args.index("--width")
        width = int(args[i + 1])
        del args[i:i + 2]
    if "--skip" in args:
        i = args.index("--skip")
        skip = args[i + 1]
        del args[i:i + 2]
    out = args[0] if args else os.path.join(ROOT, "docs", "art.png")
    sheets = args[1:] or DEFAULT
    page = build(sheets, width, cell, zoom, skip)
    save_png(page.convert("RGB"), out)
