// Texture loading: the cache by name, and asynchronous loads that complete on the
// frame-loop thread, in request order, failures included.
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/backend/headless/HeadlessImageLoader.h"
#include "engine/render/SpriteFrameCache.h"
#include "test_render_env.h"

using namespace eng;

namespace {

// Holds back the decoding of one file until released.
class GatedLoader : public ImageLoader {
public:
    explicit GatedLoader(std::string gated) : m_gated(std::move(gated)) {}
    bool load(const std::string& fullPath, Image& out) override {
        if (fullPath.size() >= m_gated.size() &&
            fullPath.compare(fullPath.size() - m_gated.size(), m_gated.size(), m_gated) == 0) {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_cv.wait(lock, [this] { return m_open; });
        }
        return m_inner.load(fullPath, out);
    }
    void open() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_open = true;
        }
        m_cv.notify_all();
    }

private:
    std::string m_gated;
    HeadlessImageLoader m_inner;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_open = false;
};

// Notes the thread of every decode.
class ThreadNotingLoader : public ImageLoader {
public:
    bool load(const std::string& fullPath, Image& out) override {
        threads.push_back(std::this_thread::get_id());
        return m_inner.load(fullPath, out);
    }
    std::vector<std::thread::id> threads;  // written by one thread at a time in these tests

private:
    HeadlessImageLoader m_inner;
};

class RenderAsync : public render_test::RenderTest {
protected:
    struct Completion {
        std::string name;
        Texture* texture;
        std::thread::id thread;
    };

    void TearDown() override {
        TextureCache::shared().setArrivalGate({});
        TextureCache::shared().setImageLoader(nullptr);
        TextureCache::shared().setWaitForLoadsEachFrame(false);
        TextureCache::shared().setCompletionsPerFrame(0);
        TextureCache::shared().setDecodeOnLoaderThread(true);
        RenderTest::TearDown();
    }

    void request(const std::string& name) {
        TextureCache::shared().addImageAsync(name, [this, name](Texture* t) {
            done.push_back({name, t, std::this_thread::get_id()});
        });
    }

    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& c : done)
            out.push_back(c.name);
        return out;
    }

    std::vector<Completion> done;
};

TEST_F(RenderAsync, EveryRequestCompletesOnTheFrameThreadInOrder) {
    TextureCache& cache = TextureCache::shared();
    for (const char* name : {"small.png", "missing.png", "broken.png", "sheet.png"})
        request(name);
    EXPECT_TRUE(done.empty());  // never from inside the request
    cache.waitForAsyncLoads();
    EXPECT_TRUE(done.empty());  // decoded, but completions wait for the frame loop

    Engine::shared().stepFrame(0.f);
    const std::vector<std::string> expected = {"small.png", "missing.png", "broken.png", "sheet.png"};
    EXPECT_EQ(names(), expected);
    ASSERT_EQ(done.size(), 4u);
    for (const auto& c : done)
        EXPECT_EQ(c.thread, std::this_thread::get_id()) << c.name;
    ASSERT_NE(done[0].texture, nullptr);
    EXPECT_EQ(done[0].texture->getPixelsWide(), 20);
    EXPECT_EQ(done[1].texture, nullptr);
    EXPECT_EQ(done[2].texture, nullptr);
    ASSERT_NE(done[3].texture, nullptr);

    // Later synchronous loads and sheets find the textures loaded this way.
    EXPECT_EQ(cache.addImage("small.png"), done[0].texture);
    ASSERT_TRUE(SpriteFrameCache::shared().addSpriteFramesWithFile("sheet.plist"));
    EXPECT_EQ(SpriteFrameCache::shared().getSpriteFrameByName("sheet.plist::plain.png")->getTexture(),
              done[3].texture);
    EXPECT_EQ(cache.getPendingAsyncCount(), 0u);
}

TEST_F(RenderAsync, ASlowDecodeHoldsBackLaterCompletions) {
    TextureCache& cache = TextureCache::shared();
    GatedLoader gated("small.png");
    cache.setImageLoader(&gated);
    ASSERT_NE(cache.addImage("sheet.png"), nullptr);
    request("small.png");
    request("sheet.png");  // already cached, yet answered after the slow one
    request("absent.png");
    for (int i = 0; i < 3; ++i)
        cache.processAsyncCompletions();
    EXPECT_TRUE(done.empty());

    gated.open();
    cache.waitForAsyncLoads();
    cache.processAsyncCompletions();
    const std::vector<std::string> expected = {"small.png", "sheet.png", "absent.png"};
    EXPECT_EQ(names(), expected);
    EXPECT_NE(done[0].texture, nullptr);
    EXPECT_NE(done[1].texture, nullptr);
    EXPECT_EQ(done[2].texture, nullptr);
}

// Files still downloading: a load waits for its own file, in order, and the last
// pending one waits until every file is in. Both with and without the thread.
TEST_F(RenderAsync, LoadsWaitForTheirFilesAndTheLastForEveryFile) {
    for (const bool threaded : {false, true}) {
        SCOPED_TRACE(threaded ? "loader thread" : "frame thread");
        done.clear();
        TextureCache& cache = TextureCache::shared();
        cache.removeAllTextures();
        cache.setDecodeOnLoaderThread(threaded);
        std::vector<std::string> arrived = {"photo.jpg"};
        bool all = false;
        cache.setArrivalGate({[&arrived](const std::string& name) {
                                  return std::find(arrived.begin(), arrived.end(), name) != arrived.end();
                              },
                              [&all] { return all; }});
        auto deliver = [&cache] {
            for (int i = 0; i < 3; ++i) {
                cache.waitForAsyncLoads();
                cache.processAsyncCompletions();
            }
        };
        request("small.png");  // not in yet: holds back the one behind it
        request("photo.jpg");
        request("sheet.png");
        deliver();
        EXPECT_TRUE(done.empty());

        arrived.push_back("small.png");
        deliver();
        EXPECT_EQ(names(), (std::vector<std::string>{"small.png", "photo.jpg"}));
        ASSERT_NE(done[0].texture, nullptr) << "decoded once it arrived, not answered as missing";

        arrived.push_back("sheet.png");
        deliver();
        EXPECT_EQ(done.size(), 2u) << "the last load waits for every file";
        all = true;
        deliver();
        EXPECT_EQ(names(), (std::vector<std::string>{"small.png", "photo.jpg", "sheet.png"}));
        EXPECT_NE(done[2].texture, nullptr);
        cache.setArrivalGate({});
    }
}

TEST_F(RenderAsync, CompletionsMayRequestMoreAndHeadlessRunsCanDeliverNextFrame) {
    TextureCache& cache = TextureCache::shared();
    cache.setWaitForLoadsEachFrame(true);
    cache.addImageAsync("small.png", [this](Texture* t) {
        done.push_back({"small.png", t, std::this_thread::get_id()});
        request("photo.jpg");  // from inside a completion: delivered in a later frame
    });
    Engine::shared().stepFrame(1.f / 45);
    ASSERT_EQ(names(), std::vector<std::string>{"small.png"});
    Engine::shared().stepFrame(1.f / 45);
    const std::vector<std::string> expected = {"small.png", "photo.jpg"};
    ASSERT_EQ(names(), expected);
    ASSERT_NE(done[1].texture, nullptr);
    EXPECT_EQ(done[1].texture->getPixelsHigh(), 24);
}

TEST_F(RenderAsync, RemovingAllTexturesStopsTheLoaderAndDropsPendingWork) {
    TextureCache& cache = TextureCache::shared();
    for (int i = 0; i < 20; ++i)
        request(i % 2 ? "small.png" : "photo.jpg");
    cache.removeAllTextures();  // joins the loader; must not hang or call back
    cache.processAsyncCompletions();
    EXPECT_TRUE(done.empty());
    EXPECT_EQ(cache.getTextureCount(), 0u);
    // The loader starts again on the next request.
    request("small.png");
    cache.waitForAsyncLoads();
    cache.processAsyncCompletions();
    ASSERT_EQ(done.size(), 1u);
    EXPECT_NE(done[0].texture, nullptr);
}

// Platforms without threads decode on the frame-loop thread, still one request
// after another in order, and a completion budget per frame still holds.
TEST_F(RenderAsync, WithoutTheLoaderThreadDecodesOnTheFrameThreadInOrder) {
    TextureCache& cache = TextureCache::shared();
    ThreadNotingLoader loader;
    cache.setImageLoader(&loader);
    cache.setDecodeOnLoaderThread(false);
    for (const char* name : {"small.png", "missing.png", "broken.png", "photo.jpg"})
        request(name);
    EXPECT_TRUE(loader.threads.empty());  // nothing decodes inside the request
    cache.setCompletionsPerFrame(2);
    Engine::shared().stepFrame(1.f / 45);
    EXPECT_EQ(names(), (std::vector<std::string>{"small.png", "missing.png"}));
    Engine::shared().stepFrame(1.f / 45);
    EXPECT_EQ(names(), (std::vector<std::string>{"small.png", "missing.png", "broken.png", "photo.jpg"}));
    ASSERT_EQ(done.size(), 4u);
    EXPECT_NE(done[0].texture, nullptr);
    EXPECT_EQ(done[1].texture, nullptr);
    EXPECT_EQ(done[2].texture, nullptr);
    ASSERT_NE(done[3].texture, nullptr);
    EXPECT_EQ(done[3].texture->getPixelsHigh(), 24);
    // Three files exist and were decoded, all here; the missing one never reached the loader.
    ASSERT_EQ(loader.threads.size(), 3u);
    for (const std::thread::id& id : loader.threads)
        EXPECT_EQ(id, std::this_thread::get_id());

    // Waiting decodes everything still queued, here too; shutdown drops the rest.
    request("sheet.png");
    cache.waitForAsyncLoads();
    EXPECT_EQ(loader.threads.size(), 4u);
    request("small.png");  // cached: answered without a decode
    cache.setCompletionsPerFrame(1);
    cache.processAsyncCompletions();
    EXPECT_EQ(names().back(), "sheet.png");
    cache.processAsyncCompletions();
    EXPECT_EQ(names().back(), "small.png");
    EXPECT_EQ(loader.threads.size(), 4u);

    // A screen's pictures loaded together: here too, each once, failures skipped.
    cache.addImages({"photo.jpg", "no_such_file.png", "broken.png", "sheet.png", "photo.jpg"});
    EXPECT_EQ(loader.threads.size(), 5u);  // photo.jpg and sheet.png are cached; broken.png is tried
    for (const std::thread::id& id : loader.threads)
        EXPECT_EQ(id, std::this_thread::get_id());
    EXPECT_EQ(cache.getTextureForKey("broken.png"), nullptr);
    EXPECT_EQ(cache.getTextureForKey("no_such_file.png"), nullptr);
}

// Loading a screen's pictures at once: decoded side by side, cached by name,
// failures skipped, the decoded files the same whichever thread got them.
TEST_F(RenderAsync, ImagesLoadedTogetherLandInTheCacheByName) {
    TextureCache& cache = TextureCache::shared();
    RefPtr<Texture> before(cache.addImage("small.png"));
    ASSERT_TRUE(before);
    cache.addImages(
        {"sheet.png", "small.png", "photo.jpg", "no_such_file.png", "broken.png", "sheet.png", ""});
    struct Case {
        const char* name;
        int width;  // 0: not cached
    };
    const Case cases[] = {{"sheet.png", 64}, {"photo.jpg", 40}, {"no_such_file.png", 0}, {"broken.png", 0}};
    for (const Case& c : cases) {
        Texture* t = cache.getTextureForKey(c.name);
        EXPECT_EQ(t != nullptr, c.width != 0) << c.name;
        if (t) {
            EXPECT_EQ(t->getPixelsWide(), c.width) << c.name;
        }
    }
    EXPECT_EQ(cache.getTextureForKey("small.png"), before.get()) << "a cached picture is not loaded again";
    const size_t count = cache.getTextureCount();
    cache.addImages({"sheet.png", "photo.jpg"});
    EXPECT_EQ(cache.getTextureCount(), count);
}

}  // namespace
