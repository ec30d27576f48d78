#pragma once
// Shared set-up of the unit tests: a resource root made of fixtures/ (a small
// creep catalogue and creep sheet, a few sounds, level files), a fatal handler
// that throws, and a headless battle scene per test.
#include <gtest/gtest.h>

#include "GameTestKit.h"

#include <stdexcept>
#include <string>

#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/scene/Engine.h"
#include "game/creep.h"
#include "game/gameboard.h"
#include "scenes/GameGS.h"

// The temporary resource root of this run.
const std::string& resourceRoot();
// Copies fixtures/ini/maps/<fixture> to where loadLevel(index) looks for it.
void installLevel(const std::string& fixture, int index);
void writeLevel(int index, const std::string& xml);
// Registers the fixture creep sheet (once per process; the manager forbids twice).
void registerCreepSheet();

// A running battle scene on the headless backend, with the creep sheet registered.
class UnitsBattleTest : public HeadlessBattleTest {
protected:
    UnitsBattleTest() { m_firstFrameDt = 1.f / 16; }
    void TearDown() override;
    void afterInstall() override { registerCreepSheet(); }
    void step(int frames = 1, float dt = 1.f / 16) { stepFrames(frames, dt); }

    eng::RecordingSound& sound() { return m_backend.recordingSound(); }
    // Loads fixtures/ini/maps/three-lanes.xml as level 0.
    void loadThreeLanes();
};
