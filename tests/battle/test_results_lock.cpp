// Once the results card is up the battle is over: taps on the build panel, its
// info buttons, the HUD and the field change nothing; only the card's own
// buttons act. Played by injected touches on a real level.
#include "BattleScreenSupport.h"
#include "consts.h"
#include "engine/input/KeyCodes.h"
#include "game/tower.h"
#include "game/towerplace.h"
#include "scenes/GamePauseScene.h"
#include "scenes/MenuCreateTower.h"
#include "scenes/MenuInfoTower.h"
#include "scenes/MenuItemImageWithText.h"
#include "scenes/TowerInfo.h"
#include "support/ScoreCounter.h"

namespace {

const int kLevel = 1;  // selling is allowed, no tutorial

class ResultsLock : public BattleScreen {
protected:
    // What any of the locked taps could change.
    struct State {
        int money;
        size_t towers;
        int towerLevel;
        size_t slots;
        bool slotSelected;
        bool ringShown;
        bool dialogShown;
        float timeScale;
        eng::Scene* running;
        bool operator==(const State&) const = default;
    };
    State state() const {
        return {money(),
                board()->getTowers().size(),
                board()->getTowers().empty() ? 0 : board()->getTowers()[0]->getLevel(),
                scene()->getTowerPlaces().size(),
                scene()->getSelectedTowerPlaces() != nullptr,
                ring()->getParent() != nullptr,
                scene()->getDialog() != nullptr,
                eng::Engine::shared().getTimeScale(),
                eng::Engine::shared().getRunningScene()};
    }

    // A battle with one gun built, a slot selected under a lit build panel and
    // money for everything; then the end of the game, won or lost.
    void finish(bool won) {
        start(kLevel);
        tap(eng::Point(512, 384));
        const std::vector<Towerplace*>& places = scene()->getTowerPlaces();
        ASSERT_GE(places.size(), 2u);
        m_tower = places[0]->getPosition();
        m_slot = places[1]->getPosition();
        setMoney(100000);
        tap(m_tower);
        step();
        tap(worldPosition(panel()->getTowerButton("ackack")));
        ASSERT_EQ(board()->getTowers().size(), 1u);
        step(4);  // the field is unlocked again
        tap(m_slot);
        step();
        ASSERT_TRUE(panel()->getTowerButton("ackack")->isVisible()) << "the panel is lit before the end";

        mlSinglton<ScoreCounter>::shared().setMoney(kMoneyHealth, won ? 5 : 0, false);
        board()->onFinishGame();
        ASSERT_NE(scene()->getStatisticWindow(), nullptr);
        step(static_cast<int>(5.f / kDt));  // the card has filled itself in
    }

    eng::Point m_tower;
    eng::Point m_slot;
};

TEST_F(ResultsLock, TapsOutsideTheCardChangeNothing) {
    for (bool won : {true, false}) {
        SCOPED_TRACE(won ? "victory" : "defeat");
        finish(won);
        std::vector<std::pair<std::string, eng::Point>> targets;
        for (size_t i = 0; i < panel()->getSlotTowers().size(); ++i) {
            const std::string& kind = panel()->getSlotTowers()[i];
            for (const std::string& key : {kind, kind + "_un"}) {
                targets.emplace_back("build " + key, worldPosition(panel()->getTowerButton(key)));
            }
            targets.emplace_back("info " + kind,
                                 panel()->getSlotPositions()[i] + eng::Point(50, 50) * DesignScale);
        }
        targets.emplace_back("pause", worldPosition(scene()->getButtonPause()));
        targets.emplace_back("settings", worldPosition(scene()->getButtonSettings()));
        targets.emplace_back("fast", worldPosition(scene()->getButtonRateFast()));
        targets.emplace_back("field: the gun", m_tower);
        targets.emplace_back("field: a free slot", m_slot);
        targets.emplace_back("field: open ground", eng::Point(40, 40));

        const State before = state();
        for (const auto& [what, point] : targets) {
            SCOPED_TRACE(what);
            tap(point);
            step(3);
            EXPECT_TRUE(state() == before);
            EXPECT_FALSE(scene()->isUpdateScheduled()) << "the battle stays stopped";
        }

        // The card's own button still acts: with no map, closing ends the program.
        tap(worldPosition(scene()->getStatisticWindow()->getCloseButton()));
        step(static_cast<int>(1.f / kDt));
        EXPECT_TRUE(eng::Engine::shared().isEnded());
        eng::Engine::shared().shutdown();
    }
}

TEST_F(ResultsLock, AnOpenTowerRingClosesAndBackStillPauses) {
    start(kLevel);
    tap(eng::Point(512, 384));
    const eng::Point slot = scene()->getTowerPlaces()[0]->getPosition();
    setMoney(100000);
    tap(slot);
    step();
    tap(worldPosition(panel()->getTowerButton("ackack")));
    step(4);
    tap(slot);
    step(3);
    ASSERT_NE(ring()->getParent(), nullptr);

    board()->onFinishGame();
    step(3);
    EXPECT_EQ(ring()->getParent(), nullptr) << "no selling or upgrading over the results";

    eng::Engine::shared().queueKeyReleased(eng::kKeyBack);
    step(2);
    eng::Scene* top = eng::Engine::shared().getRunningScene();
    auto* pause = dynamic_cast<GamePauseGS*>(top->getChildren()[0]);
    ASSERT_NE(pause, nullptr) << "the back key opens the full pause column as in a battle";
    EXPECT_FALSE(pause->isShortMenu());
}

TEST_F(ResultsLock, ATowerCardOpenAtTheEndStillClosesByItsButton) {
    start(kLevel);
    tap(eng::Point(512, 384));
    tap(panel()->getSlotPositions()[0] + eng::Point(50, 50) * DesignScale);
    auto* card = dynamic_cast<TowerInfo*>(scene()->getDialog());
    ASSERT_NE(card, nullptr);
    step(static_cast<int>(1.f / kDt));

    board()->onFinishGame();
    step(2);
    ASSERT_TRUE(card->isRunning());
    // The card's close button, at (320, 235) from its centre (512, 384).
    tap(eng::Point(832, 619) * DesignScale);
    EXPECT_FALSE(card->isRunning());
}

}  // namespace
