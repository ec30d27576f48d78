/*
 * Carries the tests' way from generated input to checked output: pictures and texts are written
 * into a folder of their own, code under test reads them, and the decoded pixels are compared with
 * a tolerance. For tests that need a running engine, install() builds a headless, silent backend,
 * points the shared file service at that folder and only then installs the engine on the backend.
 * TearDown() goes the other way round.
 */
#include "SdlTestSupport.h"

#include <SDL_image.h>

#include <unistd.h>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/backend/sdl/SdlHandles.h"
#include "engine/platform/FileService.h"
#include "engine/scene/Engine.h"

namespace sdltest {

ScratchDir::ScratchDir() {
    // The process id keeps test programs running side by side apart, and the counter separates
    // folders within one process, as in isleguard-sdl-4321-0 and isleguard-sdl-4321-1. It is
    // atomic so that threads cannot draw the same number.
    static std::atomic<int> counter{0};
    m_path = std::filesystem::temp_directory_path() /
             ("isleguard-sdl-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(m_path);
}

ScratchDir::~ScratchDir() {
    // The overload with an error code does not throw when a file cannot be removed; an exception
    // leaving a destructor would end the program.
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

void writePng(const std::string& path, int width, int height, const PixelFn& pixel) {
    std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            eng::Color4B c = pixel(x, y);
            uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    }
    // The surface borrows the pixels without copying them, so `rgba` must outlive it. RGBA32 means
    // the byte order r, g, b, a on any machine.
    eng::sdl::SurfacePtr surface(SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), width, height, 32, width * 4,
                                                                    SDL_PIXELFORMAT_RGBA32));
    ASSERT_TRUE(surface) << SDL_GetError();
    ASSERT_EQ(IMG_SavePNG(surface.get(), path.c_str()), 0) << IMG_GetError();
}

void writeText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    ASSERT_TRUE(out.good()) << path;
}

eng::Color4B Picture::at(int x, int y) const {
    // Outside the picture the answer is transparent black.
    if (x < 0 || y < 0 || x >= width || y >= height)
        return eng::Color4B{0, 0, 0, 0};
    const uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
    return eng::Color4B{p[0], p[1], p[2], p[3]};
}

::testing::AssertionResult colorNear(const eng::Color4B& actual, const eng::Color4B& expected, int tolerance,
                                     bool withAlpha) {
    // The tolerance is inclusive: with 6, a difference of 6 still passes.
    auto off = [&](uint8_t a, uint8_t e) { return std::abs(int(a) - int(e)) > tolerance; };
    bool bad = off(actual.r, expected.r) || off(actual.g, expected.g) || off(actual.b, expected.b) ||
               (withAlpha && off(actual.a, expected.a));
    if (!bad)
        return ::testing::AssertionSuccess();
    std::ostringstream s;
    s << "got (" << int(actual.r) << "," << int(actual.g) << "," << int(actual.b) << "," << int(actual.a)
      << "), expected (" << int(expected.r) << "," << int(expected.g) << "," << int(expected.b) << ","
      << int(expected.a) << ") within " << tolerance;
    return ::testing::AssertionFailure() << s.str();
}

void SdlEngineTest::install(int windowWidth, int windowHeight) {
    eng::SdlBackendOptions options;
    options.windowWidth = windowWidth;
    options.windowHeight = windowHeight;
    options.headless = true;
    options.silent = true;
    m_backend = std::make_unique<eng::SdlBackend>(options);
    ASSERT_TRUE(m_backend->isHeadless()) << "tests must not open a window";
    eng::FileService::shared().setResourceRoot(m_scratch.path().string());
    eng::Engine::shared().install(*m_backend);
}

void SdlEngineTest::TearDown() {
    // A test that never called install() has nothing to take down. Otherwise the engine goes
    // first, as it was installed on this backend.
    if (m_backend) {
        eng::Engine::shared().shutdown();
        m_backend.reset();
    }
}

}  // namespace sdltest
