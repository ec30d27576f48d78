// What the battle shows when money or a crystal comes in and when a unit
// dies: the pop-ups, explosions, debris, spots on the ground and clouds.

#include "scenes/GameGS.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/render/Animation.h"
#include "engine/render/RenderTarget.h"
#include "game/Particles.h"
#include "resources.h"
#include "scenes/GameGSShared.h"
#include "scenes/Icons.h"
#include "support/AudioEngine.h"

using namespace battlescreen;

// ---------------------------------------------------------------------------
// Pop-ups

void GameGS::createAddMoneyNode(unsigned amount, const eng::Point& point) {
    if (Icon* icon = Icon::create(kPlistInterface + "money.png", "")) {
        icon->setIntegerValue(amount);
        icon->setPosition(point);
        addObject(icon, kZOrderMoney);
        // The callback keeps a plain pointer; the unit layer holds the icon until the effect ends
        // and removeObject() takes it out.
        icon->createAndRunDisappearanceEffect(0.5f,
                                              eng::CallFunc::create([this, icon] { removeObject(icon); }));
    }
    // The sound and the counter do not depend on the icon, so income is still heard and counted
    // when the picture is missing.
    mlSinglton<AudioEngine>::shared().playEffect2(kSoundGameMoneyAdd);
    updateScoresCounter();
}

void GameGS::createSubMoneyNode(unsigned, const eng::Point&) {
    // Spending has no pop-up or sound here; amount and place are ignored and only the counter is
    // refreshed.
    updateScoresCounter();
}

void GameGS::createAddCrystalNode(unsigned, const eng::Point& point) {
    if (CartridgeIcon* icon = CartridgeIcon::create(3)) {
        icon->runOnce();
        icon->setPosition(point);
        addObject(icon, kZOrderCrystal);
        // Three actions run side by side. This one lifts the crystal by 30 and drops it by 40 with
        // a bounce; the next carries it 60 sideways in the same 0.75 seconds (0.15 + 0.6), so it
        // comes to rest at (60, -10) from the start. The last waits 3 seconds, fades for 1 and
        // removes the icon at 4 seconds.
        icon->runAction(
            eng::Sequence::create(eng::MoveBy::create(0.15f, eng::Point(0, 30)),
                                  eng::EaseBounceOut::create(eng::MoveBy::create(0.6f, eng::Point(0, -40)))));
        icon->runAction(eng::MoveBy::create(0.75f, eng::Point(60, 0)));
        icon->runAction(eng::Sequence::create(eng::DelayTime::create(3.f), eng::FadeOut::create(1.f),
                                              eng::RemoveSelf::create()));
    }
    mlSinglton<AudioEngine>::shared().playEffect2(kSoundGameCrystalAdd);
    updateScoresCounter();
}

// ---------------------------------------------------------------------------
// Death effects

void GameGS::createExplosion(const eng::Point& point) {
    const int kind = static_cast<int>(mlRandom() % 3);
    // The third kind has a shorter run of frames: kind 2 reads the frames named 3_ up to index 9,
    // kinds 0 and 1 go up to 19.
    const int last = kind == 2 ? 9 : 19;
    // The image manager looks the frames of a registered sheet up once.
    eng::Animation* animation =
        createAnimation(kPlistExplosions + intToStr(kind + 1) + "_", 0, last, ".png", 0.5f);
    // The first frame is taken below without another test, so an empty animation has to end here.
    if (!animation || animation->getFrames().empty()) {
        return;
    }
    eng::Sprite* sprite = eng::Sprite::createWithSpriteFrame(animation->getFrames().front().get());
    sprite->setPosition(point);
    sprite->setOpacity(128);
    addObject(sprite, kZOrderEffects);
    sprite->runAction(eng::Sequence::create(eng::Animate::create(animation), eng::RemoveSelf::create()));
}

void GameGS::createFragments(const eng::Point& point) {
    Fragment* fragment = Fragment::create(point, 10, 0.9f, 50, 200, 5);
    // The list runs from oldest to newest and holds plain pointers; the unit layer keeps the nodes
    // alive. One piece of debris is added per call, so removing one is enough to stay within
    // kFragmentsKept.
    m_fragments.push_back(fragment);
    if (m_fragments.size() > kFragmentsKept) {
        // The oldest debris is painted onto the ground and forgotten.
        auto* oldest = static_cast<Fragment*>(m_fragments.front());
        m_fragments.pop_front();
        if (m_bg) {
            // Started without a clear, so the debris is added to the ground and to whatever was
            // painted there before.
            m_bg->begin();
            m_bg->drawNode(oldest);
            for (eng::Sprite* piece : oldest->getPieces()) {
                m_bg->drawNode(piece);
            }
            m_bg->end();
        }
        // The pieces live in the unit layer; painted, they are not needed there.
        for (eng::Sprite* piece : oldest->getPieces()) {
            removeObject(piece);
        }
        for (eng::Sprite* shadow : oldest->getShadows()) {
            removeObject(shadow);
        }
        // The fragment goes last: its lists of pieces and shadows are read just above, and
        // removing it may destroy it.
        removeObject(oldest);
    }
    addObject(fragment, kZOrderFragments);
}

void GameGS::createExplosionSpot(const eng::Point& point) {
    eng::Sprite* spot =
        findSprite(kPlistExplosions + "spot" + intToStr(static_cast<int>(mlRandom() % 3)) + ".png");
    if (!spot || !m_bg) {
        return;
    }
    // Shifts the spot by up to 10 each way so that repeated explosions do not stack exactly. A
    // random value of 0.75 gives (1.5 - 1) * 10 = 5.
    const float dx = (2.f * mlRandomFloat() - 1.f) * 10.f;
    const float dy = (2.f * mlRandomFloat() - 1.f) * 10.f;
    spot->setOpacity(64);
    spot->setPosition(point + eng::Point(dx, dy));
    // The spot becomes part of the ground picture and is never added as a node, so any number of
    // spots costs nothing more to draw.
    m_bg->begin();
    m_bg->drawNode(spot);
    m_bg->end();
}

void GameGS::createCloud(const eng::Point& point) {
    // About half of the calls make no cloud.
    if (mlRandom() % 2 != 0) {
        return;
    }
    eng::Sprite* cloud =
        findSprite(kPlistExplosions + "cloud_" + intToStr(static_cast<int>(mlRandom() % 2)) + ".png");
    if (!cloud) {
        return;
    }
    cloud->setPosition(point);
    cloud->setScale(0.f);
    cloud->setOpacity(128);
    addObject(cloud, kZOrderEffects);
    // Two sequences with the same timing: the cloud pops up to full size in 0.2 seconds, holds for
    // 0.3, then swells to five times while it fades from 64 to 0. It removes itself at 0.7
    // seconds, just as it becomes invisible.
    cloud->runAction(eng::Sequence::create(eng::EaseBackOut::create(eng::ScaleTo::create(0.2f, 1.f)),
                                           eng::DelayTime::create(0.3f), eng::ScaleTo::create(0.2f, 5.f),
                                           eng::RemoveSelf::create()));
    cloud->runAction(eng::Sequence::create(eng::FadeTo::create(0.2f, 64), eng::DelayTime::create(0.3f),
                                           eng::FadeTo::create(0.2f, 0)));
}
