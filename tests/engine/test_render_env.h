#pragma once
// Shared set-up for the drawing tests: a headless backend installed in the engine,
// resources from tests/engine/fixtures/render, and helpers that draw a node once
// with design units as pixels (y up kept), so recorded corners read as design
// coordinates.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/base/Ref.h"
#include "engine/platform/FileService.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Node.h"

namespace render_test {

inline std::string fixtureDir() {
    return (std::filesystem::path(__FILE__).parent_path() / "fixtures" / "render").string();
}

class RenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::FileService::shared().setResourceRoot(fixtureDir());
        eng::Engine::shared().install(backend);
        eng::Engine::shared().setDesignResolution(1366, 768, eng::ResolutionPolicy::ShowAll);
    }
    void TearDown() override {
        eng::Engine::shared().shutdown();
        eng::AutoreleasePool::shared().drain();
        eng::FileService::shared().clearTestOverrides();
    }

    eng::HeadlessRenderer& recorder() { return backend.headlessRenderer(); }

    // Draws `node` (and its children) as the only thing on the screen, with the
    // identity projection; returns the screen batches.
    const std::vector<eng::HeadlessRenderer::Batch>& drawAlone(eng::Node* node) {
        eng::Renderer& r = eng::Renderer::shared();
        r.beginScreen(eng::AffineTransform::identity(), eng::Color4F{0, 0, 0, 1});
        // The screen again, with no bounds given: corners below zero are kept, so
        // nodes near the origin read plainly instead of being left out as off-screen.
        r.pushTarget(0, eng::AffineTransform::identity());
        node->visit(r, eng::AffineTransform::identity());
        r.popTarget();
        r.endScreen();
        return recorder().lastFrame();
    }

    // Every quad of the last screen frame, batches joined.
    std::vector<eng::Quad> drawnQuads(eng::Node* node) {
        std::vector<eng::Quad> out;
        for (const auto& b : drawAlone(node))
            out.insert(out.end(), b.quads.begin(), b.quads.end());
        return out;
    }

    eng::HeadlessBackend backend;
};

}  // namespace render_test
