"""Review pictures of whole screens, put together from the generated files the way
the game places them (battle, map, main menu). Not used by the game.

mockup.py battle|map|menu <out.png> [level]
"""
import math
import sys
import xml.etree.ElementTree as ET

from PIL import Image

from contact import read_frames
from lib import res, surface, to_pil, paste_img

W, H = 1366, 768
_cache = {}


def frame(sheet, name):
    if sheet not in _cache:
        _cache[sheet] = dict(read_frames(sheet))
    return _cache[sheet][name]


def put(page, img, x, y, rot=0.0, scale=1.0, anchor=(0.5, 0.5), opacity=1.0):
    """Places img with its anchor at design point (x, y) (y up), rotated clockwise."""
    s, ctx = surface(W, H)
    ctx.translate(x, H - y)
    ctx.rotate(math.radians(rot))
    ctx.scale(scale, scale)
    paste_img(ctx, img, -img.width * anchor[0], -img.height * (1 - anchor[1]), opacity)
    page.alpha_composite(to_pil(s))


def battle(level):
    page = Image.new("RGBA", (W, H), (0, 0, 0, 255))
    page.paste(Image.open(res("images/maps/map%d.jpg" % (level + 1))).convert("RGBA"), (0, 0))
    root = ET.parse(res("ini/maps/map%d.xml" % level)).getroot()
    places = [(float(p.get("x")), float(p.get("y"))) for p in root.find("towerplaces")]
    kinds = ["ackack", "flaregun", "laser", "nitrogen", "firegun", "tesla"]
    routes = [r for r in root.find("routes")]
    for i, (x, y) in enumerate(places):
        if i >= 6:
            put(page, frame("plist/creep.plist", "towerplace.png"), x, y)
            continue
        k = kinds[i]
        n = 1 + i % 5
        T = "plist/towers.plist"
        if k == "ackack":
            put(page, frame(T, "ackack/carriage.png"), x, y)
            put(page, frame(T, "ackack/turret%d.png" % n), x, y, -30)
        elif k == "flaregun":
            put(page, frame(T, "flaregun/carriage.png"), x, y)
            put(page, frame(T, "flaregun/anim%d_5.png" % n), x, y, 40, anchor=(0.37, 0.5))
        elif k == "laser":
            put(page, frame(T, "laser/carriage.png"), x, y)
            put(page, frame(T, "laser/turret_gun%d.png" % n), x, y, 160)
            put(page, frame(T, "laser/turret_base%d.png" % n), x, y, 160)
            put(page, frame(T, "laser/shine.png"), x, y)
        elif k == "nitrogen":
            put(page, frame(T, "nitrogen/carriage%d.png" % n), x, y)
            put(page, frame(T, "nitrogen/turret%d.png" % n), x, y, 10)
            put(page, frame(T, "nitrogen/animation/circle0_4.png"), x, y, 0, 2, opacity=0.6)
        elif k == "firegun":
            put(page, frame(T, "firegun/carriage.png"), x, y)
            put(page, frame(T, "firegun/turret%d.png" % n), x, y, 70)
        else:
            put(page, frame(T, "tesla/carriage%d.png" % min(4, n)), x, y)
            put(page, frame(T, "tesla/amperage2.png"), x, y, -20, 1.0, (0, 0.5), 0.8)
    C = "plist/creep.plist"
    ground = [r for r in routes if r.get("type") != "fly"]
    air = [r for r in routes if r.get("type") == "fly"]
    if ground:
        pts = [(float(p.get("x")), float(p.get("y"))) for p in ground[0].find("main")]
        ids = ["infantry", "marine", "beret", "car0", "car1", "car2", "tank", "tank0", "tank1", "tank2"]
        for k, cid in enumerate(ids):
            seg = min(len(pts) - 2, k * (len(pts) - 1) // len(ids))
            (x0, y0), (x1, y1) = pts[seg], pts[seg + 1]
            t = 0.5
            x, y = x0 + (x1 - x0) * t, y0 + (y1 - y0) * t
            rot = -math.degrees(math.atan2(y1 - y0, x1 - x0))
            if cid in ("infantry", "marine", "beret"):
                put(page, frame(C, cid + "/shadow.png"), x + 3, y - 3, rot)
                put(page, frame(C, cid + "/move3.png"), x, y, rot)
            elif cid.startswith("car"):
                put(page, frame(C, cid + "/car.png"), x, y, rot, 0.8)
            else:
                put(page, frame(C, cid + "/shadow.png"), x + 5, y - 2, rot)
                put(page, frame(C, cid + "/track0.png"), x, y, rot)
                put(page, frame(C, cid + "/base.png"), x, y, rot)
                put(page, frame(C, cid + "/turret.png"), x, y, rot + 12)
    if air:
        pts = [(float(p.get("x")), float(p.get("y"))) for p in air[0].find("main")]
        for k, cid in enumerate(["rotorplane0", "rotorplane1", "rotorplane2", "plane"]):
            (x0, y0), (x1, y1) = pts[0], pts[-1]
            t = 0.2 + 0.2 * k
            x, y = x0 + (x1 - x0) * t, y0 + (y1 - y0) * t
            rot = -math.degrees(math.atan2(y1 - y0, x1 - x0))
            if cid == "plane":
                put(page, frame(C, "plane/shadow.png"), x + 50, y - 50, rot, 0.7)
                put(page, frame(C, "plane/airplain.png"), x, y, rot, 0.7)
            else:
                put(page, frame(C, cid + "/shadow.png"), x + 40, y - 40, rot, 0.8)
                put(page, frame(C, cid + "/body.png"), x, y, rot, 0.8)
                a = math.radians(rot)
                hx, hy = x + 16 * math.cos(a), y - 16 * math.sin(a)
                put(page, frame(C, cid + "/airscrew_glow.png"), hx, hy, 0, 0.8)
                put(page, frame(C, cid + "/airscrew.png"), hx, hy, 30, 0.8)
    deco = root.find("decorations")
    for d in (deco if deco is not None else []):
        name = d.tag.rstrip("0123456789")
        num = d.tag[len(name):] or "0"
        x, y = float(d.get("x")), float(d.get("y"))
        if name == "tree":
            for j, (dx, dy) in enumerate(((-12, 8), (10, 12), (2, -10), (-8, -14))[:3 + int(num) % 2]):
                put(page, frame(C, "tree%d.png" % int(num)), x + dx, y + dy)
        else:
            put(page, frame(C, name + ".png"), x, y)
    put(page, frame("plist/explosions.plist", "1_6.png"), 520, 300, opacity=0.5)
    # interface
    put(page, Image.open(res("images/GameScene/interface_bg.jpg")).convert("RGBA"), W, 0, anchor=(1, 0))
    I = "plist/interface.plist"
    pos = [(1124, 561), (1266, 561), (1124, 394), (1266, 394), (1124, 227), (1266, 227)]
    for k, (x, y) in zip(kinds, pos):
        put(page, frame(I, k + (".png" if k != "tesla" else "_un.png")), x, y)
        put(page, frame(I, "button_info.png"), x + 50, y + 50)
    for nm, x in (("settings0.png", 1105), ("pause0.png", 1195), ("ratefast0.png", 1285)):
        put(page, frame(I, nm), x, 703)
    hud = frame(I, "infomain.png")
    hx = 36 + (hud.width / 2 - hud.height / 2)
    put(page, hud, hx, H - 36)
    bx, by = hx - hud.width / 2, H - 36 - hud.height / 2
    put(page, frame(I, "heart.png"), bx + 18, by + 10, anchor=(0, 0))
    put(page, frame(I, "money1.png"), bx + 130, by + 34)
    put(page, frame(I, "wavearrow.png"), bx + 250, by + 34)
    put(page, frame("plist/creep.plist", "radar.png"), places[0][0], places[0][1], 0, 140 / 128.0)
    put(page, frame(I, "menutowerbg.png"), places[1][0], places[1][1])
    for nm, dx, dy in (("upgrade.png", 0, 92), ("sell.png", 0, -92)):
        put(page, frame(I, nm), places[1][0] + dx, places[1][1] + dy)
    return page


def mapscreen():
    page = Image.new("RGBA", (W, H), (0, 0, 0, 255))
    page.paste(Image.open(res("images/mapScene2/bg.jpg")).convert("RGBA"), (0, 0))
    put(page, Image.open(res("images/mapScene2/grid.png")).convert("RGBA"), 512, H / 2, opacity=0.75)
    for k in range(3):
        x = -75 + (W / 2 - 112 + k * W / 2)
        y = H / 2 - 75
        isl = frame("plist/islands/island_%d.plist" % (k + 1), "island%d.png" % (k + 1))
        s = 1.0 if k == 0 else 0.6
        put(page, isl, x, y, 0, s, opacity=1.0 if k == 0 else 0.5)
        if k == 0:
            root = ET.parse(res("ini/maps/locations/location1.xml")).getroot()
            for j, loc in enumerate(root.iter("location")):
                px, py = (float(v) for v in loc.get("point").split("x"))
                mx, my = x - isl.width / 2 + px, y - isl.height / 2 + py
                if j >= 2:
                    put(page, frame("plist/islands/island1.plist", "island1_mask%d.png" % (j + 1)), x, y, opacity=1.0 if j > 2 else 0.5)
                if j < 2:
                    put(page, frame("plist/interface.plist", "star_%d.png" % (3 - j)), mx, my)
                else:
                    put(page, frame("plist/mapscene.plist", "fire2.png"), mx, my, opacity=0.5)
    put(page, Image.open(res("images/mapScene2/frame.png")).convert("RGBA"), W / 2, H / 2)
    put(page, frame("plist/mapscene.plist", "country1.png"), 1000, 650, anchor=(1, 1))
    put(page, frame("plist/interface.plist", "button_left_disabled.png"), 340.5, 720.5)
    put(page, frame("plist/interface.plist", "button_right_normal.png"), 440.5, 720.5)
    b = frame("plist/interface.plist", "button_normal.png")
    for i in range(3):
        put(page, b, W - 40 - b.width / 2, 35 + i * (b.height + 25) + b.height / 2)
    return page


def menu():
    page = Image.new("RGBA", (W, H), (0, 0, 0, 255))
    page.paste(Image.open(res("images/mainScene/bg.jpg")).convert("RGBA"), (0, 0))
    name = Image.open(res("images/mainScene/name.png")).convert("RGBA")
    put(page, name, W / 2, H - 50, anchor=(0.5, 1))
    p = frame("plist/interface.plist", "button_main_play_normal.png")
    put(page, p, W / 2, 35 + p.height / 2)
    put(page, frame("plist/interface.plist", "but_sound_on.png"), W - 150, H - 75)
    put(page, frame("plist/interface.plist", "but_music_on.png"), W - 75, H - 75)
    return page


if __name__ == "__main__":
    what, out = sys.argv[1], sys.argv[2]
    level = int(sys.argv[3]) if len(sys.argv) > 3 else 0
    img = {"battle": lambda: battle(level), "map": mapscreen, "menu": menu}[what]()
    img.convert("RGB").save(out)
