/*
 * Turns a text script into a list of player actions and feeds single actions to the engine.
 * loadInputScript reads a bounded amount of the file and passes the text on to parseInputScript,
 * which refuses the whole script at the first bad line and otherwise sorts by frame.
 * queueInputAction comes later, once per action, when its frame is due. Loading never touches the
 * engine, so a bad script can be refused before a window exists.
 */
#include "app/isleguard/InputScript.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/input/KeyCodes.h"
#include "engine/scene/Engine.h"

namespace isleguard {

namespace {

// The mouse is the finger with this id.
constexpr unsigned kScriptTouchId = 0;

// Stops right after the last number, which leaves the rest of the line for the caller's check on
// surplus words.
bool readNumbers(std::istringstream& words, float* values, int count) {
    for (int i = 0; i < count; ++i) {
        if (!(words >> values[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool parseInputScript(std::istream& in, std::vector<InputAction>& out, std::string& error) {
    out.clear();
    std::string text;
    int number = 0;
    while (std::getline(in, text)) {
        ++number;
        std::istringstream words(text);
        std::string first;
        // A blank line gives no first word. It was counted already, so numbers in errors match the
        // file.
        if (!(words >> first) || first[0] == '#') {
            continue;
        }
        const std::string where = "line " + std::to_string(number) + ": ";
        InputAction action;
        action.line = number;
        std::istringstream frameWord(first);
        // The whole word has to be used up: '12' ends at eof and passes, '12x' and '1.5' stop
        // early and are refused, as is 0.
        if (!(frameWord >> action.frame) || !frameWord.eof() || action.frame < 1) {
            error = where + "a frame number from 1 up comes first, got '" + first + "'";
            // Actions from earlier lines stay in out, so the list is not to be used after a false.
            return false;
        }
        std::string verb;
        words >> verb;
        float values[4] = {};
        if (verb == "tap") {
            if (!readNumbers(words, values, 2)) {
                error = where + "tap wants X Y";
                return false;
            }
            action.kind = InputAction::Kind::tap;
            action.from = action.to = eng::Point(values[0], values[1]);
        } else if (verb == "drag") {
            if (!readNumbers(words, values, 4)) {
                error = where + "drag wants X1 Y1 X2 Y2";
                return false;
            }
            action.kind = InputAction::Kind::drag;
            action.from = eng::Point(values[0], values[1]);
            action.to = eng::Point(values[2], values[3]);
        } else if (verb == "key") {
            std::string key;
            words >> key;
            if (key != "back") {
                error = where + "the only key is 'back', got '" + key + "'";
                return false;
            }
            action.kind = InputAction::Kind::keyBack;
        } else {
            error = where + "unknown action '" + verb + "' (tap, drag or key)";
            return false;
        }
        std::string rest;
        if (words >> rest) {
            error = where + "unexpected '" + rest + "' at the end";
            return false;
        }
        out.push_back(action);
    }
    // Stable, because order within a frame matters: frames 5, 3, 5 become 3, 5, 5 with the two
    // fives as written.
    std::stable_sort(out.begin(), out.end(),
                     [](const InputAction& a, const InputAction& b) { return a.frame < b.frame; });
    return true;
}

bool loadInputScript(const std::string& path, std::vector<InputAction>& out, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot read " + path;
        return false;
    }
    // Measured on what is read: a pipe or a device tells no size beforehand.
    std::string text(kMaxInputScriptBytes + 1, '\0');
    // One byte more than the limit is asked for: a file of exactly 1048576 bytes passes, a longer
    // one fills all 1048577 and is refused. A short read sets the stream's fail bit, which is
    // normal here, so gcount tells the size.
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(file.gcount()));
    if (text.size() > kMaxInputScriptBytes) {
        error = path + ": the input script is larger than " + std::to_string(kMaxInputScriptBytes / 1024) +
                " KiB; is it the right file?";
        return false;
    }
    std::istringstream in(text);
    if (!parseInputScript(in, out, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

void queueInputAction(const InputAction& action) {
    eng::Engine& engine = eng::Engine::shared();
    switch (action.kind) {
        case InputAction::Kind::tap:
            engine.queueTouch(eng::TouchPhase::Began, kScriptTouchId, action.from);
            engine.queueTouch(eng::TouchPhase::Ended, kScriptTouchId, action.to);
            break;
        case InputAction::Kind::drag:
            // The finger jumps to the end in one move; the three events are queued together, in
            // the order of a real gesture.
            engine.queueTouch(eng::TouchPhase::Began, kScriptTouchId, action.from);
            engine.queueTouch(eng::TouchPhase::Moved, kScriptTouchId, action.to);
            engine.queueTouch(eng::TouchPhase::Ended, kScriptTouchId, action.to);
            break;
        case InputAction::Kind::keyBack:
            engine.queueKeyReleased(eng::kKeyBack);
            break;
    }
}

}  // namespace isleguard
