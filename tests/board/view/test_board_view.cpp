// The battle simulation with no battle screen at all: a fake view stands in for
// it and records what the board asks of the screen. This executable links the
// simulation library alone, so it also shows that the board needs no screen.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "consts.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/base/Log.h"
#include "engine/platform/FileService.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "game/BattleView.h"
#include "game/creep.h"
#include "game/factory.h"
#include "game/gameboard.h"
#include "game/tower.h"
#include "game/towerplace.h"
#include "support/ScoreCounter.h"

namespace fs = std::filesystem;

namespace {

// Stream formatting prints 300 as "300" where std::to_string would give "300.000000"; the expected
// lines in the tests depend on the short form.
std::string at(const eng::Point& p) {
    std::ostringstream out;
    out << p.x << "," << p.y;
    return out.str();
}

// Records every request as one line, and keeps the slots and objects it was given
// under a node of its own, as a screen would.
class FakeView : public BattleView {
public:
    // Keeps a reference to the board, so the board has to outlive the view.
    explicit FakeView(GameBoard& board) : m_board(board) {
        m_units = eng::Node::create();
        // Held until the destructor's release, so the node stays alive although no scene contains
        // it.
        m_units->retain();
    }
    ~FakeView() override { m_units->release(); }

    std::vector<std::string> calls;
    // These pointers own nothing: the slots live as children of m_units, and eraseTowerPlace must
    // drop the entry together with the child.
    std::vector<Towerplace*> places;
    // Stands in for the player's choice; a test sets it directly before building.
    Towerplace* selected = nullptr;

    GameBoard* getGameBoard() override { return &m_board; }
    void loadLevel(int index, const pugi::xml_node&) override { log("loadLevel " + std::to_string(index)); }
    void startGame() override { log("startGame"); }
    void clear() override { log("clear"); }
    // Only units are logged: their attachments (radar, health bar) come and go with them.
    void addObject(eng::Node* node, int z) override {
        // Whether this is logged depends on the board already listing the unit when it hands it
        // over, since kindOf asks the board.
        logUnit(node, "addObject " + kindOf(node) + " z" + std::to_string(z));
        m_units->addChild(node, z);
    }
    void removeObject(eng::Node* node) override {
        // Logged before the node is detached, because detaching may drop the last reference to it.
        // The board must still list the unit at this point, or the line would be missing.
        logUnit(node, "removeObject " + kindOf(node));
        node->removeFromParent();
    }
    eng::Node* getInterfaceNode() const override { return nullptr; }
    Towerplace* addTowerPlace(const eng::Point& point) override {
        log("addTowerPlace " + at(point));
        Towerplace* place = Towerplace::create(point);
        m_units->addChild(place);
        places.push_back(place);
        return place;
    }
    // Matches the position exactly, with no tolerance, and returns -1 when no slot stands there.
    int getTowerPlaceIndex(const eng::Point& point) const override {
        for (size_t i = 0; i < places.size(); ++i) {
            if (places[i]->getPosition() == point) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
    void eraseTowerPlace(Towerplace* place) override {
        // The position is read while the slot still exists. Detaching it is the last step, after
        // the list and the selection have stopped pointing at it.
        log("eraseTowerPlace " + at(place->getPosition()));
        places.erase(std::find(places.begin(), places.end(), place));
        if (selected == place) {
            selected = nullptr;
        }
        place->removeFromParent();
    }
    Towerplace* getSelectedTowerPlaces() const override { return selected; }
    void createAddMoneyNode(unsigned amount, const eng::Point& p) override {
        log("addMoney " + std::to_string(amount) + " at " + at(p));
    }
    void createSubMoneyNode(unsigned amount, const eng::Point& p) override {
        log("subMoney " + std::to_string(amount) + " at " + at(p));
    }
    // A crystal drops at random; the tests do not count on it.
    void createAddCrystalNode(unsigned, const eng::Point&) override {}
    void createExplosion(const eng::Point& p) override { log("explosion at " + at(p)); }
    void createFragments(const eng::Point& p) override { log("fragments at " + at(p)); }
    void createExplosionSpot(const eng::Point& p) override { log("spot at " + at(p)); }
    void createCloud(const eng::Point& p) override { log("cloud at " + at(p)); }
    void createRoutesMarkers(const Route&, RouteType) override { log("routesMarkers"); }
    void createIconForWave(const Route&, RouteType, const std::vector<std::string>&) override {
        log("iconForWave");
    }
    void removeIconsForWave() override { log("removeIcons"); }
    void updateScoresCounter() override { log("updateScores"); }
    void updateWaveCounter() override { log("updateWaves"); }
    void openStatisticWindow(BattleResults* params) override {
        log("results stars " + std::to_string(params->stars));
    }
    void excludeTowerFromBuild(const std::string& id) override { log("exclude " + id); }
    void admitTowerToBuild(const std::string& id) override { log("admit " + id); }
    bool hasBuildMenu() const override { return false; }
    Tutorial* createTutorialHint(const std::string& event, const std::string&, const eng::Point&, bool,
                                 TutorialManager*, eng::Sprite**) override {
        log("hint " + event);
        // No hint is ever made; together with the refusals below, this plays a screen that cannot
        // show a tutorial.
        return nullptr;
    }
    bool showTutorialHint(Tutorial*) override { return false; }
    std::string getTutorialHintEvent(const Tutorial*) const override { return std::string(); }
    void closeTutorialHint(Tutorial*) override {}
    void dropTutorialHint(Tutorial*) override {}

private:
    void log(const std::string& line) { calls.push_back(line); }
    void logUnit(eng::Node* node, const std::string& line) {
        if (kindOf(node) != "node") {
            log(line);
        }
    }
    // Goes by the board's own lists and not by the class alone, so a unit unknown to the board is
    // a plain "node", like an attachment.
    std::string kindOf(eng::Node* node) const {
        auto* unit = dynamic_cast<mlObject*>(node);
        if (unit && m_board.isTower(unit)) {
            return "tower";
        }
        if (unit && m_board.isCreep(unit)) {
            return "creep";
        }
        return "node";
    }

    GameBoard& m_board;
    eng::Node* m_units = nullptr;
};

// Makes start() callable from a test and fires nothing, so no bullets turn up among the recorded
// calls.
class PlainTower : public mlTower {
public:
    void start() override { mlTower::start(); }
    void shoot() override {}
};

class PlainCreep : public mlCreep {
public:
    bool init(const std::string& directory) override { return mlCreep::init(directory); }
};

// Turns a fatal report into an exception, so a test can catch it and read its message.
struct FatalError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class BoardWithoutScreen : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The process id keeps test runs going on at the same time out of each other's
        // directories.
        s_root = fs::temp_directory_path() / ("board_view_tests_" + std::to_string(getpid()));
        fs::remove_all(s_root);
        fs::create_directories(s_root / "ini" / "maps");
        fs::copy(fs::path(BOARD_FIXTURES_DIR) / "ini", s_root / "ini",
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        // The fixture is stored as map 0, which is why every test here loads level 0.
        fs::copy_file(fs::path(BOARD_FIXTURES_DIR) / "levels" / "full-level.xml",
                      s_root / "ini" / "maps" / "map0.xml", fs::copy_options::overwrite_existing);
    }
    static void TearDownTestSuite() { fs::remove_all(s_root); }

    void SetUp() override {
        DesignScale = 1.f;
        // Set before anything is loaded, so a fatal report during set-up also ends in a failed
        // test.
        eng::setFatalHandler([](const std::string& message) { throw FatalError(message); });
        eng::KeyValueStore::shared().openInMemory();
        eng::Engine::shared().install(m_backend);
        eng::FileService::shared().setResourceRoot(s_root.string());
        m_board = std::make_unique<GameBoard>();
        mlFactory& factory = mlSinglton<mlFactory>::shared();
        // Both creeps share one class, so the different effects they leave by cannot come from
        // their code.
        factory.registerClass<PlainCreep>("walker");
        factory.registerClass<PlainCreep>("tankette");
        factory.registerClass<PlainTower>("testgun");
        m_view = std::make_unique<FakeView>(*m_board);
        BattleView::setCurrent(m_view.get());
    }
    void TearDown() override {
        // The order matters: the board is emptied while the view can still take its requests, the
        // view goes before the board it refers to, and the engine shuts down last, after both have
        // released their nodes.
        m_board->clear();
        BattleView::setCurrent(nullptr);
        m_view.reset();
        m_board.reset();
        eng::Engine::shared().shutdown();
    }

    // Returns a copy of the log from index `first` on. Tests note the log size before an action
    // and pass it here to see only what that action caused.
    std::vector<std::string> callsSince(size_t first) const {
        return std::vector<std::string>(m_view->calls.begin() + static_cast<long>(first),
                                        m_view->calls.end());
    }

    static fs::path s_root;
    eng::HeadlessBackend m_backend{eng::Size(kDesignWidth, kDesignHeight)};
    std::unique_ptr<GameBoard> m_board;
    std::unique_ptr<FakeView> m_view;
};

fs::path BoardWithoutScreen::s_root;

TEST_F(BoardWithoutScreen, LoadingALevelHandsTheViewItsGroundThenEverySlot) {
    m_board->loadLevel(0);
    // Comparing the whole log also shows that loading asks the screen for nothing else.
    EXPECT_EQ(m_view->calls,
              (std::vector<std::string>{"loadLevel 0", "addTowerPlace 100,50", "addTowerPlace 300,200"}));
    EXPECT_EQ(m_board->getRoutesCount(), 2u);
}

TEST_F(BoardWithoutScreen, BuildingChargesOnTheSelectedSlotAndTakesTheSlotAway) {
    m_board->loadLevel(0);
    const int money = mlSinglton<ScoreCounter>::shared().getMoney(kMoneyBattle);

    // One mark serves both attempts, because the refused one must leave the log untouched.
    const size_t before = m_view->calls.size();
    EXPECT_EQ(m_board->createTower("testgun"), nullptr) << "no slot is selected";
    EXPECT_EQ(callsSince(before), std::vector<std::string>{});

    m_view->selected = m_view->places[1];
    mlTower* tower = m_board->createTower("testgun");
    ASSERT_NE(tower, nullptr);
    // The price is looked up and not written out, so the test holds when the fixture's prices
    // change.
    const unsigned cost = mlSinglton<mlTowersInfo>::shared().getCost("testgun", 1);
    // The charge is shown first and the slot goes last, after the tower has been placed where it
    // stood.
    EXPECT_EQ(callsSince(before),
              (std::vector<std::string>{"subMoney " + std::to_string(cost) + " at 300,200",
                                        "addObject tower z" + std::to_string(kZOrderTower),
                                        "eraseTowerPlace 300,200"}));
    // The cast keeps the subtraction signed; mixed with an unsigned cost, a negative result would
    // wrap to a huge number.
    EXPECT_EQ(mlSinglton<ScoreCounter>::shared().getMoney(kMoneyBattle), money - static_cast<int>(cost));
    EXPECT_EQ(tower->getPosition(), eng::Point(300, 200));
    EXPECT_EQ(m_view->places.size(), 1u);
}

TEST_F(BoardWithoutScreen, AKilledCreepPaysItsRewardAndLeavesByItsBodysEffect) {
    struct Case {
        const char* id;
        std::vector<std::string> effects;
    };
    const Case cases[] = {
        {"walker", {"cloud at 40,60"}},
        {"tankette", {"explosion at 40,60", "fragments at 40,60", "spot at 40,60"}},
    };
    // One level serves both cases, since each removes its creep before the next begins.
    m_board->loadLevel(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const size_t before = m_view->calls.size();
        mlCreep* creep = m_board->createCreep(c.id, RouteSubType::main, 0);
        ASSERT_NE(creep, nullptr);
        EXPECT_EQ(callsSince(before),
                  std::vector<std::string>{"addObject creep z" + std::to_string(kZOrderCreepGround)});
        // Set by hand, so the reward expected below does not depend on the fixture's data.
        creep->setCost(7);
        creep->setPosition(eng::Point(40, 60));
        // Removal is judged by health: zero means killed and paid for, anything above means the
        // creep got through.
        creep->setHealthCurrent(0);
        // The mark is taken after the preparation, so only the removal's own calls are compared.
        const size_t killed = m_view->calls.size();
        m_board->removeCreep(creep);
        // The expected order is the reward, then the effects at the creep's last position, then
        // the removal of its node.
        std::vector<std::string> expected{"addMoney 7 at 40,60"};
        expected.insert(expected.end(), c.effects.begin(), c.effects.end());
        expected.push_back("removeObject creep");
        EXPECT_EQ(callsSince(killed), expected);
    }
}

TEST_F(BoardWithoutScreen, ACreepThatGetsThroughCostsOneHealthAndOnlyUpdatesTheCounters) {
    m_board->loadLevel(0);
    ScoreCounter& score = mlSinglton<ScoreCounter>::shared();
    const int health = score.getMoney(kMoneyHealth);
    mlCreep* creep = m_board->createCreep("walker", RouteSubType::main, 0);
    ASSERT_NE(creep, nullptr);
    const size_t arrived = m_view->calls.size();
    // The creep still has its health, so this removal is an arrival: no reward and no effect, just
    // one health lost.
    m_board->removeCreep(creep);
    EXPECT_EQ(callsSince(arrived), (std::vector<std::string>{"updateScores", "removeObject creep"}));
    EXPECT_EQ(score.getMoney(kMoneyHealth), health - 1);
}

TEST_F(BoardWithoutScreen, WithNoViewATowerCannotStartAndSaysWhichScreenIsMissing) {
    BattleView::setCurrent(nullptr);
    eng::RefPtr<PlainTower> tower(new PlainTower());
    // Gives back the reference from creation, which leaves `tower` as the sole owner.
    tower->release();
    try {
        tower->start();
        FAIL() << "started without a view";
    } catch (const FatalError& error) {
        const std::string message = error.what();
        // The message must name both the accessor that found no screen and the source path that
        // asked for it.
        EXPECT_NE(message.find("GameGS::getInstance()"), std::string::npos) << message;
        EXPECT_NE(message.find("Classes/game/tower"), std::string::npos) << message;
    }
    // The tower and anything awaiting release go away while there is still no view. Only then is
    // the view put back, for TearDown to clear the board through.
    tower.reset();
    eng::AutoreleasePool::shared().drain();
    BattleView::setCurrent(m_view.get());
}

}  // namespace
