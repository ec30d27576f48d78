// How the campaign map moves between its pages: scrolling by a page, the
// parallax of the background, dragging with a finger and snapping to a page.

#include "scenes/Map2.h"

#include <cmath>

#include "consts.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "resources.h"
#include "scenes/LevelPack.h"
#include "scenes/Map2Shared.h"
#include "scenes/MenuItemImageWithText.h"
#include "support/Assert.h"
#include "support/AudioEngine.h"

using namespace campaignmap;

// ---------------------------------------------------------------------------
// Pages

float MapLayer::getScrollOffset() const {
    // Takes the 75-unit resting shift back out, so the first page reads as 0 and later pages as
    // negative numbers.
    return m_packsNode->getPosition().x + 75 * DesignScale;
}

void MapLayer::setScrollOffset(float offset) {
    // The inverse of getScrollOffset; only x changes, the height set in init remains.
    m_packsNode->setPositionX(offset - 75 * DesignScale);
}

// Makes the pack under the current offset the one that plays. With DesignScale 1, offset -1100
// gives 1100 / 512 = 2.1, so page 2. The caller must already have disabled the previous pack, as
// this only enables.
void MapLayer::enablePack() {
    int k = static_cast<int>(getScrollOffset() / (-512 * DesignScale));
    const int count = static_cast<int>(m_packs.size());
    if (k >= count) {
        // Both clamps keep k inside m_packs, so the list must not be empty.
        k = count - 1;
    }
    k = std::max(k, 0);
    m_currentPack = m_packs[k];
    m_currentPack->setEnabled(true);
    if (m_gameButton) {
        m_gameButton->setEnabled(m_currentPack->getCurrentLevelIndex() != -1);
    }
    m_scrollMenu->setEnabled(true);
    event_packDidEnabled(k);
}

// Steps one page by arrow. The page comes from the strip's position, not from a stored number, so
// it also holds after a drag.
void MapLayer::scroll(int to) {
    ML_ASSERT_MODULE(kModule, to == -1 || to == 1);
    const int page = pageWidth();
    const int count = static_cast<int>(m_packs.size());
    const int k = static_cast<int>(getScrollOffset()) / -page;
    if (k < 0 || k >= count) {
        eng::log("Levels pack not detected");
    }
    // On the first page a step left gives -1, clamped to 0, and the method returns without a move.
    const int target = std::clamp(k + to, 0, count - 1);
    if (target == k) {
        return;
    }
    // Pack and arrows stay off while the strip slides; enablePack at the end of the sequence
    // restores them.
    m_currentPack->setEnabled(false);
    m_scrollMenu->setEnabled(false);
    const eng::Point destination(static_cast<float>(target * -page) - 75 * DesignScale,
                                 m_packsNode->getPosition().y);
    eng::Action* move =
        eng::Sequence::create(eng::EaseBackOut::create(eng::MoveTo::create(0.25f, destination)),
                              eng::CallFunc::create([this] { enablePack(); }));
    move->setTag(kActionTagPageMove);
    m_packsNode->runAction(move);
}

void MapLayer::update(float) {
    if (m_fastStart) {
        // Reset first, so that a refused level is not tried again every frame.
        m_fastStart = false;
        startLevel(m_currentLevel);
        return;
    }
    const float width = designSize().width;
    for (LevelPack* pack : m_packs) {
        const float d =
            std::fabs(pack->getPosition().x + m_packsNode->getPosition().x + 75 * DesignScale - width / 2);
        float s = 0.6f;
        // Within a quarter of the width a pack keeps full size. This also keeps a distance of zero
        // away from the division below.
        if (d < width / 4) {
            s = 1.f;
        } else if (d < width / 2) {
            s = (width / 4) / d;
        }
        s = std::clamp(s, 0.6f, 1.f);
        pack->setScale(s);
        pack->fade(s * s * s * 100.f);
    }
}

// ---------------------------------------------------------------------------
// Touches

bool MapLayer::onTouchBegan(eng::Touch* touch) {
    // Each touch starts as a possible tap; onTouchMoved may turn it into a drag.
    m_scrolling = false;
    m_packsCancelled = false;
    m_touchStart = touch->getLocation();
    const eng::Point local = m_packsNode->convertToNodeSpace(touch->getLocation());
    m_touchInside = m_touchArea->getBoundingBox().containsPoint(local);
    if (!m_touchInside) {
        // A pack may have highlighted a marker; nobody will end that touch for it.
        for (LevelPack* pack : m_packs) {
            pack->onTouchCancelled(touch);
        }
        return false;
    }
    // Stopping a slide also cancels its closing enablePack call, so the end of this touch has to
    // go through snapToPage.
    m_packsNode->stopAllActions();
    return true;
}

void MapLayer::onTouchMoved(eng::Touch* touch) {
    if (!m_touchInside) {
        return;
    }
    const eng::Point location = touch->getLocation();
    // Exactly 30 units is still a tap; the distance is measured from where the touch began, not
    // from the last step.
    if (!m_scrolling && (location - m_touchStart).length() > kDragThreshold) {
        m_scrolling = true;
    }
    if (!m_packsCancelled) {
        if (!m_scrolling) {
            for (LevelPack* pack : m_packs) {
                pack->onTouchMoved(touch);
            }
        } else {
            // Sent once, when the drag starts, so that a highlighted marker is let go.
            for (LevelPack* pack : m_packs) {
                pack->onTouchCancelled(touch);
            }
            m_packsCancelled = true;
        }
    }
    if (m_scrolling) {
        const float delta = location.x - touch->getPreviousLocation().x;
        if (delta != 0.f) {
            m_lastDeltaX = delta;
        }
        // Adds only the latest step, so the strip does not jump by the threshold distance when a
        // drag begins. The clamp stops it at the outer pages.
        setScrollOffset(std::clamp(getScrollOffset() + delta, m_scrollMin, m_scrollMax));
    }
}

void MapLayer::onTouchEnded(eng::Touch* touch) {
    if (!m_packsCancelled && m_touchInside) {
        for (LevelPack* pack : m_packs) {
            pack->onTouchEnded(touch);
        }
    }
    m_packsCancelled = false;
    m_scrolling = false;
    // Also needed after a plain tap: onTouchBegan may have stopped a slide halfway.
    snapToPage();
}

void MapLayer::onTouchCancelled(eng::Touch* touch) {
    onTouchEnded(touch);
}

// Brings the strip to rest on a page, following the direction of the last movement.
void MapLayer::snapToPage() {
    const float x = std::clamp(getScrollOffset(), m_scrollMin, m_scrollMax);
    const int page = pageWidth();
    const int whole = static_cast<int>(x);
    const int r = whole % page;
    if (r == 0) {
        // Released right on a page: no snap and no sound, but the page shown is
        // the page whose levels "Game" and the markers offer.
        m_currentPack->setEnabled(false);
        // The drag may have ended exactly on another page, so the pack is chosen anew.
        enablePack();
        return;
    }
    const int rest = std::abs(whole) % page;
    // For offset -600 and page 512, rest is 88: +88 returns to page 0's neighbour at -512, and 88
    // - 512 = -424 goes on to -1024.
    const float move = m_lastDeltaX >= 0 ? static_cast<float>(rest) : static_cast<float>(rest - page);
    eng::Action* snap =
        eng::Sequence::create(eng::EaseBackOut::create(eng::MoveBy::create(0.2f, eng::Point(move, 0.f))),
                              eng::CallFunc::create([this] { enablePack(); }), eng::CallFunc::create([] {
                                  mlSinglton<AudioEngine>::shared().playEffect2(kSoundLevelPackMoveEnded);
                              }));
    snap->setTag(kActionTagPageMove);
    m_packsNode->runAction(snap);
    // Keeps markers from reacting until the slide has ended and enablePack has run.
    m_currentPack->setEnabled(false);
}
