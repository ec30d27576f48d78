/*
 * Paints a small sprite sheet, writes it with a matching plist into a temporary folder, and fills
 * a scene with sprites cut from it. The SheetFolder has to be built before buildScene runs, since
 * its constructor makes that folder the resource root from which the plist is loaded by name.
 * After that, animate turns the sprites a step per call.
 */
#include "BenchScene.h"

#include <SDL.h>
#include <SDL_image.h>

#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <random>

#include "engine/platform/FileService.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Scene.h"

namespace bench {

namespace {

constexpr int kSheetSize = 256;
constexpr int kCell = 48;
constexpr int kPerRow = 4;  // 4 x 4 frames with 8 pixels of gap

// A soft-edged disc with a notch, different per frame, straight alpha.
void paintFrame(uint8_t* rgba, int pitch, int index) {
    // The radius is 22, two pixels short of the cell's edge, and alpha falls from 1 to 0 over the
    // last pixel: a distance of 21.5 gives 0.5.
    const float cx = kCell / 2.f, cy = kCell / 2.f, r = kCell / 2.f - 2.f;
    for (int y = 0; y < kCell; ++y) {
        for (int x = 0; x < kCell; ++x) {
            float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
            float a = std::clamp(r - d, 0.f, 1.f);
            if (x > kCell * 3 / 4 && std::abs(y - kCell / 2) < 4)
                a = 0.f;
            // The pitch is that of the whole sheet, so each row steps over the neighbouring
            // frames.
            uint8_t* p = rgba + y * pitch + x * 4;
            p[0] = uint8_t(128 + (index * 37) % 128);
            p[1] = uint8_t(128 + (index * 71) % 128);
            p[2] = uint8_t(128 + (index * 13) % 128);
            p[3] = uint8_t(a * 255.f);
        }
    }
}

}  // namespace

SheetFolder::SheetFolder() {
    // The process id keeps two runs at the same time out of each other's folder.
    m_dir = std::filesystem::temp_directory_path() / ("isleguard-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(m_dir);
    SDL_Surface* sheet =
        SDL_CreateRGBSurfaceWithFormat(0, kSheetSize, kSheetSize, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(sheet, nullptr, 0);
    std::ofstream plist(m_dir / kSheet);
    plist << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
          << "<key>frames</key>\n<dict>\n";
    for (int i = 0; i < kFrames; ++i) {
        // Cells lie 56 pixels apart, starting 4 in: frame 5 is in column 1, row 1, at (60, 60).
        // The plist entry below must use the same numbers.
        int x = (i % kPerRow) * (kCell + 8) + 4;
        int y = (i / kPerRow) * (kCell + 8) + 4;
        paintFrame(static_cast<uint8_t*>(sheet->pixels) + y * sheet->pitch + x * 4, sheet->pitch, i);
        plist << "<key>unit" << i << ".png</key>\n<dict>\n"
              << "<key>frame</key><string>{{" << x << "," << y << "},{" << kCell << "," << kCell
              << "}}</string>\n"
              << "<key>offset</key><string>{0,0}</string>\n<key>rotated</key><false/>\n"
              << "<key>sourceSize</key><string>{" << kCell << "," << kCell << "}</string>\n</dict>\n";
    }
    plist << "</dict>\n<key>metadata</key>\n<dict>\n<key>textureFileName</key><string>sheet.png</string>\n"
          << "<key>size</key><string>{" << kSheetSize << "," << kSheetSize << "}</string>\n</dict>\n"
          << "</dict>\n</plist>\n";
    IMG_SavePNG(sheet, (m_dir / "sheet.png").c_str());
    SDL_FreeSurface(sheet);
    eng::FileService::shared().setResourceRoot(m_dir.string());
}

SheetFolder::~SheetFolder() {
    // With an error code, a failed removal does not throw out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(m_dir, ec);
}

BenchScene buildScene(int count) {
    eng::SpriteFrameCache::shared().addSpriteFramesWithFile(SheetFolder::kSheet);
    // The fixed seed gives repeated runs of one build the same layout.
    std::mt19937 rng(20261222);
    std::uniform_real_distribution<float> unit(0.f, 1.f);
    // BENCH_PLAIN=1: no tints, as most of a battle's sprites are.
    const char* plainEnv = std::getenv("BENCH_PLAIN");
    const bool plain = plainEnv && *plainEnv && *plainEnv != '0';
    BenchScene s;
    s.scene = eng::Scene::create();
    s.sprites.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        std::string name =
            std::string(SheetFolder::kSheet) + "::unit" + std::to_string(i % SheetFolder::kFrames) + ".png";
        eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName(name);
        // A frame that is not found is skipped, so the scene can hold fewer than count sprites.
        if (!sprite)
            continue;
        sprite->setPosition(unit(rng) * kDesignWidth, unit(rng) * kDesignHeight);
        sprite->setRotation(unit(rng) * 360.f);
        sprite->setScale(0.75f + unit(rng) * 0.5f);
        // Drawn even when plain, so that both modes use up the same random numbers and place the
        // sprites alike.
        eng::Color3B tint{uint8_t(155 + unit(rng) * 100), uint8_t(155 + unit(rng) * 100),
                          uint8_t(155 + unit(rng) * 100)};
        if (!plain)
            sprite->setColor(tint);
        s.scene->addChild(sprite);
        s.sprites.push_back(sprite);
    }
    return s;
}

void animate(BenchScene& s, float degrees) {
    for (eng::Sprite* sprite : s.sprites)
        sprite->setRotation(sprite->getRotation() + degrees);
}

}  // namespace bench
