#pragma once
// What the player's taps did on the battle screen, told as they happen to one
// listener, if any (the command-line game's recorder writes them down so that a
// battle can be replayed tap for tap). Only taps that reached their handler are
// told: a tap the screen ignored did nothing worth replaying.
#include <string>

#include "engine/base/Types.h"

struct PlayerAction {
    enum class Kind {
        start,           // the tap that started the battle
        select,          // a short tap on the field that hit a slot, a tower or both, or
                         // nothing while a slot was selected (which it takes away)
        closeRing,       // the tower ring closed by a tap (its centre, its flag, or the field)
        buy,             // an available buy button (done: a tower was built)
        buyUnavailable,  // a greyed buy button
        upgrade,         // the ring's upgrade button (done: the tower went up a level)
        sellAsk,         // the ring's sell button, which asks for the confirmation
        sell,            // the confirmation
        info,            // a buy button's info button, which opens the kind's card
        closeInfo,       // the card's close button
        pause,           // the HUD's pause button
        settings,        // the HUD's settings button
        resume,          // the pause screen's Resume
        sound,           // the pause screen's sound switch (on: switched on)
        music,           // the pause screen's music switch
        fast,            // the HUD's fast button (on) or normal button (off)
        closeHint,       // a closable tutorial hint's cloud
    };
    Kind kind = Kind::start;
    bool hasSlot = false;   // select: a slot was hit (at slot)
    eng::Point slot;        // select, buy: the slot's position
    bool hasTower = false;  // select: a tower was hit (at tower)
    eng::Point tower;       // select, upgrade, sellAsk, sell: the tower's position
    std::string name;       // buy, buyUnavailable, info: the kind; closeHint: the hint's event
    bool on = false;        // sound, music, fast
    bool done = false;      // buy, upgrade
};

class PlayerActionListener {
public:
    virtual ~PlayerActionListener() = default;
    virtual void onPlayerAction(const PlayerAction& action) = 0;
};

// The listener stays the caller's; null stops the reports.
void setPlayerActionListener(PlayerActionListener* listener);
void reportPlayerAction(const PlayerAction& action);
