"""Bitmap fonts (text .fnt + one PNG page each) rendered from DejaVu.

Glyphs are white (or gold for prices) with a dark outline, so they read on any
background and take the tint a label gives them. Coverage: ASCII, Latin-1,
Cyrillic and the few typographic signs the texts use.
"""
import os
import shutil

from PIL import Image, ImageDraw, ImageFont

from lib import RES, save_png

DEJAVU = "/usr/share/fonts/truetype/dejavu/"
LICENCE = "/usr/share/doc/fonts-dejavu-core/copyright"

TEXT_CHARS = (list(range(0x20, 0x7F)) + list(range(0xA0, 0x100)) + list(range(0x400, 0x460))
              + [0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x201E, 0x2022, 0x2026, 0x20AC, 0x2116])
DIGITS = [ord(c) for c in " 0123456789+-/:.,%x"]

FONTS = [
    # file, face, ttf, size, fill, stroke, stroke colour, chars
    ("buttons", "DejaVu Sans Bold", "DejaVuSans-Bold.ttf", 27, (255, 255, 255), 3, (30, 26, 22), TEXT_CHARS),
    ("numbers0", "DejaVu Sans Bold", "DejaVuSans-Bold.ttf", 22, (255, 224, 110), 2, (40, 26, 8), DIGITS),
    ("4", "DejaVu Sans Bold", "DejaVuSans-Bold.ttf", 19, (255, 255, 255), 2, (22, 24, 30), TEXT_CHARS),
    ("5", "DejaVu Sans Bold", "DejaVuSans-Bold.ttf", 50, (255, 255, 255), 4, (30, 26, 22), TEXT_CHARS),
    ("smalltext", "DejaVu Sans Condensed Bold", "DejaVuSansCondensed-Bold.ttf", 15, (255, 255, 255), 0, None, TEXT_CHARS),
    ("6", "DejaVu Serif Bold", "DejaVuSerif-Bold.ttf", 36, (255, 240, 200), 3, (40, 26, 8), TEXT_CHARS),
]
PAD = 2


def shadow_under(img, stroke):
    """A one-pixel drop shadow under outlined glyphs, cast to the lower right."""
    if stroke == 0:
        return img
    a = img.getchannel("A").point(lambda v: int(v * 0.55))
    w, h = img.size
    sh = Image.new("RGBA", img.size, (0, 0, 0, 0))
    sh.paste(Image.new("RGBA", (w - 1, h - 2), (0, 0, 0, 255)), (1, 2), a.crop((0, 0, w - 1, h - 2)))
    sh.alpha_composite(img)
    return sh


def render(name, face, ttf, size, fill, stroke, scol, chars):
    font = ImageFont.truetype(os.path.join(DEJAVU, ttf), size)
    ascent, descent = font.getmetrics()
    base = ascent + stroke
    line_h = ascent + descent + 2 * stroke
    glyphs = []
    extra = 2 if stroke else 0  # room for the drop shadow
    for cid in chars:
        ch = chr(cid)
        adv = int(round(font.getlength(ch))) + (stroke + 1) // 2
        if ch.isspace() or cid == 0xA0:
            glyphs.append((cid, None, 0, 0, adv))
            continue
        l, t, r, b = font.getbbox(ch, anchor="ls", stroke_width=stroke)
        w, h = r - l + 2 * PAD + extra, b - t + 2 * PAD + extra
        img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
        d = ImageDraw.Draw(img)
        d.text((PAD - l, PAD - t), ch, font=font, anchor="ls", fill=fill + (255,), stroke_width=stroke,
               stroke_fill=(scol + (255,)) if scol else None)
        img = shadow_under(img, stroke)
        glyphs.append((cid, img, l - PAD, base + t - PAD, adv))
    # shelf packing, tallest first
    order = sorted([g for g in glyphs if g[1] is not None], key=lambda g: (-g[1].height, g[0]))
    for width in (256, 512, 1024, 2048):
        x = y = shelf = 1
        pos = {}
        for cid, img, *_ in order:
            if x + img.width + 1 > width:
                x, y, shelf = 1, y + shelf + 1, 0
            pos[cid] = (x, y)
            x += img.width + 1
            shelf = max(shelf, img.height)
        height = y + shelf + 1
        ph = 1
        while ph < height:
            ph *= 2
        if ph <= width:
            break
    page = Image.new("RGBA", (width, ph), (0, 0, 0, 0))
    for cid, img, *_ in order:
        page.paste(img, pos[cid])
    lines = ['info face="%s" size=%d bold=1 italic=0 charset="" unicode=1 stretchH=100 smooth=1 aa=1 padding=0,0,0,0 spacing=1,1 outline=%d'
             % (face, size, stroke),
             "common lineHeight=%d base=%d scaleW=%d scaleH=%d pages=1 packed=0" % (line_h, base, width, ph),
             'page id=0 file="%s.png"' % name,
             "chars count=%d" % len(glyphs)]
    for cid, img, xo, yo, adv in sorted(glyphs, key=lambda g: g[0]):
        if img is None:
            lines.append("char id=%d x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=%d page=0 chnl=15" % (cid, adv))
        else:
            x, y = pos[cid]
            lines.append("char id=%d x=%d y=%d width=%d height=%d xoffset=%d yoffset=%d xadvance=%d page=0 chnl=15"
                         % (cid, x, y, img.width, img.height, xo, yo, adv))
    # kerning from the font's own pair adjustments, for the letters and signs of ASCII
    kern = []
    ascii_ = [c for c in chars if 0x21 <= c < 0x7F]
    single = {c: font.getlength(chr(c)) for c in ascii_}
    for a in ascii_:
        for b in ascii_:
            k = font.getlength(chr(a) + chr(b)) - single[a] - single[b]
            k = int(round(k))
            if k != 0:
                kern.append((a, b, k))
    lines.append("kernings count=%d" % len(kern))
    for a, b, k in kern:
        lines.append("kerning first=%d second=%d amount=%d" % (a, b, k))
    os.makedirs(os.path.join(RES, "fonts"), exist_ok=True)
    with open(os.path.join(RES, "fonts", name + ".fnt"), "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines) + "\n")
    save_png(page, os.path.join(RES, "fonts", name + ".png"))


def main():
    for params in FONTS:
        render(*params)
    shutil.copyfile(LICENCE, os.path.join(RES, "fonts", "DejaVu-LICENSE.txt"))


if __name__ == "__main__":
    main()
