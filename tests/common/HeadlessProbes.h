#pragma once
// What a headless run shows a screen test: where a node sits in design space and
// how often a sound of the game was started.
#include <string>
#include <vector>

#include "engine/backend/headless/RecordingSound.h"
#include "engine/base/Types.h"
#include "engine/scene/Node.h"

namespace testkit {

// Where a node's content centre is in design space.
inline eng::Point worldCentre(const eng::Node* node) {
    const eng::Size size = node->getContentSize();
    return node->convertToWorldSpace(eng::Point(size.width / 2, size.height / 2));
}

// How many times `sound` (a kSound constant) was started, counting its recorded
// variants: "audio/sounds_ogg/x.ogg" is heard as x.ogg or one of x.0.ogg .. x.2.ogg.
inline int timesPlayed(const eng::RecordingSound& recording, const std::string& sound) {
    const std::string base = sound.substr(0, sound.size() - 4);
    int count = 0;
    for (const std::string& path : recording.playedEffectPaths()) {
        for (const std::string& name : {base + ".ogg", base + ".0.ogg", base + ".1.ogg", base + ".2.ogg"}) {
            if (path.size() >= name.size() &&
                path.compare(path.size() - name.size(), name.size(), name) == 0) {
                ++count;
            }
        }
    }
    return count;
}

}  // namespace testkit
