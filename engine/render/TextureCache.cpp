/*
 * Maps resource names to textures, decoding pictures on the calling thread, on a short-lived pool
 * or on one loader thread. An asynchronous load becomes a Request in m_requests and, when it needs
 * decoding, a Job shared with m_queue; the decoder fills the Job in, and processAsyncCompletions
 * turns the front Request into a texture and calls its completion. Textures, requests and the set
 * of logged names belong to the frame-loop thread and have no lock, while m_mutex covers the
 * queue, the busy count, the stop flag and the storing of a Job's result.
 */
#include "engine/render/TextureCache.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "engine/base/Log.h"
#include "engine/data/BitmapFont.h"
#include "engine/platform/Backend.h"
#include "engine/platform/FileService.h"
#include "engine/render/AnimationCache.h"
#include "engine/render/ImageHeader.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Engine.h"

namespace eng {

TextureCache& TextureCache::shared() {
    // Never destroyed: at exit the backend may be gone, so textures must not be
    // freed then. Engine::shutdown empties the cache and stops the thread.
    static TextureCache* instance = new TextureCache();
    return *instance;
}

TextureCache::~TextureCache() {
    stopThread();
}

ImageLoader* TextureCache::currentLoader() const {
    if (m_loaderOverride)
        return m_loaderOverride;
    Backend* backend = Engine::shared().getBackend();
    return backend ? &backend->images() : nullptr;
}

void TextureCache::logUndecodable(const std::string& name) {
    // Once per picture: a screen asks for a missing picture every time it is built.
    if (!m_undecodable.insert(name).second)
        return;
    int width = 0;
    int height = 0;
    std::string why = imageFileProblem(FileService::shared().fullPathForFilename(name), width, height);
    log("TextureCache: cannot decode image [%s]: %s", name.c_str(),
        why.empty() ? "the decoder refused it" : why.c_str());
}

Texture* TextureCache::createFromImage(const std::string& name, const Image& image) {
    const uint8_t* pixels = image.rgba.empty() ? nullptr : image.rgba.data();
    // Four bytes per texel, so a 64 by 32 picture needs 8192. The sides are widened before
    // multiplying so that large ones do not overflow int. An empty buffer passes and creates the
    // texture with null pixels.
    if (!image.rgba.empty() && image.rgba.size() < size_t(image.width) * size_t(image.height) * 4) {
        log("TextureCache: image [%s] has fewer pixels than its size", name.c_str());
        return nullptr;
    }
    Texture* texture = Texture::create(image.width, image.height, pixels, name);
    if (!texture) {
        log("TextureCache: cannot create a texture for [%s]", name.c_str());
        return nullptr;
    }
    m_textures[name] = texture;
    return texture;
}

Texture* TextureCache::addImage(const std::string& name) {
    if (Texture* cached = getTextureForKey(name))
        return cached;
    FileService& files = FileService::shared();
    ImageLoader* loader = currentLoader();
    if (!loader || name.empty() || !files.isFileExist(name)) {
        log("TextureCache: cannot load image [%s]", name.c_str());
        return nullptr;
    }
    Image image;
    if (!loader->load(files.fullPathForFilename(name), image)) {
        logUndecodable(name);
        return nullptr;
    }
    return createFromImage(name, image);
}

void TextureCache::addImages(const std::vector<std::string>& names) {
    FileService& files = FileService::shared();
    ImageLoader* loader = currentLoader();
    struct Work {
        std::string name;
        std::string fullPath;
        Image image;
        bool ok = false;
    };
    std::vector<Work> work;
    // Names are checked and resolved here, so the workers touch only the loader and their own
    // Work. A null loader sends each uncached name to the log, so a non-empty work list means the
    // loader can be used below without a check.
    for (const std::string& name : names) {
        if (name.empty() || getTextureForKey(name))
            continue;
        if (!loader || !files.isFileExist(name)) {
            log("TextureCache: cannot load image [%s]", name.c_str());
            continue;
        }
        work.push_back(Work{name, files.fullPathForFilename(name), {}, false});
    }
    if (work.empty())
        return;
    if (!m_threaded) {
        // No threads here: one picture after another, uploaded as it is decoded.
        for (Work& w : work) {
            if (getTextureForKey(w.name))
                continue;  // a name listed twice comes once
            if (!loader->load(w.fullPath, w.image)) {
                logUndecodable(w.name);
                continue;
            }
            createFromImage(w.name, w.image);
            w.image = Image{};
        }
        return;
    }
    // Decoding is most of the cost; a few threads are plenty for a screen. Each
    // picture is uploaded and its pixels freed as soon as it is decoded, so only
    // the pictures in flight are held twice.
    const size_t threads =
        std::min<size_t>({work.size(), std::max(1u, std::thread::hardware_concurrency()), 3});
    std::mutex mutex;
    std::condition_variable decoded;
    std::vector<size_t> ready;
    // Next index to hand out, taken under the mutex, so each Work is written by a single worker.
    // The vector no longer grows once the workers run, which keeps its elements in place.
    size_t next = 0;
    auto decode = [&] {
        for (;;) {
            size_t i;
            {
                std::lock_guard<std::mutex> lock(mutex);
                if (next == work.size())
                    return;
                i = next++;
            }
            // Decoded outside the lock so the workers run side by side. Pushing the index under
            // the mutex afterwards is what makes ok and image visible to the uploading thread.
            work[i].ok = loader->load(work[i].fullPath, work[i].image);
            {
                std::lock_guard<std::mutex> lock(mutex);
                ready.push_back(i);
            }
            decoded.notify_one();
        }
    };
    std::vector<std::thread> pool;
    // Two pictures on eight cores give min(2, 8, 3) = 2 workers. hardware_concurrency may return 0
    // when it does not know, and is then raised to 1 so that somebody decodes.
    for (size_t t = 0; t < threads; ++t)
        pool.emplace_back(decode);
    // Results are taken in the order the decodes finish. A failed decode also pushes its index, so
    // exactly work.size() results arrive and the wait below ends.
    for (size_t uploaded = 0; uploaded < work.size(); ++uploaded) {
        size_t i;
        {
            std::unique_lock<std::mutex> lock(mutex);
            decoded.wait(lock, [&] { return !ready.empty(); });
            i = ready.front();
            ready.erase(ready.begin());
        }
        Work& w = work[i];
        if (!w.ok) {
            logUndecodable(w.name);
        } else if (!getTextureForKey(w.name)) {  // a name listed twice comes once
            createFromImage(w.name, w.image);
        }
        w.image = Image{};
    }
    // The workers use this function's locals by reference, and destroying a joinable std::thread
    // ends the program, so all are joined before returning.
    for (std::thread& t : pool)
        t.join();
}

void TextureCache::addImageAsync(const std::string& name, AsyncCallback completion) {
    Request request;
    request.name = name;
    request.completion = std::move(completion);
    // Only a named, uncached picture whose file has not arrived waits for the gate. Either way the
    // request joins m_requests, which fixes its place in the completion order.
    if (m_gate.arrived && !getTextureForKey(name) && !name.empty() && !m_gate.arrived(name))
        request.awaitingFile = true;  // decoded once it is in (gateOpen)
    else
        queueJob(request);
    m_requests.push_back(std::move(request));
}

void TextureCache::queueJob(Request& request) {
    FileService& files = FileService::shared();
    ImageLoader* loader = currentLoader();
    const std::string& name = request.name;
    // Cached and missing files need no decoding, but still answer in order.
    if (!getTextureForKey(name) && loader && !name.empty() && files.isFileExist(name)) {
        // Path and loader are stored now, so the decoding thread needs neither FileService nor
        // m_loaderOverride, and a later setImageLoader does not affect this job. The same name
        // requested twice gets two jobs.
        auto job = std::make_shared<Job>();
        job->name = name;
        job->fullPath = files.fullPathForFilename(name);
        job->loader = loader;
        request.job = job;
        if (m_threaded)
            startThreadIfNeeded();
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_queue.push_back(job);
        }
        m_wake.notify_one();
    }
}

// Called for the front request only, so a request marked awaitingFile is queued when it reaches
// the front, even if its file came earlier. Clearing the flag makes that happen once.
bool TextureCache::gateOpen(Request& front) {
    if (front.awaitingFile) {
        if (!m_gate.arrived || m_gate.arrived(front.name)) {
            front.awaitingFile = false;
            queueJob(front);
        } else {
            return false;
        }
    }
    // Of three pending requests the first two skip this test, and the third waits for
    // allArrived(). Its job may already be queued, so the loader thread can decode it in the
    // meantime.
    return !(m_requests.size() == 1 && m_gate.allArrived && !m_gate.allArrived());
}

void TextureCache::processAsyncCompletions() {
    if (m_requests.empty())
        return;
    if (m_waitEachFrame)
        waitForAsyncLoads();
    // Only the requests present now: completions that ask for more run next frame.
    size_t budget = m_requests.size();
    // Five requests and a limit of two give two completions now; a limit of 0 leaves five. The
    // loop still tests for empty because a completion may clear m_requests through
    // removeAllTextures.
    if (m_completionsPerFrame > 0)
        budget = std::min(budget, m_completionsPerFrame);
    while (budget-- > 0 && !m_requests.empty()) {
        Request& front = m_requests.front();
        if (!gateOpen(front))
            break;
        if (front.job) {
            // Decodes the oldest queued job, which need not be the front one: if the gate queued A
            // behind B, this call decodes B, stops below, and a later call decodes A.
            if (!m_threaded && !front.job->done)
                decodeNextInline();
            std::lock_guard<std::mutex> lock(m_mutex);
            if (!front.job->done)
                break;
        }
        // Taken out of the deque before the completion runs, because the completion may add
        // requests or clear them all, and `front` would then refer to nothing.
        Request request = std::move(front);
        m_requests.pop_front();

        // Keep the texture alive through the completion even if it drops the cache.
        RefPtr<Texture> texture = getTextureForKey(request.name);
        // The cache is asked again because an earlier request for the same name may have made the
        // texture; this job's pixels are then dropped. The decoder is finished with a done Job, so
        // ok and image are read without the mutex.
        if (!texture && request.job) {
            if (request.job->ok) {
                texture = createFromImage(request.name, request.job->image);
            } else {
                logUndecodable(request.name);
            }
        } else if (!texture) {
            log("TextureCache: cannot load image [%s]", request.name.c_str());
        }
        if (request.completion)
            request.completion(texture.get());
    }
}

void TextureCache::waitForAsyncLoads() {
    if (!m_threaded) {
        while (!m_queue.empty())
            decodeNextInline();
        return;
    }
    std::unique_lock<std::mutex> lock(m_mutex);
    // An empty queue is not enough: the job being decoded has already left it and shows only in
    // m_busy. Requests held by the arrival gate have no job yet and are not waited for.
    m_idle.wait(lock, [this] { return m_queue.empty() && m_busy == 0; });
}

Texture* TextureCache::getTextureForKey(const std::string& name) const {
    auto it = m_textures.find(name);
    return it == m_textures.end() ? nullptr : it->second.get();
}

void TextureCache::addTexture(const std::string& name, Texture* texture) {
    if (texture)
        m_textures[name] = texture;
}

// One texture may be registered under several names, so the whole map is searched. erase returns
// the next valid iterator, which the loop needs to go on.
void TextureCache::removeTexture(Texture* texture) {
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        it = it->second == texture ? m_textures.erase(it) : std::next(it);
    }
}

void TextureCache::removeTextureForKey(const std::string& name) {
    m_textures.erase(name);
}

void TextureCache::removeAllTextures() {
    m_undecodable.clear();
    // Joined before the requests and caches go, so no decode is running while they are cleared.
    stopThread();
    m_requests.clear();
    AnimationCache::shared().removeAllAnimations();
    SpriteFrameCache::shared().removeSpriteFrames();
    BitmapFont::purgeCache();
    m_textures.clear();
}

// A stop leaves m_stop set, and a new threadMain would leave at once, so the flag is cleared
// before the thread is created.
void TextureCache::startThreadIfNeeded() {
    if (m_thread.joinable())
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = false;
    }
    m_thread = std::thread([this] { threadMain(); });
}

// Queued jobs are dropped without becoming done, and a request holding one would block those
// behind it. Callers that keep their requests must therefore call waitForAsyncLoads first. A
// decode in progress is finished; the join happens outside m_mutex because the thread needs it to
// store that result.
void TextureCache::stopThread() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
        m_queue.clear();
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
    m_idle.notify_all();
}

void TextureCache::setDecodeOnLoaderThread(bool on) {
    if (on == m_threaded)
        return;
    if (!on && m_thread.joinable()) {
        // What the thread has been given is decoded there first.
        waitForAsyncLoads();
        stopThread();
    }
    m_threaded = on;
    // Jobs queued while decoding was inline pass to the thread, which finds them through its wait
    // condition without a notification.
    if (on && !m_queue.empty())
        startThreadIfNeeded();
}

void TextureCache::decodeNextInline() {
    std::shared_ptr<Job> job;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_queue.empty())
            return;
        job = m_queue.front();
        m_queue.pop_front();
    }
    Image image;
    const bool ok = job->loader->load(job->fullPath, image);
    std::lock_guard<std::mutex> lock(m_mutex);
    job->image = std::move(image);
    job->ok = ok;
    job->done = true;
}

void TextureCache::threadMain() {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        // The condition also covers spurious wake-ups and jobs queued before the wait began. Stop
        // is tested first, so it wins over queued work.
        m_wake.wait(lock, [this] { return m_stop || !m_queue.empty(); });
        if (m_stop)
            break;
        std::shared_ptr<Job> job = m_queue.front();
        m_queue.pop_front();
        // Raised under the same lock as the pop, so waitForAsyncLoads cannot see an empty queue
        // and an idle thread while this job is being decoded.
        ++m_busy;
        lock.unlock();
        Image image;
        bool ok = job->loader->load(job->fullPath, image);
        lock.lock();
        job->image = std::move(image);
        job->ok = ok;
        job->done = true;
        --m_busy;
        if (m_queue.empty() && m_busy == 0)
            m_idle.notify_all();
    }
    m_busy = 0;
    m_idle.notify_all();
}

}  // namespace eng
