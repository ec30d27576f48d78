#pragma once
// A countdown: remaining time and the duration it restarts from.
class TimeCounter {
public:
    void set(float duration) {
        m_duration = duration;
        reset();
    }
    void reset() { m_remaining = m_duration; }
    void tick(float dt) { m_remaining -= dt; }
    explicit operator bool() const { return m_remaining <= 0.f; }
    float value() const { return m_duration; }
    float remaining() const { return m_remaining; }

private:
    float m_remaining = 0.f;
    float m_duration = 0.f;
};
