"""plist/creep.plist: creeps (facing +x), shadows, shock sparks, slot, range circle,
shout cloud, particles, debris, wave icons and decorations."""
import math

import cairocffi as cairo

from lib import *  # noqa: F401,F403

UNIFORMS = {
    # id: (uniform, helmet/head gear, gear kind)
    "infantry": (hexc("6f7f3c"), hexc("4f5e2a"), "helmet"),
    "infantrysecond": (hexc("7c8444"), hexc("5a6330"), "helmet"),
    "marine": (hexc("2f5596"), hexc("1f3566"), "cap"),
    "beret": (hexc("9c8a5a"), hexc("a3202a"), "beret"),
}
SKIN = hexc("e0b088")
GUN = hexc("2b2b30")


# ---------------------------------------------------------------- infantry

def soldier(uid, step):
    """Top view of a soldier. step -2..2: which foot is forward and how far."""
    uni, gear, kind = UNIFORMS[uid]
    W = H = 52
    cx, cy = 25, 26

    def f(ctx):
        ctx.translate(cx, cy)
        ctx.scale(1.18, 1.18)  # soldiers read better a little larger than life
        ctx.translate(-cx, -cy)
        s = step / 2.0
        # Feet (boots) show in front of and behind the body while walking.
        for side, sign in ((-1, 1), (1, -1)):
            fx = cx + 11 * s * sign
            flat(ctx, p_ellipse(fx, cy + side * 4.8, 4.8, 3.0), hexc("3a3028"), 1.3)
        # Backpack
        body(ctx, p_rrect(cx - 12, cy - 6, 8, 12, 2.5), darken(uni, 0.25), 1.5)
        # Shoulders and torso
        body(ctx, p_ellipse(cx - 1, cy, 7.5, 10.5), uni, 1.8)
        # Arms swing against the feet; the rifle is held forward on the right.
        a = -4.5 * s
        body(ctx, p_ellipse(cx + 3 + a, cy - 8.5, 4.5, 2.8), darken(uni, 0.1), 1.4)
        body(ctx, p_ellipse(cx + 4 - a, cy + 8.5, 4.5, 2.8), darken(uni, 0.1), 1.4)
        line(ctx, [(cx + 2, cy + 6), (cx + 19, cy + 3)], OUTLINE, 3.6)
        line(ctx, [(cx + 2, cy + 6), (cx + 18.5, cy + 3)], GUN, 2.2)
        flat(ctx, p_circle(cx + 7 - a, cy + 6, 2.2), SKIN, 1.0)
        flat(ctx, p_circle(cx + 12, cy + 4.5, 2.0), SKIN, 1.0)
        # Head and gear
        if kind == "helmet":
            body(ctx, p_circle(cx + 1, cy, 6.2), gear, 1.8, radial=True)
            flat(ctx, p_ellipse(cx + 1, cy, 6.2, 1.0), alpha(darken(gear, 0.3), 0.7))
        elif kind == "cap":
            body(ctx, p_circle(cx + 1, cy, 5.4), SKIN, 1.6, radial=True)
            body(ctx, p_ellipse(cx + 0.5, cy, 5.2, 5.0), gear, 1.6, radial=True)
            flat(ctx, p_ellipse(cx + 5.5, cy, 2.4, 4.0), darken(gear, 0.2), 1.2)
            flat(ctx, p_circle(cx - 0.5, cy, 1.4), hexc("f2f2f2"))
        else:
            body(ctx, p_circle(cx + 1, cy, 5.4), SKIN, 1.6, radial=True)
            body(ctx, p_ellipse(cx - 0.5, cy - 1.2, 5.6, 4.6, 0.3), gear, 1.6, radial=True)
            flat(ctx, p_circle(cx - 2, cy - 3, 1.3), hexc("e8c84a"))
        gloss(ctx, p_ellipse(cx - 1, cy, 7.5, 10.5), 0.18)
    return draw(W, H, f)


def soldier_shadow(uid):
    return silhouette(soldier(uid, 0), opacity=0.45, blur=1.6)


# ---------------------------------------------------------------- cars

def wheel(ctx, x, y, w, h):
    flat(ctx, p_rrect(x - w / 2, y - h / 2, w, h, 2), hexc("222226"), 1.2)
    line(ctx, [(x - w / 2 + 2, y), (x + w / 2 - 2, y)], hexc("3d3d44"), 1)


def car(i):
    if i == 0:  # light jeep
        W, H, c = 60, 40, hexc("b9a46a")

        def f(ctx):
            for x in (-13, 12):
                for y in (-12, 12):
                    wheel(ctx, 30 + x, 20 + y, 10, 5)
            body(ctx, p_rrect(8, 9, 44, 22, 5), c, 2)
            body(ctx, p_rrect(37, 10, 14, 20, 4), lighten(c, 0.05), 1.5)   # bonnet
            flat(ctx, p_rrect(34, 10.5, 3, 19, 1), hexc("9fc4d8"), 1.0)     # windscreen
            flat(ctx, p_rrect(14, 12, 19, 16, 3), darken(c, 0.35), 1.2)       # open cabin
            body(ctx, p_rrect(24, 13.5, 7, 5, 1.5), hexc("3c3a34"), 1)
            body(ctx, p_rrect(24, 21.5, 7, 5, 1.5), hexc("3c3a34"), 1)
            body(ctx, p_circle(7, 20, 5), hexc("2a2a2e"), 1.4)               # spare wheel
            flat(ctx, p_circle(53, 13.5, 1.6), hexc("fff3c0"))
            flat(ctx, p_circle(53, 26.5, 1.6), hexc("fff3c0"))
            gloss(ctx, p_rrect(8, 9, 44, 22, 5), 0.25)
    elif i == 1:  # armoured car
        W, H, c = 72, 44, hexc("617040")

        def f(ctx):
            for x in (-18, -3, 14):
                for y in (-14, 14):
                    wheel(ctx, 36 + x, 22 + y, 11, 6)
            body(ctx, p_poly([(8, 12), (54, 9), (66, 16), (66, 28), (54, 35), (8, 32)]), c, 2)
            flat(ctx, p_poly([(54, 13), (62, 17), (62, 27), (54, 31)]), darken(c, 0.2), 1.0)
            flat(ctx, p_rrect(57, 19, 5, 6, 1), hexc("26313a"))
            body(ctx, p_circle(32, 22, 8.5), lighten(c, 0.06), 1.8, radial=True)
            line(ctx, [(36, 22), (54, 22)], OUTLINE, 4)
            line(ctx, [(36, 22), (53, 22)], hexc("3a3c38"), 2.4)
            flat(ctx, p_circle(30, 20, 2.5), darken(c, 0.4))
            for y in (13.5, 30.5):
                line(ctx, [(12, y), (48, y)], alpha(darken(c, 0.3), 0.8), 1)
            gloss(ctx, p_poly([(8, 12), (54, 9), (66, 16), (66, 28), (54, 35), (8, 32)]), 0.2)
    else:  # supply truck
        W, H, c = 88, 44, hexc("5a6656")

        def f(ctx):
            for x in (-28, -12, 26):
                for y in (-15, 15):
                    wheel(ctx, 44 + x, 22 + y, 12, 6)
            body(ctx, p_rrect(6, 8, 54, 28, 3), hexc("8a8558"), 2)            # canvas cargo
            for x in range(12, 60, 10):
                line(ctx, [(x, 9.5), (x, 34.5)], alpha(darken(hexc("8a8558"), 0.3), 0.9), 1.5)
            body(ctx, p_rrect(60, 10, 22, 24, 4), c, 2)                        # cab
            flat(ctx, p_rrect(72, 11.5, 5, 21, 1.5), hexc("9fc4d8"), 1)
            flat(ctx, p_circle(82, 14, 1.6), hexc("fff3c0"))
            flat(ctx, p_circle(82, 30, 1.6), hexc("fff3c0"))
            gloss(ctx, p_rrect(6, 8, 54, 28, 3), 0.2)
    return draw(W, H, f)


# ---------------------------------------------------------------- tanks

TANKS = {
    # id: (hull length, hull width, colour, turret radius, barrel length, accent)
    "tank": (50, 30, hexc("5f8a3c"), 9, 26, None),
    "tank0": (58, 34, hexc("7a7440"), 10.5, 30, None),
    "tank1": (66, 38, hexc("6b7580"), 12.5, 34, hexc("2e3338")),
    "tank2": (76, 44, hexc("4a4a44"), 14.5, 40, hexc("b33a2a")),
}


def tank_canvas(tid):
    L, Wd, c, r, bl, acc = TANKS[tid]
    return L + 24, Wd + 24


def tank_base(tid):
    L, Wd, c, r, bl, acc = TANKS[tid]
    W, H = tank_canvas(tid)
    x0, y0 = (W - L) / 2, (H - Wd) / 2

    def f(ctx):
        pts = [(x0, y0 + 5), (x0 + L - 8, y0 + 3), (x0 + L, y0 + 8), (x0 + L, y0 + Wd - 8),
               (x0 + L - 8, y0 + Wd - 3), (x0, y0 + Wd - 5)]
        body(ctx, p_poly(pts), c, 2)
        flat(ctx, p_poly([(x0 + L - 8, y0 + 6), (x0 + L - 2, y0 + 9), (x0 + L - 2, y0 + Wd - 9),
                          (x0 + L - 8, y0 + Wd - 6)]), darken(c, 0.18))
        # engine deck grille at the back
        for k in range(4):
            line(ctx, [(x0 + 4 + k * 3.2, y0 + 9), (x0 + 4 + k * 3.2, y0 + Wd - 9)], alpha(darken(c, 0.45), 0.9), 1.4)
        if acc is not None:
            flat(ctx, p_rrect(x0 + L * 0.25, y0 + 5, L * 0.5, 3, 1), acc)
            flat(ctx, p_rrect(x0 + L * 0.25, y0 + Wd - 8, L * 0.5, 3, 1), acc)
        # fuel drums / tools on the sides
        flat(ctx, p_rrect(x0 + L * 0.55, y0 + 4, 8, 4, 1.5), darken(c, 0.3), 1)
        flat(ctx, p_rrect(x0 + L * 0.55, y0 + Wd - 8, 8, 4, 1.5), darken(c, 0.3), 1)
        gloss(ctx, p_poly(pts), 0.22)
    return draw(W, H, f)


def tank_tracks(tid, phase):
    L, Wd, c, r, bl, acc = TANKS[tid]
    W, H = tank_canvas(tid)
    x0, y0 = (W - L) / 2 - 2, (H - Wd) / 2 - 5
    tw = 9

    def f(ctx):
        for y in (y0, y0 + Wd + 10 - tw):
            flat(ctx, p_rrect(x0, y, L + 4, tw, 3.5), hexc("2b2a27"), 1.6)
            ctx.save()
            p_rrect(x0 + 1, y + 1, L + 2, tw - 2, 3)(ctx)
            ctx.clip()
            step = 5.0
            x = x0 - step + (phase * step / 2.0)
            while x < x0 + L + 6:
                line(ctx, [(x, y + 1), (x, y + tw - 1)], hexc("55534c"), 1.8)
                x += step
            ctx.restore()
    return draw(W, H, f)


def tank_turret(tid):
    L, Wd, c, r, bl, acc = TANKS[tid]
    S = int(2 * (bl + 6))
    cx = cy = S / 2

    def f(ctx):
        line(ctx, [(cx, cy), (cx + bl, cy)], OUTLINE, r * 0.55 + 2.5)
        line(ctx, [(cx, cy), (cx + bl, cy)], darken(c, 0.15), r * 0.55)
        flat(ctx, p_rrect(cx + bl - 6, cy - r * 0.4, 7, r * 0.8, 1.5), darken(c, 0.35), 1.2)  # muzzle brake
        pts = [(cx - r * 1.25, cy - r * 0.8), (cx + r * 0.6, cy - r), (cx + r * 1.15, cy - r * 0.35),
               (cx + r * 1.15, cy + r * 0.35), (cx + r * 0.6, cy + r), (cx - r * 1.25, cy + r * 0.8)]
        body(ctx, p_smooth(pts), lighten(c, 0.05), 2)
        body(ctx, p_circle(cx - r * 0.3, cy - r * 0.35, r * 0.33), darken(c, 0.1), 1.3, radial=True)
        if acc is not None:
            flat(ctx, p_circle(cx - r * 0.5, cy + r * 0.35, r * 0.2), acc)
        gloss(ctx, p_smooth(pts), 0.3)
    return draw(S, S, f)


def tank_shadow(tid):
    base = tank_base(tid)
    base.alpha_composite(tank_tracks(tid, 0))
    return silhouette(base, opacity=0.5, blur=2.5)


# ---------------------------------------------------------------- helicopters

HELI = {
    "rotorplane0": (hexc("b5a36c"), 2, 60),
    "rotorplane1": (hexc("56683a"), 3, 70),
    "rotorplane2": (hexc("5d6872"), 4, 80),
}


def heli_body(hid):
    c, blades, rr = HELI[hid]
    W, H = 140, 80
    cx, cy = 70, 40
    mx = cx + 20  # rotor mast: the game puts the rotor at the body centre + (20, 0)

    def f(ctx):
        if hid == "rotorplane0":
            line(ctx, [(mx - 10, cy), (cx - 52, cy)], OUTLINE, 6)
            line(ctx, [(mx - 10, cy), (cx - 52, cy)], darken(c, 0.1), 3.6)
            body(ctx, p_rrect(cx - 58, cy - 9, 8, 18, 2), c, 1.4)
            body(ctx, p_ellipse(mx + 2, cy, 22, 13), c, 2)
            flat(ctx, p_ellipse(mx + 14, cy, 10, 10), hexc("8fc3dc", 0.9), 1.4)
            gloss(ctx, p_ellipse(mx + 14, cy, 10, 10), 0.55)
            for y in (-14, 14):
                line(ctx, [(mx - 12, cy + y), (mx + 18, cy + y)], OUTLINE, 3)
        elif hid == "rotorplane1":
            line(ctx, [(mx - 12, cy), (cx - 56, cy)], OUTLINE, 7)
            line(ctx, [(mx - 12, cy), (cx - 56, cy)], darken(c, 0.1), 4.6)
            body(ctx, p_poly([(cx - 62, cy - 12), (cx - 52, cy - 12), (cx - 50, cy + 12), (cx - 62, cy + 12)]), c, 1.4)
            body(ctx, p_rrect(mx - 10, cy - 22, 14, 44, 3), darken(c, 0.1), 1.6)   # stub wings
            for y in (-19, 19):
                body(ctx, p_rrect(mx - 12, cy + y - 3.5, 20, 7, 3.5), hexc("3a3d36"), 1.3)
            body(ctx, p_poly([(mx - 24, cy - 8), (mx + 18, cy - 9), (mx + 34, cy - 4), (mx + 36, cy),
                              (mx + 34, cy + 4), (mx + 18, cy + 9), (mx - 24, cy + 8)]), c, 2)
            flat(ctx, p_ellipse(mx + 22, cy, 9, 5.5), hexc("8fc3dc", 0.9), 1.3)
            gloss(ctx, p_ellipse(mx + 22, cy, 9, 5.5), 0.5)
            line(ctx, [(mx + 34, cy + 2), (mx + 44, cy + 2)], OUTLINE, 2.6)
        else:
            line(ctx, [(mx - 20, cy), (cx - 58, cy)], OUTLINE, 9)
            line(ctx, [(mx - 20, cy), (cx - 58, cy)], darken(c, 0.1), 6.4)
            body(ctx, p_rrect(cx - 66, cy - 14, 12, 28, 3), c, 1.6)
            body(ctx, p_rrect(mx - 44, cy - 14, 76, 28, 10), c, 2)
            flat(ctx, p_rrect(mx + 18, cy - 11, 12, 22, 6), hexc("8fc3dc", 0.9), 1.3)
            gloss(ctx, p_rrect(mx + 18, cy - 11, 12, 22, 6), 0.5)
            for x in (-30, -18, -6):
                flat(ctx, p_rrect(mx + x, cy - 14, 6, 3, 1), hexc("2a3036"))
                flat(ctx, p_rrect(mx + x, cy + 11, 6, 3, 1), hexc("2a3036"))
            body(ctx, p_rrect(mx - 8, cy - 6, 16, 12, 3), darken(c, 0.15), 1.3)
        flat(ctx, p_circle(mx, cy, 3.5), hexc("2a2a2e"), 1.2)
    return draw(W, H, f)


def heli_rotor(hid, glow=False):
    c, blades, rr = HELI[hid]
    S = int(2 * rr + 8)
    cx = cy = S / 2

    def f(ctx):
        if glow:
            g = cairo.RadialGradient(cx, cy, rr * 0.15, cx, cy, rr)
            g.add_color_stop_rgba(0, 0.85, 0.9, 0.95, 0.05)
            g.add_color_stop_rgba(0.75, 0.85, 0.9, 0.95, 0.16)
            g.add_color_stop_rgba(0.97, 0.95, 0.97, 1.0, 0.28)
            g.add_color_stop_rgba(1, 0.95, 0.97, 1.0, 0)
            ctx.set_source(g)
            ctx.arc(cx, cy, rr, 0, 2 * math.pi)
            ctx.fill()
            return
        for k in range(blades):
            a = 2 * math.pi * k / blades
            ctx.save()
            ctx.translate(cx, cy)
            ctx.rotate(a)
            flat(ctx, p_poly([(2, -2.6), (rr, -2.2), (rr, 2.2), (2, 2.6)]), hexc("2c2e33", 0.85), 1.0, alpha(OUTLINE, 0.6))
            flat(ctx, p_poly([(rr - 6, -2.2), (rr, -2.2), (rr, 2.2), (rr - 6, 2.2)]), hexc("e0c040", 0.9))
            ctx.restore()
        body(ctx, p_circle(cx, cy, 4.5), hexc("44464c"), 1.2, radial=True)
    return draw(S, S, f)


def heli_shadow(hid):
    b = heli_body(hid)
    return silhouette(b, opacity=0.4, blur=3)


# ---------------------------------------------------------------- plane

def plane_body():
    W = H = 160
    cx = cy = 80
    c = hexc("6d7b86")

    def f(ctx):
        # tailplane
        body(ctx, p_poly([(cx - 58, cy - 4), (cx - 50, cy - 26), (cx - 42, cy - 26), (cx - 40, cy - 4),
                          (cx - 40, cy + 4), (cx - 42, cy + 26), (cx - 50, cy + 26), (cx - 58, cy + 4)]), darken(c, 0.05), 1.8)
        # wings
        wing = p_poly([(cx + 8, cy - 6), (cx - 2, cy - 72), (cx - 16, cy - 72), (cx - 14, cy - 6),
                       (cx - 14, cy + 6), (cx - 16, cy + 72), (cx - 2, cy + 72), (cx + 8, cy + 6)])
        body(ctx, wing, c, 2)
        for y in (-1, 1):
            flat(ctx, p_circle(cx - 6, cy + y * 52, 5.5), hexc("f2f2f2"), 1.2)
            flat(ctx, p_circle(cx - 6, cy + y * 52, 3.2), hexc("c0302a"))
            flat(ctx, p_rrect(cx - 14, cy + y * 69 - 1.5, 10, 3, 1), hexc("e04a3a") if y < 0 else hexc("3ac04a"))
        # fuselage, nose at +x: the propeller sits 50 right of the centre
        fus = p_poly([(cx - 62, cy - 3), (cx + 10, cy - 8), (cx + 38, cy - 8), (cx + 48, cy - 5), (cx + 50, cy),
                      (cx + 48, cy + 5), (cx + 38, cy + 8), (cx + 10, cy + 8), (cx - 62, cy + 3)])
        body(ctx, fus, lighten(c, 0.05), 2)
        flat(ctx, p_poly([(cx + 40, cy - 7), (cx + 48, cy - 5), (cx + 50, cy), (cx + 48, cy + 5), (cx + 40, cy + 7)]), hexc("c0302a"), 1.2)
        flat(ctx, p_ellipse(cx + 12, cy, 10, 4.5), hexc("8fc3dc", 0.95), 1.2)
        gloss(ctx, p_ellipse(cx + 12, cy, 10, 4.5), 0.6)
        gloss(ctx, wing, 0.2)
    return draw(W, H, f)


def plane_vint():
    def f(ctx):
        flat(ctx, p_ellipse(7, 27, 3, 25), hexc("2a2c30", 0.75))
        flat(ctx, p_ellipse(7, 27, 1.6, 24), hexc("dcdcdc", 0.5))
        flat(ctx, p_circle(7, 27, 3.2), hexc("c0302a"), 1)
    return draw(14, 54, f)


# ---------------------------------------------------------------- shock sparks (tesla hit)

def shock(size, k, seed):
    r = rng(seed * 7 + k)
    S = int(size)
    c = S / 2

    def f(ctx):
        ctx.set_operator(cairo.OPERATOR_ADD)
        n = 3 + k % 3
        for _ in range(n):
            a0 = r.uniform(0, 2 * math.pi)
            pts = []
            rad = r.uniform(S * 0.1, S * 0.2)
            for j in range(6):
                a = a0 + j * r.uniform(0.3, 0.7)
                rad = min(S * 0.47, rad + r.uniform(2, S * 0.08))
                pts.append((c + rad * math.cos(a), c + rad * math.sin(a)))
            line(ctx, pts, (0.35, 0.6, 1.0, 0.55), 5)
            line(ctx, pts, (0.85, 0.95, 1.0, 0.95), 1.6)
        g = cairo.RadialGradient(c, c, 0, c, c, S * 0.45)
        g.add_color_stop_rgba(0, 0.6, 0.8, 1.0, 0.35 if k % 2 == 0 else 0.2)
        g.add_color_stop_rgba(1, 0.6, 0.8, 1.0, 0)
        ctx.set_source(g)
        ctx.paint()
    return draw(S, S, f)


# ---------------------------------------------------------------- battlefield bits

def towerplace():
    S = 72

    def f(ctx):
        c = S / 2
        body(ctx, p_poly(regular(c, c, 30, 8, math.pi / 8)), hexc("8c8a80"), 2.2)
        body(ctx, p_poly(regular(c, c, 23, 8, math.pi / 8)), hexc("a8a597"), 1.4)
        ctx.set_dash([5, 4])
        ctx.new_path()
        ctx.arc(c, c, 17, 0, 2 * math.pi)
        set_color(ctx, hexc("f0d040", 0.9))
        ctx.set_line_width(2.2)
        ctx.stroke()
        ctx.set_dash([])
        flat(ctx, p_circle(c, c, 3), hexc("f0d040", 0.9))
        for k in range(8):
            a = math.pi / 8 + k * math.pi / 4
            flat(ctx, p_circle(c + 27 * math.cos(a), c + 27 * math.sin(a), 1.4), hexc("5b5a52"))
    return with_shadow(draw(S, S, f), (2, 2), 2, 0.35)


def radar():
    S = 256
    c = S / 2

    def f(ctx):
        g = cairo.RadialGradient(c, c, 0, c, c, c)
        g.add_color_stop_rgba(0, 0.45, 1.0, 0.6, 0.04)
        g.add_color_stop_rgba(0.85, 0.45, 1.0, 0.6, 0.12)
        g.add_color_stop_rgba(1, 0.45, 1.0, 0.6, 0.22)
        ctx.set_source(g)
        ctx.arc(c, c, c, 0, 2 * math.pi)
        ctx.fill()
        # sweep wedge (the circle turns, so the wedge sweeps)
        for i in range(40):
            a0 = -i * 0.02
            ctx.new_path()
            ctx.move_to(c, c)
            ctx.arc(c, c, c - 2, a0 - 0.02, a0)
            ctx.close_path()
            ctx.set_source_rgba(0.55, 1.0, 0.65, 0.28 * (1 - i / 40.0))
            ctx.fill()
        for rr in (c * 0.33, c * 0.66):
            ctx.new_path()
            ctx.arc(c, c, rr, 0, 2 * math.pi)
            ctx.set_source_rgba(0.6, 1.0, 0.7, 0.18)
            ctx.set_line_width(1.5)
            ctx.stroke()
        ctx.new_path()
        ctx.arc(c, c, c - 1.5, 0, 2 * math.pi)
        ctx.set_source_rgba(0.7, 1.0, 0.75, 0.75)
        ctx.set_line_width(3)
        ctx.stroke()
    return draw(S, S, f)


def shout_cloud():
    W, H = 190, 96

    def f(ctx):
        g = cairo.LinearGradient(0, 4, 0, 80)
        g.add_color_stop_rgb(0, 1, 1, 1)
        g.add_color_stop_rgb(1, 0.88, 0.9, 0.94)
        tail = p_poly([(28, 70), (14, 94), (56, 74)])
        bubble = p_rrect(6, 4, 178, 76, 30)
        # outline both shapes, then fill both again so the seam between them disappears
        for shape in (tail, bubble):
            ctx.new_path()
            shape(ctx)
            set_color(ctx, OUTLINE)
            ctx.set_line_width(3)
            ctx.stroke()
        for shape in (tail, bubble):
            ctx.new_path()
            shape(ctx)
            ctx.set_source(g)
            ctx.fill()
    return draw(W, H, f)


def fire_blob():
    S = 32

    def f(ctx):
        g = cairo.RadialGradient(16, 16, 0, 16, 16, 16)
        g.add_color_stop_rgba(0, 1, 1, 0.9, 1)
        g.add_color_stop_rgba(0.35, 1, 0.8, 0.45, 0.7)
        g.add_color_stop_rgba(0.7, 1, 0.55, 0.2, 0.25)
        g.add_color_stop_rgba(1, 1, 0.4, 0.1, 0)
        ctx.set_source(g)
        ctx.paint()
    return draw(S, S, f)


def fragment(i):
    r = rng(100 + i)
    S = 22
    col = [hexc("5a5f55"), hexc("6b6650"), hexc("4a4c50"), hexc("7a6a48")][i % 4]

    def f(ctx):
        n = r.randint(4, 6)
        pts = []
        for k in range(n):
            a = 2 * math.pi * k / n + r.uniform(-0.3, 0.3)
            rad = r.uniform(4, 9)
            pts.append((11 + rad * math.cos(a), 11 + rad * math.sin(a)))
        body(ctx, p_poly(pts), col, 1.5)
        if i % 3 == 0:
            line(ctx, [pts[0], pts[2]], alpha(darken(col, 0.4), 0.8), 1)
    return draw(S, S, f)


def wave_icon(kind):
    S = 48
    c = S / 2
    ring = {"infantry": hexc("d8a040"), "tank": hexc("c85a3a"), "rotorplane": hexc("3a8ad0"), "car": hexc("a0a040")}[kind]

    def f(ctx):
        body(ctx, p_circle(c, c, 21), ring, 2.4, radial=True)
        flat(ctx, p_circle(c, c, 16), hexc("262a30"))
        set_color(ctx, hexc("f4f0e0"))
        ctx.save()
        ctx.translate(c, c)
        if kind == "infantry":
            ctx.arc(0, -7, 4, 0, 2 * math.pi)
            ctx.fill()
            p_rrect(-6, -2, 12, 12, 4)(ctx)
            ctx.fill()
            ctx.set_line_width(2.4)
            ctx.move_to(4, -1)
            ctx.line_to(9, -9)
            ctx.stroke()
        elif kind == "tank":
            p_rrect(-11, 0, 22, 7, 3)(ctx)
            ctx.fill()
            p_rrect(-6, -6, 12, 7, 3)(ctx)
            ctx.fill()
            ctx.set_line_width(2.6)
            ctx.move_to(4, -3)
            ctx.line_to(12, -6)
            ctx.stroke()
        elif kind == "car":
            p_rrect(-11, -3, 22, 8, 3)(ctx)
            ctx.fill()
            p_rrect(-6, -8, 10, 6, 2)(ctx)
            ctx.fill()
            ctx.arc(-6, 6, 3, 0, 2 * math.pi)
            ctx.fill()
            ctx.arc(6, 6, 3, 0, 2 * math.pi)
            ctx.fill()
        else:
            p_rrect(-8, -3, 14, 8, 4)(ctx)
            ctx.fill()
            ctx.set_line_width(2.2)
            ctx.move_to(-6, 1)
            ctx.line_to(-13, 0)
            ctx.stroke()
            ctx.move_to(-12, -6)
            ctx.line_to(12, -6)
            ctx.stroke()
            ctx.move_to(0, -6)
            ctx.line_to(0, -3)
            ctx.stroke()
        ctx.restore()
        gloss(ctx, p_circle(c, c, 21), 0.25)
    return draw(S, S, f)


# ---------------------------------------------------------------- decorations

def tree(kind, seed):
    """Top-down tree crowns. Drawn above towers, so they are a little see-through at the rim."""
    r = rng(seed)
    S = 84
    c = S / 2
    pal = {
        "oak": (hexc("3f7d2e"), hexc("5e9e3a")),
        "birch": (hexc("6a9a38"), hexc("8ab84a")),
        "pine": (hexc("2c5e3a"), hexc("3f7a48")),
        "palm": (hexc("4c8a2c"), hexc("7ab03e")),
        "snowpine": (hexc("2f5a48"), hexc("e8f0f4")),
        "deadtree": (hexc("6a5a44"), hexc("8a7a5a")),
    }[kind]

    def f(ctx):
        if kind in ("oak", "birch"):
            for k in range(7):
                a = 2 * math.pi * k / 7 + r.uniform(-0.2, 0.2)
                rad = r.uniform(10, 16)
                body(ctx, p_circle(c + rad * math.cos(a), c + rad * math.sin(a), r.uniform(13, 17)), pal[0], 2, radial=True)
            body(ctx, p_circle(c - 3, c - 3, 16), pal[1], 1.5, radial=True)
            gloss(ctx, p_circle(c - 6, c - 6, 12), 0.25)
        elif kind in ("pine", "snowpine"):
            for lev, (rad, col) in enumerate(((32, pal[0]), (23, lighten(pal[0], 0.12)), (13, lighten(pal[0], 0.22)))):
                pts = []
                n = 9
                for k in range(n * 2):
                    rr = rad if k % 2 == 0 else rad * 0.72
                    a = k * math.pi / n + lev * 0.3
                    pts.append((c + rr * math.cos(a), c + rr * math.sin(a)))
                body(ctx, p_poly(pts), col, 1.8, radial=True)
                if kind == "snowpine":
                    ctx.save()
                    p_poly(pts)(ctx)
                    ctx.clip()
                    flat(ctx, p_circle(c - rad * 0.35, c - rad * 0.35, rad * 0.75), alpha(pal[1], 0.9))
                    ctx.restore()
            flat(ctx, p_circle(c, c, 3), hexc("5a4630"))
        elif kind == "palm":
            for k in range(7):
                a = 2 * math.pi * k / 7 + r.uniform(-0.15, 0.15)
                ctx.save()
                ctx.translate(c, c)
                ctx.rotate(a)
                leaf = p_poly([(0, -3), (14, -8), (32, -5), (38, 0), (32, 5), (14, 8), (0, 3)])
                body(ctx, leaf, pal[0] if k % 2 else pal[1], 1.6)
                line(ctx, [(2, 0), (34, 0)], alpha(darken(pal[0], 0.4), 0.8), 1)
                ctx.restore()
            body(ctx, p_circle(c, c, 5), hexc("7a5a34"), 1.4, radial=True)
        else:
            for k in range(6):
                a = 2 * math.pi * k / 6 + r.uniform(-0.3, 0.3)
                pts = [(c, c)]
                rad = 0
                aa = a
                for j in range(4):
                    rad += r.uniform(6, 9)
                    aa += r.uniform(-0.4, 0.4)
                    pts.append((c + rad * math.cos(aa), c + rad * math.sin(aa)))
                line(ctx, pts, OUTLINE, 5)
                line(ctx, pts, pal[1], 3)
            body(ctx, p_circle(c, c, 6), pal[0], 1.5, radial=True)
    return draw(S, S, f)


def stone(seed, size=40, col=hexc("8a8880"), snow=False):
    r = rng(seed)
    S = size + 12
    c = S / 2

    def f(ctx):
        for k in range(r.randint(1, 3)):
            n = r.randint(6, 8)
            ox, oy = r.uniform(-size * 0.18, size * 0.18), r.uniform(-size * 0.18, size * 0.18)
            rad0 = size * (0.42 if k == 0 else 0.24)
            pts = []
            for j in range(n):
                a = 2 * math.pi * j / n + r.uniform(-0.2, 0.2)
                rad = rad0 * r.uniform(0.75, 1.05)
                pts.append((c + ox * k + rad * math.cos(a), c + oy * k + rad * math.sin(a)))
            body(ctx, p_smooth(pts), col, 2, radial=True, amount=0.35)
            if snow:
                ctx.save()
                p_smooth(pts)(ctx)
                ctx.clip()
                flat(ctx, p_circle(c + ox * k - rad0 * 0.4, c + oy * k - rad0 * 0.4, rad0 * 0.8), hexc("f2f6fa", 0.95))
                ctx.restore()
    return with_shadow(draw(S, S, f), (3, 3), 2, 0.4)


def bush(seed, col=hexc("4f8a30")):
    r = rng(seed)
    S = 46
    c = S / 2

    def f(ctx):
        for k in range(5):
            a = 2 * math.pi * k / 5 + r.uniform(-0.3, 0.3)
            body(ctx, p_circle(c + 8 * math.cos(a), c + 8 * math.sin(a), r.uniform(8, 10)), col, 1.6, radial=True)
        for k in range(4):
            flat(ctx, p_circle(c + r.uniform(-9, 9), c + r.uniform(-9, 9), 1.8), hexc("d04a5a"))
    return with_shadow(draw(S, S, f), (3, 3), 2, 0.4)


def cactus():
    S = 44

    def f(ctx):
        body(ctx, p_circle(22, 22, 13), hexc("4f8a4a"), 2, radial=True)
        for k in range(8):
            a = 2 * math.pi * k / 8
            line(ctx, [(22 + 5 * math.cos(a), 22 + 5 * math.sin(a)), (22 + 12 * math.cos(a), 22 + 12 * math.sin(a))], alpha(darken(hexc("4f8a4a"), 0.4), 0.7), 1.2)
        body(ctx, p_circle(33, 14, 6), hexc("5a9a52"), 1.6, radial=True)
        body(ctx, p_circle(12, 32, 5), hexc("5a9a52"), 1.6, radial=True)
        flat(ctx, p_circle(22, 22, 2.5), hexc("e86aa0"))
    return with_shadow(draw(S, S, f), (3, 3), 2, 0.4)


def house(roof=hexc("a8483a"), snow=False):
    W, H = 84, 70

    def f(ctx):
        body(ctx, p_rrect(10, 10, 64, 50, 2), hexc("c8b89a"), 2)
        lft = p_poly([(8, 8), (76, 8), (76, 35), (8, 35)])
        rgt = p_poly([(8, 35), (76, 35), (76, 62), (8, 62)])
        rc = hexc("eef3f7") if snow else roof
        body(ctx, lft, lighten(rc, 0.12), 2)
        body(ctx, rgt, darken(rc, 0.12), 2)
        for y in range(14, 35, 6):
            line(ctx, [(10, y), (74, y)], alpha(darken(rc, 0.3), 0.6), 1)
        for y in range(41, 62, 6):
            line(ctx, [(10, y), (74, y)], alpha(darken(rc, 0.4), 0.6), 1)
        body(ctx, p_rrect(52, 14, 10, 10, 1), hexc("7a6a60"), 1.5)
    return with_shadow(draw(W, H, f), (5, 5), 3, 0.45)


def base_building():
    S = 104
    c = S / 2

    def f(ctx):
        body(ctx, p_poly(regular(c, c, 46, 8, math.pi / 8)), hexc("7c7f70"), 2.4)
        body(ctx, p_poly(regular(c, c, 36, 8, math.pi / 8)), hexc("9da08e"), 1.6)
        for k in range(8):
            a = math.pi / 8 + k * math.pi / 4
            body(ctx, p_rrect(c + 42 * math.cos(a) - 4, c + 42 * math.sin(a) - 4, 8, 8, 1.5), hexc("5e6156"), 1.2)
        body(ctx, p_rrect(c - 16, c - 16, 32, 32, 3), hexc("6a7a5a"), 2)
        flat(ctx, p_circle(c, c, 10), hexc("e0e0d0"), 1.5)
        flat(ctx, p_poly([(c - 3, c - 7), (c + 3, c - 7), (c + 3, c - 3), (c + 7, c - 3), (c + 7, c + 3), (c + 3, c + 3),
                          (c + 3, c + 7), (c - 3, c + 7), (c - 3, c + 3), (c - 7, c + 3), (c - 7, c - 3), (c - 3, c - 3)]), hexc("c0302a"))
        line(ctx, [(c + 22, c - 22), (c + 22, c - 44)], OUTLINE, 2.4)
        flat(ctx, p_poly([(c + 23, c - 44), (c + 40, c - 40), (c + 23, c - 35)]), hexc("d03a30"), 1.2)
    return with_shadow(draw(S, S, f), (5, 5), 3, 0.45)


def crate():
    def f(ctx):
        body(ctx, p_rrect(6, 6, 28, 28, 2), hexc("a07a48"), 2)
        line(ctx, [(8, 8), (32, 32)], alpha(darken(hexc("a07a48"), 0.35), 1), 2)
        line(ctx, [(32, 8), (8, 32)], alpha(darken(hexc("a07a48"), 0.35), 1), 2)
        flat(ctx, p_rrect(6, 6, 28, 28, 2), (0, 0, 0, 0), 2)
    return with_shadow(draw(42, 42, f), (3, 3), 2, 0.4)


def barrel():
    def f(ctx):
        body(ctx, p_circle(16, 16, 11), hexc("b04a2a"), 2, radial=True)
        ctx.new_path()
        ctx.arc(16, 16, 7, 0, 2 * math.pi)
        set_color(ctx, alpha(darken(hexc("b04a2a"), 0.4), 0.8))
        ctx.set_line_width(1.5)
        ctx.stroke()
        flat(ctx, p_circle(19, 13, 2), hexc("3a3a3a"))
    return with_shadow(draw(34, 34, f), (3, 3), 2, 0.4)


def sandbags():
    def f(ctx):
        for k in range(5):
            x = 8 + k * 11
            body(ctx, p_rrect(x, 8, 13, 9, 4), hexc("b8a070"), 1.5)
            if k < 4:
                body(ctx, p_rrect(x + 5.5, 16, 13, 9, 4), hexc("a89060"), 1.5)
    return with_shadow(draw(76, 32, f), (3, 3), 2, 0.4)


def snowman():
    def f(ctx):
        body(ctx, p_circle(20, 20, 13), hexc("f4f8fb"), 2, radial=True)
        body(ctx, p_circle(20, 20, 8), hexc("ffffff"), 1.6, radial=True)
        flat(ctx, p_poly([(21, 19), (30, 21), (21, 23)]), hexc("f08a30"), 1)
        flat(ctx, p_circle(17, 17, 1.3), OUTLINE)
    return with_shadow(draw(40, 40, f), (3, 3), 2, 0.4)


def decorations():
    d = {}
    # the level files use tree1/tree2 on the green island, tree3 in the desert and
    # tree2/tree4 in the snow; the rest are spares for new levels
    d["tree0.png"] = tree("birch", 3)
    d["tree1.png"] = tree("oak", 1)
    d["tree2.png"] = tree("pine", 4)
    d["tree3.png"] = tree("palm", 5)
    d["tree4.png"] = tree("snowpine", 6)
    d["tree5.png"] = tree("oak", 2)
    d["tree6.png"] = tree("deadtree", 7)
    d["tree7.png"] = tree("palm", 8)
    d["tree8.png"] = tree("snowpine", 9)
    d["tree9.png"] = tree("pine", 10)
    d["stone.png"] = stone(11)
    d["rock.png"] = stone(12, 56)
    d["snowstone.png"] = stone(13, 44, hexc("8a96a0"), snow=True)
    d["sandstone.png"] = stone(14, 44, hexc("c0a070"))
    d["bush.png"] = bush(15)
    d["dryshrub.png"] = bush(16, hexc("8a8a4a"))
    d["cactus.png"] = cactus()
    d["house.png"] = house()
    d["snowhouse.png"] = house(snow=True)
    d["tent.png"] = house(hexc("c8b078"))
    d["base.png"] = base_building()
    d["crate.png"] = crate()
    d["barrel.png"] = barrel()
    d["sandbags.png"] = sandbags()
    d["snowman.png"] = snowman()
    return d


CREEP_IDS = ["infantry", "infantrysecond", "marine", "beret", "car0", "car1", "car2",
             "tank", "tank0", "tank1", "tank2", "rotorplane0", "rotorplane1", "rotorplane2", "plane"]
SHOCK_SIZE = {"infantry": 48, "car": 64, "tank": 80, "rotorplane": 88, "plane": 100}


def kind_of(cid):
    for k in ("infantry", "car", "tank", "rotorplane", "plane"):
        if cid.startswith(k) or (k == "infantry" and cid in ("marine", "beret")):
            return k
    return "infantry"


def frames():
    fr = {}
    for uid in UNIFORMS:
        fr[uid + "/shadow.png"] = soldier_shadow(uid)
        for n, step in ((1, 0), (2, 1), (3, 2), (5, -1), (6, -2)):
            fr["%s/move%d.png" % (uid, n)] = soldier(uid, step)
    for i in range(3):
        fr["car%d/car.png" % i] = car(i)
    for tid in TANKS:
        fr[tid + "/base.png"] = tank_base(tid)
        fr[tid + "/turret.png"] = tank_turret(tid)
        fr[tid + "/track0.png"] = tank_tracks(tid, 0)
        fr[tid + "/track1.png"] = tank_tracks(tid, 1)
        fr[tid + "/shadow.png"] = tank_shadow(tid)
    for hid in HELI:
        fr[hid + "/body.png"] = heli_body(hid)
        fr[hid + "/airscrew.png"] = heli_rotor(hid)
        fr[hid + "/airscrew_glow.png"] = heli_rotor(hid, glow=True)
        fr[hid + "/shadow.png"] = heli_shadow(hid)
    pb = plane_body()
    fr["plane/airplain.png"] = pb
    fr["plane/vint.png"] = plane_vint()
    fr["plane/shadow.png"] = silhouette(pb, opacity=0.4, blur=3)
    for n, cid in enumerate(CREEP_IDS):
        size = SHOCK_SIZE[kind_of(cid)]
        for k in range(1, 6):
            fr["%s/%d.png" % (cid, k)] = shock(size, k, n + 1)
    fr["towerplace.png"] = towerplace()
    fr["radar.png"] = radar()
    fr["cloud.png"] = shout_cloud()
    fr["fire.png"] = fire_blob()
    fr["square.png"] = blank(1, 1)
    fr["square.png"].putpixel((0, 0), (255, 255, 255, 255))
    for i in range(1, 10):
        fr["fragments/fragment%d.png" % i] = fragment(i)
    fr["v infantry.png"] = wave_icon("infantry")
    fr["v tank.png"] = wave_icon("tank")
    fr["v rotorplane.png"] = wave_icon("rotorplane")
    fr["v car.png"] = wave_icon("car")
    fr.update(decorations())
    return fr


if __name__ == "__main__":
    write_sheet(res("plist/creep.plist"), frames(), keep_size=("fire.png",))
