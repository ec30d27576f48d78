/*
 * Steps the engine from the browser's animation callbacks at the game's own rate and carries saved
 * data into IndexedDB. start hooks up input, page events and the loop; frame waits for its time,
 * steps, syncs after a store flush and publishes timings; stop undoes the hooks and saves once
 * more. Being hidden and being held by the page are tracked apart, and the game resumes when
 * neither applies.
 */
#include "engine/backend/web/WebRunner.h"

#include <emscripten.h>

#include <algorithm>

#include "engine/backend/web/WebBackend.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/scene/Engine.h"

namespace {

// The page-hide export carries no user pointer, so it finds the runner started last through this;
// null before start and after that runner is destroyed.
eng::WebRunner* g_runner = nullptr;

}  // namespace

// The page is going away (tab closed, navigated off): keep what was written.
extern "C" EMSCRIPTEN_KEEPALIVE void engine_page_hide() {
    if (g_runner)
        g_runner->onHidden();
}

// clang-format off
EM_JS(void, ig_sync_storage, (const char* folder), {
    var A = Module.igStorage = Module.igStorage || {busy: false, again: false, syncs: 0, failures: 0};
    var run = function() {
        // One sync runs at a time. Requests made meanwhile collapse into one further run: three
        // during a sync lead to one more, which picks up what was written since.
        A.busy = true;
        FS.syncfs(false, function(err) {
            if (err) { A.failures++; console.log('progress: cannot write to IndexedDB: ' + err); }
            else A.syncs++;
            A.busy = false;
            if (A.again) { A.again = false; run(); }
        });
    };
    if (A.busy) A.again = true; else run();
});

// True while the page covers the game (a phone held upright): the game waits in
// the background as it does behind another tab.
EM_JS(int, ig_page_holds_game, (), {
    return Module.igPortrait ? 1 : 0;
});

EM_JS(void, ig_first_frame_shown, (), {
    if (Module.igStarted) Module.igStarted();
});

EM_JS(void, ig_listen_page_hide, (), {
    window.addEventListener('pagehide', function() { _engine_page_hide(); });
});

EM_JS(void, ig_publish, (int frame, double firstFrameMs, double stepMs, double stepMsRecent, int done, int ended), {
    var s = Module.engineState = Module.engineState || {};
    s.frame = frame;
    s.stepMsRecent = stepMsRecent;
    if (firstFrameMs > 0 && !s.firstFrameMs) s.firstFrameMs = firstFrameMs;
    s.stepMs = stepMs;
    s.done = !!done;
    s.ended = !!ended;
    s.syncs = Module.igStorage ? Module.igStorage.syncs : 0;
    if (done && Module.onEngineStopped) Module.onEngineStopped(s);
});
// clang-format on

namespace eng {

namespace {

// Animation frames come a little early or late; one this close to its time runs.
constexpr double kPacingSlackMs = 2.0;

}  // namespace

WebRunner::~WebRunner() {
    if (g_runner == this)
        g_runner = nullptr;
    emscripten_set_visibilitychange_callback(nullptr, EM_TRUE, nullptr);
}

void WebRunner::start(WebRunOptions options) {
    m_options = std::move(options);
    m_running = true;
    g_runner = this;
    m_input.attach();
    emscripten_set_visibilitychange_callback(this, EM_TRUE, onVisibility);
    ig_listen_page_hide();
    m_lastFlushCount = KeyValueStore::shared().getFlushCount();
    m_last = emscripten_get_now();
    // 0 fps: the browser's animation frames; no endless loop, so start-up returns.
    emscripten_set_main_loop_arg(tick, this, 0, 0);
}

void WebRunner::tick(void* self) {
    static_cast<WebRunner*>(self)->frame();
}

void WebRunner::frame() {
    Engine& engine = Engine::shared();
    if (!m_running)
        return;
    if (engine.isEnded()) {
        stop();
        return;
    }
    // Asked before the pause test: while the page holds the game, this poll is what notices the
    // release and resumes it.
    setHeld(ig_page_holds_game() != 0);
    if (engine.isPaused())
        return;
    const double now = emscripten_get_now();
    const double interval = std::max(engine.getAnimationInterval(), 1e-4);
    // The game's own rate whatever the display's: a frame runs once its time has
    // come, and the schedule keeps its beat unless the page fell a step behind.
    const double intervalMs = interval * 1000.0;
    // At 60 steps a second on a 120 Hz display, callbacks come about 8.3 ms apart and roughly
    // every second one returns here.
    if (m_frames > 0 && now < m_due - kPacingSlackMs)
        return;
    // With 16.7 ms steps and a frame due at 100, running at 101 sets the next to 116.7, so small
    // delays do not add up; running at 130 restarts the schedule at 146.7.
    m_due = (m_frames > 0 && now - m_due < intervalMs) ? m_due + intervalMs : now + intervalMs;
    double dt = interval;
    if (!m_options.fixedStep && m_frames > 0)
        dt = (now - m_last) / 1000.0;
    m_last = now;

    const int number = m_frames + 1;
    if (m_options.beforeFrame)
        m_options.beforeFrame(number);
    const double before = emscripten_get_now();
    engine.stepFrame(float(dt));
    const double after = emscripten_get_now();
    ++m_frames;
    m_stepTotalMs += after - before;
    m_recent[size_t(m_frames) % m_recent.size()] = after - before;

    // A changed count means the store was flushed since the last look; the files still have to be
    // copied to IndexedDB.
    const int flushes = KeyValueStore::shared().getFlushCount();
    if (flushes != m_lastFlushCount) {
        m_lastFlushCount = flushes;
        syncStorage();
    }
    const bool last = m_options.maxFrames > 0 && m_frames >= m_options.maxFrames;
    ig_publish(m_frames, m_frames == 1 ? after : 0.0, m_stepTotalMs / m_frames, recentMean(), 0, 0);
    if (m_frames == 1)
        ig_first_frame_shown();
    if (last || engine.isEnded())
        stop();
}

double WebRunner::recentMean() const {
    const size_t n = std::min(size_t(m_frames), m_recent.size());
    double sum = 0;
    for (size_t i = 0; i < n; ++i)
        sum += m_recent[i];
    return n ? sum / double(n) : 0.0;
}

// A second call does nothing. The flush precedes the sync so that the last writes are included,
// and onStopped runs after the final state is published.
void WebRunner::stop() {
    if (!m_running)
        return;
    m_running = false;
    emscripten_cancel_main_loop();
    m_input.detach();
    KeyValueStore::shared().flush();
    syncStorage();
    const bool ended = Engine::shared().isEnded();
    ig_publish(m_frames, 0.0, m_frames > 0 ? m_stepTotalMs / m_frames : 0.0, recentMean(), 1, ended ? 1 : 0);
    if (m_options.onStopped)
        m_options.onStopped();
}

void WebRunner::syncStorage() {
    if (!m_options.persistentFolder.empty())
        ig_sync_storage(m_options.persistentFolder.c_str());
}

void WebRunner::setHeld(bool held) {
    if (held == m_held)
        return;
    m_held = held;
    if (held)
        toBackground();
    else if (!m_hidden)
        toForeground();
}

// Can come twice for one departure, from visibilitychange and pagehide; the second time the engine
// is already paused, and toBackground just flushes and syncs.
void WebRunner::onHidden() {
    m_hidden = true;
    toBackground();
}

void WebRunner::onVisible() {
    m_hidden = false;
    if (!m_held)
        toForeground();
}

void WebRunner::toBackground() {
    m_input.cancelAllTouches();
    Engine& engine = Engine::shared();
    if (m_running && !engine.isPaused())
        engine.enterBackground();  // flushes the store
    else
        KeyValueStore::shared().flush();
    // Read after the flush, so the next frame does not sync the same write again.
    m_lastFlushCount = KeyValueStore::shared().getFlushCount();
    syncStorage();
}

void WebRunner::toForeground() {
    Engine& engine = Engine::shared();
    if (m_running && engine.isPaused())
        engine.enterForeground();
    // Time away is not game time: without this reset, half a minute in another tab would become
    // one 30-second step. The next frame is due at once.
    m_last = emscripten_get_now();
    m_due = m_last;
}

EM_BOOL WebRunner::onVisibility(int, const EmscriptenVisibilityChangeEvent* event, void* self) {
    auto& runner = *static_cast<WebRunner*>(self);
    if (event->hidden)
        runner.onHidden();
    else
        runner.onVisible();
    return EM_FALSE;
}

}  // namespace eng
