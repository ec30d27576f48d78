#pragma once
// A scripted player for the desktop build: lines "FRAME tap X Y",
// "FRAME drag X1 Y1 X2 Y2" and "FRAME key back", coordinates in design units.
// Each line is carried out just before frame FRAME (the first frame is 1).
// Blank lines and lines starting with '#' are skipped.
#include <cstddef>
#include <istream>
#include <string>
#include <vector>

#include "engine/base/Types.h"

namespace isleguard {

struct InputAction {
    enum class Kind { tap, drag, keyBack };
    int frame = 0;
    Kind kind = Kind::tap;
    eng::Point from;
    eng::Point to;  // the end of a drag; the point itself for a tap
    int line = 0;
};

// Scripts are a few kilobytes; a file far larger is refused before it is parsed.
constexpr size_t kMaxInputScriptBytes = 1 << 20;

// False with "line N: ..." in error for the first line it does not understand.
// The actions come back sorted by frame, lines of one frame in file order.
bool parseInputScript(std::istream& in, std::vector<InputAction>& out, std::string& error);
bool loadInputScript(const std::string& path, std::vector<InputAction>& out, std::string& error);

// Queues the action's touches (the mouse's finger, id 0) or key for the next frame.
void queueInputAction(const InputAction& action);

}  // namespace isleguard
