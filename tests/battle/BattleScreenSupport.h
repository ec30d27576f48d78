#pragma once
// A battle on the shipped data, started the way the program starts one
// (the level launcher), on the headless backend; the player's hands are
// injected touches, one frame at a time.
#include <gtest/gtest.h>

#include <string>

#include "consts.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/base/Types.h"
#include "engine/scene/Engine.h"
#include "game/gameboard.h"
#include "scenes/GameGS.h"

class MenuCreateTower;
class MenuInfoTower;

class BattleScreen : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    void SetUp() override {}
    void TearDown() override;

    // Runs the launcher of level and the frame that shows its battle.
    void start(int level);
    void step(int frames = 1);
    // Touch-down and touch-up in one frame, the way a quick finger does it.
    void tap(const eng::Point& point);
    void drag(const eng::Point& from, const eng::Point& to);

    GameGS* scene() const { return GameGS::getInstance(); }
    GameBoard* board() const { return scene()->getGameBoard(); }
    MenuCreateTower* panel() const;
    MenuInfoTower* ring() const;
    int money() const;
    void setMoney(int value);
    // Where a node's position lies in design coordinates.
    static eng::Point worldPosition(eng::Node* node);

    eng::HeadlessBackend m_backend{eng::Size(kDesignWidth, kDesignHeight)};
    static constexpr float kDt = 1.f / 16;
};
