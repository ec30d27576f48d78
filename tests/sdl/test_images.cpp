// SDL_image decoding into straight RGBA8, from any thread, and the screenshot writer.
#include <SDL_image.h>

#include <thread>
#include <vector>

#include "SdlTestSupport.h"
#include "engine/backend/sdl/SdlHandles.h"
#include "engine/backend/sdl/SdlImageLoader.h"
#include "engine/backend/sdl/SdlScreenshot.h"

using eng::Color4B;

namespace sdltest {
namespace {

// Red tells the column and green the row, so a shifted, swapped or mirrored picture cannot pass.
// The products fit a byte up to x = y = 15, where red is 240 and alpha 105; callers that go
// further wrap their coordinates first.
Color4B pattern(int x, int y) {
    return Color4B{uint8_t(x * 16), uint8_t(y * 16), uint8_t((x + y) * 8), uint8_t(255 - x * 10)};
}

TEST(ImageLoaderTest, PngKeepsEveryTexelAndItsAlpha) {
    ScratchDir dir;
    writePng(dir.file("p.png"), 12, 7, pattern);
    eng::Image img;
    ASSERT_TRUE(eng::SdlImageLoader().load(dir.file("p.png"), img));
    ASSERT_EQ(img.width, 12);
    ASSERT_EQ(img.height, 7);
    Picture p{img.width, img.height, img.rgba};
    for (int y = 0; y < 7; ++y) {
        // PNG loses nothing, so the tolerance is 0. Alpha varies with x to expose colours
        // multiplied by it: at x = 11 red is 176 with alpha 145, and would come out near 100.
        for (int x = 0; x < 12; ++x)
            ASSERT_TRUE(colorNear(p.at(x, y), pattern(x, y), 0, true)) << x << "," << y;
    }
}

TEST(ImageLoaderTest, PalettedAndJpegImagesComeOutAsRgba) {
    ScratchDir dir;
    {
        eng::sdl::SurfacePtr indexed(SDL_CreateRGBSurfaceWithFormat(0, 4, 2, 8, SDL_PIXELFORMAT_INDEX8));
        ASSERT_TRUE(indexed);
        SDL_Color colors[2] = {{10, 200, 30, 255}, {250, 5, 90, 255}};
        SDL_SetPaletteColors(indexed->format->palette, colors, 0, 2);
        auto* px = static_cast<uint8_t*>(indexed->pixels);
        for (int y = 0; y < 2; ++y) {
            // A checkerboard of the two palette entries: (0, 0) takes the first, (1, 0) and (0, 1)
            // the second. Rows are addressed by pitch, since SDL may pad them beyond the four
            // pixels.
            for (int x = 0; x < 4; ++x)
                px[y * indexed->pitch + x] = uint8_t((x + y) % 2);
        }
        ASSERT_EQ(IMG_SavePNG(indexed.get(), dir.file("i.png").c_str()), 0) << IMG_GetError();

        eng::sdl::SurfacePtr rgb(SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 24, SDL_PIXELFORMAT_RGB24));
        ASSERT_TRUE(rgb);
        SDL_FillRect(rgb.get(), nullptr, SDL_MapRGB(rgb->format, 40, 120, 220));
        ASSERT_EQ(IMG_SaveJPG(rgb.get(), dir.file("j.jpg").c_str(), 95), 0) << IMG_GetError();
    }
    eng::SdlImageLoader loader;
    eng::Image img;
    ASSERT_TRUE(loader.load(dir.file("i.png"), img));
    Picture p{img.width, img.height, img.rgba};
    EXPECT_TRUE(colorNear(p.at(0, 0), Color4B{10, 200, 30, 255}, 0, true));
    EXPECT_TRUE(colorNear(p.at(1, 0), Color4B{250, 5, 90, 255}, 0, true));
    EXPECT_TRUE(colorNear(p.at(0, 1), Color4B{250, 5, 90, 255}, 0, true));

    // The same Image is loaded into again, so the loader has to replace the earlier picture's size
    // and pixels.
    ASSERT_TRUE(loader.load(dir.file("j.jpg"), img));
    Picture j{img.width, img.height, img.rgba};
    EXPECT_EQ(j.width, 16);
    // JPEG is lossy, hence the tolerance of 6; a flat colour read in the middle keeps the error
    // small. The format has no alpha, which must come out as 255.
    EXPECT_TRUE(colorNear(j.at(8, 8), Color4B{40, 120, 220, 255}, 6, true));
}

TEST(ImageLoaderTest, MissingOrBrokenFilesFail) {
    ScratchDir dir;
    // The text starts with the genuine PNG signature, so the file is recognised as a PNG and has
    // to fail later, in the decoding.
    writeText(dir.file("broken.png"), "\x89PNG\r\n\x1a\n not really");
    eng::SdlImageLoader loader;
    eng::Image img;
    EXPECT_FALSE(loader.load(dir.file("absent.png"), img));
    EXPECT_FALSE(loader.load(dir.file("broken.png"), img));
}

TEST(ImageLoaderTest, LoadsFromSeveralThreadsAtOnce) {
    ScratchDir dir;
    // The pattern repeats every 12 columns and 7 rows, so the pixel at (13, 8) must equal
    // pattern(1, 1).
    writePng(dir.file("p.png"), 64, 64, [](int x, int y) { return pattern(x % 12, y % 7); });
    eng::SdlImageLoader loader;
    std::vector<std::thread> threads;
    // One slot per thread: each writes only its own number and the vector keeps its size, so no
    // lock is needed. The slots are read after the joins.
    std::vector<int> good(6, 0);
    for (size_t t = 0; t < good.size(); ++t) {
        // `t` is copied because the loop changes it while the threads run; the shared loader is
        // captured by reference, being what is under test.
        threads.emplace_back([&, t] {
            for (int i = 0; i < 20; ++i) {
                eng::Image img;
                if (loader.load(dir.file("p.png"), img) && img.width == 64 &&
                    Picture{img.width, img.height, img.rgba}.at(13, 8) == pattern(1, 1)) {
                    ++good[t];
                }
            }
        });
    }
    for (auto& th : threads)
        th.join();
    for (int g : good)
        EXPECT_EQ(g, 20);
}

// Screenshots: what the writer puts in the file is what a decoder reads back,
// for a picture with see-through pixels and for the opaque screen form.
TEST(ScreenshotPngTest, WrittenPicturesReadBackExactly) {
    ScratchDir dir;
    const int w = 37, h = 11;  // odd sizes: rows are not word-aligned
    std::vector<uint8_t> rgba(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // The alpha written below is x * 7, from 0 to 252 over the 37 columns. The first
            // column is thus fully transparent and must still keep its colour.
            Color4B c = pattern(x % 16, y);
            uint8_t* p = &rgba[(size_t(y) * w + x) * 4];
            // Steps both ways between neighbours, so every byte of the left-difference wraps.
            p[0] = uint8_t(c.r + (x & 1) * 200), p[1] = c.g, p[2] = uint8_t(c.b * 3), p[3] = uint8_t(x * 7);
        }
    }
    for (bool opaque : {false, true}) {
        const std::string file = dir.file(opaque ? "opaque.png" : "clear.png");
        ASSERT_TRUE(eng::savePng(file, w, h, rgba, opaque));
        eng::Image img;
        ASSERT_TRUE(eng::SdlImageLoader().load(file, img)) << opaque;
        ASSERT_EQ(img.width, w);
        ASSERT_EQ(img.height, h);
        for (size_t i = 0; i < rgba.size(); ++i) {
            // Every fourth byte is alpha. The opaque form writes it as 255 whatever the source
            // says and leaves the colours as they are.
            uint8_t expected = (opaque && i % 4 == 3) ? 255 : rgba[i];
            ASSERT_EQ(img.rgba[i], expected) << "opaque " << opaque << ", byte " << i;
        }
    }
    std::vector<uint8_t> png;
    // The picture would need 37 * 11 * 4 = 1628 bytes, not 10.
    EXPECT_FALSE(eng::encodePng(w, h, std::vector<uint8_t>(10), false, png)) << "too few pixels";
    EXPECT_FALSE(eng::encodePng(0, h, rgba, false, png));
    // The writer has to report a folder that does not exist, not create it.
    EXPECT_FALSE(eng::savePng(dir.file("no/such/dir/x.png"), w, h, rgba, true));
}

}  // namespace
}  // namespace sdltest
