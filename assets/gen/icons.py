"""icons/isleguard-N.png: the program's icon in the desktop's standard sizes.

A rounded sea-blue tile with a sandy island and the laser tower of the battle
sheet standing on it, re-rendered at the icon's own scale, so small sizes stay
sharp instead of being shrunk from one big picture. Written for the window
(the game loads one at start) and installed into the desktop's icon theme.
"""
import math

import lib
import towers
from lib import *  # noqa: F401,F403

SIZES = (16, 22, 24, 32, 48, 64, 128, 192, 256, 512)
SEA = hexc("2f7fb0")
SEA_DEEP = hexc("1f5a86")
SAND = hexc("e2cf8f")
GRASS = hexc("6f9a3a")


def tile(S):
    """The background: sea in a rounded square, an island in the middle."""
    def f(ctx):
        m = S * 0.03
        r = S * 0.2
        body(ctx, p_rrect(m, m, S - 2 * m, S - 2 * m, r), SEA, max(0.8, S / 64.0), radial=True)
        ctx.save()
        p_rrect(m, m, S - 2 * m, S - 2 * m, r)(ctx)
        ctx.clip()
        for k in range(3):  # a few calm waves
            y = S * (0.22 + 0.28 * k)
            ctx.new_path()
            for i in range(0, 41):
                x = S * i / 40.0
                yy = y + math.sin(i / 40.0 * 2 * math.pi * 2 + k) * S * 0.012
                (ctx.move_to if i == 0 else ctx.line_to)(x, yy)
            set_color(ctx, alpha(SEA_DEEP, 0.35))
            ctx.set_line_width(max(0.6, S / 90.0))
            ctx.stroke()
        ctx.restore()
        c = S / 2
        body(ctx, p_ellipse(c, c + S * 0.05, S * 0.40, S * 0.30), SAND, max(0.6, S / 96.0))
        body(ctx, p_ellipse(c, c + S * 0.03, S * 0.32, S * 0.23), GRASS, max(0.5, S / 128.0))
    return draw(S, S, f)


def icon(S):
    img = tile(S)
    if S < 24:
        # Too small for the tower's detail: its accent ring and turret read as a dot.
        def dot(ctx):
            body(ctx, p_circle(S / 2, S / 2, S * 0.2), towers.ACCENT["laser"], 0.8, radial=True)
        return over(img, draw(S, S, dot))
    old = lib.SCALE
    # The tower frames are 100 design units square; make one fill 70% of the tile, leaving a rim of island.
    lib.SCALE = S * 0.7 / 100.0
    try:
        fr = towers.frames()
        pic = towers.compose("laser", 5, fr)
    finally:
        lib.SCALE = old
    return over(img, pic, (S - pic.width) // 2, max(0, (S - pic.height) // 2 - S // 40))


if __name__ == "__main__":
    for size in SIZES:
        save_png(icon(size), res("icons", "isleguard-%d.png" % size))
