#pragma once
// Shared set-up for the core engine tests: a headless backend installed for each
// test, frame stepping, and small node classes that record what happens to them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/base/Ref.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace core_test {

// An event log shared by the probes of one test.
using Journal = std::vector<std::string>;

// The journal without the draw entries.
inline Journal lifeCycle(const Journal& journal) {
    Journal out;
    for (const std::string& line : journal)
        if (line.size() < 5 || line.compare(line.size() - 5, 5, ":draw") != 0)
            out.push_back(line);
    return out;
}

// Records enter, exit, update, draw and destruction under its name.
class Probe : public eng::Node {
public:
    static Probe* create(Journal* journal, const std::string& name) {
        auto* p = new Probe();
        p->m_journal = journal;
        p->setName(name);
        return eng::createInitialized(p);
    }
    void onEnter() override {
        eng::Node::onEnter();
        note("enter");
        if (onEnterHook)
            onEnterHook();
    }
    void onExit() override {
        eng::Node::onExit();
        note("exit");
    }
    void update(float dt) override {
        ++updates;
        updateTime += dt;
        note("update");
        if (onUpdate)
            onUpdate(dt);
    }
    void draw(eng::Renderer&, const eng::AffineTransform&) override { note("draw"); }

    int updates = 0;
    float updateTime = 0.f;
    std::function<void(float)> onUpdate;
    std::function<void()> onEnterHook;
    bool* destroyedFlag = nullptr;

protected:
    ~Probe() override {
        if (destroyedFlag)
            *destroyedFlag = true;
        note("destroyed");
    }
    void note(const std::string& what) {
        if (m_journal)
            m_journal->push_back(getName() + ":" + what);
    }
    Journal* m_journal = nullptr;
};

// A scene with a probe as its only child, both recorded under the same name.
struct ProbeScene {
    eng::Scene* scene;
    Probe* probe;
};

inline ProbeScene makeProbeScene(Journal* journal, const std::string& name) {
    eng::Scene* scene = eng::Scene::create();
    Probe* probe = Probe::create(journal, name);
    scene->addChild(probe);
    return {scene, probe};
}

// A frame of 1/16 s: exact in binary, and under the engine's 0.1 s clamp.
inline constexpr float kDt = 0.0625f;

class CoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        liveAtStart = eng::Ref::liveObjectCount();
        eng::Engine::shared().install(backend);
        eng::Engine::shared().setDesignResolution(1366, 768, eng::ResolutionPolicy::ShowAll);
    }
    void TearDown() override {
        eng::Engine::shared().shutdown();
        eng::AutoreleasePool::shared().drain();
    }

    eng::Engine& engine() { return eng::Engine::shared(); }
    void step(float dt = kDt, int frames = 1) {
        for (int i = 0; i < frames; ++i)
            engine().stepFrame(dt);
    }
    // Runs `scene` as the first scene and lets it enter.
    void runScene(eng::Scene* scene) {
        engine().runWithScene(scene);
        step(0.f);
    }

    eng::HeadlessBackend backend{eng::Size(1366, 768)};
    long liveAtStart = 0;
    // Outlives every probe of the test (they are released in TearDown).
    Journal journal;
};

// Keeps a Ref alive for the length of a test scope.
template <class T>
using Hold = eng::RefPtr<T>;

}  // namespace core_test
