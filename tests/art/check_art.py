#!/usr/bin/python3
"""Checks that Resources/ holds every picture, frame, font and sound the game names.

Usage: check_art.py <Resources dir> [inventory file]

Reads the sprite sheets, fonts and sounds listed in inventory.txt and, where the
game data exists, the names that the data files point at (creep directories,
tower image prefixes and levels, decorations, movement sounds, backgrounds, map
positions). Prints every problem and exits 1 if there is any.
"""
import os
import re
import struct
import sys
import xml.etree.ElementTree as ET

try:
    from PIL import Image
except ImportError:  # pixel checks are skipped without PIL; names and sizes are still checked
    Image = None

MAX_SHEET = 2048
CHARSETS = {
    "digits": [ord(c) for c in "0123456789"],
    "ascii": list(range(0x20, 0x7F)),
    "latin1": list(range(0xA1, 0x100)),
    "cyrillic": list(range(0x410, 0x450)) + [0x401, 0x451],
}

errors = []


def err(msg):
    errors.append(msg)


# ---------------------------------------------------------------- helpers

def expand(pattern):
    """Expands {a..b} and {x,y} groups (all combinations)."""
    m = re.search(r"\{([^{}]*)\}", pattern)
    if not m:
        return [pattern]
    body = m.group(1)
    rng = re.fullmatch(r"(-?\d+)\.\.(-?\d+)", body)
    if rng:
        a, b = int(rng.group(1)), int(rng.group(2))
        step = 1 if b >= a else -1
        items = [str(i) for i in range(a, b + step, step)]
    else:
        items = body.split(",")
    out = []
    for it in items:
        out += expand(pattern[:m.start()] + it + pattern[m.end():])
    return out


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        return None
    return struct.unpack(">II", head[16:24])


def jpg_size(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:2] != b"\xff\xd8":
        return None
    i = 2
    while i + 9 < len(data):
        if data[i] != 0xFF:
            return None
        marker = data[i + 1]
        seglen = struct.unpack(">H", data[i + 2:i + 4])[0]
        if marker in (0xC0, 0xC1, 0xC2):
            h, w = struct.unpack(">HH", data[i + 5:i + 9])
            return w, h
        i += 2 + seglen
    return None


def image_size(path):
    if path.endswith(".png"):
        return png_size(path)
    if path.endswith(".jpg"):
        return jpg_size(path)
    return None


def parse_plist_value(el):
    tag = el.tag
    if tag == "dict":
        out = {}
        children = list(el)
        keys = []
        for k, v in zip(children[0::2], children[1::2]):
            if k.tag != "key":
                raise ValueError("dict entry without key")
            keys.append(k.text or "")
            out[k.text or ""] = parse_plist_value(v)
        if len(keys) != len(set(keys)):
            dup = sorted({k for k in keys if keys.count(k) > 1})
            raise ValueError("duplicate keys: %s" % ", ".join(dup[:5]))
        return out
    if tag == "string":
        return el.text or ""
    if tag == "integer":
        return int(el.text)
    if tag == "true":
        return True
    if tag == "false":
        return False
    raise ValueError("unexpected element <%s>" % tag)


def read_plist(path):
    root = ET.parse(path).getroot()
    if root.tag != "plist" or len(root) != 1:
        raise ValueError("not a property list")
    return parse_plist_value(root[0])


NUM = r"\s*(-?\d+(?:\.\d+)?)\s*"


def parse_rect(s):
    m = re.fullmatch(r"\{\{" + NUM + "," + NUM + r"\},\{" + NUM + "," + NUM + r"\}\}", s)
    return tuple(float(v) for v in m.groups()) if m else None


def parse_point(s):
    m = re.fullmatch(r"\{" + NUM + "," + NUM + r"\}", s)
    return tuple(float(v) for v in m.groups()) if m else None


# ---------------------------------------------------------------- sheets

class Sheet:
    def __init__(self, res, name):
        self.name = name
        self.frames = {}
        self.texture = None
        path = os.path.join(res, name)
        if not os.path.isfile(path):
            err("%s: sheet missing" % name)
            return
        try:
            top = read_plist(path)
        except (ET.ParseError, ValueError) as e:
            err("%s: unreadable sheet (%s)" % (name, e))
            return
        frames = top.get("frames")
        meta = top.get("metadata")
        if not isinstance(frames, dict) or not isinstance(meta, dict):
            err("%s: needs 'frames' and 'metadata' dictionaries" % name)
            return
        tex_name = name[:-len(".plist")] + ".png"
        if meta.get("textureFileName") != os.path.basename(tex_name):
            err("%s: textureFileName is %r, the game loads %s" % (name, meta.get("textureFileName"), tex_name))
        tex_path = os.path.join(res, tex_name)
        size = png_size(tex_path) if os.path.isfile(tex_path) else None
        if size is None:
            err("%s: texture %s missing or not a PNG" % (name, tex_name))
            return
        if size[0] > MAX_SHEET or size[1] > MAX_SHEET:
            err("%s: texture %dx%d is over %d" % (name, size[0], size[1], MAX_SHEET))
        msize = parse_point(meta.get("size", ""))
        if msize is None or (int(msize[0]), int(msize[1])) != tuple(size):
            err("%s: metadata size %r differs from the texture %dx%d" % (name, meta.get("size"), size[0], size[1]))
        self.texture = tex_path
        self.tex_size = size
        for fname, entry in frames.items():
            if not isinstance(entry, dict):
                err("%s::%s: frame entry is not a dictionary" % (name, fname))
                continue
            rect = parse_rect(entry.get("frame", ""))
            off = parse_point(entry.get("offset", ""))
            src = parse_point(entry.get("sourceSize", ""))
            if rect is None or off is None or src is None:
                err("%s::%s: frame, offset or sourceSize malformed" % (name, fname))
                continue
            if entry.get("rotated") is not False:
                err("%s::%s: rotated must be false" % (name, fname))
            x, y, w, h = rect
            if x < 0 or y < 0 or w <= 0 or h <= 0 or x + w > size[0] or y + h > size[1]:
                err("%s::%s: rectangle %r outside the %dx%d texture" % (name, fname, rect, size[0], size[1]))
            # The trimmed rectangle, moved by its offset, must lie inside the source size.
            if w > src[0] or h > src[1] or abs(off[0]) * 2 > src[0] - w + 0.01 or abs(off[1]) * 2 > src[1] - h + 0.01:
                err("%s::%s: offset %r does not fit the source size %r" % (name, fname, off, src))
            self.frames[fname] = (rect, off, src)

    def has(self, frame):
        return frame in self.frames

    def source_size(self, frame):
        return self.frames[frame][2]

    def crop(self, frame):
        """The frame's pixels placed on its full source canvas (needs PIL)."""
        if Image is None or self.texture is None:
            return None
        (x, y, w, h), (ox, oy), (sw, sh) = self.frames[frame]
        tex = Image.open(self.texture).convert("RGBA")
        part = tex.crop((int(x), int(y), int(x + w), int(y + h)))
        canvas = Image.new("RGBA", (int(sw), int(sh)), (0, 0, 0, 0))
        left = int(round((sw - w) / 2 + ox))
        top = int(round((sh - h) / 2 - oy))
        canvas.paste(part, (left, top))
        return canvas


# ---------------------------------------------------------------- fonts and sounds

def check_font(res, path, sets):
    full = os.path.join(res, path)
    if not os.path.isfile(full):
        err("%s: font missing" % path)
        return None
    chars, pages, common = {}, {}, None
    with open(full, encoding="utf-8") as f:
        for raw in f:
            parts = raw.split()
            if not parts:
                continue
            kv = dict(re.findall(r'(\w+)=("[^"]*"|\S+)', raw))
            kv = {k: v.strip('"') for k, v in kv.items()}
            if parts[0] == "common":
                common = kv
            elif parts[0] == "page":
                pages[int(kv["id"])] = kv["file"]
            elif parts[0] == "char":
                chars[int(kv["id"])] = kv
    if common is None or int(common.get("lineHeight", 0)) <= 0:
        err("%s: no usable common line" % path)
        return None
    if int(common.get("pages", 0)) != len(pages) or not pages:
        err("%s: page count does not match the page lines" % path)
    sizes = {}
    for pid, pfile in pages.items():
        ppath = os.path.join(os.path.dirname(full), pfile)
        size = png_size(ppath) if os.path.isfile(ppath) else None
        if size is None:
            err("%s: page image %s missing" % (path, pfile))
            continue
        if (int(common.get("scaleW", 0)), int(common.get("scaleH", 0))) != tuple(size):
            err("%s: scaleW/scaleH differ from page %s" % (path, pfile))
        sizes[pid] = size
    for cid, c in chars.items():
        pid = int(c.get("page", 0))
        if pid not in sizes:
            continue
        x, y, w, h = (int(c[k]) for k in ("x", "y", "width", "height"))
        if x < 0 or y < 0 or x + w > sizes[pid][0] or y + h > sizes[pid][1]:
            err("%s: glyph %d outside its page" % (path, cid))
    for s in sets:
        missing = [c for c in CHARSETS[s] if c not in chars]
        if missing:
            err("%s: %s glyphs missing: %s" % (path, s, "".join(chr(c) for c in missing[:20])))
    return chars


def check_ogg(res, path):
    full = os.path.join(res, path)
    if not os.path.isfile(full):
        err("%s: sound missing" % path)
        return
    with open(full, "rb") as f:
        head = f.read(64)
    if head[:4] != b"OggS" or b"\x01vorbis" not in head:
        err("%s: not an Ogg Vorbis file" % path)


# ---------------------------------------------------------------- inventory

FONTS_SEEN = {}
BUTTON_CAPTIONS = ("Exit", "Resume", "Restart", "Back", "Close", "Game", "Garage", "Upgrade", "Cancel", "Buy")


def run_inventory(res, inventory):
    sheets = {}
    current = None
    with open(inventory, encoding="utf-8") as f:
        lines = [l.rstrip("\n") for l in f]
    for raw in lines:
        line = raw.strip()
        if not line or line.startswith("#"):
            continue
        kind, _, rest = line.partition(" ")
        if kind == "sheet":
            current = sheets.get(rest) or Sheet(res, rest)
            sheets[rest] = current
        elif kind in ("frame", "optional"):
            if current is None:
                err("inventory: frame line before any sheet: %s" % line)
                continue
            if kind == "frame" and current.texture is not None:
                for n in expand(rest):
                    if not current.has(n):
                        err("%s: frame %s missing" % (current.name, n))
        elif kind == "image":
            parts = rest.split()
            for p in expand(parts[0]):
                full = os.path.join(res, p)
                if not os.path.isfile(full):
                    err("%s: image missing" % p)
                    continue
                size = image_size(full)
                if size is None:
                    err("%s: not a readable %s" % (p, p.rsplit(".", 1)[-1].upper()))
                elif len(parts) > 1 and "%dx%d" % size != parts[1]:
                    err("%s: size %dx%d, expected %s" % (p, size[0], size[1], parts[1]))
        elif kind == "font":
            parts = rest.split()
            FONTS_SEEN[parts[0]] = check_font(res, parts[0], parts[1:])
        elif kind == "sound":
            for p in expand(rest):
                check_ogg(res, p)
        else:
            err("inventory: unknown line %r" % line)
    return sheets


# ---------------------------------------------------------------- pictures with rules of their own

def check_special(res, sheets):
    if Image is not None:
        sq = os.path.join(res, "images/square.png")
        if os.path.isfile(sq):
            px = Image.open(sq).convert("RGBA")
            if px.size != (1, 1) or px.getpixel((0, 0)) != (255, 255, 255, 255):
                err("images/square.png must be one opaque white pixel")
    creep = sheets.get("plist/creep.plist")
    if creep and creep.texture:
        if creep.has("square.png"):
            r, _, src = creep.frames["square.png"]
            img = creep.crop("square.png")
            if src != (1, 1) or r[2:] != (1, 1) or (img and img.getpixel((0, 0)) != (255, 255, 255, 255)):
                err("plist/creep.plist::square.png must be one opaque white pixel")
        if creep.has("radar.png"):
            # The range circle is scaled by half its frame width, so the circle must span the frame.
            r, _, src = creep.frames["radar.png"]
            if src[0] != src[1] or r[2] < src[0] - 2:
                err("plist/creep.plist::radar.png: the circle must fill the frame's width")
    garage = sheets.get("plist/garage.plist")
    if garage and garage.has("10.png") and garage.has("9.png"):
        bar_h = garage.source_size("10.png")[1]
        if 102 + 4 * bar_h > 366:
            err("plist/garage.plist::10.png: four bars of height %d do not fit below the cost label" % bar_h)
    for i in (1, 2, 3):
        isl = sheets.get("plist/islands/island_%d.plist" % i)
        masks = sheets.get("plist/islands/island%d.plist" % i)
        if not isl or not masks or not isl.has("island%d.png" % i):
            continue
        size = isl.source_size("island%d.png" % i)
        for j in range(1, 10):
            m = "island%d_mask%d.png" % (i, j)
            if masks.has(m) and masks.source_size(m) != size:
                err("%s::%s: mask size %r differs from the island picture %r" % (masks.name, m, masks.source_size(m), size))
        check_locations(res, i, isl, size)


def check_locations(res, island, sheet, size):
    path = os.path.join(res, "ini/maps/locations/location%d.xml" % island)
    if not os.path.isfile(path):
        return
    try:
        root = ET.parse(path).getroot()
    except ET.ParseError as e:
        err("%s: unreadable (%s)" % (path, e))
        return
    holder = root if root.tag == "locations" else root.find("locations")
    if holder is None:
        return
    picture = sheet.crop("island%d.png" % island)
    for n, loc in enumerate(holder.findall("location")):
        p = loc.get("point", "")
        if "x" not in p:
            continue
        x, y = (float(v) for v in p.split("x", 1))
        if not (0 <= x < size[0] and 0 <= y < size[1]):
            err("location%d.xml: marker %d at %s lies outside the %dx%d island picture" % (island, n + 1, p, size[0], size[1]))
        elif picture is not None and picture.getpixel((int(x), int(size[1] - 1 - y)))[3] < 128:
            err("location%d.xml: marker %d at %s is not on the island" % (island, n + 1, p))


# ---------------------------------------------------------------- names the data files use

CREEP_FILES = {
    "infantry": ["shadow.png"] + ["move%d.png" % i for i in (1, 2, 3, 5, 6)],
    "car": ["car.png"],
    "tank": ["base.png", "turret.png", "track0.png", "track1.png", "shadow.png"],
    "rotorplane": ["body.png", "airscrew.png", "airscrew_glow.png", "shadow.png"],
    "plane": ["airplain.png", "vint.png", "shadow.png"],
}
KIND_OF = {"infantry": "infantry", "infantrysecond": "infantry", "marine": "infantry", "beret": "infantry",
           "car0": "car", "car1": "car", "car2": "car", "tank": "tank", "tank0": "tank", "tank1": "tank",
           "tank2": "tank", "rotorplane0": "rotorplane", "rotorplane1": "rotorplane",
           "rotorplane2": "rotorplane", "plane": "plane"}


def tower_frames(kind, n):
    if kind == "ackack":
        return ["turret%d.png" % n]
    if kind == "flaregun":
        return ["anim%d_%d.png" % (n, i) for i in range(1, 9)]
    if kind == "firegun":
        return ["turret%d.png" % n]
    if kind == "laser":
        k = 3 if n <= 3 else 6
        return (["turret_base%d.png" % n, "turret_gun%d.png" % n, "laser%d_0.png" % n, "laser%d_1.png" % n]
                + ["indicator/%d_%d.png" % (n, i) for i in range(k + 1)])
    if kind == "nitrogen":
        return ["carriage%d.png" % n, "turret%d.png" % n]
    if kind == "tesla":
        return ["carriage%d.png" % n]
    return []


def check_data(res, sheets):
    ini = os.path.join(res, "ini")
    creep = sheets.get("plist/creep.plist")
    towers = sheets.get("plist/towers.plist")
    cpath = os.path.join(ini, "creeps.xml")
    if os.path.isfile(cpath) and creep and creep.texture:
        for el in ET.parse(cpath).getroot():
            cid = el.get("name", "")
            d = el.get("directory", "")
            kind = KIND_OF.get(cid)
            if kind:
                for f in CREEP_FILES[kind]:
                    if not creep.has(d + f):
                        err("creeps.xml: %s needs plist/creep.plist::%s%s" % (cid, d, f))
            snd = el.get("soundmove", "")
            if snd and not os.path.isfile(os.path.join(res, "audio/sounds_ogg", snd)):
                err("creeps.xml: %s moves with the missing sound audio/sounds_ogg/%s" % (cid, snd))
    tpath = os.path.join(ini, "towers.xml")
    if os.path.isfile(tpath) and towers and towers.texture:
        for el in ET.parse(tpath).getroot():
            kind, prefix, defn = el.get("name", ""), el.get("images", ""), el.get("ini", "")
            dpath = os.path.join(res, defn)
            if not defn or not os.path.isfile(dpath):
                continue
            maxlevel = int(ET.parse(dpath).getroot().get("maxlevel", "0") or 0)
            for n in range(1, maxlevel + 1):
                for f in tower_frames(kind, n):
                    if not towers.has(prefix + f):
                        err("%s: level %d needs plist/towers.plist::%s%s" % (defn, n, prefix, f))
    maps = os.path.join(ini, "maps")
    if os.path.isdir(maps) and creep and creep.texture:
        for fname in sorted(os.listdir(maps)):
            m = re.fullmatch(r"map(\d+)\.xml", fname)
            if not m:
                continue
            idx = int(m.group(1))
            bg = os.path.join(res, "images/maps/map%d.jpg" % (idx + 1))
            if not os.path.isfile(bg):
                err("%s: background images/maps/map%d.jpg missing" % (fname, idx + 1))
            try:
                root = ET.parse(os.path.join(maps, fname)).getroot()
            except ET.ParseError as e:
                err("%s: unreadable (%s)" % (fname, e))
                continue
            deco = root.find("decorations")
            for d in (deco if deco is not None else []):
                mm = re.match(r"([A-Za-z_]*)(\d*)", d.tag)
                letters, digits = mm.group(1), mm.group(2)
                frame = ("tree%d.png" % int(digits or 0)) if letters == "tree" else letters + ".png"
                if not creep.has(frame):
                    err("%s: decoration %s needs plist/creep.plist::%s" % (fname, d.tag, frame))
    lang = os.path.join(res, "lang")
    inter = sheets.get("plist/interface.plist")
    if os.path.isdir(lang) and inter and inter.texture:
        for fname in sorted(os.listdir(lang)):
            if not fname.endswith(".plist"):
                continue
            try:
                table = read_plist(os.path.join(lang, fname))
            except (ET.ParseError, ValueError):
                continue
            if not isinstance(table, dict):
                continue
            for key in ("button_main_play_normal.png", "button_main_play_selected.png"):
                v = table.get(key, key)
                if not inter.has(v):
                    err("lang/%s: Play button frame %s missing from plist/interface.plist" % (fname, v))
            # the default text button carries these captions in fonts/buttons.fnt
            bfont = FONTS_SEEN.get("fonts/buttons.fnt")
            if bfont and inter.has("button_normal.png"):
                room = inter.frames["button_normal.png"][0][2] - 24
                for key in BUTTON_CAPTIONS:
                    text = table.get(key, key)
                    width = sum(int(bfont[ord(c)]["xadvance"]) for c in text if ord(c) in bfont)
                    if width > room:
                        err("lang/%s: caption %r is %d wide, button_normal.png leaves %d" % (fname, text, width, room))
            # every text of the language must be drawable in the text fonts
            used = {c for v in table.values() if isinstance(v, str) for c in v if c not in "\n\r\t"}
            for fnt in ("fonts/buttons.fnt", "fonts/4.fnt", "fonts/5.fnt", "fonts/smalltext.fnt"):
                chars = FONTS_SEEN.get(fnt)
                if chars is None:
                    continue
                missing = sorted(c for c in used if ord(c) not in chars)
                if missing:
                    err("%s: no glyphs for %s used in lang/%s" % (fnt, "".join(missing[:20]), fname))


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    res = sys.argv[1]
    inventory = sys.argv[2] if len(sys.argv) > 2 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "inventory.txt")
    sheets = run_inventory(res, inventory)
    check_special(res, sheets)
    check_data(res, sheets)
    if errors:
        for e in errors:
            print("ERROR:", e)
        print("%d problem(s) in %s" % (len(errors), res))
        return 1
    print("art inventory complete: %d sheets, %d frames" % (len(sheets), sum(len(s.frames) for s in sheets.values())))
    return 0


if __name__ == "__main__":
    sys.exit(main())
