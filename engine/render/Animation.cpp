/*
 * Builds shared frame lists and plays them on a sprite by mapping the action's progress from 0 to
 * 1 onto a frame index.
 */
#include "engine/render/Animation.h"

#include "engine/render/Sprite.h"

namespace eng {

Animation* Animation::create() {
    auto* animation = new Animation();
    animation->autorelease();
    return animation;
}

Animation* Animation::create(const std::vector<SpriteFrame*>& frames, float delayPerFrame, unsigned loops) {
    Animation* animation = create();
    for (SpriteFrame* frame : frames)
        animation->addSpriteFrame(frame);
    animation->setDelayPerUnit(delayPerFrame);
    animation->setLoops(loops);
    return animation;
}

void Animation::addSpriteFrame(SpriteFrame* frame) {
    if (frame)
        m_frames.emplace_back(frame);
}

// The duration is taken once, here, while update() reads the frames and loops anew on each call.
Animate::Animate(Animation* animation)
    : ActionInterval(animation ? animation->getDuration() : 0.f), m_animation(animation) {}

Animate* Animate::create(Animation* animation) {
    auto* action = new Animate(animation);
    action->autorelease();
    return action;
}

Animate* Animate::clone() const {
    return create(m_animation.get());
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_sprite = dynamic_cast<Sprite*>(target);
    // No frame has this index, so the first update of a run sets its frame.
    m_shown = -1;
}

void Animate::update(float t) {
    if (!m_sprite || !m_animation)
        return;
    const auto& frames = m_animation->getFrames();
    const int count = int(frames.size());
    if (count == 0)
        return;
    const int units = count * int(m_animation->getLoops());
    int index = count - 1;
    // With 4 frames and 2 loops there are 8 units: t = 0.625 gives unit 5, frame 1. From 1 on the
    // last frame stays.
    if (t < 1.f) {
        // A frame's start time reached by summed frame dts must not be missed by rounding.
        int unit = int(t * float(units) + 1e-4f);
        if (unit < 0)
            unit = 0;
        // The small addition above can reach the end just before t is 1.
        if (unit >= units)
            unit = units - 1;
        index = unit % count;
    }
    if (index == m_shown)
        return;
    m_shown = index;
    m_sprite->setSpriteFrame(frames[size_t(index)].get());
}

}  // namespace eng
