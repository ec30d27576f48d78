#pragma once
// Textures by resource name. Synchronous loads decode on the calling thread;
// asynchronous loads decode on one loader thread, and the texture is created and
// the completion run on the frame-loop thread, from processAsyncCompletions(), in
// request order. Every request completes, failures with a null texture.
// Where there are no threads the decoding moves onto the frame-loop thread.
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/render/ImageLoader.h"
#include "engine/render/Texture.h"

namespace eng {

class TextureCache {
public:
    using AsyncCallback = std::function<void(Texture*)>;

    static TextureCache& shared();
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The cached texture of `name`, loading it now if needed; null (and a log line)
    // when the file is missing or cannot be decoded. The cache keeps the reference.
    Texture* addImage(const std::string& name);
    // Loads every named image that is not cached yet, decoding them side by side
    // on a few threads and uploading them here, in list order. Missing or broken
    // files are logged and skipped. For start-up, where the first screen waits.
    void addImages(const std::vector<std::string>& names);
    // Completion is called with the texture, or null on failure, from a later
    // processAsyncCompletions(); never from inside this call.
    void addImageAsync(const std::string& name, AsyncCallback completion);
    // Frame-loop step: creates the textures decoded so far and runs their
    // completions, stopping at the first request still being decoded so the order
    // holds. A completion may request more loads; those wait for a later call.
    void processAsyncCompletions();
    // Blocks until the loader thread has decoded every request made so far (tests,
    // and loading screens that want determinism). Completions still run only from
    // processAsyncCompletions().
    void waitForAsyncLoads();
    // When on, processAsyncCompletions() first waits for every pending decode, so a
    // headless run delivers each completion in the frame after its request.
    void setWaitForLoadsEachFrame(bool on) { m_waitEachFrame = on; }
    // At most this many completions per processAsyncCompletions() (0: no limit), so
    // a reproducible run can show a loading screen's steps one frame at a time.
    void setCompletionsPerFrame(size_t count) { m_completionsPerFrame = count; }
    size_t getPendingAsyncCount() const { return m_requests.size(); }
    // Off: no thread is started, asynchronous loads decode on the frame-loop
    // thread, one request at a time from processAsyncCompletions(), still in
    // request order, and addImages decodes one picture after another (platforms
    // without threads). On by default.
    void setDecodeOnLoaderThread(bool on);
    bool isDecodeOnLoaderThread() const { return m_threaded; }

    Texture* getTextureForKey(const std::string& name) const;
    // Registers a texture made elsewhere under a name (replaces an older one).
    void addTexture(const std::string& name, Texture* texture);
    void removeTexture(Texture* texture);
    void removeTextureForKey(const std::string& name);
    size_t getTextureCount() const { return m_textures.size(); }

    // Drops every cached texture, and with them the sprite frames, animations and
    // fonts that hold textures; stops the loader thread. Undelivered completions are dropped:
    // this is the engine's shutdown path, when nobody is left to receive them.
    void removeAllTextures();

    // For a platform that is still downloading game files while the game runs
    // (the browser): an asynchronous load is answered only once arrived(name)
    // says its file is in, and the last pending one also waits for allArrived(),
    // so a loading screen's final completion finds every file it goes on to read.
    // Order still holds: a waiting request holds back those behind it. Empty
    // functions (the default) wait for nothing.
    struct ArrivalGate {
        std::function<bool(const std::string& name)> arrived;
        std::function<bool()> allArrived;
    };
    void setArrivalGate(ArrivalGate gate) { m_gate = std::move(gate); }

    // Where asynchronous and synchronous loads decode; defaults to the installed
    // backend's loader. Tests may put a slow or failing loader here.
    void setImageLoader(ImageLoader* loader) { m_loaderOverride = loader; }

private:
    struct Job {
        std::string name;
        std::string fullPath;
        ImageLoader* loader = nullptr;
        Image image;
        bool ok = false;
        bool done = false;  // guarded by m_mutex
    };
    struct Request {
        std::shared_ptr<Job> job;  // null: answered without decoding (cached or missing)
        std::string name;
        bool awaitingFile = false;  // the gate had not seen its file arrive yet
        AsyncCallback completion;
    };

    TextureCache() = default;
    ImageLoader* currentLoader() const;
    Texture* createFromImage(const std::string& name, const Image& image);
    void logUndecodable(const std::string& name);
    void startThreadIfNeeded();
    void stopThread();
    void threadMain();
    // Without the loader thread: decodes the oldest queued job here.
    void decodeNextInline();
    // Queues the decoding of a request's file.
    void queueJob(Request& request);
    // Whether the gate lets the front request be answered now.
    bool gateOpen(Request& front);

    std::map<std::string, RefPtr<Texture>> m_textures;
    std::set<std::string> m_undecodable;  // logged already; frame-loop thread only
    std::deque<Request> m_requests;       // frame-loop thread only
    ImageLoader* m_loaderOverride = nullptr;
    bool m_waitEachFrame = false;
    size_t m_completionsPerFrame = 0;
    bool m_threaded = true;
    ArrivalGate m_gate;

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<std::shared_ptr<Job>> m_queue;  // guarded by m_mutex
    size_t m_busy = 0;                         // guarded by m_mutex
    bool m_stop = false;                       // guarded by m_mutex
    std::thread m_thread;
};

}  // namespace eng
