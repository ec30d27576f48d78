// Every way a sprite can be turned, mirrored and stretched lands on screen the
// right way round, with the copy call on and off: a picture with four coloured
// quarters is drawn and each quarter is looked for where the transform puts it.
#include <cmath>
#include <string>

#include "SdlTestSupport.h"
#include "engine/backend/sdl/SdlCopyQuad.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"

using eng::Color4B;

namespace sdltest {
namespace {

constexpr Color4B kQuarter[4] = {
    {255, 0, 0, 255},    // top left
    {0, 255, 0, 255},    // top right
    {0, 0, 255, 255},    // bottom left
    {255, 255, 0, 255},  // bottom right
};

struct Pose {
    const char* what;
    float rotation;
    float scaleX, scaleY;
    bool flipX, flipY;
    // The sheet stores the picture turned a quarter clockwise.
    bool storedTurned = false;
};

// The upright picture of a frame stored turned a quarter clockwise over the
// whole texture: the stored top-right quarter is its top left, and so on.
constexpr int kStoredTurnedQuarter[4] = {1, 3, 0, 2};

const Pose kPoses[] = {
    {"upright", 0, 2, 2, false, false},
    {"quarter turn", 90, 2, 2, false, false},
    {"half turn", 180, 2, 2, false, false},
    {"three quarters", 270, 2, 2, false, false},
    {"thirty degrees", 30, 2, 2, false, false},
    {"minus fifty", -50, 2.5f, 2.5f, false, false},
    {"mirrored", 0, 2, 2, true, false},
    {"upside down", 0, 2, 2, false, true},
    {"mirrored, quarter turn", 90, 2, 2, true, false},
    {"mirrored, turned 40", 40, 2, 2, true, false},
    {"stretched, quarter turn", 90, 3, 1.5f, false, false},
    {"stretched, turned 20", 20, 3, 1.5f, false, false},
    {"negative scale, turned 70", 70, -2, 2, false, false},
    {"stored turned, upright", 0, 2, 2, false, false, true},
    {"stored turned, quarter turn", 90, 2, 2, false, false, true},
    {"stored turned, mirrored", 0, 2, 2, true, false, true},
    {"stored turned, turned 25", 25, 2, 2, false, false, true},
};

class OrientationTest : public SdlEngineTest {
protected:
    void SetUp() override {
        writePng(scratch().file("quarters.png"), 16, 16,
                 [](int x, int y) { return kQuarter[(y < 8 ? 0 : 2) + (x < 8 ? 0 : 1)]; });
        install(100, 100);
        eng::Engine::shared().setDesignResolution(100, 100, eng::ResolutionPolicy::ShowAll);
        eng::Engine::shared().setClearColor(eng::Color4F{0.f, 0.f, 0.f, 1.f});
    }

    Picture draw(const Pose& pose) {
        eng::Scene* scene = eng::Scene::create();
        eng::Sprite* s = eng::Sprite::create("quarters.png");
        if (pose.storedTurned)
            s->setTextureRect(eng::Rect(0, 0, 16, 16), true, eng::Size(16, 16));
        s->setPosition(50, 50);
        s->setRotation(pose.rotation);
        s->setScale(pose.scaleX, pose.scaleY);
        s->setFlippedX(pose.flipX);
        s->setFlippedY(pose.flipY);
        scene->addChild(s);
        eng::Engine& engine = eng::Engine::shared();
        if (engine.getRunningScene()) {
            engine.replaceScene(scene);
        } else {
            engine.runWithScene(scene);
        }
        backend().sdlRenderer().requestCapture();
        eng::Engine::shared().stepFrame(1.f / 45.f);
        Picture p;
        EXPECT_TRUE(backend().sdlRenderer().takeCapture(p.width, p.height, p.rgba));
        return p;
    }

    // Where the middle of a quarter of the picture lands, worked out by hand:
    // mirror, scale, turn clockwise (y up), then to pixels (y down).
    static void quarterCentre(const Pose& pose, int quarter, float& px, float& py) {
        float x = (quarter % 2 == 0) ? -4.f : 4.f;
        float y = (quarter < 2) ? 4.f : -4.f;
        if (pose.flipX)
            x = -x;
        if (pose.flipY)
            y = -y;
        x *= pose.scaleX;
        y *= pose.scaleY;
        const float r = pose.rotation * float(M_PI) / 180.f;
        const float tx = x * std::cos(r) + y * std::sin(r);
        const float ty = -x * std::sin(r) + y * std::cos(r);
        px = 50.f + tx;
        py = 100.f - (50.f + ty);
    }

    void checkPose(const Pose& pose, const std::string& path) {
        Picture p = draw(pose);
        for (int q = 0; q < 4; ++q) {
            float px, py;
            quarterCentre(pose, q, px, py);
            const Color4B expected = kQuarter[pose.storedTurned ? kStoredTurnedQuarter[q] : q];
            EXPECT_TRUE(colorNear(p.at(int(std::floor(px)), int(std::floor(py))), expected, 10))
                << pose.what << " (" << path << "), quarter " << q << " at (" << px << ", " << py << ")";
        }
    }
};

TEST_F(OrientationTest, GeometryCallKeepsEveryPoseTheRightWayRound) {
    backend().sdlRenderer().setCopyPathEnabled(false);
    for (const Pose& pose : kPoses)
        checkPose(pose, "geometry");
}

TEST_F(OrientationTest, CopyCallKeepsEveryPoseTheRightWayRound) {
    backend().sdlRenderer().setCopyPathEnabled(true);
    for (const Pose& pose : kPoses)
        checkPose(pose, "copy");
}

// Which quads the copy call takes: the same poses built as raw quads, plus the
// ones only the geometry call can draw.
TEST(CopyQuadTest, AcceptsRigidPosesAndRefusesTheRest) {
    auto quad = [](float ax, float ay, float bx, float by) {
        // Picture axes a (along the top) and b (down the left side) from (10, 20), y down.
        eng::Quad q{};
        const float xs[4] = {10, 10 + bx, 10 + ax, 10 + ax + bx};
        const float ys[4] = {20, 20 + by, 20 + ay, 20 + ay + by};
        const float us[4] = {0.25f, 0.25f, 0.75f, 0.75f};
        const float vs[4] = {0.f, 0.5f, 0.f, 0.5f};
        for (int i = 0; i < 4; ++i)
            q.v[i] = eng::Vertex{xs[i], ys[i], us[i], vs[i], 200, 100, 50, 128};
        return q;
    };
    struct Case {
        const char* what;
        eng::Quad q;
        bool accepted;
        double angle;
        int flip;
    };
    const float c = std::cos(0.5f), s = std::sin(0.5f);
    Case cases[] = {
        {"upright", quad(32, 0, 0, 16), true, 0, SDL_FLIP_NONE},
        {"turned", quad(32 * c, 32 * s, -16 * s, 16 * c), true, 0.5 * 180 / M_PI, SDL_FLIP_NONE},
        {"quarter turn", quad(0, 32, -16, 0), true, 90, SDL_FLIP_NONE},
        {"mirrored", quad(-32, 0, 0, 16), true, 0, SDL_FLIP_HORIZONTAL},
        {"upside down", quad(32, 0, 0, -16), true, 180, SDL_FLIP_HORIZONTAL},
        {"skewed", quad(32, 0, 8, 16), false, 0, 0},
        {"degenerate", quad(0, 0, 0, 16), false, 0, 0},
    };
    Case perCorner{"corner colours", quad(32, 0, 0, 16), false, 0, 0};
    perCorner.q.v[3].r = 0;
    Case turnedUvs{"frame stored turned", quad(32, 0, 0, 16), false, 0, 0};
    turnedUvs.q.v[0].u = 0.75f;
    Case halfTexel{"uvs between texels", quad(32, 0, 0, 16), false, 0, 0};
    halfTexel.q.v[0].u = halfTexel.q.v[1].u = 0.26f;

    auto check = [](const Case& k) {
        eng::sdl::CopyQuad out;
        bool ok = eng::sdl::quadAsCopy(k.q, 64, 32, out);
        EXPECT_EQ(ok, k.accepted) << k.what;
        if (!ok || !k.accepted)
            return;
        EXPECT_NEAR(out.angle, k.angle, 1e-3) << k.what;
        EXPECT_EQ(int(out.flip), k.flip) << k.what;
        EXPECT_EQ(out.src.x, 16) << k.what;
        EXPECT_EQ(out.src.w, 32) << k.what;
        EXPECT_EQ(out.src.h, 16) << k.what;
        EXPECT_NEAR(out.dst.w, 32.f, 1e-3f) << k.what;
        EXPECT_NEAR(out.dst.h, 16.f, 1e-3f) << k.what;
        EXPECT_EQ(out.color.a, 128) << k.what;
    };
    for (const Case& k : cases)
        check(k);
    check(perCorner);
    check(turnedUvs);
    check(halfTexel);
}

}  // namespace
}  // namespace sdltest
