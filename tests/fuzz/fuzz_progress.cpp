// The stored progress as the front end reads it: the input is turned into store
// values (any key of the game's, of any type, with any contents); the map and
// the garage are shown on them and every column of the garage is bought. The
// values read must stay within their ranges (levels passed 0 to 27, stars 0 to
// 3, upgrade levels 0 to 4, crystals 0 up), the reads must write nothing, and a
// purchase must store only levels and balances in range, never stop the game.
#include <cstdlib>
#include <cstring>
#include <string>

#include "FuzzSupport.h"
#include "consts.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/platform/FileService.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/scene/Engine.h"
#include "scenes/Garage.h"
#include "scenes/Map2.h"
#include "scenes/SpriteSheets.h"
#include "support/ImageManager.h"
#include "support/ScoreCounter.h"
#include "support/UserData.h"

namespace {

const float kFrame = 1.f / 45;
const char* const kTowers[] = {"ackack", "flaregun", "laser", "tesla", "nitrogen", "firegun", "dragon"};

// The bytes, read from the front; zeros once they run out.
class Bytes {
public:
    Bytes(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    bool empty() const { return m_next >= m_size; }
    uint8_t byte() { return m_next < m_size ? m_data[m_next++] : 0; }
    uint32_t word() {
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            value = value << 8 | byte();
        }
        return value;
    }
    std::string text(size_t length) {
        std::string out;
        while (out.size() < length && !empty()) {
            out += static_cast<char>(byte());
        }
        return out;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_next = 0;
};

std::string someKey(Bytes& in) {
    const uint8_t which = in.byte();
    const int n = in.byte() % 32;  // levels beyond the campaign too
    switch (which % 7) {
        case 0:
            return kUserLevelPassed;
        case 1:
            return kUserLevelPrefix + std::to_string(n) + kUserScore;
        case 2:
            return kUserLevelPrefix + std::to_string(n) + kUserComplite;
        case 3:
            return kUserScore + std::to_string(n % 6);
        case 4:
            return kUserTowerUpgradeLevel + kTowers[n % 7];
        case 5:
            return n % 2 ? kUserSoundEnabled : kUserMusicEnabled;
        default:
            return in.text(in.byte() % 24);  // a key of no one's
    }
}

void putSomeValue(Bytes& in, const std::string& key) {
    eng::KeyValueStore& store = eng::KeyValueStore::shared();
    switch (in.byte() % 5) {
        case 0:
            store.setIntegerForKey(key, static_cast<int>(in.word()));
            break;
        case 1: {
            const uint32_t bits = in.word();
            float value = 0;
            std::memcpy(&value, &bits, sizeof value);  // NaN and infinities included
            store.setFloatForKey(key, value);
            break;
        }
        case 2:
            store.setBoolForKey(key, in.byte() % 2 != 0);
            break;
        case 3: {
            // Numbers as texts, as an editor would leave them.
            const char* const texts[] = {"-5",  "99",  "2147483648", "1e39", "-1e39",
                                         "nan", "inf", "3.9",        " 2",   "0x10"};
            store.setStringForKey(key, texts[in.byte() % 10]);
            break;
        }
        default:
            store.setStringForKey(key, in.text(in.byte() % 16));
    }
}

// Everything but the sound switches, which the sound wrapper stores again when
// it applies them (it is created with the first screen that plays music).
// As text, so that a stored NaN equals itself.
std::string progressValues() {
    eng::KeyValueStore::Values values = eng::KeyValueStore::shared().getAllValues();
    values.erase(kUserSoundEnabled);
    values.erase(kUserMusicEnabled);
    return eng::KeyValueStore::serialize(values);
}

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// What the front end reads, within range, writing nothing.
void checkReads() {
    eng::KeyValueStore& store = eng::KeyValueStore::shared();
    const std::string before = eng::KeyValueStore::serialize(store.getAllValues());
    const int passed = UserData::level_getCountPassed();
    require(passed >= 0 && passed <= UserData::kMaxLevelsPassed);
    for (int level = 0; level < 32; ++level) {
        const int stars = UserData::level_getScoresByIndex(level);
        require(stars >= 0 && stars <= UserData::kMaxStars);
    }
    for (const char* tower : kTowers) {
        const int level = UserData::tower_upgradeLevel(tower);
        require(level >= 0 && level <= UserData::kMaxTowerUpgradeLevel);
    }
    struct FreshCounter : ScoreCounter {};
    FreshCounter counter;
    for (int kind = 0; kind <= 4; ++kind) {
        require(counter.getMoney(kind) >= 0);
    }
    require(eng::KeyValueStore::serialize(store.getAllValues()) == before);
    require(!store.hasUnflushedChanges());
    // The game's counter as if it started on this store.
    mlSinglton<ScoreCounter>::shared().setMoney(kMoneyCrystals, counter.getMoney(kMoneyCrystals), false);
}

void showFor(eng::Scene* scene, int frames) {
    eng::Engine& engine = eng::Engine::shared();
    engine.runWithScene(scene);
    for (int i = 0; i < frames; ++i) {
        engine.stepFrame(kFrame);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::silenceLog();
    const char* resources = std::getenv("ISLEGUARD_FUZZ_RESOURCES");
    eng::FileService::shared().setResourceRoot(resources && *resources ? resources
                                                                       : ISLEGUARD_SOURCE_RESOURCES);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    eng::KeyValueStore& store = eng::KeyValueStore::shared();
    store.openInMemory();
    Bytes in(data, size < 4096 ? size : 4096);
    while (!in.empty()) {
        const std::string key = someKey(in);
        putSomeValue(in, key);
    }
    store.flush();
    checkReads();

    eng::HeadlessBackend backend{eng::Size(kDesignWidth, kDesignHeight)};
    backend.setWantsScreenDrawn(false);
    eng::Engine& engine = eng::Engine::shared();
    engine.install(backend);
    engine.setDesignResolution(kDesignWidth, kDesignHeight, eng::ResolutionPolicy::ShowAll);
    ImageManager& images = mlSinglton<ImageManager>::shared();
    for (const std::string& sheet : startUpSheets()) {
        if (!images.isPlistLoaded(sheet)) {
            images.load_plist(sheet);
        }
    }
    const std::string before = progressValues();
    showFor(MapLayerIslands::scene(), 3);
    require(progressValues() == before);

    eng::Scene* scene = Garage2::createScene(nullptr, "Back");
    showFor(scene, 3);
    Garage2* garage = nullptr;
    for (eng::Node* child : reinterpret_cast<eng::Node*>(scene)->getChildren()) {
        garage = garage ? garage : dynamic_cast<Garage2*>(child);
    }
    require(garage != nullptr);
    ScoreCounter& score = mlSinglton<ScoreCounter>::shared();
    for (int column = 0; column < GarageEconomy::kTowers; ++column) {
        const std::string& tower = GarageEconomy::towers()[column];
        const int level = UserData::tower_upgradeLevel(tower);
        const int crystals = score.getMoney(kMoneyCrystals);
        garage->callback_add(column);
        engine.stepFrame(kFrame);
        const int after = UserData::tower_upgradeLevel(tower);
        require(score.getMoney(kMoneyCrystals) >= 0);
        if (score.getMoney(kMoneyCrystals) != crystals) {
            // Bought: the next level, stored as it is read, and the balance with it.
            require(after == level + 1);
            require(store.getIntegerForKey(kUserTowerUpgradeLevel + tower, -1) == after);
            require(store.getIntegerForKey(kUserScore + "1", -1) == score.getMoney(kMoneyCrystals));
        } else {
            require(after == level);
        }
    }
    engine.shutdown();
    return 0;
}
