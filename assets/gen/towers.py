"""plist/towers.plist: six tower kinds. Turrets face +x; every level grows in size and detail."""
import math

import cairocffi as cairo

from lib import *  # noqa: F401,F403

STEEL = hexc("7d858c")
CONCRETE = hexc("9b988c")
GOLD = hexc("e8c040")
ACCENT = {
    "ackack": hexc("6f8a3a"),
    "flaregun": hexc("b8453a"),
    "firegun": hexc("d98a2a"),
    "laser": hexc("8a4ab8"),
    "nitrogen": hexc("4ab0d0"),
    "tesla": hexc("3a6ad0"),
}


def lvl_scale(n):
    return 0.82 + 0.06 * (n - 1)  # level 1 .. 5: 0.82 .. 1.06


def pips(ctx, x, y, n, vertical=True, col=GOLD):
    """Rank marks: one chevron per level, so the level reads at a glance."""
    for k in range(n):
        yy = y + (k - (n - 1) / 2) * 5 if vertical else y
        xx = x if vertical else x + (k - (n - 1) / 2) * 5
        flat(ctx, p_poly([(xx - 2, yy - 2), (xx + 1.5, yy), (xx - 2, yy + 2)]), col, 0.8)


def plate(kind, S=100, r=42, sides=8):
    """Concrete base shared by the tower kinds, with the kind's colour in the hazard ring."""
    c = S / 2
    acc = ACCENT[kind]

    def f(ctx):
        body(ctx, p_poly(regular(c, c, r, sides, math.pi / sides)), CONCRETE, 2.4)
        body(ctx, p_poly(regular(c, c, r - 7, sides, math.pi / sides)), darken(CONCRETE, 0.12), 1.4)
        ctx.save()
        p_poly(regular(c, c, r - 2.5, sides, math.pi / sides))(ctx)
        ctx.set_line_width(4)
        ctx.set_dash([6, 5])
        set_color(ctx, alpha(acc, 0.95))
        ctx.stroke()
        ctx.restore()
        for k in range(sides):
            a = math.pi / sides + 2 * math.pi * k / sides
            flat(ctx, p_circle(c + (r - 4.5) * math.cos(a), c + (r - 4.5) * math.sin(a), 1.8), hexc("4a4a48"), 0.8)
        body(ctx, p_circle(c, c, r * 0.55), STEEL, 1.8, radial=True)
        ctx.new_path()
        ctx.arc(c, c, r * 0.45, 0, 2 * math.pi)
        set_color(ctx, alpha(darken(STEEL, 0.4), 0.7))
        ctx.set_line_width(1.2)
        ctx.stroke()
    return with_shadow(draw(S, S, f), (4, 4), 3, 0.45)


# ---------------------------------------------------------------- ackack

def ackack_turret(n):
    s = lvl_scale(n) * 1.12
    S = 100
    c = S / 2
    acc = ACCENT["ackack"]
    barrels = 2 if n < 4 else 4

    def f(ctx):
        ctx.translate(c, c)
        ctx.scale(s, s)
        # barrels: the gun offsets in the data are about (28..36, +-6)
        # the gun offsets in the data are (28, +-6) and, with four guns, (28, +-12):
        # barrels sit on those lines in screen pixels at every level
        ys = (-6, 6) if barrels == 2 else (-12, -6, 6, 12)
        tip = 33 / s
        for y in ys:
            y = y / s
            line(ctx, [(4, y), (tip, y)], OUTLINE, 5.2)
            line(ctx, [(4, y), (tip, y)], hexc("3c4044"), 3.0)
            line(ctx, [(6, y - 0.8), (tip - 2, y - 0.8)], alpha(hexc("9aa0a8"), 0.7), 0.8)
            flat(ctx, p_rrect(tip - 6, y - 2.4, 6, 4.8, 1), hexc("2a2c30"), 1.0)
        # ammo boxes on the sides
        body(ctx, p_rrect(-14, -22, 18, 8, 2), darken(acc, 0.2), 1.6)
        body(ctx, p_rrect(-14, 14, 18, 8, 2), darken(acc, 0.2), 1.6)
        shield = p_poly([(-16, -15), (6, -17), (14, -9), (14, 9), (6, 17), (-16, 15)])
        body(ctx, shield, acc, 2)
        body(ctx, p_circle(-3, 0, 7), lighten(acc, 0.1), 1.5, radial=True)
        if n >= 2:
            flat(ctx, p_rrect(-12, -3, 5, 6, 1), hexc("26313a"), 0.8)
        if n >= 3:
            body(ctx, p_circle(-20, 0, 4.5), STEEL, 1.3, radial=True)  # sight
        if n >= 5:
            flat(ctx, p_rrect(8, -13, 4, 26, 1), GOLD, 1)
        if n < 3:
            pips(ctx, -9, 0, n)
        else:
            pips(ctx, -9, 9, n, vertical=False)
        gloss(ctx, shield, 0.25)
    return draw(S, S, f)


def ackack_flash():
    W, H = 64, 40  # anchor (0.25, 0.5): the flash starts a quarter in from the left

    def f(ctx):
        ctx.set_operator(cairo.OPERATOR_ADD)
        x0, y0 = 16, 20
        for (l, w, a) in ((44, 14, 0.5), (34, 8, 0.8), (22, 4, 1.0)):
            flat(ctx, p_poly([(x0, y0 - w / 2), (x0 + l * 0.3, y0 - w), (x0 + l, y0), (x0 + l * 0.3, y0 + w), (x0, y0 + w / 2)]),
                 (1.0, 0.75 + 0.2 * a, 0.3 + 0.5 * (a - 0.5), a))
        g = cairo.RadialGradient(x0 + 4, y0, 0, x0 + 4, y0, 14)
        g.add_color_stop_rgba(0, 1, 1, 0.85, 0.9)
        g.add_color_stop_rgba(1, 1, 0.7, 0.2, 0)
        ctx.set_source(g)
        ctx.paint()
    return draw(W, H, f)


def glow_disc(S, rgb, a=0.8, cx=None, cy=None, r=None):
    cx = S / 2 if cx is None else cx
    cy = S / 2 if cy is None else cy
    r = S / 2 if r is None else r

    def f(ctx):
        g = cairo.RadialGradient(cx, cy, 0, cx, cy, r)
        g.add_color_stop_rgba(0, rgb[0], rgb[1], rgb[2], a)
        g.add_color_stop_rgba(0.5, rgb[0], rgb[1], rgb[2], a * 0.4)
        g.add_color_stop_rgba(1, rgb[0], rgb[1], rgb[2], 0)
        ctx.set_source(g)
        ctx.paint()
    return draw(S, S, f)


def ackack_light(big):
    # Drawn centred on the turret while it fires: a warm glow over the gun breech and muzzles.
    S = 100

    def f(ctx):
        for (x, r, a) in ((8, 16 if not big else 20, 0.55), (36, 10 if not big else 13, 0.7)):
            g = cairo.RadialGradient(50 + x, 50, 0, 50 + x, 50, r)
            g.add_color_stop_rgba(0, 1, 0.85, 0.4, a)
            g.add_color_stop_rgba(1, 1, 0.6, 0.2, 0)
            ctx.set_source(g)
            ctx.paint()
    return draw(S, S, f)


def ackack_bullet():
    W, H = 22, 6  # anchor (0, 0.5), flies towards +x

    def f(ctx):
        g = cairo.LinearGradient(0, 0, 22, 0)
        g.add_color_stop_rgba(0, 1, 0.8, 0.3, 0)
        g.add_color_stop_rgba(0.7, 1, 0.85, 0.4, 0.8)
        g.add_color_stop_rgba(1, 1, 1, 0.8, 1)
        ctx.set_source(g)
        p_rrect(0, 1.5, 22, 3, 1.5)(ctx)
        ctx.fill()
        flat(ctx, p_ellipse(18.5, 3, 3.5, 2.2), hexc("fff4c0"), 0.8, hexc("8a5a20"))
    return draw(W, H, f)


# ---------------------------------------------------------------- flaregun (rocket launcher)

def flaregun_launcher(n, k):
    """Frame k (1..8) of level n's launcher. 1: closed rest pose; 8: lid slid back, rockets out."""
    W, H = 110, 80  # anchor (0.37, 0.5): the pivot is 37 % from the left
    px, py = W * 0.37, H / 2
    s = lvl_scale(n) + 0.1
    acc = ACCENT["flaregun"]
    rows = [2, 2, 3, 3, 4][n - 1]
    t = (k - 1) / 7.0  # opening progress

    def f(ctx):
        ctx.translate(px, py)
        ctx.scale(s, s)
        half = rows * 5.5 + 3
        pod = p_rrect(-22, -half, 46, 2 * half, 4)
        body(ctx, pod, darken(STEEL, 0.15), 2)
        # rockets in their tubes, pushed forward as the launcher opens
        for i in range(rows):
            y = (i - (rows - 1) / 2) * 11
            flat(ctx, p_rrect(-18, y - 4.2, 42, 8.4, 4), hexc("2a2a2e"), 1)
            x = 2 + 14 * t
            flat(ctx, p_poly([(x - 16, y - 3), (x + 10, y - 3), (x + 16, y), (x + 10, y + 3), (x - 16, y + 3)]), hexc("e8e4d8"), 1.2)
            flat(ctx, p_poly([(x + 10, y - 3), (x + 16, y), (x + 10, y + 3)]), hexc("c0302a"))
        # armoured lid slides back over the tubes
        lid_front = 24 - 40 * t
        if lid_front > -20:
            lid = p_rrect(-24, -half - 1.5, lid_front + 24 + 2, 2 * half + 3, 4)
            body(ctx, lid, acc, 2)
            ctx.save()
            lid(ctx)
            ctx.clip()
            for x in range(-30, 40, 9):
                flat(ctx, p_poly([(x, -half - 2), (x + 4, -half - 2), (x - 4, half + 2), (x - 8, half + 2)]), alpha(hexc("2a2a2a"), 0.25))
            ctx.restore()
            gloss(ctx, lid, 0.25)
        body(ctx, p_circle(-14, 0, 7), STEEL, 1.5, radial=True)
        pips(ctx, -14, 0, n, vertical=False, col=GOLD)
    return draw(W, H, f)


def flaregun_radar(n):
    S = 40
    s = 0.7 + 0.08 * n

    def f(ctx):
        ctx.translate(S / 2, S / 2)
        ctx.scale(s, s)
        body(ctx, p_ellipse(2, 0, 6, 14), hexc("d8dcdc"), 1.5)
        line(ctx, [(0, 0), (10, 0)], OUTLINE, 2)
        flat(ctx, p_circle(10, 0, 2), hexc("c0302a"))
    return draw(S, S, f)


def flaregun_rocket():
    W, H = 30, 12

    def f(ctx):
        flat(ctx, p_poly([(2, 1), (8, 4), (8, 8), (2, 11)]), hexc("5a5a60"), 1)
        body(ctx, p_poly([(5, 3.5), (22, 3.5), (29, 6), (22, 8.5), (5, 8.5)]), hexc("e8e4d8"), 1.4)
        flat(ctx, p_poly([(22, 3.5), (29, 6), (22, 8.5)]), hexc("c0302a"))
    return draw(W, H, f)


# ---------------------------------------------------------------- firegun

def firegun_turret(n):
    S = 100
    c = S / 2
    s = lvl_scale(n)
    acc = ACCENT["firegun"]

    def f(ctx):
        ctx.translate(c, c)
        ctx.scale(s, s)
        # fuel tanks at the back
        tanks = 2 if n < 3 else 3
        for i in range(tanks):
            y = (i - (tanks - 1) / 2) * 12
            body(ctx, p_rrect(-30, y - 5.5, 24, 11, 5.5), hexc("c84a2a"), 1.6)
            line(ctx, [(-26, y - 2), (-12, y - 2)], alpha(hexc("ffffff"), 0.35), 1.5)
        body(ctx, p_rrect(-10, -14, 26, 28, 6), acc, 2)
        # hazard stripes
        ctx.save()
        p_rrect(-10, -14, 26, 28, 6)(ctx)
        ctx.clip()
        for x in range(-20, 30, 8):
            flat(ctx, p_poly([(x, -14), (x + 4, -14), (x - 6, 14), (x - 10, 14)]), alpha(hexc("2a2a2a"), 0.35))
        ctx.restore()
        # nozzle: the flame starts 40 in front of the centre
        nz = 2 if n >= 4 else 1
        for i in range(nz):
            y = 0 if nz == 1 else (i - 0.5) * 8
            line(ctx, [(14, y), (33, y)], OUTLINE, 7)
            line(ctx, [(14, y), (33, y)], hexc("4a4c50"), 4.6)
            flat(ctx, p_rrect(31, y - 4, 6, 8, 1.5), hexc("2c2c30"), 1.2)
            flat(ctx, p_circle(37, y, 1.6), hexc("ffb040"))
        body(ctx, p_circle(2, 0, 6.5), STEEL, 1.4, radial=True)
        if n >= 5:
            flat(ctx, p_rrect(-9, -13, 24, 3, 1), GOLD)
        pips(ctx, 2, 0, n, vertical=False, col=hexc("fff0c0"))
        gloss(ctx, p_rrect(-10, -14, 26, 28, 6), 0.25)
    return draw(S, S, f)


# ---------------------------------------------------------------- laser

LASER_COL = [(1.0, 0.25, 0.25), (1.0, 0.35, 0.6), (0.8, 0.3, 1.0), (0.4, 0.5, 1.0), (0.3, 1.0, 0.8)]


def laser_base(n):
    S = 100
    c = S / 2
    s = lvl_scale(n)
    acc = ACCENT["laser"]

    def f(ctx):
        ctx.translate(c, c)
        ctx.scale(s, s)
        # housing: the gun and the flap slide underneath its front edge (x = 22)
        shell = p_poly([(-26, -16), (-10, -24), (14, -22), (22, -12), (22, 12), (14, 22), (-10, 24), (-26, 16)])
        body(ctx, shell, darken(STEEL, 0.05), 2.2)
        body(ctx, p_circle(-2, 0, 15), acc, 1.8, radial=True)
        flat(ctx, p_circle(-2, 0, 7), hexc("1c1424"), 1.2)
        for k in range(n):
            a = math.pi * 0.6 + k * 0.32
            flat(ctx, p_circle(-2 + 19.5 * math.cos(a), 19.5 * math.sin(a), 1.8), GOLD, 0.8)
        if n >= 3:
            body(ctx, p_rrect(-30, -8, 8, 16, 2), hexc("4a4e54"), 1.4)  # heat sink
            for y in (-5, -1, 3):
                line(ctx, [(-29, y + 1), (-23, y + 1)], alpha(hexc("aab0b8"), 0.8), 1)
        if n >= 5:
            ctx.new_path()
            ctx.arc(-2, 0, 15, 0, 2 * math.pi)
            set_color(ctx, GOLD)
            ctx.set_line_width(1.6)
            ctx.stroke()
        gloss(ctx, shell, 0.2)
    return draw(S, S, f)


def laser_gun(n):
    S = 100
    c = S / 2
    s = lvl_scale(n)
    col = LASER_COL[n - 1]

    def f(ctx):
        ctx.translate(c, c)
        ctx.scale(s, s)
        line(ctx, [(-8, 0), (40, 0)], OUTLINE, 9)
        line(ctx, [(-8, 0), (40, 0)], hexc("5a5e66"), 6.6)
        for x in (10, 20, 30):
            flat(ctx, p_rrect(x, -5, 3, 10, 1), hexc("3a3c42"), 0.8)
        flat(ctx, p_rrect(38, -4.5, 5, 9, 1.5), hexc("2a2c30"), 1)
        flat(ctx, p_circle(42, 0, 2.2), col + (1.0,))
    return draw(S, S, f)


def laser_flap():
    S = 100
    c = S / 2

    def f(ctx):
        ctx.translate(c, c)
        body(ctx, p_poly([(-6, -9), (24, -9), (28, -5), (28, 5), (24, 9), (-6, 9)]), hexc("6a6e76"), 1.8)
        line(ctx, [(22, -7), (22, 7)], alpha(GOLD, 0.9), 2)
    return draw(S, S, f)


def laser_shine():
    # Drawn above the turret without rotation, so the highlight always sits towards the light.
    S = 100

    def f(ctx):
        g = cairo.RadialGradient(40, 40, 0, 40, 40, 22)
        g.add_color_stop_rgba(0, 1, 1, 1, 0.55)
        g.add_color_stop_rgba(0.4, 1, 1, 1, 0.18)
        g.add_color_stop_rgba(1, 1, 1, 1, 0)
        ctx.set_source(g)
        ctx.paint()
        flat(ctx, p_ellipse(42, 41, 5, 2.5, -0.7), (1, 1, 1, 0.7))
    return draw(S, S, f)


def laser_beam(n, k):
    W, H = 64, 10 + 3 * n  # anchor (0, 0.5); stretched in x up to the target
    col = LASER_COL[n - 1]

    def f(ctx):
        cy = H / 2
        for (w, a) in ((H, 0.25 + 0.05 * k), (H * 0.55, 0.55), (H * 0.25, 1.0)):
            g = cairo.LinearGradient(0, cy - w / 2, 0, cy + w / 2)
            g.add_color_stop_rgba(0, col[0], col[1], col[2], 0)
            g.add_color_stop_rgba(0.5, min(1, col[0] + 0.3), min(1, col[1] + 0.3), min(1, col[2] + 0.3), a)
            g.add_color_stop_rgba(1, col[0], col[1], col[2], 0)
            ctx.set_source(g)
            ctx.rectangle(0, cy - w / 2, W, w)
            ctx.fill()
        # a faint ripple along the beam makes the two frames flicker
        for x in range(0, W, 8):
            xx = x + (4 if k else 0)
            ctx.set_source_rgba(1, 1, 1, 0.25)
            ctx.rectangle(xx, cy - 1, 3, 2)
            ctx.fill()
    return draw(W, H, f)


def laser_indicator(n, i, last):
    S = 40
    col = LASER_COL[n - 1]
    t = i / float(last)

    def f(ctx):
        c = S / 2
        segs = last + 1
        for j in range(segs):
            a0 = -math.pi / 2 + 2 * math.pi * j / segs
            on = j <= i
            ctx.new_path()
            ctx.arc(c, c, 12, a0 + 0.12, a0 + 2 * math.pi / segs - 0.12)
            ctx.set_line_width(4)
            ctx.set_source_rgba(col[0], col[1], col[2], 0.95 if on else 0.2)
            ctx.stroke()
        g = cairo.RadialGradient(c, c, 0, c, c, 10)
        g.add_color_stop_rgba(0, 1, 1, 1, 0.3 + 0.7 * t)
        g.add_color_stop_rgba(0.5, col[0], col[1], col[2], 0.2 + 0.6 * t)
        g.add_color_stop_rgba(1, col[0], col[1], col[2], 0)
        ctx.set_source(g)
        ctx.arc(c, c, 10, 0, 2 * math.pi)
        ctx.fill()
    return draw(S, S, f)


# ---------------------------------------------------------------- nitrogen

def nitrogen_carriage(n):
    S = 100
    c = S / 2
    acc = ACCENT["nitrogen"]
    r = 36 + 1.5 * n

    def f(ctx):
        body(ctx, p_circle(c, c, r), CONCRETE, 2.4, radial=True)
        ctx.new_path()
        ctx.arc(c, c, r - 4, 0, 2 * math.pi)
        ctx.set_dash([7, 4])
        set_color(ctx, acc)
        ctx.set_line_width(3.5)
        ctx.stroke()
        ctx.set_dash([])
        # coolant tanks around the ring, one more per level
        k = 2 + n
        for j in range(k):
            a = 2 * math.pi * j / k + math.pi / k
            body(ctx, p_circle(c + (r - 12) * math.cos(a), c + (r - 12) * math.sin(a), 5.5), hexc("dce8ee"), 1.3, radial=True)
        body(ctx, p_circle(c, c, r * 0.5), STEEL, 1.8, radial=True)
        if n >= 5:
            ctx.new_path()
            ctx.arc(c, c, r - 0.5, 0, 2 * math.pi)
            set_color(ctx, GOLD)
            ctx.set_line_width(1.6)
            ctx.stroke()
    return with_shadow(draw(S, S, f), (4, 4), 3, 0.45)


def nitrogen_turret(n):
    # The turret turns by one step per shot: 6 steps at levels 1..4, 12 at level 5,
    # so the head is drawn with that symmetry and every stop looks the same.
    S = 80
    c = S / 2
    steps = 6 if n < 5 else 12
    s = 0.85 + 0.05 * n

    def f(ctx):
        ctx.translate(c, c)
        ctx.scale(s, s)
        for j in range(steps):
            a = 2 * math.pi * j / steps
            ctx.save()
            ctx.rotate(a)
            L = 26 if steps == 6 else 24
            wdt = 7 if steps == 6 else 4.6
            body(ctx, p_rrect(6, -wdt / 2, L - 6, wdt, wdt / 2), hexc("cfdde6"), 1.5)
            flat(ctx, p_circle(L - 1, 0, wdt * 0.32), hexc("6ad8f0"))
            ctx.restore()
        body(ctx, p_circle(0, 0, 12), ACCENT["nitrogen"], 2, radial=True)
        flat(ctx, p_poly(regular(0, 0, 7, 6, 0)), hexc("eaf8ff"), 1.2)
        pips(ctx, 0, 0, n, vertical=False, col=hexc("1c3a4a"))
    return draw(S, S, f)


def nitrogen_shadow():
    # Soft ground shadow cast by the turret head (drawn above it at a low opacity).
    S = 90

    def f(ctx):
        g = cairo.RadialGradient(S / 2 + 4, S / 2 + 4, 0, S / 2 + 4, S / 2 + 4, 34)
        g.add_color_stop_rgba(0, 0, 0.05, 0.1, 0.0)
        g.add_color_stop_rgba(0.6, 0, 0.05, 0.1, 0.08)
        g.add_color_stop_rgba(0.85, 0, 0.05, 0.1, 0.12)
        g.add_color_stop_rgba(1, 0, 0.05, 0.1, 0)
        ctx.set_source(g)
        ctx.paint()
    return draw(S, S, f)


def frost(k, total=11, strong=False):
    """Frost cloud frame k of 11 (drawn twice as large): a burst of ice that spreads and fades."""
    S = 128
    c = S / 2
    t = (k - 1) / float(total - 1)
    r = rng(300 + k + (50 if strong else 0))

    def f(ctx):
        R = 14 + 46 * (1 - (1 - t) ** 2)
        a = (1 - t) ** 0.8
        g = cairo.RadialGradient(c, c, R * 0.2, c, c, R)
        g.add_color_stop_rgba(0, 0.85, 0.95, 1, 0.25 * a)
        g.add_color_stop_rgba(0.75, 0.7, 0.9, 1, 0.55 * a)
        g.add_color_stop_rgba(1, 0.7, 0.9, 1, 0)
        ctx.set_source(g)
        ctx.arc(c, c, R, 0, 2 * math.pi)
        ctx.fill()
        # ice crystals flying out
        n = 14 if not strong else 22
        for j in range(n):
            ang = 2 * math.pi * j / n + r.uniform(-0.15, 0.15)
            rr = R * r.uniform(0.55, 0.98)
            x, y = c + rr * math.cos(ang), c + rr * math.sin(ang)
            sz = r.uniform(2, 4.5) * (1.3 if strong else 1)
            ctx.save()
            ctx.translate(x, y)
            ctx.rotate(ang)
            ctx.set_source_rgba(1, 1, 1, 0.9 * a)
            ctx.set_line_width(1.2)
            for q in range(3):
                ctx.rotate(math.pi / 3)
                ctx.move_to(-sz, 0)
                ctx.line_to(sz, 0)
            ctx.stroke()
            ctx.restore()
        if strong:
            ctx.new_path()
            ctx.arc(c, c, R * 0.9, 0, 2 * math.pi)
            ctx.set_source_rgba(0.9, 1, 1, 0.8 * a)
            ctx.set_line_width(3)
            ctx.stroke()
    return draw(S, S, f)


# ---------------------------------------------------------------- tesla

def tesla_carriage(n):
    S = 100
    c = S / 2
    acc = ACCENT["tesla"]
    s = 0.86 + 0.05 * n

    def f(ctx):
        ctx.translate(c, c)
        ctx.scale(s, s)
        body(ctx, p_poly(regular(0, 0, 40, 6, math.pi / 6)), CONCRETE, 2.4)
        body(ctx, p_poly(regular(0, 0, 33, 6, math.pi / 6)), darken(CONCRETE, 0.12), 1.4)
        # insulator posts, one pair more per level
        posts = 2 + n
        for j in range(posts):
            a = 2 * math.pi * j / posts - math.pi / 2
            x, y = 26 * math.cos(a), 26 * math.sin(a)
            body(ctx, p_circle(x, y, 4.5), hexc("e8e2d0"), 1.2, radial=True)
            line(ctx, [(x, y), (0, 0)], alpha(hexc("b87333"), 0.9), 1.6)
        # copper coil rings, top-down
        for j, rr in enumerate((22, 17, 12)):
            ctx.new_path()
            ctx.arc(0, 0, rr, 0, 2 * math.pi)
            set_color(ctx, OUTLINE)
            ctx.set_line_width(5)
            ctx.stroke()
            ctx.new_path()
            ctx.arc(0, 0, rr, 0, 2 * math.pi)
            set_color(ctx, lighten(hexc("b87333"), 0.1 * j))
            ctx.set_line_width(3)
            ctx.stroke()
        body(ctx, p_circle(0, 0, 9 + 0.5 * n), hexc("c8d4e0"), 1.8, radial=True, amount=0.45)
        flat(ctx, p_circle(-2.5, -2.5, 2.5), (1, 1, 1, 0.9))
        if n >= 4:
            ctx.new_path()
            ctx.arc(0, 0, 35, 0, 2 * math.pi)
            set_color(ctx, GOLD)
            ctx.set_line_width(1.6)
            ctx.stroke()
        flat(ctx, p_poly(regular(0, 0, 40, 6, math.pi / 6)), (0, 0, 0, 0), 0)
        ctx.new_path()
        p_poly(regular(0, 0, 37, 6, math.pi / 6))(ctx)
        ctx.set_dash([5, 4])
        set_color(ctx, acc)
        ctx.set_line_width(3)
        ctx.stroke()
    return with_shadow(draw(S, S, f), (4, 4), 3, 0.45)


def tesla_arc(i):
    W, H = 96, 28  # anchor (0, 0.5); the left edge is the coil, stretched to the target
    r = rng(400 + i)

    def f(ctx):
        cy = H / 2
        for bolt in range(2):
            pts = [(0, cy)]
            x = 0
            while x < W - 8:
                x += r.uniform(6, 12)
                pts.append((min(x, W - 4), cy + r.uniform(-9, 9) * (0.6 if bolt else 1)))
            pts.append((W, cy))
            line(ctx, pts, (0.3, 0.55, 1.0, 0.45), 6 if bolt == 0 else 4)
            line(ctx, pts, (0.85, 0.95, 1.0, 1.0), 1.8 if bolt == 0 else 1.1)
    return draw(W, H, f)


def tesla_circle(big):
    S = 100 if big else 64
    rr = 40 if big else 22

    def f(ctx):
        c = S / 2
        for (w, a) in ((8, 0.25), (4, 0.5), (1.6, 1.0)):
            ctx.new_path()
            ctx.arc(c, c, rr, 0, 2 * math.pi)
            ctx.set_source_rgba(0.55, 0.8, 1.0, a)
            ctx.set_line_width(w)
            ctx.stroke()
    return draw(S, S, f)


def frames():
    fr = {}
    fr["ackack/carriage.png"] = plate("ackack")
    for n in range(1, 6):
        fr["ackack/turret%d.png" % n] = ackack_turret(n)
    fr["ackack/shoot.png"] = ackack_flash()
    fr["ackack/light123.png"] = ackack_light(False)
    fr["ackack/light45.png"] = ackack_light(True)
    fr["ackack/bullet.png"] = ackack_bullet()
    fr["flaregun/carriage.png"] = plate("flaregun", r=43, sides=6)
    for n in range(1, 6):
        for k in range(1, 9):
            fr["flaregun/anim%d_%d.png" % (n, k)] = flaregun_launcher(n, k)
        fr["flaregun/radar%d.png" % n] = flaregun_radar(n)
    fr["flaregun/racket.png"] = flaregun_rocket()
    fr["firegun/carriage.png"] = plate("firegun", r=54, sides=4)
    for n in range(1, 6):
        fr["firegun/turret%d.png" % n] = firegun_turret(n)
    fr["laser/carriage.png"] = plate("laser", r=42, sides=10)
    fr["laser/shine.png"] = laser_shine()
    fr["laser/turret_flap.png"] = laser_flap()
    for n in range(1, 6):
        fr["laser/turret_base%d.png" % n] = laser_base(n)
        fr["laser/turret_gun%d.png" % n] = laser_gun(n)
        for k in (0, 1):
            fr["laser/laser%d_%d.png" % (n, k)] = laser_beam(n, k)
        last = 3 if n <= 3 else 6
        for i in range(last + 1):
            fr["laser/indicator/%d_%d.png" % (n, i)] = laser_indicator(n, i, last)
    for n in range(1, 6):
        fr["nitrogen/carriage%d.png" % n] = nitrogen_carriage(n)
        fr["nitrogen/turret%d.png" % n] = nitrogen_turret(n)
    fr["nitrogen/shadow.png"] = nitrogen_shadow()
    for k in range(1, 12):
        fr["nitrogen/animation/circle0_%d.png" % k] = frost(k)
    for k in (1, 2):
        fr["nitrogen/animation/circle5_%d.png" % k] = frost(k, strong=True)
    for n in range(1, 5):
        fr["tesla/carriage%d.png" % n] = tesla_carriage(n)
    for i in range(5):
        fr["tesla/amperage%d.png" % i] = tesla_arc(i)
    fr["tesla/circlesmall.png"] = tesla_circle(False)
    fr["tesla/circlebig.png"] = tesla_circle(True)
    return fr


if __name__ == "__main__":
    write_sheet(res("plist/towers.plist"), frames())


def compose(kind, n, fr=None, angle=-30):
    """The tower as it stands in battle (carriage plus turret at a slight angle), for
    build buttons, cards, the garage and the review page."""
    fr = fr or frames()
    k = fr["ackack/carriage.png"].width / 100.0  # frames may be drawn at a larger scale
    S = int(round(100 * k))
    out = blank(S, S)

    def put(img, rot=0.0, anchor=(0.5, 0.5), dx=0, dy=0):
        s, ctx = surface(S, S)
        ctx.translate(S / 2 + dx * k, S / 2 + dy * k)
        ctx.rotate(math.radians(rot))
        paste_img(ctx, img, -img.width * anchor[0], -img.height * anchor[1])
        out.alpha_composite(to_pil(s))

    if kind == "ackack":
        put(fr["ackack/carriage.png"])
        put(fr["ackack/turret%d.png" % n], angle)
    elif kind == "flaregun":
        put(fr["flaregun/carriage.png"])
        put(fr["flaregun/anim%d_8.png" % n], angle, (0.37, 0.5))
    elif kind == "firegun":
        put(fr["firegun/carriage.png"])
        put(fr["firegun/turret%d.png" % n], angle)
    elif kind == "laser":
        put(fr["laser/carriage.png"])
        a = math.radians(angle)
        put(fr["laser/turret_gun%d.png" % n], angle)
        put(fr["laser/turret_flap.png"], angle, dx=-20 * math.cos(a), dy=-20 * math.sin(a))
        put(fr["laser/turret_base%d.png" % n], angle)
        put(fr["laser/shine.png"])
    elif kind == "nitrogen":
        put(fr["nitrogen/carriage%d.png" % n])
        put(fr["nitrogen/turret%d.png" % n], 15)
        put(fr["nitrogen/shadow.png"])
    elif kind == "tesla":
        put(fr["tesla/carriage%d.png" % min(n, 4)])
        if n >= 3:
            put(fr["tesla/circlesmall.png"])
        if n >= 4:
            put(fr["tesla/circlebig.png"])
    return out
