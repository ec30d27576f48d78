#pragma once
// The benchmark scene: many rotated, scaled, tinted sprites from one generated
// sheet of 48-pixel pictures, spread over a 1366 x 768 design area.
#include <filesystem>
#include <string>
#include <vector>

namespace eng {
class Scene;
class Sprite;
}  // namespace eng

namespace bench {

constexpr int kDesignWidth = 1366;
constexpr int kDesignHeight = 768;
constexpr int kSpriteCount = 2000;

// Writes sheet.png and sheet.plist (16 frames of 48 x 48) into a fresh folder and
// points the file service at it. The folder goes with the object.
class SheetFolder {
public:
    SheetFolder();
    ~SheetFolder();
    SheetFolder(const SheetFolder&) = delete;
    SheetFolder& operator=(const SheetFolder&) = delete;
    static constexpr const char* kSheet = "sheet.plist";
    static constexpr int kFrames = 16;

private:
    std::filesystem::path m_dir;
};

struct BenchScene {
    eng::Scene* scene = nullptr;  // autoreleased; run it or retain it
    std::vector<eng::Sprite*> sprites;
};

// Needs an installed engine (textures go to its backend). Same seed, same scene.
BenchScene buildScene(int count = kSpriteCount);
// Turns every sprite a little, as a battle does each frame.
void animate(BenchScene& s, float degrees);

}  // namespace bench
