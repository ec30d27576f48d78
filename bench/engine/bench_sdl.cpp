// The benchmark scene drawn through the engine and its SDL backend, against the
// very same quads sent to SDL directly (one geometry call, or one copy call per
// quad), all in one run so the ratio means something on a busy machine.
//
// With a display (try xvfb-run) the window uses SDL's accelerated renderer;
// without one, the offscreen driver and the software renderer.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "BenchScene.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/backend/sdl/SdlCopyQuad.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Engine.h"

namespace {

constexpr float kDt = 1.f / 45.f;

// Passes everything to the SDL renderer and can keep a copy of the quads of one
// frame, so the raw benchmarks draw exactly what the engine drew.
class CapturingRender : public eng::RenderBackend {
public:
    explicit CapturingRender(eng::SdlRenderBackend& inner) : m_inner(inner) {}
    eng::TextureId createTexture(int w, int h, const uint8_t* px) override {
        return m_inner.createTexture(w, h, px);
    }
    eng::TextureId createRenderTarget(int w, int h) override { return m_inner.createRenderTarget(w, h); }
    void destroyTexture(eng::TextureId id) override { m_inner.destroyTexture(id); }
    int screenWidth() const override { return m_inner.screenWidth(); }
    int screenHeight() const override { return m_inner.screenHeight(); }
    void setTarget(eng::TextureId t) override { m_inner.setTarget(t); }
    void clear(const eng::Color4F& c) override { m_inner.clear(c); }
    void drawQuads(eng::TextureId texture, eng::BlendMode blend, const eng::Quad* quads,
                   size_t count) override {
        if (m_capturing) {
            m_texture = texture;
            m_quads.insert(m_quads.end(), quads, quads + count);
        }
        m_inner.drawQuads(texture, blend, quads, count);
    }
    void present() override { m_inner.present(); }
    bool readPixels(eng::TextureId t, int& w, int& h, std::vector<uint8_t>& rgba) override {
        return m_inner.readPixels(t, w, h, rgba);
    }

    void setCapturing(bool on) { m_capturing = on; }
    const std::vector<eng::Quad>& quads() const { return m_quads; }
    eng::TextureId texture() const { return m_texture; }

private:
    eng::SdlRenderBackend& m_inner;
    bool m_capturing = false;
    std::vector<eng::Quad> m_quads;
    eng::TextureId m_texture = 0;
};

class BenchBackend : public eng::Backend {
public:
    explicit BenchBackend(eng::SdlBackend& sdl) : m_sdl(sdl), m_render(sdl.sdlRenderer()) {}
    eng::RenderBackend& renderer() override { return m_render; }
    eng::SoundBackend& sound() override { return m_sdl.sound(); }
    eng::ImageLoader& images() override { return m_sdl.images(); }
    eng::Size getFrameSize() const override { return m_sdl.getFrameSize(); }
    eng::DeviceLanguage getDeviceLanguage() const override { return m_sdl.getDeviceLanguage(); }
    CapturingRender& capturing() { return m_render; }

private:
    eng::SdlBackend& m_sdl;
    CapturingRender m_render;
};

struct World {
    std::unique_ptr<eng::SdlBackend> sdl;
    std::unique_ptr<BenchBackend> backend;
    std::unique_ptr<bench::SheetFolder> sheet;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    std::vector<eng::sdl::CopyQuad> copies;
    size_t spriteCount = 0;
};

World* g_world = nullptr;
std::string g_summary;

// Waits for the renderer to finish the frame, the same way for every contender.
void finishFrame(SDL_Renderer* r) {
    uint8_t pixel[4];
    SDL_Rect one{0, 0, 1, 1};
    SDL_RenderReadPixels(r, &one, SDL_PIXELFORMAT_RGBA32, pixel, 4);
}

void setUpWorld() {
    auto* w = new World;
    eng::SdlBackendOptions options;
    options.windowWidth = bench::kDesignWidth;
    options.windowHeight = bench::kDesignHeight;
    options.silent = true;
    w->sdl = std::make_unique<eng::SdlBackend>(options);
    w->backend = std::make_unique<BenchBackend>(*w->sdl);
    w->sheet = std::make_unique<bench::SheetFolder>();
    eng::Engine& engine = eng::Engine::shared();
    engine.install(*w->backend);
    engine.setDesignResolution(bench::kDesignWidth, bench::kDesignHeight, eng::ResolutionPolicy::ShowAll);
    bench::BenchScene scene = bench::buildScene();
    w->spriteCount = scene.sprites.size();
    engine.runWithScene(scene.scene);
    engine.stepFrame(kDt);
    w->backend->capturing().setCapturing(true);
    engine.stepFrame(kDt);
    w->backend->capturing().setCapturing(false);

    w->renderer = w->sdl->getSdlRenderer();
    const CapturingRender& cap = w->backend->capturing();
    w->texture = w->sdl->sdlRenderer().getSdlTexture(cap.texture());
    int tw = 0, th = 0;
    SDL_QueryTexture(w->texture, nullptr, nullptr, &tw, &th);
    for (const eng::Quad& q : cap.quads()) {
        int base = int(w->vertices.size());
        for (const eng::Vertex& v : q.v) {
            w->vertices.push_back(SDL_Vertex{{v.x, v.y}, {v.r, v.g, v.b, v.a}, {v.u, v.v}});
        }
        for (int i : {0, 1, 2, 2, 1, 3})
            w->indices.push_back(base + i);
        eng::sdl::CopyQuad c;
        if (eng::sdl::quadAsCopy(q, tw, th, c))
            w->copies.push_back(c);
    }
    std::printf("renderer: %s%s, %zu sprites, %zu quads captured, %zu expressible as copies\n",
                w->sdl->getRendererName().c_str(), w->sdl->isHeadless() ? " (offscreen)" : " (window)",
                w->spriteCount, cap.quads().size(), w->copies.size());
    g_world = w;
}

void tearDownWorld() {
    eng::Engine::shared().shutdown();
    delete g_world;
    g_world = nullptr;
}

// --- one frame of each contender, each ending with the renderer done ---------------

void frameEngine(World& w, bool copyPath) {
    w.sdl->sdlRenderer().setCopyPathEnabled(copyPath);
    eng::Engine::shared().stepFrame(kDt);
    finishFrame(w.renderer);
    w.sdl->sdlRenderer().setCopyPathEnabled(false);
}

void beginRaw(World& w) {
    SDL_SetRenderTarget(w.renderer, nullptr);
    SDL_SetRenderDrawColor(w.renderer, 0, 0, 0, 255);
    SDL_RenderClear(w.renderer);
    SDL_SetTextureBlendMode(w.texture, SDL_BLENDMODE_BLEND);
}

void endRaw(World& w) {
    SDL_RenderPresent(w.renderer);
    finishFrame(w.renderer);
}

// SDL's own vertex type, converted beforehand, one call.
void frameRawGeometry(World& w) {
    beginRaw(w);
    SDL_SetTextureColorMod(w.texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(w.texture, 255);
    SDL_RenderGeometry(w.renderer, w.texture, w.vertices.data(), int(w.vertices.size()), w.indices.data(),
                       int(w.indices.size()));
    endRaw(w);
}

// The engine's vertex layout handed to SDL in place, as the backend does, one call.
void frameRawStrided(World& w) {
    const std::vector<eng::Quad>& quads = w.backend->capturing().quads();
    const eng::Vertex* v = &quads[0].v[0];
    beginRaw(w);
    SDL_SetTextureColorMod(w.texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(w.texture, 255);
    SDL_RenderGeometryRaw(w.renderer, w.texture, &v->x, sizeof(eng::Vertex),
                          reinterpret_cast<const SDL_Color*>(&v->r), sizeof(eng::Vertex), &v->u,
                          sizeof(eng::Vertex), int(quads.size() * 4), w.indices.data(), int(w.indices.size()),
                          sizeof(int));
    endRaw(w);
}

// One copy call per quad, rectangles and angles worked out beforehand.
void frameRawCopy(World& w) {
    beginRaw(w);
    for (const eng::sdl::CopyQuad& c : w.copies) {
        SDL_SetTextureColorMod(w.texture, c.color.r, c.color.g, c.color.b);
        SDL_SetTextureAlphaMod(w.texture, c.color.a);
        SDL_RenderCopyExF(w.renderer, w.texture, &c.src, &c.dst, c.angle, nullptr, c.flip);
    }
    endRaw(w);
    SDL_SetTextureColorMod(w.texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(w.texture, 255);
}

void perQuad(benchmark::State& state, size_t quads) {
    state.counters["per_quad"] =
        benchmark::Counter(double(quads) * double(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_EngineThroughSdl(benchmark::State& state) {
    for (auto _ : state)
        frameEngine(*g_world, state.range(0) != 0);
    perQuad(state, g_world->spriteCount);
}

void BM_RawGeometry(benchmark::State& state) {
    for (auto _ : state)
        frameRawGeometry(*g_world);
    perQuad(state, g_world->vertices.size() / 4);
}

void BM_RawGeometryStrided(benchmark::State& state) {
    for (auto _ : state)
        frameRawStrided(*g_world);
    perQuad(state, g_world->vertices.size() / 4);
}

void BM_RawCopyEx(benchmark::State& state) {
    for (auto _ : state)
        frameRawCopy(*g_world);
    perQuad(state, g_world->copies.size());
}

// The ratio that counts: every iteration draws one frame of each contender in
// turn, so a busy machine slows them all alike; medians over the iterations.
void BM_EngineOverRaw(benchmark::State& state) {
    World& w = *g_world;
    using Clock = std::chrono::steady_clock;
    enum { kEngineGeometry, kEngineCopy, kRawGeometry, kRawStrided, kRawCopy, kCount };
    std::vector<double> samples[kCount];
    auto timed = [&](int which, auto&& draw) {
        auto t0 = Clock::now();
        draw();
        samples[which].push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    };
    for (auto _ : state) {
        timed(kRawGeometry, [&] { frameRawGeometry(w); });
        timed(kEngineGeometry, [&] { frameEngine(w, false); });
        timed(kRawStrided, [&] { frameRawStrided(w); });
        timed(kEngineCopy, [&] { frameEngine(w, true); });
        timed(kRawCopy, [&] { frameRawCopy(w); });
    }
    auto median = [](std::vector<double> v) {
        if (v.empty())
            return 0.0;
        std::nth_element(v.begin(), v.begin() + long(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    double m[kCount];
    for (int i = 0; i < kCount; ++i)
        m[i] = median(samples[i]);
    const double raw = std::min({m[kRawGeometry], m[kRawStrided], m[kRawCopy]});
    state.counters["engine_geometry_ms"] = m[kEngineGeometry];
    state.counters["engine_copy_ms"] = m[kEngineCopy];
    state.counters["raw_geometry_ms"] = m[kRawGeometry];
    state.counters["raw_strided_ms"] = m[kRawStrided];
    state.counters["raw_copy_ms"] = m[kRawCopy];
    state.counters["ratio_geometry"] = m[kEngineGeometry] / raw;
    state.counters["ratio_copy"] = m[kEngineCopy] / raw;
    // The benchmark library calls this more than once while it sizes the run;
    // the last call has the most rounds and is the one printed at the end.
    char line[512];
    std::snprintf(line, sizeof line,
                  "medians over %zu rounds (ms/frame): raw geometry %.2f, raw strided %.2f, raw copy %.2f; "
                  "engine geometry %.2f, engine copy %.2f\n"
                  "engine / fastest raw: geometry path %.3f, copy path %.3f (goal <= 1.15)\n",
                  samples[0].size(), m[kRawGeometry], m[kRawStrided], m[kRawCopy], m[kEngineGeometry],
                  m[kEngineCopy], m[kEngineGeometry] / raw, m[kEngineCopy] / raw);
    g_summary = line;
}

}  // namespace

BENCHMARK(BM_RawGeometry)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RawGeometryStrided)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RawCopyEx)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EngineThroughSdl)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
// Enough rounds for a steady median on either renderer.
BENCHMARK(BM_EngineOverRaw)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    setUpWorld();
    benchmark::RunSpecifiedBenchmarks();
    if (!g_summary.empty())
        std::printf("\n%s", g_summary.c_str());
    tearDownWorld();
    benchmark::Shutdown();
    SDL_Quit();
    return 0;
}
