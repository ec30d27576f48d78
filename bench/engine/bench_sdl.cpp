// The benchmark scene drawn through the engine and its SDL backend, against the
// very same quads sent to SDL directly (one geometry call, or one copy call per
// quad), all in one run so the ratio means something on a busy machine.
//
// With a display (try xvfb-run) the window uses SDL's accelerated renderer;
// without one, the offscreen driver and the software renderer.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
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
    eng::TextureId createTexture(int w, int h, const uint8_t* px) override { return m_inner.createTexture(w, h, px); }
    eng::TextureId createRenderTarget(int w, int h) override { return m_inner.createRenderTarget(w, h); }
    void destroyTexture(eng::TextureId id) override { m_inner.destroyTexture(id); }
    int screenWidth() const override { return m_inner.screenWidth(); }
    int screenHeight() const override { return m_inner.screenHeight(); }
    void setTarget(eng::TextureId t) override { m_inner.setTarget(t); }
    void clear(const eng::Color4F& c) override { m_inner.clear(c); }
    void drawQuads(eng::TextureId texture, eng::BlendMode blend, const eng::Quad* quads, size_t count) override {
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
        for (int i : {0, 1, 2, 2, 1, 3}) w->indices.push_back(base + i);
        eng::sdl::CopyQuad c;
        if (eng::sdl::quadAsCopy(q, tw, th, c)) w->copies.push_back(c);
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

void perQuad(benchmark::State& state, size_t quads) {
    state.counters["per_quad"] =
        benchmark::Counter(double(quads) * double(state.iterations()), benchmark::Counter::kIsRate |
                                                                             benchmark::Counter::kInvert);
}

void BM_EngineThroughSdl(benchmark::State& state) {
    World& w = *g_world;
    w.sdl->sdlRenderer().setCopyPathEnabled(state.range(0) != 0);
    eng::Engine& engine = eng::Engine::shared();
    for (auto _ : state) {
        engine.stepFrame(kDt);
        finishFrame(w.renderer);
    }
    w.sdl->sdlRenderer().setCopyPathEnabled(false);
    perQuad(state, w.spriteCount);
}

void BM_RawGeometry(benchmark::State& state) {
    World& w = *g_world;
    SDL_SetTextureBlendMode(w.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(w.texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(w.texture, 255);
    for (auto _ : state) {
        SDL_SetRenderTarget(w.renderer, nullptr);
        SDL_SetRenderDrawColor(w.renderer, 0, 0, 0, 255);
        SDL_RenderClear(w.renderer);
        SDL_RenderGeometry(w.renderer, w.texture, w.vertices.data(), int(w.vertices.size()), w.indices.data(),
                           int(w.indices.size()));
        SDL_RenderPresent(w.renderer);
        finishFrame(w.renderer);
    }
    perQuad(state, w.vertices.size() / 4);
}

// The engine's own vertex layout handed to SDL in place, as the backend does.
void BM_RawGeometryStrided(benchmark::State& state) {
    World& w = *g_world;
    const std::vector<eng::Quad>& quads = w.backend->capturing().quads();
    const eng::Vertex* v = &quads[0].v[0];
    SDL_SetTextureBlendMode(w.texture, SDL_BLENDMODE_BLEND);
    for (auto _ : state) {
        SDL_SetRenderTarget(w.renderer, nullptr);
        SDL_SetRenderDrawColor(w.renderer, 0, 0, 0, 255);
        SDL_RenderClear(w.renderer);
        SDL_RenderGeometryRaw(w.renderer, w.texture, &v->x, sizeof(eng::Vertex),
                              reinterpret_cast<const SDL_Color*>(&v->r), sizeof(eng::Vertex), &v->u,
                              sizeof(eng::Vertex), int(quads.size() * 4), w.indices.data(), int(w.indices.size()),
                              sizeof(int));
        SDL_RenderPresent(w.renderer);
        finishFrame(w.renderer);
    }
    perQuad(state, quads.size());
}

void BM_RawCopyEx(benchmark::State& state) {
    World& w = *g_world;
    SDL_SetTextureBlendMode(w.texture, SDL_BLENDMODE_BLEND);
    for (auto _ : state) {
        SDL_SetRenderTarget(w.renderer, nullptr);
        SDL_SetRenderDrawColor(w.renderer, 0, 0, 0, 255);
        SDL_RenderClear(w.renderer);
        for (const eng::sdl::CopyQuad& c : w.copies) {
            SDL_SetTextureColorMod(w.texture, c.color.r, c.color.g, c.color.b);
            SDL_SetTextureAlphaMod(w.texture, c.color.a);
            SDL_RenderCopyExF(w.renderer, w.texture, &c.src, &c.dst, c.angle, nullptr, c.flip);
        }
        SDL_RenderPresent(w.renderer);
        finishFrame(w.renderer);
    }
    SDL_SetTextureColorMod(w.texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(w.texture, 255);
    perQuad(state, w.copies.size());
}

// Keeps the median of each benchmark and prints the ratios at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.aggregate_name == "median") m_times[run.run_name.function_name + "/" + run.run_name.args] =
                run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void printRatios() const {
        auto get = [&](const std::string& k) {
            auto it = m_times.find(k);
            return it == m_times.end() ? 0.0 : it->second;
        };
        double geometry = get("BM_RawGeometry/"), strided = get("BM_RawGeometryStrided/"),
               copy = get("BM_RawCopyEx/");
        double engineGeometry = get("BM_EngineThroughSdl/0"), engineCopy = get("BM_EngineThroughSdl/1");
        double raw = 1e300;
        for (double t : {geometry, strided, copy}) {
            if (t > 0) raw = std::min(raw, t);
        }
        if (raw <= 0 || raw >= 1e300) return;
        std::printf("\nmedians (ms/frame): raw geometry %.3f, raw strided geometry %.3f, raw copy %.3f, "
                    "engine geometry %.3f, engine copy %.3f\n",
                    geometry, strided, copy, engineGeometry, engineCopy);
        std::printf("engine / fastest raw: geometry path %.3f, copy path %.3f (goal <= 1.15)\n",
                    engineGeometry / raw, engineCopy / raw);
    }

private:
    std::map<std::string, double> m_times;
};

}  // namespace

BENCHMARK(BM_RawGeometry)->Unit(benchmark::kMillisecond)->Repetitions(3)->UseRealTime();
BENCHMARK(BM_RawGeometryStrided)->Unit(benchmark::kMillisecond)->Repetitions(3)->UseRealTime();
BENCHMARK(BM_RawCopyEx)->Unit(benchmark::kMillisecond)->Repetitions(3)->UseRealTime();
BENCHMARK(BM_EngineThroughSdl)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(3)->UseRealTime();

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    setUpWorld();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    tearDownWorld();
    benchmark::Shutdown();
    SDL_Quit();
    return 0;
}
