// A screen drawn only where it changed must look exactly like the same frame
// drawn whole. Each case plays a screen for 1000 frames, letting the renderer
// redraw only the changed regions into the frame it keeps, and at frames 1, 100
// and 1000 draws the same frame again whole and compares every pixel. The window
// is wider than the picture, so the side bars are checked to stay black too.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "BusyBattle.h"
#include "app/sim/GameSheets.h"
#include "consts.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/backend/sdl/SdlScreenshot.h"
#include "engine/platform/FileService.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "scenes/GameGS.h"
#include "scenes/GameMenu.h"
#include "scenes/Garage.h"
#include "scenes/MainGS.h"
#include "scenes/Map2.h"

namespace {

constexpr float kDt = 1.f / 45.f;
// Wider than 16:9 (bars of 120 pixels left and right) and scaled down, where
// clipped and unclipped drawing part ways first.
constexpr int kWindowWidth = 1008;
constexpr int kWindowHeight = 432;
constexpr int kBar = (kWindowWidth - kWindowHeight * 16 / 9) / 2;

struct Shot {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

class Redraw : public ::testing::Test {
protected:
    static void SetUpTestSuite() { eng::FileService::shared().setResourceRoot(SHIPPED_RESOURCES_DIR); }

    void SetUp() override {
        DesignScale = 1.f;
        eng::KeyValueStore::shared().openInMemory();
        eng::SdlBackendOptions options;
        options.windowWidth = kWindowWidth;
        options.windowHeight = kWindowHeight;
        const char* window = std::getenv("REDRAW_WINDOW");
        options.headless = !window || std::string(window) != "1";
        options.silent = true;
        m_sdl = std::make_unique<eng::SdlBackend>(options);
        m_sdl->sdlRenderer().setCopyPathEnabled(true);  // as the game draws
        eng::Engine& engine = eng::Engine::shared();
        engine.install(*m_sdl);
        engine.setDesignResolution(kDesignWidth, kDesignHeight, eng::ResolutionPolicy::ShowAll);
        engine.setAnimationInterval(kDt);
        engine.setSkipUnchangedFrames(true);
        m_sdl->sdlRenderer().setKeepFrame(!std::getenv("REDRAW_NOKEEP"));
        // REDRAW_KEPT says where the run must keep its frame: in the back
        // buffer (GLX shows it a part at a time) or in a texture of its own.
        if (const char* kept = std::getenv("REDRAW_KEPT"); kept && *kept) {
            ASSERT_EQ(m_sdl->sdlRenderer().showsDrawnRegionsOnly(), std::string(kept) == "back")
                << kept << " asked; the renderer is " << m_sdl->getRendererName();
        }
        eng::TextureCache::shared().setWaitForLoadsEachFrame(true);
    }

    void TearDown() override {
        m_battle.reset();
        eng::Engine::shared().setSkipUnchangedFrames(false);
        eng::Engine::shared().shutdown();
        eng::TextureCache::shared().setWaitForLoadsEachFrame(false);
        m_sdl.reset();
    }

    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            if (m_battle)
                m_battle->topUp();
            eng::Engine::shared().stepFrame(kDt);
        }
    }

    void tap(const eng::Point& p) {
        eng::Engine::shared().queueTouch(eng::TouchPhase::Began, 0, p);
        eng::Engine::shared().queueTouch(eng::TouchPhase::Ended, 0, p);
        step();
    }

    template <class T>
    T* running() const {
        eng::Scene* scene = eng::Engine::shared().getRunningScene();
        if (!scene)
            return nullptr;
        for (eng::Node* child : scene->getChildren()) {
            if (auto* layer = dynamic_cast<T*>(child))
                return layer;
        }
        return nullptr;
    }

    template <class F>
    bool stepUntil(F&& condition, int frames = 400) {
        for (int i = 0; i < frames && !condition(); ++i)
            step();
        return condition();
    }

    static eng::Point centreOf(const eng::Node* node) {
        const eng::Rect box = node->getBoundingBox();
        return node->getParent()->convertToWorldSpace(
            eng::Point(box.getMinX() + box.size.width / 2, box.getMinY() + box.size.height / 2));
    }

    Shot keptFrame() {
        Shot shot;
        if (std::getenv("REDRAW_NOKEEP")) {
            EXPECT_TRUE(m_sdl->sdlRenderer().readPixels(0, shot.width, shot.height, shot.rgba));
            return shot;
        }
        EXPECT_TRUE(m_sdl->sdlRenderer().readKeptFrame(shot.width, shot.height, shot.rgba));
        return shot;
    }

    // The frame as it stands, and the same frame drawn again whole.
    void expectSameAsWholeDraw(const char* screen, int frame) {
        SCOPED_TRACE(std::string(screen) + ", frame " + std::to_string(frame));
        Shot partial = keptFrame();
        eng::Renderer& renderer = eng::Renderer::shared();
        eng::Engine& engine = eng::Engine::shared();
        renderer.requestWholeFrame();
        renderer.beginScreen(engine.getDesignToPixels(), eng::Color4F{0, 0, 0, 1},
                             engine.getViewportInPixels());
        engine.getRunningScene()->visit(renderer, eng::AffineTransform::identity());
        renderer.endScreen();
        Shot whole = keptFrame();
        // REDRAW_SHOTS=DIR keeps the partial frames to look at.
        if (const char* dir = std::getenv("REDRAW_SHOTS"); dir && *dir) {
            std::string name = std::string(dir) + "/" + screen + "-" + std::to_string(frame) + ".png";
            for (char& c : name)
                c = c == ' ' ? '_' : c;
            eng::savePng(name, partial.width, partial.height, partial.rgba, true);
        }
        ASSERT_EQ(partial.width, kWindowWidth);
        ASSERT_EQ(partial.height, kWindowHeight);
        ASSERT_EQ(whole.rgba.size(), partial.rgba.size());
        size_t differing = 0, firstAt = 0;
        for (size_t i = 0; i < whole.rgba.size(); i += 4) {
            for (size_t c = 0; c < 3; ++c) {
                if (whole.rgba[i + c] != partial.rgba[i + c]) {
                    if (differing++ == 0)
                        firstAt = i / 4;
                    break;
                }
            }
        }
        EXPECT_EQ(differing, 0u) << "first at (" << firstAt % size_t(kWindowWidth) << ", "
                                 << firstAt / size_t(kWindowWidth) << ")";
        // The bars stay black: nothing is drawn outside the picture.
        size_t lit = 0;
        for (int y = 0; y < whole.height; ++y) {
            for (int x : {0, kBar / 2, kBar - 1, kWindowWidth - kBar, kWindowWidth - 1}) {
                const uint8_t* p = &whole.rgba[(size_t(y) * size_t(whole.width) + size_t(x)) * 4];
                lit += (p[0] | p[1] | p[2]) != 0;
            }
        }
        EXPECT_EQ(lit, 0u);
    }

    // The same frame drawn whole into the kept frame and straight into the window,
    // as the game draws both: no picture may come out of another texture.
    void expectKeptFrameLikeTheWindow() {
        eng::Renderer& renderer = eng::Renderer::shared();
        eng::Engine& engine = eng::Engine::shared();
        auto drawWhole = [&] {
            renderer.requestWholeFrame();
            renderer.beginScreen(engine.getDesignToPixels(), eng::Color4F{0, 0, 0, 1},
                                 engine.getViewportInPixels());
            engine.getRunningScene()->visit(renderer, eng::AffineTransform::identity());
            renderer.endScreen();
        };
        drawWhole();
        Shot kept = keptFrame();
        m_sdl->sdlRenderer().setKeepFrame(false);
        m_sdl->sdlRenderer().requestCapture();
        drawWhole();
        Shot window;
        ASSERT_TRUE(m_sdl->sdlRenderer().takeCapture(window.width, window.height, window.rgba));
        m_sdl->sdlRenderer().setKeepFrame(true);
        ASSERT_EQ(window.rgba.size(), kept.rgba.size());
        size_t far = 0;
        for (size_t i = 0; i < kept.rgba.size(); i += 4) {
            for (size_t c = 0; c < 3; ++c) {
                // SDL's software renderer rounds clipped scaled copies a little differently.
                if (std::abs(int(kept.rgba[i + c]) - int(window.rgba[i + c])) > 8) {
                    ++far;
                    break;
                }
            }
        }
        EXPECT_LT(far, kept.rgba.size() / 4 / 100) << far << " pixels differ";
    }

    // Plays the screen for 1000 frames, comparing at 1, 100 and 1000.
    void playAndCompare(const char* screen) {
        const eng::RenderStats before = eng::Renderer::shared().getStats();
        int frame = 0;
        for (int checkpoint : {1, 100, 1000}) {
            step(checkpoint - frame);
            frame = checkpoint;
            expectSameAsWholeDraw(screen, frame);
        }
        const eng::RenderStats& after = eng::Renderer::shared().getStats();
        m_partialFrames = after.partialFrames - before.partialFrames;
    }

    void launchMenu() {
        eng::Engine::shared().runWithScene(MainGS::scene());
        ASSERT_TRUE(stepUntil([this] { return running<MainGS>() != nullptr; }));
        step(30);  // the loading screen gives way
    }

    void openMap() {
        launchMenu();
        MainGS* menu = running<MainGS>();
        ASSERT_NE(menu, nullptr);
        ASSERT_FALSE(menu->getPlayMenu()->getChildren().empty());
        tap(centreOf(menu->getPlayMenu()->getChildren()[0]));
        ASSERT_TRUE(stepUntil([this] { return running<MapLayer>() != nullptr; }));
        step(30);
    }

    void startBusyBattle() {
        sim::loadGameSheets();
        bench::BusyBattleSetup setup;
        setup.towers = 40;
        setup.creeps = 200;
        m_battle = std::make_unique<bench::BusyBattle>(setup);
    }

    std::unique_ptr<eng::SdlBackend> m_sdl;
    std::unique_ptr<bench::BusyBattle> m_battle;
    size_t m_partialFrames = 0;
};

TEST_F(Redraw, MainMenuBreathesInPlace) {
    launchMenu();
    playAndCompare("main menu");
    // The breathing button is redrawn on its own, not the whole menu.
    EXPECT_GT(m_partialFrames, 900u);
}

TEST_F(Redraw, MapWithItsFiresAndMask) {
    openMap();
    playAndCompare("map");
    expectKeptFrameLikeTheWindow();
}

TEST_F(Redraw, Garage) {
    openMap();
    ASSERT_NE(running<MapLayer>()->getHudMenu()->getChildByTag(1), nullptr);
    tap(centreOf(running<MapLayer>()->getHudMenu()->getChildByTag(1)));
    ASSERT_TRUE(stepUntil([this] { return running<Garage2>() != nullptr; }, 60));
    step(30);
    playAndCompare("garage");
    // Pictures that arrived while frames were kept show their own pixels.
    expectKeptFrameLikeTheWindow();
}

TEST_F(Redraw, BusyBattle) {
    startBusyBattle();
    playAndCompare("battle");
    expectKeptFrameLikeTheWindow();
}

TEST_F(Redraw, PauseOverTheBattle) {
    startBusyBattle();
    m_battle->scene()->menuPause(true);
    step(30);
    playAndCompare("pause");
    EXPECT_GT(m_partialFrames, 900u);
    // The photo of the battle behind it, drawn into a target after many kept frames.
    expectKeptFrameLikeTheWindow();
}

}  // namespace
