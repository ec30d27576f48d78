"""Standalone pictures under images/: screen backgrounds, the title, cards and frames."""
import math

import cairocffi as cairo
from PIL import Image, ImageChops, ImageDraw, ImageFilter

from lib import *  # noqa: F401,F403
from maps import fractal, ramp
from ui import AMBER, SLATE, SLATE_L, CREAM, text_img, centre_paste

SW, SH = 1366, 768


def sea(w, h, seed):
    water = ramp(fractal(seed, w=w, h=h), [(0, "1d5a7a"), (0.5, "2a7896"), (1, "3a92aa")]).convert("RGBA")
    s, ctx = surface(w, h)
    r = rng(seed + 1)
    for _ in range(int(w * h / 2600)):
        x, y = r.uniform(0, w), r.uniform(0, h)
        l = r.uniform(8, 22)
        ctx.move_to(x - l, y)
        ctx.curve_to(x - l / 2, y - 3, x + l / 2, y - 3, x + l, y)
        ctx.set_source_rgba(1, 1, 1, r.uniform(0.12, 0.3))
        ctx.set_line_width(1.6)
        ctx.stroke()
    water.alpha_composite(to_pil(s))
    return water


def light_over(img, a0=0.12, a1=0.18):
    w, h = img.size
    s, ctx = surface(w, h)
    g = cairo.LinearGradient(0, 0, w, h)
    g.add_color_stop_rgba(0, 1, 1, 0.95, a0)
    g.add_color_stop_rgba(0.5, 1, 1, 1, 0)
    g.add_color_stop_rgba(1, 0, 0, 0.05, a1)
    ctx.set_source(g)
    ctx.paint()
    out = img.convert("RGBA")
    out.alpha_composite(to_pil(s))
    return out


def panel(w, h, r=24, col=SLATE, rim=AMBER, a=0.96):
    def f(ctx):
        body(ctx, p_rrect(3, 3, w - 6, h - 6, r), alpha(col, a), 3, amount=0.18)
        ctx.new_path()
        p_rrect(10, 10, w - 20, h - 20, r - 6)(ctx)
        set_color(ctx, alpha(rim, 0.9))
        ctx.set_line_width(2.5)
        ctx.stroke()
        for x, y in ((22, 22), (w - 22, 22), (22, h - 22), (w - 22, h - 22)):
            body(ctx, p_circle(x, y, 4.5), hexc("9aa0a8"), 1.2, radial=True)
    return with_shadow(draw(w, h, f), (4, 6), 5, 0.45)


def metal(w, h, seed):
    """Brushed dark panel texture for the interface strip and the garage."""
    n = fractal(seed, ((4, 64, 0.5), (8, 256, 0.3), (16, 768, 0.2)), w, h)
    return ramp(n, [(0, "222c38"), (0.5, "2c3846"), (1, "384656")]).convert("RGBA")


def interface_strip():
    W, H = 342, 768
    img = metal(W, H, 11)
    s, ctx = surface(W, H)
    # left rim against the field
    g = cairo.LinearGradient(0, 0, 14, 0)
    g.add_color_stop_rgba(0, 0, 0, 0, 0.6)
    g.add_color_stop_rgba(1, 0, 0, 0, 0)
    ctx.set_source(g)
    ctx.rectangle(0, 0, 14, H)
    ctx.fill()
    ctx.rectangle(3, 0, 3, H)
    set_color(ctx, alpha(AMBER, 0.8))
    ctx.fill()
    # wells for the six build buttons (centres at x 100 / 242, y 561 / 394 / 227 from the bottom)
    for x in (100, 242):
        for y in (561, 394, 227):
            body(ctx, p_rrect(x - 68, H - y - 72, 136, 144, 18), hexc("1a222c"), 2, amount=0.1)
            ctx.new_path()
            p_rrect(x - 68, H - y - 72, 136, 144, 18)(ctx)
            set_color(ctx, alpha(hexc("ffffff"), 0.06))
            ctx.set_line_width(1)
            ctx.stroke()
    # HUD button bar at the top (buttons at y 703) and the caption plate at the bottom (y 65..100)
    body(ctx, p_rrect(22, H - 703 - 46, W - 44, 92, 40), hexc("1a222c"), 2, amount=0.1)
    body(ctx, p_rrect(22, H - 128, W - 44, 96, 18), hexc("1a222c"), 2, amount=0.1)
    ctx.new_path()
    p_rrect(28, H - 122, W - 56, 84, 14)(ctx)
    set_color(ctx, alpha(AMBER, 0.6))
    ctx.set_line_width(1.5)
    ctx.stroke()
    for y in range(40, H, 160):
        for x in (18, W - 12):
            body(ctx, p_circle(x, y, 3.5), hexc("6a7480"), 1, radial=True)
    img.alpha_composite(to_pil(s))
    return light_over(img)


def tower_card():
    return panel(720, 520)


def results_card():
    W, H = 800, 500

    def f(ctx):
        body(ctx, p_rrect(4, 4, W - 8, H - 8, 18), hexc("efe4c6"), 3, amount=0.12)
        ctx.new_path()
        p_rrect(14, 14, W - 28, H - 28, 12)(ctx)
        set_color(ctx, alpha(hexc("a8884a"), 0.8))
        ctx.set_line_width(2)
        ctx.stroke()
        r = rng(5)
        for _ in range(220):
            x, y = r.uniform(20, W - 20), r.uniform(20, H - 20)
            ctx.arc(x, y, r.uniform(0.5, 1.5), 0, 2 * math.pi)
            ctx.set_source_rgba(0.5, 0.4, 0.2, 0.12)
            ctx.fill()
        # stamp-like title band behind the caption (title at 520, 440 from the bottom)
        body(ctx, p_rrect(330, 30, 390, 60, 14), alpha(hexc("3a4a5a"), 0.9), 2, amount=0.15)
        # tape strips at the corners
        for (x, y, a) in ((40, 20, -0.5), (W - 40, 20, 0.5)):
            ctx.save()
            ctx.translate(x, y)
            ctx.rotate(a)
            flat(ctx, p_rrect(-36, -11, 72, 22, 2), hexc("e8d890", 0.75))
            ctx.restore()
    return with_shadow(draw(W, H, f), (5, 7), 6, 0.5)


def photo_frame(top):
    W, H = 320, 190

    def f(ctx):
        if top:
            # the frame border only; the photo shows through the window
            ctx.set_fill_rule(cairo.FILL_RULE_EVEN_ODD)
            p_rrect(2, 2, W - 4, H - 4, 6)(ctx)
            p_rrect(12, 12, W - 24, H - 24, 2)(ctx)
            shade_source(ctx, hexc("f8f6f0"), (0, 0, W, H), 0.15)
            ctx.fill()
            ctx.set_fill_rule(cairo.FILL_RULE_WINDING)
            ctx.new_path()
            p_rrect(2, 2, W - 4, H - 4, 6)(ctx)
            set_color(ctx, OUTLINE)
            ctx.set_line_width(2.5)
            ctx.stroke()
            ctx.new_path()
            p_rrect(12, 12, W - 24, H - 24, 2)(ctx)
            set_color(ctx, alpha(OUTLINE, 0.7))
            ctx.set_line_width(1.5)
            ctx.stroke()
            ctx.save()
            ctx.translate(W / 2, 6)
            ctx.rotate(0.05)
            flat(ctx, p_rrect(-40, -9, 80, 18, 2), hexc("e8d890", 0.8))
            ctx.restore()
        else:
            body(ctx, p_rrect(2, 2, W - 4, H - 4, 6), hexc("3a3a3a"), 2.5, amount=0.1)
    img = draw(W, H, f)
    return img if top else with_shadow(img, (4, 6), 5, 0.5)


def tower_frame():
    S = 180

    def f(ctx):
        body(ctx, p_rrect(4, 4, S - 8, S - 8, 16), hexc("f8f6f0"), 2.5, amount=0.12)
        body(ctx, p_rrect(16, 16, S - 32, S - 52, 8), hexc("5a7a8a"), 1.5, amount=0.25)
        flat(ctx, p_rrect(16, S - 40, S - 32, 26, 6), hexc("3a4a5a", 0.9), 1.2)
    return with_shadow(draw(S, S, f), (4, 6), 4, 0.45)


def title():
    W, H = 900, 230
    big = text_img("ISLE GUARD", 132, (255, 214, 90), 8, (36, 22, 8))
    # gold gradient through the letters, light from above
    grad = Image.new("RGBA", big.size)
    gd = ImageDraw.Draw(grad)
    for y in range(big.height):
        t = y / big.height
        c = (int(255 - 20 * t), int(236 - 110 * t), int(140 - 110 * t), 255)
        gd.line([(0, y), (big.width, y)], fill=c)
    inner = text_img("ISLE GUARD", 132, (255, 255, 255), 0)
    mask = Image.new("L", big.size, 0)
    mask.paste(inner.getchannel("A"), ((big.width - inner.width) // 2, (big.height - inner.height) // 2))
    big.paste(grad, (0, 0), mask)
    img = blank(W, H)
    img = centre_paste(img, with_shadow(big, (5, 7), 5, 0.55), W / 2, 100)
    sub = text_img("TOWER DEFENCE", 34, CREAM, 4)
    return centre_paste(img, sub, W / 2, 200)


def main_bg():
    img = sea(SW, SH, 21)
    # soft vignette keeps the title and the Play button readable
    s, ctx = surface(SW, SH)
    g = cairo.RadialGradient(SW / 2, SH / 2, 200, SW / 2, SH / 2, 820)
    g.add_color_stop_rgba(0, 0, 0, 0, 0)
    g.add_color_stop_rgba(1, 0, 0.02, 0.06, 0.45)
    ctx.set_source(g)
    ctx.paint()
    img.alpha_composite(to_pil(s))
    # the three campaign islands, one per climate, as on the map
    import islands
    for i, cx, cy, sc in ((1, 250, 560, 0.62), (2, 690, 560, 0.5), (3, 1110, 540, 0.62)):
        pic, _ = islands.island_picture(i, islands.locations(i))
        pic = scaled(pic, sc)
        img.alpha_composite(with_shadow(pic, (8, 10), 6, 0.4), (int(cx - pic.width / 2), int(cy - pic.height / 2)))
    return light_over(img)


def map_bg():
    return light_over(sea(SW, SH, 31))


def map_frame():
    """Opaque frame with a window over the islands (x 20..1020, y 20..680 from the top)."""
    img = metal(SW, SH, 41)
    s, ctx = surface(SW, SH)
    ctx.set_operator(cairo.OPERATOR_CLEAR)
    p_rrect(22, 84, 1000, 662, 28)(ctx)
    ctx.fill()
    ctx.set_operator(cairo.OPERATOR_OVER)
    ctx.new_path()
    p_rrect(22, 84, 1000, 662, 28)(ctx)
    set_color(ctx, OUTLINE)
    ctx.set_line_width(6)
    ctx.stroke()
    ctx.new_path()
    p_rrect(18, 80, 1008, 670, 32)(ctx)
    set_color(ctx, alpha(AMBER, 0.9))
    ctx.set_line_width(3)
    ctx.stroke()
    # title plate top-left and the description panel on the right
    body(ctx, p_rrect(30, 12, 470, 62, 20), hexc("1a222c"), 2, amount=0.1)
    body(ctx, p_rrect(1046, 60, 300, 380, 20), hexc("1a222c"), 2, amount=0.1)
    frame = to_pil(s)
    # punch the window out of the metal
    cut = frame.getchannel("A")
    base = img.copy()
    win = Image.new("L", (SW, SH), 255)
    s2, c2 = surface(SW, SH)
    p_rrect(22, 84, 1000, 662, 28)(c2)
    c2.set_source_rgba(1, 1, 1, 1)
    c2.fill()
    hole = to_pil(s2).getchannel("A")
    base.putalpha(ImageChops.subtract(win, hole))
    base.alpha_composite(frame)
    # inner shadow along the window's top-left edges
    sh = Image.new("RGBA", (SW, SH), (0, 0, 0, 0))
    ring = ImageChops.subtract(ImageChops.offset(hole, -6, -6), hole).point(lambda v: 255 - v)
    ring = ImageChops.multiply(hole, ImageChops.invert(ImageChops.offset(hole, 8, 8))).filter(ImageFilter.GaussianBlur(6))
    sh.paste(Image.new("RGBA", (SW, SH), (0, 0, 0, 255)), (0, 0), ring.point(lambda v: v // 2))
    base.alpha_composite(sh)
    del cut
    return base


def map_grid():
    W, H = 1024, 768

    def f(ctx):
        for x in range(0, W + 1, 64):
            ctx.move_to(x + 0.5, 0)
            ctx.line_to(x + 0.5, H)
        for y in range(0, H + 1, 64):
            ctx.move_to(0, y + 0.5)
            ctx.line_to(W, y + 0.5)
        ctx.set_source_rgba(1, 1, 1, 0.14)
        ctx.set_line_width(1)
        ctx.stroke()
        # compass rose in the lower left corner
        ctx.save()
        ctx.translate(110, H - 120)
        for k in range(8):
            ctx.save()
            ctx.rotate(k * math.pi / 4)
            l = 60 if k % 2 == 0 else 34
            flat(ctx, p_poly([(0, -l), (6, 0), (0, 6), (-6, 0)]), (1, 1, 1, 0.35 if k % 2 == 0 else 0.22))
            ctx.restore()
        ctx.new_path()
        ctx.arc(0, 0, 44, 0, 2 * math.pi)
        ctx.set_source_rgba(1, 1, 1, 0.3)
        ctx.set_line_width(1.5)
        ctx.stroke()
        ctx.restore()
    return draw(W, H, f)


def garage_bg():
    img = metal(SW, SH, 51)
    s, ctx = surface(SW, SH)
    # hangar floor with six bays, one per column (column centres at 1024/12 + k * 1024/6)
    body(ctx, p_rrect(10, 10, 1010, 748, 20), hexc("3a4450"), 3, amount=0.12)
    for k in range(6):
        x = 1024 / 12 + k * 1024 / 6
        body(ctx, p_rrect(x - 80, 110, 160, 520, 14), hexc("2a323c"), 2, amount=0.1)
        for y in range(130, 620, 40):
            flat(ctx, p_poly([(x - 70, y), (x - 60, y), (x - 70, y + 10)]), hexc("f0b030", 0.5))
        body(ctx, p_ellipse(x, SH - 78, 76, 22), hexc("20262e"), 2, amount=0.1)
    # hazard stripe along the top and the title plate (title at 150, 720 from the bottom)
    ctx.save()
    p_rrect(10, 10, 1010, 70, 20)(ctx)
    ctx.clip()
    for x in range(-40, 1100, 40):
        flat(ctx, p_poly([(x, 10), (x + 20, 10), (x - 10, 80), (x - 30, 80)]), hexc("f0b030", 0.85))
    ctx.restore()
    body(ctx, p_rrect(30, 20, 300, 56, 18), hexc("1a222c"), 2, amount=0.1)
    # description panel on the right (text at 1200, 690)
    body(ctx, p_rrect(1046, 60, 300, 420, 20), hexc("1a222c"), 2, amount=0.1)
    img.alpha_composite(to_pil(s))
    return light_over(img)


def old_preview(col):
    return with_shadow(draw(180, 180, lambda ctx: body(ctx, p_rrect(4, 4, 172, 172, 18), col, 3)), (3, 4), 3, 0.4)


def main():
    sq = Image.new("RGBA", (1, 1), (255, 255, 255, 255))
    save_png(sq, res("images/square.png"))
    save_jpg(main_bg(), res("images/mainScene/bg.jpg"))
    save_png(title(), res("images/mainScene/name.png"))
    save_jpg(map_bg(), res("images/mapScene2/bg.jpg"))
    save_png(map_frame(), res("images/mapScene2/frame.png"))
    save_png(map_grid(), res("images/mapScene2/grid.png"))
    save_jpg(interface_strip(), res("images/GameScene/interface_bg.jpg"))
    save_png(tower_card(), res("images/GameScene/tower_info_bg.png"))
    save_png(results_card(), res("images/statwin/bg.png"))
    save_png(photo_frame(False), res("images/statwin/frame0.png"))
    save_png(photo_frame(True), res("images/statwin/frame0_top.png"))
    save_png(tower_frame(), res("images/statwin/frame1.png"))
    gb = garage_bg()
    save_png(gb.convert("RGB"), res("images/Garage2/bg_front.png"))
    # names that older screens used; small stand-ins
    save_jpg(scaled(map_bg(), 0.5), res("images/mapScene/bg.jpg"), 70)
    save_png(scaled(map_frame(), 0.25), res("images/mapScene/frame.png"))
    save_png(old_preview(SLATE_L), res("images/mapScene/preview/normal.png"))
    save_png(old_preview(AMBER), res("images/mapScene/preview/selected.png"))
    save_png(grey(old_preview(SLATE_L)), res("images/mapScene/preview/disabled.png"))
    save_jpg(scaled(gb, 0.5), res("images/Garage/bg.jpg"), 70)
    save_png(scaled(gb, 0.25), res("images/Garage/bg_back.png"))
    save_png(scaled(gb, 0.25), res("images/Garage/bg_front.png"))


if __name__ == "__main__":
    main()
