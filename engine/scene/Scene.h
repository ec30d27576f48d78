#pragma once
// The root of a screen's tree, pushed on the engine's scene stack. Its content
// size is the design resolution at creation; it usually holds one layer.
#include "engine/scene/Node.h"

namespace eng {

class Scene : public Node {
public:
    static Scene* create();
    bool init() override;

protected:
    Scene() = default;
};

}  // namespace eng
