#pragma once
// Shared pieces of the SDL backend tests: a scratch folder with generated
// pictures and fonts, pixel access and an installed engine on the offscreen driver.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/sdl/SdlBackend.h"
#include "engine/base/Types.h"

namespace sdltest {

// A fresh folder, removed with everything in it at the end.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::filesystem::path& path() const { return m_path; }
    std::string file(const std::string& name) const { return (m_path / name).string(); }

private:
    std::filesystem::path m_path;
};

using PixelFn = std::function<eng::Color4B(int x, int y)>;
// Writes a PNG through SDL_image.
void writePng(const std::string& path, int width, int height, const PixelFn& pixel);
void writeText(const std::string& path, const std::string& text);

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    eng::Color4B at(int x, int y) const;
};

// Colour within `tolerance` per channel (alpha ignored unless `withAlpha`).
::testing::AssertionResult colorNear(const eng::Color4B& actual, const eng::Color4B& expected, int tolerance,
                                     bool withAlpha = false);

// An engine installed on an offscreen SDL backend, silent, with the resource root
// at a scratch folder.
class SdlEngineTest : public ::testing::Test {
protected:
    void TearDown() override;
    void install(int windowWidth, int windowHeight);
    eng::SdlBackend& backend() { return *m_backend; }
    ScratchDir& scratch() { return m_scratch; }

private:
    ScratchDir m_scratch;
    std::unique_ptr<eng::SdlBackend> m_backend;
};

}  // namespace sdltest
