/*
 * Sets up and drives the battles of the tower tests. One environment prepares what the whole run
 * shares: the resource folder, the in-memory store and the factory's creep and tower kinds. Each
 * test then loads the field level, builds towers, adds creeps and advances the frames by hand. The
 * fixture's clock moves with those frames, and a volley tower built here stamps its log from it,
 * so tests can compare the times of shots and states.
 */
#include "TowerTestSupport.h"

#include <unistd.h>

#include <filesystem>

#include "consts.h"
#include "engine/base/Log.h"
#include "engine/platform/FileService.h"
#include "engine/platform/KeyValueStore.h"
#include "game/effects.h"
#include "game/factory.h"
#include "game/towerplace.h"
#include "support/ImageManager.h"
#include "support/ScoreCounter.h"

namespace fs = std::filesystem;

void VolleyTower::note(const std::string& what) {
    // Without a clock the time is 0, which also holds for entries logged while the tower is still
    // being created.
    log.push_back({clock ? *clock : 0.f, what});
}

void VolleyTower::on_shoot(unsigned gunIndex) {
    note("shot:" + std::to_string(gunIndex));
}

void VolleyTower::state_cocking_start() {
    note("state:cocking");
    // The event is pushed on entry in place of the base class's handling, so this state adds no
    // wait of its own.
    pushEvent(kEventReady);
}

void VolleyTower::state_charging_start() {
    note("state:charging");
    SimpleTower::state_charging_start();
}

void VolleyTower::state_fire_start() {
    note("state:fire");
    SimpleTower::state_fire_start();
}

void VolleyTower::state_fire_finish() {
    note("leave:fire");
}

void VolleyTower::state_relaxation_start() {
    note("state:relaxation");
    pushEvent(kEventSleep);
}

std::vector<float> timesOf(const std::vector<VolleyTower::Entry>& log, const std::string& what) {
    std::vector<float> times;
    for (const auto& entry : log) {
        // The whole text must match: "shot:1" does not pick up "shot:10".
        if (entry.what == what) {
            times.push_back(entry.time);
        }
    }
    return times;
}

const std::string& resourceRoot() {
    return TestResourceRoot::shared().text();
}

void installLevel(const std::string& fixture, int index) {
    TestResourceRoot::shared().installLevel(fs::path(TOWERS_FIXTURES_DIR) / "levels" / fixture, index);
}

namespace {

class TowersEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        TestResourceRoot& root = TestResourceRoot::shared();
        root.create("towers_tests");
        root.copyIn(TOWERS_FIXTURES_DIR);
        eng::KeyValueStore::shared().openInMemory();
        throwOnFatal();
        mlFactory& factory = mlSinglton<mlFactory>::shared();
        for (const char* id : {"grunt", "truck", "bird", "walker"}) {
            factory.registerClass<TestCreep>(id);
        }
        factory.registerClass<ProbeTower>("probe");
        factory.registerClass<VolleyTower>("volley");
    }
    void TearDown() override { TestResourceRoot::shared().remove(); }
};

// Registered during static initialisation, before the tests run; googletest owns the object and
// deletes it.
const auto* const s_environment = ::testing::AddGlobalTestEnvironment(new TowersEnvironment());

}  // namespace

void BattleTest::afterInstall() {
    static bool sheetsLoaded = false;
    if (!sheetsLoaded) {
        sheetsLoaded = true;
        mlSinglton<ImageManager>::shared().load_plist("plist/creep.plist");
        mlSinglton<ImageManager>::shared().load_plist("plist/towers.plist");
    }
}

void BattleTest::SetUp() {
    HeadlessBattleTest::SetUp();
    // A fatal failure in the base set-up only returns from that function, so it has to be checked
    // before the board is used.
    if (HasFatalFailure()) {
        return;
    }
    installLevel("field.xml", 0);
    board()->loadLevel(0);
    // The battle runs, but no wave scheduler: the tests bring their own creeps.
    scene()->startGame();
    m_clock = 0.f;
}

void BattleTest::step(int frames, float dt) {
    for (int i = 0; i < frames; ++i) {
        // The clock moves before the frame runs, so entries of the first 1/32 s frame read
        // 0.03125, not 0.
        m_clock += dt;
        eng::Engine::shared().stepFrame(dt);
    }
}

void BattleTest::stepUntil(const std::function<bool()>& done, float limit, float dt) {
    // Running into the limit is not reported; callers must check the condition themselves.
    for (float t = 0.f; t < limit && !done(); t += dt) {
        step(1, dt);
    }
}

void BattleTest::setMoney(int money) {
    mlSinglton<ScoreCounter>::shared().setMoney(kMoneyBattle, money, false);
}

int BattleTest::money() const {
    return mlSinglton<ScoreCounter>::shared().getMoney(kMoneyBattle);
}

mlTower* BattleTest::buildTower(const std::string& id, const eng::Point& point) {
    scene()->addTowerPlace(point);
    scene()->markTowerPlaceOnLocation(point);
    mlTower* tower = board()->createTower(id);
    // The cast gives null for other kinds and for a refused tower alike.
    if (auto* volley = dynamic_cast<VolleyTower*>(tower)) {
        volley->clock = &m_clock;
    }
    return tower;
}

mlCreep* BattleTest::addCreep(const std::string& id, const eng::Point& position, float health, float armor) {
    mlCreep* creep = board()->createCreep(id, RouteSubType::main, 0);
    creep->setPosition(position);
    creep->setHealthTotal(health);
    creep->setHealthCurrent(health);
    creep->effects()->armor = armor;
    return creep;
}
