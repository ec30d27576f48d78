/*
 * Keeps one listener pointer, null at first, and hands it each reported action directly, within
 * the reporting call.
 */
#include "scenes/PlayerActions.h"

namespace {

PlayerActionListener*& listener() {
    static PlayerActionListener* current = nullptr;
    return current;
}

}  // namespace

void setPlayerActionListener(PlayerActionListener* value) {
    listener() = value;
}

void reportPlayerAction(const PlayerAction& action) {
    if (listener()) {
        listener()->onPlayerAction(action);
    }
}
