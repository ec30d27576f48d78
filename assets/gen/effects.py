"""plist/explosions.plist: three explosion kinds, scorch marks and smoke puffs."""
import math

import cairocffi as cairo

from lib import *  # noqa: F401,F403


def blob(ctx, x, y, r, inner, outer):
    g = cairo.RadialGradient(x - r * 0.25, y - r * 0.25, r * 0.05, x, y, r)
    g.add_color_stop_rgba(0, *inner)
    g.add_color_stop_rgba(0.6, *mix(inner, outer, 0.5))
    g.add_color_stop_rgba(0.86, *outer)
    g.add_color_stop_rgba(1, outer[0], outer[1], outer[2], 0)
    ctx.set_source(g)
    ctx.arc(x, y, r, 0, 2 * math.pi)
    ctx.fill()


def explosion(kind, k, count):
    S = 128 if kind != 3 else 96
    c = S / 2
    t = k / float(count - 1)
    r = rng(kind * 1000)
    puffs = [(r.uniform(0, 2 * math.pi), r.uniform(0.2, 1.0), r.uniform(0.5, 1.0)) for _ in range(14)]

    def f(ctx):
        if kind == 1:  # fireball that turns into smoke
            R = 14 + 44 * (1 - (1 - t) ** 2.2)
            for a, d, sz in puffs:
                x, y = c + math.cos(a) * d * R * 0.6, c + math.sin(a) * d * R * 0.6 - t * 6
                heat = max(0.0, 1 - t * 1.5)
                inner = mix((0.22, 0.2, 0.19, 0.95), (1.0, 0.97, 0.7, 1.0), heat)
                outer = mix((0.14, 0.13, 0.12, 0.8), (1.0, 0.42, 0.05, 1.0), heat)
                blob(ctx, x, y, R * 0.45 * sz + 4, alpha(inner, inner[3] * (1 - t ** 3)), outer)
            if t < 0.35:
                blob(ctx, c, c, R * 0.7, (1, 1, 0.9, 1 - t * 2.5), (1, 0.7, 0.2, 0.5))
        elif kind == 2:  # dust and debris ring
            R = 12 + 48 * (1 - (1 - t) ** 2)
            for j in range(18):
                a = 2 * math.pi * j / 18 + puffs[j % 14][0] * 0.1
                x, y = c + math.cos(a) * R * 0.8, c + math.sin(a) * R * 0.8
                dust = mix((1.0, 0.7, 0.2, 1.0), (0.45, 0.4, 0.34, 0.9), min(1, t * 1.5))
                blob(ctx, x, y, 9 + 10 * t, alpha(dust, dust[3] * (1 - t ** 1.5)), (0.35, 0.3, 0.26, 0.7 * (1 - t)))
            if t < 0.5:
                blob(ctx, c, c, R * 0.8, (1, 0.95, 0.7, 1 - t * 2), (1, 0.5, 0.1, 0.6))
            for j in range(8):
                a = puffs[j][0]
                d = R * (0.9 + 0.3 * puffs[j][2])
                ctx.set_source_rgba(0.15, 0.12, 0.1, 1 - t)
                ctx.arc(c + math.cos(a) * d, c + math.sin(a) * d, 2.2, 0, 2 * math.pi)
                ctx.fill()
        else:  # quick bright flash
            R = 10 + 36 * (1 - (1 - t) ** 3)
            blob(ctx, c, c, R, (1, 1, 0.9, 1 - t), (1, 0.55, 0.05, 1 - t))
            for j in range(10):
                a = 2 * math.pi * j / 10 + 0.3
                ctx.set_source_rgba(1, 0.9, 0.35, 1 - t)
                ctx.set_line_width(3.5)
                ctx.move_to(c + math.cos(a) * R * 0.6, c + math.sin(a) * R * 0.6)
                ctx.line_to(c + math.cos(a) * R * 1.15, c + math.sin(a) * R * 1.15)
                ctx.stroke()
    return draw(S, S, f)


def spot(i):
    r = rng(500 + i)
    S = 96
    c = S / 2

    def f(ctx):
        for _ in range(12):
            x, y = c + r.uniform(-16, 16), c + r.uniform(-16, 16)
            blob(ctx, x, y, r.uniform(14, 24), (0.08, 0.06, 0.05, 0.9), (0.15, 0.1, 0.08, 0.5))
        for _ in range(10):
            a = r.uniform(0, 2 * math.pi)
            d = r.uniform(28, 42)
            blob(ctx, c + math.cos(a) * d, c + math.sin(a) * d, r.uniform(3, 6), (0.1, 0.08, 0.06, 0.8), (0.1, 0.08, 0.06, 0.3))
    return draw(S, S, f)


def puff(i):
    r = rng(600 + i)
    S = 36
    c = S / 2

    def f(ctx):
        for _ in range(5):
            x, y = c + r.uniform(-5, 5), c + r.uniform(-5, 5)
            blob(ctx, x, y, r.uniform(7, 10), (0.92, 0.92, 0.9, 0.9), (0.6, 0.6, 0.6, 0.5))
    return draw(S, S, f)


def frames():
    fr = {}
    for kind, count in ((1, 20), (2, 20), (3, 10)):
        for k in range(count):
            fr["%d_%d.png" % (kind, k)] = explosion(kind, k, count)
    for i in range(3):
        fr["spot%d.png" % i] = spot(i)
    for i in range(2):
        fr["cloud_%d.png" % i] = puff(i)
    return fr


if __name__ == "__main__":
    write_sheet(res("plist/explosions.plist"), frames())
