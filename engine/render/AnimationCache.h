#pragma once
// Animations kept by name, for code that builds an animation once and plays it
// from several places.
#include <map>
#include <string>

#include "engine/base/Ref.h"
#include "engine/render/Animation.h"

namespace eng {

class AnimationCache {
public:
    static AnimationCache& shared();

    // Replaces an older animation of the same name.
    void addAnimation(Animation* animation, const std::string& name);
    // Null when absent.
    Animation* getAnimation(const std::string& name) const;
    void removeAnimation(const std::string& name);
    void removeAllAnimations();

private:
    AnimationCache() = default;
    std::map<std::string, RefPtr<Animation>> m_animations;
};

}  // namespace eng
