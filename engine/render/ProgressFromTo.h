#pragma once
// Drives a progress bar's percentage from one value to another over the duration.
#include "engine/actions/ActionInterval.h"

namespace eng {

class ProgressBar;

class ProgressFromTo : public ActionInterval {
public:
    static ProgressFromTo* create(float duration, float fromPercentage, float toPercentage);
    ProgressFromTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    ProgressFromTo(float duration, float from, float to) : ActionInterval(duration), m_from(from), m_to(to) {}

private:
    float m_from;
    float m_to;
    ProgressBar* m_bar = nullptr;
};

}  // namespace eng
