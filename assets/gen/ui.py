"""Interface art: plist/interface.plist, plist/gamescene.plist, plist/garage.plist,
plist/mapscene.plist. One family: slate panels, amber rims, dark outlines, light from the top left."""
import math

import cairocffi as cairo
from PIL import Image, ImageDraw, ImageFont

import lib
from lib import *  # noqa: F401,F403
import towers

BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
SLATE = hexc("2c3a4a")
SLATE_L = hexc("3e5066")
AMBER = hexc("f0b030")
AMBER_D = hexc("c07818")
GREEN = hexc("4caf3c")
RED = hexc("d0402e")
BLUE = hexc("3a8ad0")
CREAM = hexc("f6ecd0")
KINDS = ["ackack", "flaregun", "laser", "nitrogen", "firegun", "tesla"]


def text_img(text, size, fill=(255, 255, 255, 255), stroke=3, stroke_fill=(24, 24, 30, 255), font=BOLD):
    if isinstance(fill[0], float):
        fill = tuple(int(round(v * 255)) for v in fill)
    f = ImageFont.truetype(font, size)
    l, t, r, b = f.getbbox(text, stroke_width=stroke)
    img = Image.new("RGBA", (r - l + 2, b - t + 2), (0, 0, 0, 0))
    ImageDraw.Draw(img).text((1 - l, 1 - t), text, font=f, fill=fill, stroke_width=stroke, stroke_fill=stroke_fill)
    return img


def centre_paste(base, img, cx, cy):
    out = base.copy()
    out.alpha_composite(img, (int(round(cx - img.width / 2)), int(round(cy - img.height / 2))))
    return out


# ---------------------------------------------------------------- buttons

def pill(w, h, col, pressed=False, r=None):
    r = h / 2 if r is None else r

    def f(ctx):
        c = darken(col, 0.15) if pressed else col
        body(ctx, p_rrect(2, 2, w - 4, h - 4, r), darken(c, 0.3), 2.5)
        body(ctx, p_rrect(5, 4, w - 10, h - 10, r - 3), c, 0, amount=0.35)
        if not pressed:
            gloss(ctx, p_rrect(8, 5, w - 16, (h - 10) * 0.5, r - 5), 0.45)
    return draw(w, h, f)


def round_button(d, col, pressed=False):
    def f(ctx):
        c = darken(col, 0.18) if pressed else col
        body(ctx, p_circle(d / 2, d / 2, d / 2 - 2), darken(c, 0.35), 2.5, radial=True)
        body(ctx, p_circle(d / 2, d / 2, d / 2 - 6), c, 0, radial=True, amount=0.4)
        if not pressed:
            gloss(ctx, p_circle(d / 2 - 2, d / 2 - 4, d / 2 - 10), 0.4)
    return with_shadow(draw(d, d, f), (2, 3), 2, 0.35)


def glyph(d, kind, col=CREAM):
    """White symbols on the round buttons."""
    def f(ctx):
        c = d / 2
        set_color(ctx, col)
        ctx.set_line_width(d * 0.09)
        s = d / 64.0
        ctx.translate(c, c)
        ctx.scale(s, s)
        if kind == "pause":
            p_rrect(-11, -13, 8, 26, 2)(ctx)
            p_rrect(3, -13, 8, 26, 2)(ctx)
            ctx.fill()
        elif kind == "settings":
            pts = []
            for k in range(16):
                rr = 15 if k % 2 == 0 else 11
                a = k * math.pi / 8
                pts.append((rr * math.cos(a), rr * math.sin(a)))
            p_poly(pts)(ctx)
            ctx.fill()
            ctx.set_source_rgba(*darken(col, 0.6))
            ctx.arc(0, 0, 5, 0, 2 * math.pi)
            ctx.fill()
        elif kind in ("fast", "normal"):
            n = 2 if kind == "fast" else 1
            for i in range(n):
                x = -6 * (n - 1) + i * 12 - 6
                p_poly([(x - 2, -12), (x + 12, 0), (x - 2, 12)])(ctx)
                ctx.fill()
        elif kind in ("sound", "music"):
            if kind == "sound":
                p_poly([(-14, -5), (-7, -5), (1, -12), (1, 12), (-7, 5), (-14, 5)])(ctx)
                ctx.fill()
                for rr in (6, 11):
                    ctx.arc(3, 0, rr, -0.8, 0.8)
                    ctx.stroke()
            else:
                ctx.arc(-7, 9, 5, 0, 2 * math.pi)
                ctx.fill()
                ctx.arc(9, 6, 5, 0, 2 * math.pi)
                ctx.fill()
                p_poly([(-3, 9), (-3, -11), (13, -14), (13, 6), (10, 6), (10, -9), (0, -7), (0, 9)])(ctx)
                ctx.fill()
        elif kind == "close":
            ctx.set_line_width(6)
            ctx.move_to(-10, -10)
            ctx.line_to(10, 10)
            ctx.move_to(10, -10)
            ctx.line_to(-10, 10)
            ctx.stroke()
        elif kind == "info":
            ctx.arc(0, -11, 3.6, 0, 2 * math.pi)
            ctx.fill()
            p_rrect(-3.5, -4, 7, 18, 2)(ctx)
            ctx.fill()
        elif kind == "plus":
            p_rrect(-4, -14, 8, 28, 2)(ctx)
            p_rrect(-14, -4, 28, 8, 2)(ctx)
            ctx.fill()
        elif kind in ("left", "right"):
            sgn = -1 if kind == "left" else 1
            p_poly([(-8 * sgn, -14), (10 * sgn, 0), (-8 * sgn, 14), (-8 * sgn, 6), (-2 * sgn, 0), (-8 * sgn, -6)])(ctx)
            ctx.fill()
        elif kind == "up":
            p_poly([(0, -16), (13, -2), (5, -2), (5, 10), (-5, 10), (-5, -2), (-13, -2)])(ctx)
            ctx.fill()
        elif kind == "coin":
            ctx.arc(0, -2, 12, 0, 2 * math.pi)
            ctx.stroke()
            ctx.set_line_width(3)
            ctx.move_to(5, -8)
            ctx.curve_to(-8, -12, -8, -2, 0, -2)
            ctx.curve_to(8, -2, 8, 8, -5, 4)
            ctx.move_to(0, -12)
            ctx.line_to(0, 8)
            ctx.stroke()
        elif kind == "check":
            ctx.set_line_width(6)
            ctx.move_to(-12, 0)
            ctx.line_to(-3, 9)
            ctx.line_to(13, -9)
            ctx.stroke()
        if kind in ("sound_off", "music_off"):
            pass
    return draw(d, d, f)


def cross_out(img):
    d = img.width

    def f(ctx):
        ctx.set_line_width(d * 0.09)
        ctx.set_source_rgba(*RED)
        ctx.move_to(d * 0.28, d * 0.28)
        ctx.line_to(d * 0.72, d * 0.72)
        ctx.stroke()
    return over(img, draw(d, d, f))


def icon_button(d, col, kind, pressed=False, off=False):
    b = round_button(d, col, pressed)
    g = glyph(d, kind)
    if off:
        g = cross_out(g)
    return over(b, g)


def text_button(w, h, text, col=AMBER, pressed=False, size=None):
    b = pill(w, h, col, pressed)
    t = text_img(text, size or int(h * 0.48), CREAM, 3)
    return with_shadow(centre_paste(b, t, w / 2, h / 2 - 1), (2, 3), 2, 0.35)


# ---------------------------------------------------------------- small icons

def star(rank):
    col = {1: hexc("c8844a"), 2: hexc("c8d0d8"), 3: hexc("f4c430")}[rank]
    S = 76

    def f(ctx):
        body(ctx, p_star(S / 2, S / 2 + 2, 33, 15), col, 3, radial=True, amount=0.45)
        gloss(ctx, p_star(S / 2, S / 2 + 2, 33, 15), 0.5)
    return with_shadow(draw(S, S, f), (2, 3), 2, 0.4)


def coin(widthf):
    S = 34

    def f(ctx):
        w = max(0.12, widthf)
        ctx.save()
        body(ctx, p_ellipse(S / 2, S / 2, 14 * w, 14), hexc("f0c030"), 2, radial=True, amount=0.4)
        if w > 0.5:
            flat(ctx, p_ellipse(S / 2, S / 2, 9 * w, 9), alpha(hexc("c89018"), 0.9))
            flat(ctx, p_ellipse(S / 2 - 1, S / 2 - 1, 4 * w, 5), hexc("ffe680"))
        ctx.restore()
    return draw(S, S, f)


def heart():
    S = 40

    def path(ctx):
        ctx.move_to(20, 34)
        ctx.curve_to(4, 24, 2, 14, 6, 9)
        ctx.curve_to(10, 3, 18, 5, 20, 12)
        ctx.curve_to(22, 5, 30, 3, 34, 9)
        ctx.curve_to(38, 14, 36, 24, 20, 34)
        ctx.close_path()

    def f(ctx):
        body(ctx, path, hexc("e0303a"), 2.4, radial=True, amount=0.4)
        gloss(ctx, path, 0.5)
    return draw(S, S, f)


def cardiogram():
    W, H = 44, 18

    def f(ctx):
        pts = [(1, 9), (12, 9), (15, 3), (19, 16), (23, 1), (27, 13), (30, 9), (43, 9)]
        line(ctx, pts, hexc("103010", 0.8), 4)
        line(ctx, pts, hexc("70ff70"), 2)
    return draw(W, H, f)


def wave_arrow():
    S = 40

    def f(ctx):
        body(ctx, p_poly([(6, 12), (22, 12), (22, 4), (36, 20), (22, 36), (22, 28), (6, 28)]), hexc("e05a30"), 2.4, amount=0.35)
        gloss(ctx, p_poly([(6, 12), (22, 12), (22, 4), (36, 20), (22, 36), (22, 28), (6, 28)]), 0.4)
    return draw(S, S, f)


def crystal(S=30):
    def f(ctx):
        c = S / 2
        pts = [(c, 2), (c + S * 0.32, S * 0.35), (c + S * 0.2, S - 3), (c - S * 0.2, S - 3), (c - S * 0.32, S * 0.35)]
        body(ctx, p_poly(pts), hexc("40c8e8"), 2, amount=0.45)
        flat(ctx, p_poly([(c, 2), (c + S * 0.32, S * 0.35), (c, S * 0.45)]), (1, 1, 1, 0.45))
        flat(ctx, p_poly([(c - S * 0.2, S - 3), (c, S * 0.45), (c + S * 0.2, S - 3)]), (0, 0.2, 0.4, 0.25))
    return draw(S, S, f)


def cartridge():
    # Three of them stack on the counter bar's crystal shadow (centre 32 below the
    # bar), and at 1.5 times on the results card between its title and the heart
    # row, both tilted: one is at most 14 high, so the stack clears both. A squat
    # case with the crystal lying in it.
    W, H = 16, 14

    def f(ctx):
        body(ctx, p_rrect(1.5, 5.5, 13, 7.5, 2), hexc("b88a3a"), 1.4)
        flat(ctx, p_rrect(1.5, 5.5, 13, 2, 1), hexc("8a6424"))
        c = 8
        pts = [(c - 5.5, 5), (c - 2.5, 1), (c + 2.5, 1), (c + 5.5, 5), (c, 8)]
        body(ctx, p_poly(pts), hexc("40c8e8"), 1.1, amount=0.45)
        flat(ctx, p_poly([(c - 2.5, 1), (c + 2.5, 1), (c, 4)]), (1, 1, 1, 0.5))
    return draw(W, H, f)


def route_marker(col):
    S = 22

    def f(ctx):
        body(ctx, p_circle(11, 11, 8), col, 2, radial=True, amount=0.45)
        flat(ctx, p_circle(9, 9, 2.5), (1, 1, 1, 0.7))
    return draw(S, S, f)


def shadow_ellipse(w, h):
    def f(ctx):
        g = cairo.RadialGradient(0, 0, 0, 0, 0, 1)
        g.add_color_stop_rgba(0, 0, 0, 0, 0.55)
        g.add_color_stop_rgba(0.6, 0, 0, 0, 0.35)
        g.add_color_stop_rgba(1, 0, 0, 0, 0)
        ctx.translate(w / 2, h / 2)
        ctx.scale(w / 2, h / 2)
        ctx.set_source(g)
        ctx.arc(0, 0, 1, 0, 2 * math.pi)
        ctx.fill()
    return draw(w, h, f)


def hud_panel():
    # The counters sit at fixed points along the middle line (34 up): heart 18,
    # health 80, coin 130, money 190, wave arrow 250 and the wave text centred at
    # 350, which reads "Wave 14/14" at its widest. The plate is wide enough for
    # that and the dividers fall in the gaps between the groups.
    W, H = 440, 68

    def f(ctx):
        body(ctx, p_rrect(2, 4, W - 4, H - 8, 26), alpha(SLATE, 0.92), 2.5, amount=0.2)
        ctx.new_path()
        p_rrect(6, 8, W - 12, H - 16, 22)(ctx)
        set_color(ctx, alpha(AMBER, 0.8))
        ctx.set_line_width(1.5)
        ctx.stroke()
        for x in (106, 227):
            line(ctx, [(x, 16), (x, H - 16)], alpha(hexc("000000"), 0.35), 2)
            line(ctx, [(x + 1.5, 16), (x + 1.5, H - 16)], alpha(hexc("ffffff"), 0.12), 1)
        gloss(ctx, p_rrect(8, 8, W - 16, 22, 14), 0.18)
    return with_shadow(draw(W, H, f), (2, 3), 2, 0.35)


# ---------------------------------------------------------------- build buttons and the ring

def tower_pictures(scale):
    """Assembled towers at a given drawing scale (the battle drawings, re-rendered larger)."""
    old = lib.SCALE
    lib.SCALE = scale
    try:
        fr = towers.frames()
        pics = {k: towers.compose(k, 3 if k != "tesla" else 4, fr) for k in KINDS}
    finally:
        lib.SCALE = old
    return pics


def build_button(pic, available):
    W, H = 124, 132
    col = SLATE_L if available else hexc("3a3e44")

    def f(ctx):
        body(ctx, p_rrect(3, 3, W - 6, H - 6, 16), col, 2.5, amount=0.25)
        ctx.new_path()
        p_rrect(7, 7, W - 14, H - 14, 12)(ctx)
        set_color(ctx, alpha(AMBER if available else hexc("6a6e74"), 0.9))
        ctx.set_line_width(2)
        ctx.stroke()
        # price strip along the bottom (the price label sits at y = 20)
        body(ctx, p_rrect(12, H - 34, W - 24, 26, 10), hexc("1c242e"), 1.5, amount=0.1)
    b = draw(W, H, f)
    p = pic if available else grey(pic, 0.6)
    b = centre_paste(b, p, W / 2, 54)
    return with_shadow(b, (2, 3), 2, 0.35)


def ring_button(kind):
    d = 74
    col = {"upgrade": GREEN, "upgrade2": hexc("7a8070"), "sell": AMBER, "sell2": RED, "flag": BLUE}[kind]
    g = {"upgrade": "up", "upgrade2": "up", "sell": "coin", "sell2": "check", "flag": "info"}[kind]

    def strip(ctx):
        # plate for the price label (it sits at y = 23 from the bottom)
        body(ctx, p_rrect(12, d - 30, d - 24, 18, 8), alpha(hexc("1c242e"), 0.9), 1.5, amount=0.1)
    b = round_button(d, col)
    gl = glyph(54, g)
    b = centre_paste(b, gl, d / 2, d / 2 - 9)
    if kind != "flag":
        b = over(b, draw(d, d, strip))
    return b


def ring_bg():
    S = 260
    c = S / 2

    def f(ctx):
        g = cairo.RadialGradient(c, c, 40, c, c, 128)
        g.add_color_stop_rgba(0, 0.1, 0.14, 0.2, 0.15)
        g.add_color_stop_rgba(0.8, 0.1, 0.14, 0.2, 0.35)
        g.add_color_stop_rgba(1, 0.1, 0.14, 0.2, 0)
        ctx.set_source(g)
        ctx.arc(c, c, 128, 0, 2 * math.pi)
        ctx.fill()
        ctx.new_path()
        ctx.arc(c, c, 92, 0, 2 * math.pi)
        set_color(ctx, alpha(AMBER, 0.8))
        ctx.set_line_width(3)
        ctx.stroke()
        ctx.new_path()
        ctx.arc(c, c, 92, 0, 2 * math.pi)
        set_color(ctx, alpha(OUTLINE, 0.4))
        ctx.set_line_width(7)
        ctx.stroke()
    return draw(S, S, f)


# ---------------------------------------------------------------- interface sheet

def play_button(text, pressed):
    W, H = 320, 104
    b = pill(W, H, GREEN if not pressed else darken(GREEN, 0.1), pressed)
    t = text_img(text, 46, CREAM, 4)
    return with_shadow(centre_paste(b, t, W / 2, H / 2 - 2), (3, 4), 3, 0.4)


def interface_frames(pics):
    fr = {}
    for i in (1, 2, 3):
        fr["star_%d.png" % i] = star(i)
    fr["infomain.png"] = hud_panel()
    fr["shadow128x64.png"] = shadow_ellipse(128, 64)
    for n, w in ((1, 1.0), (2, 0.65), (3, 0.3), (4, 0.08)):
        fr["money%d.png" % n] = coin(w)
    fr["money.png"] = coin(1.0)
    fr["heart.png"] = heart()
    fr["heart2.png"] = cardiogram()
    fr["wavearrow.png"] = wave_arrow()
    fr["cartridge.png"] = cartridge()
    fr["crystal.png"] = crystal(40)
    fr["route_marker_yellow.png"] = route_marker(hexc("f0c830"))
    fr["route_marker_blue.png"] = route_marker(hexc("40a0f0"))
    fr["button_normal.png"] = with_shadow(pill(248, 64, AMBER), (2, 3), 2, 0.35)
    fr["button_selected2.png"] = with_shadow(pill(248, 64, AMBER, True), (2, 3), 2, 0.35)
    for name, kind, col in (("settings", "settings", SLATE_L), ("pause", "pause", SLATE_L),
                            ("ratefast", "fast", SLATE_L), ("ratenormal", "normal", AMBER_D)):
        fr[name + "0.png"] = icon_button(72, col, kind)
        fr[name + "1.png"] = icon_button(72, col, kind, True)
    for what in ("sound", "music"):
        for state in ("on", "off"):
            off = state == "off"
            col = SLATE_L if not off else hexc("5a5e66")
            fr["but_%s_%s.png" % (what, state)] = icon_button(66, col, what, False, off)
            fr["but_%s_%s_selected.png" % (what, state)] = icon_button(66, col, what, True, off)
    fr["button_close.png"] = icon_button(60, RED, "close")
    fr["button_info.png"] = icon_button(40, BLUE, "info")
    for side in ("left", "right"):
        fr["button_%s_normal.png" % side] = icon_button(64, AMBER, side)
        fr["button_%s_selected.png" % side] = icon_button(64, AMBER, side, True)
        fr["button_%s_disabled.png" % side] = grey(icon_button(64, AMBER, side), 0.5)
    fr["button_main_play_normal.png"] = play_button("PLAY", False)
    fr["button_main_play_selected.png"] = play_button("PLAY", True)
    # per-language Play buttons (the language tables may name these)
    fr["button_main_play_normal_ru.png"] = play_button("ИГРАТЬ", False)
    fr["button_main_play_selected_ru.png"] = play_button("ИГРАТЬ", True)
    for k in KINDS:
        fr[k + ".png"] = build_button(pics[k], True)
        fr[k + "_un.png"] = build_button(pics[k], False)
    for k in ("upgrade", "upgrade2", "sell", "sell2", "flag"):
        fr[k + ".png"] = ring_button(k)
    fr["menutowerbg.png"] = ring_bg()
    return fr


# ---------------------------------------------------------------- battle scene sheet

def rating_bar():
    W, H = 192, 26

    def f(ctx):
        body(ctx, p_rrect(1, 1, W - 2, H - 2, 8), hexc("1c242e"), 2, amount=0.1)
    return draw(W, H, f)


def rating_segment():
    W, H = 18, 18

    def f(ctx):
        body(ctx, p_rrect(2, 1, 14, 16, 3), hexc("7ad040"), 1.2, amount=0.4)
    return draw(W, H, f)


# The tutorial hint stands in the lower-left corner, also over the results card:
# officer and cloud together end left of x 360 so that the card's buttons, even
# on a tilted card, stay clear. The officer is drawn at 200 x 236 and shrunk.
GENERAL_SCALE = 0.52


def general():
    """The tutorial officer: a friendly bust, drawn front-on like the other interface art."""
    W, H = round(200 * GENERAL_SCALE), round(236 * GENERAL_SCALE)

    def f(ctx):
        ctx.scale(GENERAL_SCALE, GENERAL_SCALE)
        uni = hexc("5a6e3a")
        # shoulders and uniform
        body(ctx, lambda c: (c.move_to(12, 236), c.curve_to(14, 170, 50, 150, 100, 150),
                             c.curve_to(150, 150, 186, 170, 188, 236), c.close_path()), uni, 3)
        flat(ctx, p_poly([(86, 152), (100, 200), (114, 152)]), hexc("e8e0c8"), 2)
        flat(ctx, p_poly([(95, 156), (100, 196), (105, 156)]), hexc("8a2a2a"), 1.5)
        for x, y, col in ((58, 190, hexc("d03a30")), (72, 190, hexc("3a6ad0")), (58, 204, hexc("e8c040")), (72, 204, hexc("3aa050"))):
            flat(ctx, p_rrect(x - 6, y - 4, 12, 8, 1.5), col, 1.2)
        body(ctx, p_star(140, 196, 10, 4.5), hexc("f0c030"), 1.5)
        for x, a in ((44, -0.5), (156, 0.5)):
            ctx.save()
            ctx.translate(x, 176)
            ctx.rotate(a)
            body(ctx, p_rrect(-20, -6, 40, 12, 3), hexc("e8c040"), 2)
            ctx.restore()
        # neck and head
        body(ctx, p_rrect(84, 126, 32, 34, 8), hexc("e0aa80"), 2.5)
        body(ctx, p_ellipse(100, 100, 42, 46), hexc("eab890"), 3, radial=True)
        flat(ctx, p_ellipse(58, 104, 7, 11), hexc("e0aa80"), 2.5)
        flat(ctx, p_ellipse(142, 104, 7, 11), hexc("e0aa80"), 2.5)
        # face
        for x in (84, 116):
            flat(ctx, p_ellipse(x, 98, 6, 7), hexc("ffffff"), 2)
            flat(ctx, p_circle(x + 1.5, 99, 3.2), OUTLINE)
            line(ctx, [(x - 9, 86), (x + 9, 84 if x > 100 else 88)], hexc("6a4a30"), 4)
        body(ctx, lambda c: (c.move_to(70, 124), c.curve_to(84, 110, 96, 114, 100, 118), c.curve_to(104, 114, 116, 110, 130, 124),
                             c.curve_to(116, 122, 104, 124, 100, 122), c.curve_to(96, 124, 84, 122, 70, 124), c.close_path()),
             hexc("d8d0c0"), 2)
        flat(ctx, p_ellipse(100, 110, 6, 5), hexc("d8957a"), 1.5)
        line(ctx, [(90, 134), (100, 137), (110, 134)], hexc("8a4a3a"), 2.5)
        # cap
        body(ctx, p_ellipse(100, 62, 50, 22), uni, 3)
        body(ctx, lambda c: (c.move_to(52, 64), c.curve_to(56, 22, 144, 22, 148, 64), c.close_path()), lighten(uni, 0.05), 3)
        body(ctx, p_ellipse(100, 72, 46, 9), hexc("2a2a26"), 2.5)
        flat(ctx, p_rrect(60, 58, 80, 8, 3), hexc("8a2a2a"), 1.5)
        body(ctx, p_star(100, 46, 12, 5), hexc("f0c030"), 1.8)
        gloss(ctx, p_ellipse(100, 100, 42, 46), 0.25)
    return with_shadow(draw(W, H, f), (2, 2), 2, 0.35)


def tutorial_cloud():
    """A low speech cloud right of the officer. The hint's text is wrapped to the
    cloud's width less 30 and centred, so the body reaches within 10 of both sides;
    the tail is a short point on the left, low, at the officer's mouth. It stays
    below the result card's tower plate, over which the last hint is shown, at
    any tilt of the card: four lines of text, or three and the close line."""
    W, H = 244, 164

    def f(ctx):
        g = cairo.LinearGradient(0, 0, 0, H)
        g.add_color_stop_rgb(0, 1, 0.99, 0.95)
        g.add_color_stop_rgb(1, 0.9, 0.88, 0.8)
        tail = p_poly([(14, H - 84), (1, H - 52), (16, H - 40)])
        bubble = p_rrect(10, 6, W - 16, H - 12, 30)
        # outline both shapes, then fill both again so the seam between them disappears
        for shape in (tail, bubble):
            ctx.new_path()
            shape(ctx)
            set_color(ctx, OUTLINE)
            ctx.set_line_width(3.5)
            ctx.stroke()
        for shape in (tail, bubble):
            ctx.new_path()
            shape(ctx)
            ctx.set_source(g)
            ctx.fill()
    return with_shadow(draw(W, H, f), (2, 3), 3, 0.35)


def tutorial_arrow():
    W, H = 84, 52

    def f(ctx):
        pts = [(4, 16), (50, 16), (50, 4), (80, 26), (50, 48), (50, 36), (4, 36)]
        body(ctx, p_poly(pts), hexc("f0b030"), 3, amount=0.35)
        gloss(ctx, p_poly(pts), 0.45)
    return with_shadow(draw(W, H, f), (2, 3), 2, 0.35)


def gamescene_frames(pics_big):
    fr = {}
    for k in KINDS:
        fr[k + ".png"] = pics_big[k]
    fr["indicator_bg.png"] = rating_bar()
    fr["indicator_entity.png"] = rating_segment()
    fr["tutorial_general.png"] = general()
    fr["tutorial_cloud.png"] = tutorial_cloud()
    fr["tutorial_arrow.png"] = tutorial_arrow()
    return fr


# ---------------------------------------------------------------- garage sheet

def garage_column():
    W, H = 144, 500

    def f(ctx):
        body(ctx, p_rrect(3, 3, W - 6, H - 6, 18), alpha(SLATE, 0.95), 2.5, amount=0.2)
        ctx.new_path()
        p_rrect(8, 8, W - 16, H - 16, 14)(ctx)
        set_color(ctx, alpha(AMBER, 0.85))
        ctx.set_line_width(2)
        ctx.stroke()
        # the bar track, from y 102 up to below the cost label (366), y up from the bottom
        body(ctx, p_rrect(22, H - 352, W - 44, 256, 10), hexc("161c24"), 1.5, amount=0.1)
        for k in range(1, 4):
            y = H - 96 - k * 62
            line(ctx, [(30, y), (W - 30, y)], alpha(hexc("ffffff"), 0.08), 1)
        # wells under the plus button (441) and the info button (55)
        for y in (441, 55):
            flat(ctx, p_circle(72, H - y, 36), alpha(hexc("000000"), 0.25))
        body(ctx, p_rrect(20, H - 384, W - 40, 36, 12), hexc("1c242e"), 1.5, amount=0.1)
    return draw(W, H, f)


def garage_bar():
    W, H = 92, 60

    def f(ctx):
        body(ctx, p_rrect(4, 3, W - 8, H - 6, 8), hexc("f0b030"), 2, amount=0.35)
        for k in range(3):
            x = 22 + k * 24
            flat(ctx, p_poly([(x - 8, 38), (x, 22), (x + 8, 38), (x + 4, 38), (x, 31), (x - 4, 38)]), hexc("7a4a10", 0.9))
        gloss(ctx, p_rrect(6, 4, W - 12, 20, 6), 0.4)
    return draw(W, H, f)


def garage_picture(pic):
    W, H = 150, 150

    def f(ctx):
        body(ctx, p_ellipse(75, 108, 64, 26), hexc("4a5058"), 2, amount=0.25)
        body(ctx, p_ellipse(75, 102, 60, 22), hexc("6a7078"), 1.5, amount=0.25)
    b = draw(W, H, f)
    return centre_paste(b, pic, 75, 70)


def garage_frames(pics):
    fr = {}
    for name, k in (("3", "laser"), ("4", "tesla"), ("5", "firegun"), ("6", "nitrogen"), ("7", "flaregun"), ("8", "ackack")):
        fr[name + ".png"] = garage_picture(pics[k])
    fr["9.png"] = garage_column()
    fr["10.png"] = garage_bar()
    fr["11.png"] = icon_button(68, GREEN, "plus")
    fr["12.png"] = grey(icon_button(68, GREEN, "plus"), 0.5)
    fr["13.png"] = icon_button(60, BLUE, "info")
    # names kept for older screens
    for name, col in (("disabled", hexc("4a4e54")), ("normal", SLATE_L), ("selected", AMBER_D), ("bought", GREEN), ("bought2", darken(GREEN, 0.2))):
        fr["iconbg_%s.png" % name] = draw(120, 120, lambda ctx, col=col: body(ctx, p_rrect(3, 3, 114, 114, 16), col, 2.5))
    fr["get_more_normal.png"] = text_button(200, 60, "+", GREEN)
    fr["get_more_selected.png"] = text_button(200, 60, "+", GREEN, True)
    fr["bullet_count_bg.png"] = pill(160, 48, SLATE)
    return fr


# ---------------------------------------------------------------- map scene sheet

def emblem(i):
    W, H = 156, 170
    col = {1: hexc("3f8a3a"), 2: hexc("d09a40"), 3: hexc("5a9ad0")}[i]

    def f(ctx):
        shield = lambda c: (c.move_to(20, 8), c.line_to(136, 8), c.line_to(136, 80),
                            c.curve_to(136, 112, 100, 126, 78, 138), c.curve_to(56, 126, 20, 112, 20, 80), c.close_path())
        body(ctx, shield, col, 3, amount=0.3)
        ctx.new_path()
        shield(ctx)
        set_color(ctx, alpha(AMBER, 0.95))
        ctx.set_line_width(2.5)
        ctx.save()
        ctx.translate(78, 70)
        ctx.scale(0.9, 0.9)
        ctx.translate(-78, -70)
        shield(ctx)
        ctx.restore()
        ctx.stroke()
        ctx.save()
        ctx.translate(78, 62)
        if i == 1:  # oak
            for a in range(6):
                body(ctx, p_circle(14 * math.cos(a), -6 + 12 * math.sin(a), 12), hexc("2f6a2a"), 1.8, radial=True)
            flat(ctx, p_rrect(-4, 10, 8, 22, 2), hexc("6a4a2a"), 1.8)
        elif i == 2:  # sun over a palm
            body(ctx, p_star(0, -10, 26, 17, 12), hexc("f6d050"), 1.8, radial=True)
            body(ctx, p_circle(0, -10, 14), hexc("f0a030"), 1.8, radial=True)
            flat(ctx, p_poly([(-30, 34), (30, 34), (22, 22), (-22, 22)]), hexc("b07030"), 1.8)
        else:  # snowflake
            ctx.set_line_cap(cairo.LINE_CAP_ROUND)
            for a in range(6):
                ang = a * math.pi / 3
                x, y = 28 * math.cos(ang), 28 * math.sin(ang)
                line(ctx, [(0, 0), (x, y)], OUTLINE, 7)
                line(ctx, [(0, 0), (x, y)], hexc("f2f8ff"), 4)
                for t in (0.55,):
                    bx, by = x * t, y * t
                    for s in (-1, 1):
                        ex = bx + 9 * math.cos(ang + s * 0.8)
                        ey = by + 9 * math.sin(ang + s * 0.8)
                        line(ctx, [(bx, by), (ex, ey)], OUTLINE, 5)
                        line(ctx, [(bx, by), (ex, ey)], hexc("f2f8ff"), 2.6)
        ctx.restore()
        # ribbon for the island name (label centred at x 76, y 32 from the bottom)
        rib = p_poly([(4, H - 50), (152, H - 50), (144, H - 32), (152, H - 14), (4, H - 14), (12, H - 32)])
        body(ctx, rib, hexc("a8302a"), 2.5, amount=0.25)
        gloss(ctx, rib, 0.25)
    return with_shadow(draw(W, H, f), (3, 4), 3, 0.4)


def marker_fire(k):
    W, H = 50, 66
    r = rng(700 + k)

    def f(ctx):
        c = W / 2
        sway = math.sin(k * 2 * math.pi / 5) * 4
        for (sc, col) in ((1.0, (1, 0.4, 0.1, 0.9)), (0.72, (1, 0.7, 0.2, 0.95)), (0.42, (1, 0.95, 0.6, 1))):
            h = 52 * sc * (0.92 + 0.08 * math.cos(k * 2 * math.pi / 5 + sc))
            w = 18 * sc
            base = H - 6
            ctx.new_path()
            ctx.move_to(c - w, base - 8 * sc)
            ctx.curve_to(c - w, base - h * 0.5, c + sway * sc - 3, base - h * 0.7, c + sway * sc, base - h)
            ctx.curve_to(c + sway * sc + 3, base - h * 0.7, c + w, base - h * 0.5, c + w, base - 8 * sc)
            ctx.curve_to(c + w, base + 2, c - w, base + 2, c - w, base - 8 * sc)
            ctx.close_path()
            ctx.set_source_rgba(*col)
            ctx.fill()
        for j in range(3):
            x = c + r.uniform(-12, 12)
            y = H - 30 - r.uniform(0, 28)
            ctx.set_source_rgba(1, 0.8, 0.3, 0.8)
            ctx.arc(x, y, r.uniform(1, 2), 0, 2 * math.pi)
            ctx.fill()
    return draw(W, H, f)


def mapscene_frames():
    fr = {}
    for i in (1, 2, 3):
        fr["country%d.png" % i] = emblem(i)
    for k in range(1, 6):
        fr["fire%d.png" % k] = marker_fire(k)
    return fr


def main():
    pics = tower_pictures(1.0)
    write_sheet(res("plist/interface.plist"), interface_frames(pics))
    write_sheet(res("plist/gamescene.plist"), gamescene_frames(tower_pictures(1.8)))
    write_sheet(res("plist/garage.plist"), garage_frames(tower_pictures(1.3)))
    write_sheet(res("plist/mapscene.plist"), mapscene_frames())


if __name__ == "__main__":
    main()
