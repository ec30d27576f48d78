/*
 * Maps names to animations held through RefPtr; storing under a name already in use replaces the
 * entry.
 */
#include "engine/render/AnimationCache.h"

namespace eng {

AnimationCache& AnimationCache::shared() {
    // Never destroyed, like the texture cache its frames point into.
    static AnimationCache* instance = new AnimationCache();
    return *instance;
}

void AnimationCache::addAnimation(Animation* animation, const std::string& name) {
    // A null animation is ignored and leaves an entry already stored under that name in place.
    if (animation)
        m_animations[name] = animation;
}

Animation* AnimationCache::getAnimation(const std::string& name) const {
    auto it = m_animations.find(name);
    return it == m_animations.end() ? nullptr : it->second.get();
}

void AnimationCache::removeAnimation(const std::string& name) {
    m_animations.erase(name);
}

void AnimationCache::removeAllAnimations() {
    m_animations.clear();
}

}  // namespace eng
