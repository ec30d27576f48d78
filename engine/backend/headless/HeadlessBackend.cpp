/*
 * Keeps the frame size exactly as given, while the recording renderer's screen gets it rounded, so
 * 99.5 becomes 100 pixels.
 */
#include "engine/backend/headless/HeadlessBackend.h"

#include <cmath>

namespace eng {

HeadlessBackend::HeadlessBackend(const Size& frameSize) {
    setFrameSize(frameSize);
}

void HeadlessBackend::setFrameSize(const Size& size) {
    m_frameSize = size;
    m_renderer.setScreenSize(static_cast<int>(std::lround(size.width)),
                             static_cast<int>(std::lround(size.height)));
}

}  // namespace eng
