#pragma once
// Shared set-up of the screen tests: the shipped Resources/ as resource root, the
// interface and game-scene sheets registered, a fatal handler that throws, and a
// headless engine running a host scene that the widgets are added to.
#include <gtest/gtest.h>

#include "GameTestKit.h"
#include "HeadlessProbes.h"
#include "consts.h"

#include <stdexcept>
#include <string>

#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

// The frame size of a sheet frame ("plist/interface.plist::x.png").
eng::Size frameSize(const std::string& fullName);

class ScreensTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Whole frames of 1/16 s (exact in binary, so durations end on a frame).
    void step(int frames = 1, float dt = 1.f / 16);
    void seconds(float duration) { step(static_cast<int>(duration * 16 + 0.5f)); }
    // A touch that begins and ends at the point, each in its own frame.
    void tap(const eng::Point& point, unsigned id = 0);
    void touch(eng::TouchPhase phase, const eng::Point& point, unsigned id = 0);
    // Where a node's content centre is in design space.
    static eng::Point worldCentre(const eng::Node* node) { return testkit::worldCentre(node); }

    // How many times a sound of the game (a kSound constant) was started,
    // counting its recorded variants.
    int played(const std::string& sound) { return testkit::timesPlayed(m_backend.recordingSound(), sound); }
    void forgetSounds() { m_backend.recordingSound().clear(); }

    eng::Scene* hostScene() const { return m_scene; }
    eng::Layer* host() const { return m_host; }

    eng::HeadlessBackend m_backend{eng::Size(kDesignWidth, kDesignHeight)};
    eng::Scene* m_scene = nullptr;
    eng::Layer* m_host = nullptr;
};
