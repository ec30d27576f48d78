/*
 * Runs the game one frame at a time: stepFrame switches scenes, delivers queued input, finishes
 * texture loads, advances the scheduler and actions, drains the autorelease pool and draws.
 * Pushing, replacing and popping only edit m_stack and leave a request, which processSceneSwitch
 * carries out at two points of the frame, so the call that asks for a change runs no scene hooks
 * itself. m_stack holds plain pointers with one manual retain each, while m_popped and
 * m_runningScene hold RefPtrs that keep a scene alive until it has left. The view methods derive
 * scale and viewport afresh from the frame and design sizes on each call.
 */
#include "engine/scene/Engine.h"

#include <algorithm>

#include "engine/actions/ActionManager.h"
#include "engine/base/Log.h"
#include "engine/platform/Audio.h"
#include "engine/platform/Backend.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"

namespace eng {

namespace {
// Longest step one frame may take: a dt of 2.0 after a stall advances the game by 0.1.
constexpr float kMaxFrameDt = 0.1f;
// Enter hooks that keep asking for another scene would otherwise never let a frame end.
constexpr int kMaxSwitchesPerFrame = 16;
}  // namespace

Engine& Engine::shared() {
    // Never destroyed: nodes released during static destruction still find it.
    static Engine* engine = new Engine();
    return *engine;
}

Engine::Engine() : m_actions(new ActionManager()) {}

Engine::~Engine() {
    delete m_actions;
}

void Engine::install(Backend& backend) {
    // Kept as a plain pointer, so the backend must live until shutdown clears it here and in
    // Renderer and Audio.
    m_backend = &backend;
    m_needsRedraw = true;
    Renderer::shared().setBackend(&backend.renderer());
    Audio::shared().setBackend(&backend.sound());
}

void Engine::shutdown() {
    // Scenes first: their exit hooks and destructors may still use everything else.
    RefPtr<Scene> running = m_runningScene;
    // The local `running` keeps the scene alive while the members are already clear, so a request
    // made by its exit hook meets no half-finished switch.
    m_runningScene.reset();
    m_nextScene.reset();
    m_switchPending = false;
    if (running && running->isRunningInternal())
        running->onExit();
    std::vector<RefPtr<Scene>> scenes(m_popped.begin(), m_popped.end());
    m_popped.clear();
    for (Scene* scene : m_stack) {
        scenes.emplace_back(scene);
        scene->release();  // the stack's reference; `scenes` holds one now
    }
    m_stack.clear();
    if (running)
        running->cleanup();
    for (auto& scene : scenes)
        scene->cleanup();
    scenes.clear();
    running.reset();

    m_queuedInput.clear();
    m_input.reset();
    m_actions->reset();
    m_scheduler.reset();
    // Destructors run while draining may autorelease more; a few rounds settle it.
    for (int round = 0; round < 8 && AutoreleasePool::shared().size() > 0; ++round)
        AutoreleasePool::shared().drain();
    // Done while the backend is still installed, since textures must not be freed after it has
    // gone. What this autoreleases is drained next; the limit of eight rounds ends the loop even
    // if every drain leaves new objects.
    TextureCache::shared().removeAllTextures();
    for (int round = 0; round < 8 && AutoreleasePool::shared().size() > 0; ++round)
        AutoreleasePool::shared().drain();

    Renderer::shared().setBackend(nullptr);
    Audio::shared().setBackend(nullptr);
    m_backend = nullptr;
    m_delegate = nullptr;
    m_ended = false;
    m_inSwitch = false;
    m_designSet = false;
    setFramesUnseen(false);
    m_designSize = Size();
    m_animationInterval = 1.0 / 60.0;
    m_displayStats = false;
    m_clearColor = Color4F{0.f, 0.f, 0.f, 1.f};
    m_paused = false;
    m_zeroNextDt = false;
    m_skipUnchangedFrames = false;
    m_needsRedraw = true;
    m_skippedFrames = 0;
    m_frameCount = 0;
}

void Engine::setFramesUnseen(bool unseen) {
    m_framesUnseen = unseen;
    m_actions->setSkipDecorations(unseen);
}

// --- view -----------------------------------------------------------------------------------

void Engine::setDesignResolution(float width, float height, ResolutionPolicy) {
    // getScaleX divides by both sides, so neither may be zero. The policy argument is unused: the
    // design area is fitted whole, with bars where the shapes differ.
    if (width <= 0.f || height <= 0.f)
        fatal("Engine::setDesignResolution: the size must be positive");
    m_designSize = Size(width, height);
    m_designSet = true;
    m_needsRedraw = true;
}

Size Engine::getFrameSize() const {
    return m_backend ? m_backend->getFrameSize() : Size();
}

Size Engine::getDesignResolution() const {
    // Without a design size the frame itself is the design area, which gives a scale of 1 and a
    // viewport without bars.
    if (m_designSet)
        return m_designSize;
    return getFrameSize();
}

Size Engine::getVisibleSize() const {
    return getDesignResolution();
}

Vec2 Engine::getVisibleOrigin() const {
    return Vec2();
}

float Engine::getScaleX() const {
    Size frame = getFrameSize();
    Size design = getDesignResolution();
    // Without a usable frame a scale of 1 avoids dividing zero by zero when the design size falls
    // back to the frame, and keeps the design-to-pixel transform invertible.
    if (frame.width <= 0.f || frame.height <= 0.f)
        return 1.f;
    // The smaller ratio keeps the whole design area on screen: a 1920 by 1080 frame with a 960 by
    // 640 design gives min(2, 1.6875) = 1.6875.
    return std::min(frame.width / design.width, frame.height / design.height);
}

float Engine::getScaleY() const {
    return getScaleX();
}

Rect Engine::getViewportInPixels() const {
    Size frame = getFrameSize();
    Size design = getDesignResolution();
    float scale = getScaleX();
    float w = design.width * scale, h = design.height * scale;
    // Centred, with the spare space split evenly: in the same example the viewport is 1620 by 1080
    // and starts at x = (1920 - 1620) / 2 = 150.
    return Rect((frame.width - w) * 0.5f, (frame.height - h) * 0.5f, w, h);
}

AffineTransform Engine::getDesignToPixels() const {
    Rect viewport = getViewportInPixels();
    // In that example design point (0, 0) lands on pixel (150, 1080) and (0, 640) on (150, 0).
    float scale = getScaleX();
    // y flips: design y = 0 is the viewport's bottom row.
    return AffineTransform{
        scale, 0.f, 0.f, -scale, viewport.origin.x, viewport.origin.y + viewport.size.height};
}

Vec2 Engine::convertFrameToDesign(const Vec2& p) const {
    // Points in the bars are not clamped: frame point (75, 540) in the example becomes about
    // (-44.4, 320), left of the design area.
    return getDesignToPixels().inverse().apply(p);
}

// --- scene stack ---------------------------------------------------------------------------------

void Engine::requestScene(Scene* scene) {
    // A later request overwrites an earlier one, so only the last is carried out. The separate
    // flag tells a request for no scene, which is null, from no request at all.
    m_nextScene = scene;
    m_switchPending = true;
}

void Engine::runWithScene(Scene* scene) {
    if (!scene)
        fatal("Engine::runWithScene: scene is null");
    if (!m_stack.empty()) {
        log("Engine::runWithScene: a scene is already running; replacing it");
        replaceScene(scene);
        return;
    }
    pushScene(scene);
}

void Engine::pushScene(Scene* scene) {
    if (!scene)
        fatal("Engine::pushScene: scene is null");
    // Popping the last scene ends the engine; pushing a new one sets it going again.
    m_ended = false;
    // The stack's own reference, given back by popOne, replaceScene or shutdown.
    scene->retain();
    m_stack.push_back(scene);
    requestScene(scene);
}

void Engine::replaceScene(Scene* scene) {
    if (!scene)
        fatal("Engine::replaceScene: scene is null");
    if (m_stack.empty()) {
        pushScene(scene);
        return;
    }
    // m_popped takes its reference before the stack's is released, so the old scene survives until
    // the switch step, even when it is replaced by itself.
    m_popped.emplace_back(m_stack.back());
    m_stack.back()->release();
    m_stack.back() = scene;
    scene->retain();
    requestScene(scene);
}

// The stack must not be empty; the callers check that. No scene is requested here, so the caller
// does it once the stack is final.
void Engine::popOne() {
    Scene* top = m_stack.back();
    m_stack.pop_back();
    m_popped.emplace_back(top);  // cleaned up and released in the next switch step
    top->release();
}

void Engine::popScene() {
    if (m_stack.empty())
        return;
    popOne();
    if (m_stack.empty()) {
        m_ended = true;
        requestScene(nullptr);
    } else {
        requestScene(m_stack.back());
    }
}

void Engine::popToSceneStackLevel(int level) {
    if (m_stack.empty())
        return;
    // The level is the number of scenes that stay: from four scenes, level 1 pops three, 0 or less
    // pops all, and 4 or more changes nothing. Only the final top is requested, so the scenes
    // between are not entered on the way.
    if (level <= 0)
        level = 0;
    if (static_cast<size_t>(level) >= m_stack.size())
        return;
    while (m_stack.size() > static_cast<size_t>(level))
        popOne();
    if (m_stack.empty()) {
        m_ended = true;
        requestScene(nullptr);
    } else {
        requestScene(m_stack.back());
    }
}

bool Engine::processSceneSwitch() {
    const bool any = m_switchPending || !m_popped.empty();
    m_inSwitch = true;
    // Hooks may ask for further switches, and each round takes up what the last one left. Whatever
    // remains after the last round stays pending for the next call.
    for (int round = 0; round < kMaxSwitchesPerFrame && (m_switchPending || !m_popped.empty()); ++round) {
        RefPtr<Scene> next = m_nextScene;
        // A request for the scene already running, as after a push and a pop in one frame, is no
        // switch: it neither exits nor enters.
        bool switching = m_switchPending && next != m_runningScene;
        // Cleared before any hook runs, so that a request made by a hook is kept for the next
        // round.
        m_switchPending = false;
        m_nextScene.reset();

        RefPtr<Scene> old = switching ? m_runningScene : RefPtr<Scene>();
        if (old && old->isRunningInternal())
            old->onExit();

        // Popped scenes go now, before the uncovered scene enters (and long before
        // its first update), taking with them whatever only they held.
        std::vector<RefPtr<Scene>> popped;
        // Swapped out because exit hooks and cleanup may pop more scenes; those go into the
        // emptied m_popped and wait for the next round instead of changing the list being walked.
        popped.swap(m_popped);
        for (auto& scene : popped) {
            if (scene == m_runningScene && !switching)
                continue;  // stays running (pushed again)
            if (scene->isRunningInternal())
                scene->onExit();
            scene->cleanup();
        }
        if (switching)
            m_runningScene = next;
        old.reset();
        popped.clear();  // the stack no longer holds them: usually destroyed here

        // By now m_runningScene is already the new scene, and `next` keeps it alive even if its
        // enter hook pops it.
        if (switching && next && !next->isRunningInternal())
            next->onEnter();
    }
    m_inSwitch = false;
    return any;
}

// --- frame loop ---------------------------------------------------------------------------------------

void Engine::requestRedraw() {
    m_needsRedraw = true;
    Renderer::shared().requestWholeFrame();
}

void Engine::stepFrame(float dt) {
    // Input queued while paused stays queued and is delivered in the first frame after the return.
    if (m_paused)
        return;
    if (m_zeroNextDt) {
        dt = 0.f;
        m_zeroNextDt = false;
    }
    dt = std::clamp(dt, 0.f, kMaxFrameDt);

    // Whether anything this frame may have changed what the screen shows.
    bool changed = processSceneSwitch();  // 1
    if (!m_ended) {
        // The call stands left of || so that it runs even when `changed` is already true; the
        // second scene switch below is written the same way.
        changed = deliverInput() || changed;  // 2
        TextureCache& textures = TextureCache::shared();
        const size_t pending = textures.getPendingAsyncCount();
        textures.processAsyncCompletions();
        changed = changed || textures.getPendingAsyncCount() != pending;
        m_scheduler.update(dt);                              // 3
        // The scheduler gets the plain dt, while the actions get it scaled here: 0.02 at a time
        // scale of 0.5 becomes 0.01.
        m_actions->update(dt * m_scheduler.getTimeScale());  // 4
        changed = changed || m_scheduler.getLastCallCount() > 0 || m_actions->getLastStepCount() > 0;
    } else {
        // With no scene left, input is discarded, queued calls included, so that it does not reach
        // a scene pushed later.
        changed = changed || !m_queuedInput.empty();
        m_queuedInput.clear();
    }
    if (!m_ended) {
        // A scene asked for by input, a completion, a timer or an action is entered now and so
        // drawn in this same frame.
        changed = processSceneSwitch() || changed;  // 5
    }
    AutoreleasePool::shared().drain();  // 6
    // The flag stays set until a frame is really drawn, so a change made while the backend wants
    // no drawing is not lost.
    m_needsRedraw = m_needsRedraw || changed;

    // 7
    if (m_backend && m_backend->wantsScreenDrawn()) {
        if (m_needsRedraw || !m_skipUnchangedFrames) {
            Renderer& renderer = Renderer::shared();
            renderer.beginScreen(getDesignToPixels(), m_clearColor, getViewportInPixels());
            if (m_runningScene && !m_ended)
                m_runningScene->visit(renderer, AffineTransform::identity());
            renderer.endScreen();
            m_needsRedraw = false;
        } else {
            ++m_skippedFrames;
        }
    }
    ++m_frameCount;
}

// --- input -------------------------------------------------------------------------------------------

void Engine::queueTouch(TouchPhase phase, unsigned id, const Vec2& designLocation) {
    queueTouches(phase, {{id, designLocation}});
}

void Engine::queueTouches(TouchPhase phase, const std::vector<std::pair<unsigned, Vec2>>& touches) {
    if (touches.empty())
        return;
    m_queuedInput.push_back(QueuedInput{false, 0, phase, touches, {}});
}

void Engine::queueKeyReleased(int keyCode) {
    // The phase is only a filler here: deliverInput looks at `call` first, then at isKey, and
    // reads phase and touches only for what is left.
    m_queuedInput.push_back(QueuedInput{true, keyCode, TouchPhase::Began, {}, {}});
}

void Engine::queueCall(std::function<void()> call) {
    m_queuedInput.push_back(QueuedInput{false, 0, TouchPhase::Began, {}, std::move(call)});
}

bool Engine::deliverInput() {
    // Handlers may queue more input; that waits for the next frame.
    std::vector<QueuedInput> queued;
    queued.swap(m_queuedInput);
    const bool any = !queued.empty();
    for (const QueuedInput& input : queued) {
        if (input.call) {
            input.call();
            continue;
        }
        // A handler's scene change waits for the next switch step, so the rest of this batch still
        // goes to the scene running now. Queued calls need no scene and run without one.
        Scene* scene = m_runningScene.get();
        if (!scene)
            continue;
        if (input.isKey) {
            m_input.dispatchKeyReleased(scene, input.keyCode);
        } else {
            m_input.dispatchTouches(scene, input.phase, input.touches);
        }
    }
    return any;
}

// --- life cycle ---------------------------------------------------------------------------------------

void Engine::enterBackground() {
    // A repeated notification is ignored, so the delegate hears of each change once. It is called
    // before the flush so that what it writes is saved too.
    if (m_paused)
        return;
    m_paused = true;
    if (m_delegate)
        m_delegate->applicationDidEnterBackground();
    // Whatever the game wrote must survive the app being killed in the background.
    KeyValueStore::shared().flush();
}

void Engine::enterForeground() {
    if (!m_paused)
        return;
    m_paused = false;
    // The first step after the return gets a dt of 0, so the time spent in the background does not
    // move the game.
    m_zeroNextDt = true;
    if (m_delegate)
        m_delegate->applicationWillEnterForeground();
}

}  // namespace eng
