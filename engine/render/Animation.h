#pragma once
// Frame animations: the data (frames, delay per frame, loops) and the Animate
// action that shows them on a sprite. At the end of a run the sprite keeps the
// last frame shown; the frame it had before is not restored. An Animation is
// shared by every Animate made from it (and by their clones).
#include <vector>

#include "engine/actions/ActionInterval.h"
#include "engine/base/Ref.h"
#include "engine/render/SpriteFrame.h"

namespace eng {

class Sprite;

class Animation : public Ref {
public:
    static Animation* create();
    static Animation* create(const std::vector<SpriteFrame*>& frames, float delayPerFrame,
                             unsigned loops = 1);

    void addSpriteFrame(SpriteFrame* frame);
    const std::vector<RefPtr<SpriteFrame>>& getFrames() const { return m_frames; }
    void setDelayPerUnit(float seconds) { m_delay = seconds < 0.f ? 0.f : seconds; }
    float getDelayPerUnit() const { return m_delay; }
    // How many times the frames play in one run (at least 1).
    void setLoops(unsigned loops) { m_loops = loops == 0 ? 1 : loops; }
    unsigned getLoops() const { return m_loops; }
    // One run: frames x delay x loops.
    float getDuration() const { return float(m_frames.size()) * m_delay * float(m_loops); }

protected:
    Animation() = default;

private:
    std::vector<RefPtr<SpriteFrame>> m_frames;
    float m_delay = 0.f;
    unsigned m_loops = 1;
};

// Shows frame i from i x delay on; the duration is the animation's. Targets
// that are not sprites are left alone.
class Animate : public ActionInterval {
public:
    static Animate* create(Animation* animation);
    Animate* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    Animation* getAnimation() const { return m_animation.get(); }

protected:
    explicit Animate(Animation* animation);

private:
    RefPtr<Animation> m_animation;
    Sprite* m_sprite = nullptr;
    int m_shown = -1;
};

}  // namespace eng
