#pragma once
// The end-of-level result card. The board fills its record; the card itself
// comes with the pause and result screens.
#include <string>

#include "engine/base/Types.h"
#include "engine/scene/Node.h"

class StatisticsWindow : public eng::Node {
public:
    struct InitParams {
        int crystals = 0;
        int moneyEarned = 0;
        int moneySpent = 0;
        int healthLeft = 0;  // above 0 means victory
        int healthTotal = 0;
        int stars = 0;
        std::string bestTower;  // empty when no tower dealt damage
        eng::Rect frame;
    };

    // node is the view the card photographs; timeFactor stretches its entrance.
    static StatisticsWindow* create(InitParams* params, eng::Node* node, float timeFactor);
    InitParams* getParams() const { return m_params; }

protected:
    StatisticsWindow() = default;

private:
    InitParams* m_params = nullptr;
};
