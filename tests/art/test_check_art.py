#!/usr/bin/python3
"""Self-test of check_art.py: a small valid resource tree passes, and each kind of
breakage the game would trip over is reported."""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
CHECK = os.path.join(HERE, "check_art.py")
sys.path.insert(0, HERE)
import check_art  # noqa: E402


def png(path, w, h, rgba=(255, 255, 255, 255)):
    raw = b"".join(b"\x00" + bytes(rgba) * w for _ in range(h))

    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def sheet(path, frames, tex="sheet.png", size=(64, 64)):
    """frames: list of (name, rect, offset, source) texts."""
    body = "".join("<key>%s</key><dict><key>frame</key><string>%s</string><key>offset</key><string>%s</string>"
                   "<key>rotated</key><false/><key>sourceSize</key><string>%s</string></dict>" % f for f in frames)
    text = ('<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict><key>frames</key><dict>%s</dict>'
            "<key>metadata</key><dict><key>textureFileName</key><string>%s</string><key>size</key><string>{%d,%d}</string>"
            "</dict></dict></plist>" % (body, tex, size[0], size[1]))
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)


def font(path, chars):
    lines = ['info face="t" size=10', "common lineHeight=12 base=10 scaleW=32 scaleH=32 pages=1",
             'page id=0 file="t.png"', "chars count=%d" % len(chars)]
    lines += ["char id=%d x=0 y=0 width=4 height=4 xoffset=0 yoffset=0 xadvance=5 page=0 chnl=15" % c for c in chars]
    lines.append("kernings count=0")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")
    png(os.path.join(os.path.dirname(path), "t.png"), 32, 32)


def ogg(path, vorbis=True):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(b"OggS" + b"\x00" * 24 + (b"\x01vorbis" if vorbis else b"\x80theora") + b"\x00" * 32)


INVENTORY = """sheet plist/a.plist
frame one.png
frame dir/two {1..2}.png
image images/square.png 1x1
font fonts/f.fnt ascii cyrillic
sound audio/s.ogg
"""
GOOD_FRAMES = [("one.png", "{{2,2},{10,10}}", "{0,0}", "{10,10}"),
               ("dir/two 1.png", "{{14,2},{8,6}}", "{1,-1}", "{10,10}"),
               ("dir/two 2.png", "{{24,2},{8,8}}", "{0,0}", "{8,8}")]


class CheckArt(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp()
        self.res = os.path.join(self.dir, "Resources")
        self.inv = os.path.join(self.dir, "inventory.txt")
        with open(self.inv, "w") as f:
            f.write(INVENTORY)
        sheet(os.path.join(self.res, "plist/a.plist"), GOOD_FRAMES, "a.png")
        png(os.path.join(self.res, "plist/a.png"), 64, 64)
        png(os.path.join(self.res, "images/square.png"), 1, 1)
        font(os.path.join(self.res, "fonts/f.fnt"), list(range(0x20, 0x7F)) + list(range(0x401, 0x452)))
        ogg(os.path.join(self.res, "audio/s.ogg"))

    def tearDown(self):
        shutil.rmtree(self.dir)

    def run_check(self):
        p = subprocess.run([sys.executable, CHECK, self.res, self.inv], capture_output=True, text=True)
        return p.returncode, p.stdout

    def assertReports(self, *needles):
        code, out = self.run_check()
        self.assertEqual(code, 1, out)
        for n in needles:
            self.assertIn(n, out)

    def test_valid_tree_passes(self):
        code, out = self.run_check()
        self.assertEqual(code, 0, out)

    def test_broken_sheets_are_reported(self):
        cases = [
            ("missing frame", GOOD_FRAMES[:2], "a.png", (64, 64), "frame dir/two 2.png missing"),
            ("outside texture", GOOD_FRAMES[:2] + [("dir/two 2.png", "{{60,2},{8,8}}", "{0,0}", "{8,8}")], "a.png",
             (64, 64), "outside the 64x64 texture"),
            ("offset beyond source", GOOD_FRAMES[:2] + [("dir/two 2.png", "{{24,2},{8,8}}", "{3,0}", "{8,8}")], "a.png",
             (64, 64), "does not fit the source size"),
            ("texture name", GOOD_FRAMES, "other.png", (64, 64), "textureFileName is 'other.png'"),
            ("metadata size", GOOD_FRAMES, "a.png", (32, 64), "metadata size"),
            ("duplicate", GOOD_FRAMES + [GOOD_FRAMES[0]], "a.png", (64, 64), "duplicate keys: one.png"),
        ]
        for label, frames, tex, size, needle in cases:
            with self.subTest(label):
                sheet(os.path.join(self.res, "plist/a.plist"), frames, tex, size)
                self.assertReports(needle)

    def test_oversized_texture(self):
        png(os.path.join(self.res, "plist/a.png"), 4096, 1)
        sheet(os.path.join(self.res, "plist/a.plist"), [("one.png", "{{0,0},{1,1}}", "{0,0}", "{1,1}")], "a.png", (4096, 1))
        self.assertReports("over 2048", "frame dir/two 1.png missing")

    def test_missing_files_fonts_and_sounds(self):
        os.remove(os.path.join(self.res, "plist/a.png"))
        font(os.path.join(self.res, "fonts/f.fnt"), list(range(0x20, 0x7F)))
        ogg(os.path.join(self.res, "audio/s.ogg"), vorbis=False)
        png(os.path.join(self.res, "images/square.png"), 2, 1)
        self.assertReports("texture plist/a.png missing", "cyrillic glyphs missing", "not an Ogg Vorbis file",
                           "images/square.png: size 2x1, expected 1x1")

    def test_data_files_name_frames_that_must_exist(self):
        ini = os.path.join(self.res, "ini")
        os.makedirs(os.path.join(ini, "maps"))
        with open(os.path.join(self.inv), "a") as f:
            f.write("sheet plist/creep.plist\n")
        sheet(os.path.join(self.res, "plist/creep.plist"), [("car0/car.png", "{{0,0},{4,4}}", "{0,0}", "{4,4}")], "creep.png")
        png(os.path.join(self.res, "plist/creep.png"), 64, 64)
        with open(os.path.join(ini, "creeps.xml"), "w") as f:
            f.write('<creeps><creep name="car0" directory="car0/" soundmove="car_move.ogg"/>'
                    '<creep name="tank" directory="tank/"/></creeps>')
        with open(os.path.join(ini, "maps", "map4.xml"), "w") as f:
            f.write('<map><decorations><tree3 x="1" y="2"/><stone1 x="1" y="1"/></decorations></map>')
        self.assertReports("tank needs plist/creep.plist::tank/base.png", "missing sound audio/sounds_ogg/car_move.ogg",
                           "decoration tree3 needs plist/creep.plist::tree3.png", "decoration stone1 needs plist/creep.plist::stone.png",
                           "background images/maps/map5.jpg missing")

    def test_language_texts_need_glyphs_and_play_frames(self):
        with open(self.inv, "w") as f:
            f.write(INVENTORY.replace("sheet plist/a.plist", "sheet plist/interface.plist").replace("fonts/f.fnt", "fonts/4.fnt"))
        sheet(os.path.join(self.res, "plist/interface.plist"), GOOD_FRAMES + [
            ("button_main_play_normal.png", "{{2,20},{4,4}}", "{0,0}", "{4,4}"),
            ("button_main_play_selected.png", "{{8,20},{4,4}}", "{0,0}", "{4,4}")], "interface.png")
        png(os.path.join(self.res, "plist/interface.png"), 64, 64)
        font(os.path.join(self.res, "fonts/4.fnt"), list(range(0x20, 0x7F)) + list(range(0x401, 0x452)))
        os.makedirs(os.path.join(self.res, "lang"))
        with open(os.path.join(self.res, "lang", "ru.plist"), "w") as f:
            f.write('<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict>'
                    "<key>Wave</key><string>Волна 1/2</string>"
                    "<key>button_main_play_normal.png</key><string>play_ru.png</string></dict></plist>")
        code, out = self.run_check()
        self.assertEqual(code, 1, out)
        self.assertIn("Play button frame play_ru.png missing", out)
        self.assertNotIn("no glyphs", out)
        with open(os.path.join(self.res, "lang", "ru.plist"), "w") as f:
            f.write('<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict>'
                    "<key>Wave</key><string>Волна № 1 — 2</string></dict></plist>")
        self.assertReports("fonts/4.fnt: no glyphs for —№ used in lang/ru.plist")

    def test_button_captions_must_fit_the_text_button(self):
        with open(self.inv, "w") as f:
            f.write(INVENTORY.replace("sheet plist/a.plist", "sheet plist/interface.plist").replace("fonts/f.fnt", "fonts/buttons.fnt"))
        # 40 wide: 16 for text, room for three 5-wide glyphs
        sheet(os.path.join(self.res, "plist/interface.plist"), GOOD_FRAMES + [
            ("button_normal.png", "{{2,20},{40,10}}", "{0,0}", "{40,10}")], "interface.png")
        png(os.path.join(self.res, "plist/interface.png"), 64, 64)
        font(os.path.join(self.res, "fonts/buttons.fnt"), list(range(0x20, 0x7F)) + list(range(0x401, 0x452)))
        os.makedirs(os.path.join(self.res, "lang"))
        for caption, ok in (("Да", True), ("Назад", False)):
            with self.subTest(caption):
                with open(os.path.join(self.res, "lang", "ru.plist"), "w") as f:
                    f.write('<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict>'
                            "<key>Back</key><string>%s</string><key>Exit</key><string>Ок</string>"
                            "<key>Resume</key><string>Ок</string><key>Restart</key><string>Ок</string>"
                            "<key>Close</key><string>Ок</string><key>Game</key><string>Ок</string>"
                            "<key>Garage</key><string>Ок</string><key>Upgrade</key><string>Ок</string>"
                            "<key>Cancel</key><string>Ок</string><key>Buy</key><string>Ок</string>"
                            "<key>button_main_play_normal.png</key><string>one.png</string>"
                            "<key>button_main_play_selected.png</key><string>one.png</string>"
                            "</dict></plist>" % caption)
                code, out = self.run_check()
                if ok:
                    self.assertEqual(code, 0, out)
                else:
                    self.assertIn("caption 'Назад' is 25 wide, button_normal.png leaves 16", out)

    def test_brace_expansion(self):
        self.assertEqual(check_art.expand("a{1..3}.png"), ["a1.png", "a2.png", "a3.png"])
        self.assertEqual(check_art.expand("{x,y}_{0..1}"), ["x_0", "x_1", "y_0", "y_1"])
        self.assertEqual(check_art.expand("{3..1}"), ["3", "2", "1"])
        self.assertEqual(check_art.expand("v infantry.png"), ["v infantry.png"])


if __name__ == "__main__":
    unittest.main()
