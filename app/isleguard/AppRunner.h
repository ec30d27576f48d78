#pragma once
// The desktop frame loop of the game: SDL events, pacing, and the scripted
// player's lines carried out before their frames; screenshots of the last frame
// or of every M-th frame.
#include <string>
#include <vector>

#include "app/isleguard/InputScript.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/backend/sdl/SdlInput.h"

namespace isleguard {

struct AppRunOptions {
    bool fixedStep = false;
    int maxFrames = 0;           // 0: until the game ends or the window closes
    std::string screenshotPath;  // the last frame (needs maxFrames)
    int screenshotEvery = 0;
    std::string screenshotDir;
    std::vector<InputAction> input;  // sorted by frame
};

struct AppRunResult {
    int frames = 0;
    bool screenshotWritten = false;
    int screenshotsWritten = 0;
    bool screenshotFailed = false;
};

class AppRunner {
public:
    explicit AppRunner(eng::SdlBackend& backend) : m_backend(backend), m_input(backend) {}
    AppRunResult run(const AppRunOptions& options);

private:
    bool pumpEvents();

    eng::SdlBackend& m_backend;
    eng::SdlInput m_input;
};

}  // namespace isleguard
