#pragma once
// The program's front end on the shipped data and the headless backend, started
// on the main menu the way the program starts; the player's hands are injected
// touches and keys, one frame at a time. The store is in memory per test unless
// a test opens a file.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "../common/HeadlessProbes.h"
#include "consts.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/base/Types.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Node.h"

class Garage2;
class GameGS;
class MainGS;
class MapLayer;
class LevelPackIsland;

// The message a fatal stop inside statement gave ("" when none).
template <class F>
std::string fatalMessageOf(F&& statement) {
    try {
        statement();
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return std::string();
}

class FrontEnd : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Installs the backend and runs the main menu; the store is as the test left it.
    void launch();
    void step(int frames = 1);
    // Steps until the condition holds or the frames run out; whether it held.
    template <class F>
    bool stepUntil(F&& condition, int frames = 400) {
        for (int i = 0; i < frames; ++i) {
            if (condition()) {
                return true;
            }
            step();
        }
        return condition();
    }
    void tap(const eng::Point& point);
    void tapNode(const eng::Node* node);
    void drag(const eng::Point& from, const eng::Point& to, int moves = 4);
    void back();

    // Play on the main menu, then on until the map is shown.
    void playToMap();

    // The layer of the running scene, when it is of that kind.
    template <class T>
    T* running() const {
        eng::Scene* scene = eng::Engine::shared().getRunningScene();
        if (!scene) {
            return nullptr;
        }
        for (eng::Node* child : reinterpret_cast<eng::Node*>(scene)->getChildren()) {
            if (auto* layer = dynamic_cast<T*>(child)) {
                return layer;
            }
        }
        return nullptr;
    }
    MapLayer* map() const;
    LevelPackIsland* island(int index) const;

    static eng::Point worldCentre(const eng::Node* node) { return testkit::worldCentre(node); }
    int played(const std::string& sound) { return testkit::timesPlayed(m_backend.recordingSound(), sound); }
    // Sets the stored progress as winning levels 0..count-1 with these stars.
    static void passLevels(int count, int stars = 3);

    eng::HeadlessBackend m_backend{eng::Size(kDesignWidth, kDesignHeight)};
    static constexpr float kDt = 1.f / 45;
};
