#pragma once
// What the game's test areas share: a throw-away resource root, fatal stops that
// throw (so a test can see the message), and a headless battle scene per test.
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "consts.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "game/gameboard.h"
#include "scenes/GameGS.h"

struct FatalError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// From now on a fatal assertion throws FatalError with its message.
void throwOnFatal();

// Runs statement and returns the fatal message it stopped with ("" if none).
template <class F>
std::string fatalMessage(F&& statement) {
    try {
        statement();
    } catch (const FatalError& error) {
        return error.what();
    }
    return std::string();
}

// A resource root of its own for one test run: <tmp>/<name>_<pid>, with ini/maps
// ready for level files, set as the file service's root.
class TestResourceRoot {
public:
    static TestResourceRoot& shared();

    void create(const std::string& name);
    // Copies a folder's contents into the root (or into a folder below it).
    void copyIn(const std::filesystem::path& from, const std::string& into = "") const;
    void remove();

    const std::filesystem::path& path() const { return m_path; }
    const std::string& text() const { return m_text; }
    // Where the board looks for level `index`.
    std::filesystem::path levelPath(int index) const;
    void installLevel(const std::filesystem::path& file, int index) const;
    void writeLevel(int index, const std::string& xml) const;

private:
    std::filesystem::path m_path;
    std::string m_text;
};

// A running battle scene on the headless backend, with the store in memory.
class HeadlessBattleTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Hooks around installing the backend, for what a test area needs there.
    virtual void prepareBackend() {}
    virtual void afterInstall() {}

    static void stepFrames(int frames, float dt);
    GameGS* scene() const { return GameGS::getInstance(); }
    GameBoard* board() const { return GameGS::getInstance()->getGameBoard(); }

    eng::HeadlessBackend m_backend{eng::Size(kDesignWidth, kDesignHeight)};
    float m_firstFrameDt = 1.f / 45;  // the frame that starts the scene
};
