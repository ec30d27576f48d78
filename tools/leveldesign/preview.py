#!/usr/bin/python3
"""Draws a level file as a small PNG for a quick look at routes, slots and decorations.

    /usr/bin/python3 tools/leveldesign/preview.py Resources/ini/maps/map3.xml /tmp/map3.png
Ground lanes are brown, air lanes blue, slots green squares, trees dark green, stones grey,
bases red. Scale 1/2; y up as in the game.
"""
import struct
import sys
import xml.etree.ElementTree as ET
import zlib

S = 0.5
W, H = int(1024 * S), int(768 * S)


class Canvas:
    def __init__(self, w, h):
        global W, H
        W, H = w, h
        self.px = bytearray([235, 230, 205] * W * H)
        self.ox = self.oy = 0

    def dot(self, x, y, c, r=1):
        cx, cy = int(x * S) + self.ox, int((768 - y) * S) + self.oy
        for yy in range(cy - r, cy + r + 1):
            for xx in range(cx - r, cx + r + 1):
                if 0 <= xx < W and 0 <= yy < H:
                    i = (yy * W + xx) * 3
                    self.px[i:i + 3] = bytes(c)

    def line(self, a, b, c, r=1):
        n = int(max(abs(b[0] - a[0]), abs(b[1] - a[1])) * S) + 1
        for k in range(n + 1):
            t = k / n
            self.dot(a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, c, r)

    def png(self, path):
        raw = b"".join(b"\x00" + bytes(self.px[y * W * 3:(y + 1) * W * 3]) for y in range(H))

        def chunk(tag, data):
            return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data))

        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 2, 0, 0, 0))
                    + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def draw(cv, src):
    root = ET.parse(src).getroot()
    for x in range(0, 1025, 4):
        cv.dot(x, 0, (0, 0, 0), 0)
        cv.dot(x, 768, (0, 0, 0), 0)
    for y in range(0, 769, 4):
        cv.dot(0, y, (0, 0, 0), 0)
        cv.dot(1024, y, (0, 0, 0), 0)
    for route in root.find("routes"):
        air = route.get("type") == "fly"
        for lane in ("left", "main", "right"):
            pts = [(float(p.get("x")), float(p.get("y"))) for p in route.find(lane)]
            col = (90, 120, 230) if air else ((150, 100, 50) if lane == "main" else (190, 150, 100))
            for a, b in zip(pts, pts[1:]):
                cv.line(a, b, col, 1 if air else 2)
    for p in root.find("towerplaces"):
        cv.dot(float(p.get("x")), float(p.get("y")), (30, 170, 30), 9)
    for d in root.find("decorations") if root.find("decorations") is not None else []:
        col = (20, 90, 20) if d.tag.startswith("tree") else (120, 120, 120)
        if d.tag.startswith("base"):
            col = (200, 30, 30)
        cv.dot(float(d.get("x")), float(d.get("y")), col, 6 if d.tag.startswith("base") else 4)


def main(args):
    global S
    if args[0] == "--sheet":  # --sheet out.png map0.xml ... map8.xml: a 3 x 3 overview
        S = 0.3
        cw, ch = int(1024 * S) + 8, int(768 * S) + 8
        cv = Canvas(cw * 3, ch * 3)
        for n, src in enumerate(args[2:]):
            cv.ox, cv.oy = (n % 3) * cw + 4, (n // 3) * ch + 4
            draw(cv, src)
        cv.png(args[1])
        return
    cv = Canvas(int(1024 * S), int(768 * S))
    draw(cv, args[0])
    cv.png(args[1])


if __name__ == "__main__":
    main(sys.argv[1:])
