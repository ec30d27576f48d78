#pragma once
// Creep shouts: every now and then a random creep or tower shows a speech cloud.
// Decoration only; it changes no game state.
#include "engine/base/Ref.h"
#include "support/mlSinglton.h"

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
