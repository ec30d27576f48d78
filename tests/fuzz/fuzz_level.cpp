// The level file with its routes, waves, tutorial and decorations: the input
// replaces one level of the shipped data. The level check must refuse it or the
// battle must run: loaded, started, towers on the first slots, and
// a few seconds of play, with no assertion, hang or runaway memory.
#include <unistd.h>

#include <filesystem>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "app/sim/GameSheets.h"
#include "consts.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/base/Ref.h"
#include "engine/platform/FileService.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/scene/Engine.h"
#include "game/LevelCheck.h"
#include "game/gameboard.h"
#include "scenes/GameGS.h"

namespace fs = std::filesystem;

namespace {

// Level 1: an ordinary level (level 0 carries the scripted tutorial rules).
const int kLevel = 1;
const float kFrame = 1.f / 45;
const int kFrames = 4 * 45;
// Inputs beyond this are cut: the shipped levels are a few kilobytes.
const size_t kMaxInput = 256 * 1024;

// The shipped resources, linked into the scratch root, with the level folder its own.
void linkResources(const fs::path& from, const fs::path& to) {
    fs::create_directories(to);
    for (const auto& entry : fs::directory_iterator(from)) {
        const std::string name = entry.path().filename().string();
        if (name == "ini" || name == "maps") {
            linkResources(entry.path(), to / name);
        } else {
            fs::create_symlink(entry.path(), to / name);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::silenceLog();
    const char* resources = std::getenv("ISLEGUARD_FUZZ_RESOURCES");
    fs::path from = resources && *resources ? resources : ISLEGUARD_SOURCE_RESOURCES;
    fs::path root = fs::path(fuzz::scratchFolder()) / "resources";
    fs::remove_all(root);
    linkResources(from, root);
    fs::remove(root / "ini" / "maps" / ("map" + std::to_string(kLevel) + ".xml"));
    eng::FileService::shared().setResourceRoot(root.string());
    eng::KeyValueStore::shared().openInMemory();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    size = size < kMaxInput ? size : kMaxInput;
    fuzz::writeScratchFile("resources/ini/maps/map" + std::to_string(kLevel) + ".xml", data, size);
    LevelVerdict verdict = checkLevel(kLevel);
    if (!verdict.playable) {
        eng::AutoreleasePool::shared().drain();
        return 0;
    }
    eng::HeadlessBackend backend;
    backend.setWantsScreenDrawn(false);
    eng::Engine& engine = eng::Engine::shared();
    engine.install(backend);
    // The sheets the game registers at start-up: some towers cannot be made without them.
    sim::loadGameSheets();
    engine.runWithScene(GameGS::createScene());
    engine.stepFrame(kFrame);
    GameBoard* board = GameGS::getInstance()->getGameBoard();
    board->loadLevel(kLevel);
    board->startGame();
    // Towers on the first slots, so shots, bullets and effects meet the creeps.
    pugi::xml_document doc;
    doc.load_buffer(data, size);
    std::vector<eng::Point> slots;
    GameBoard::loadTowerPlaces(slots, doc.document_element().child("towerplaces"));
    const char* const kinds[] = {"ackack", "flaregun", "laser", "tesla", "nitrogen", "firegun"};
    const size_t kindCount = sizeof(kinds) / sizeof(kinds[0]);
    for (size_t i = 0; i < slots.size() && i < kindCount; ++i) {
        GameGS::getInstance()->markTowerPlaceOnLocation(slots[i]);
        board->createTower(kinds[i]);
    }
    for (int frame = 0; frame < kFrames && !board->getGameFinished(); ++frame) {
        engine.stepFrame(kFrame);
    }
    engine.shutdown();
    return 0;
}
