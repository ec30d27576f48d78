#pragma once
// Creep shouts: every now and then a random creep or tower shows a speech cloud
// with a short text that follows it for a few seconds and fades away.
// Decoration only; it changes no game state.
#include "engine/base/Ref.h"
#include "engine/scene/Node.h"
#include "support/mlSinglton.h"

namespace eng {
class Label;
class Sprite;
}  // namespace eng

class mlObject;

class OutcryTimer : public eng::Ref, public mlSinglton<OutcryTimer> {
public:
    OutcryTimer() = default;
    ~OutcryTimer() override;

    // The pause between two shouts is drawn from [left, right) seconds.
    void set(float left, float right);
    void start();
    void stop();
    void tick(float dt);

    float getLeft() const { return m_left; }
    float getRight() const { return m_right; }

private:
    float m_left = 30.f;
    float m_right = 30.f;
};

// The speech cloud of one shout. It keeps its unit alive while it shows, moves
// with it every frame and goes at once when the unit leaves the scene.
class Outcry : public eng::Node {
public:
    // textIndex picks the text "outcry0".."outcry3" (taken modulo 4).
    static Outcry* create(mlObject* unit, long textIndex);

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

    mlObject* getUnit() const { return m_unit; }
    eng::Sprite* getCloud() const { return m_cloud; }
    eng::Label* getLabel() const { return m_label; }

    // How long a cloud shows: 4 s in full, then a 1 s fade.
    static constexpr float kShowTime = 4.f;
    static constexpr float kFadeTime = 1.f;

protected:
    Outcry() = default;
    ~Outcry() override;
    bool initWithUnit(mlObject* unit, long textIndex);

private:
    mlObject* m_unit = nullptr;  // retained
    eng::Sprite* m_cloud = nullptr;
    eng::Label* m_label = nullptr;
};
