/*
 * Runs a menu through opening and closing and keeps the battle scene disabled in between.
 * appearance disables both menu and scene, and afterAppearance enables the menu alone;
 * disappearance shrinks the items, and afterDisappearance gives the scene back and takes the menu
 * off its parent.
 */
#include "scenes/MenuSelect.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "scenes/GameGS.h"
#include "support/Assert.h"
#include "support/ImageManager.h"

// Items pop in this far apart.
static const float kAppearanceStep = 0.01f;
static const float kAppearanceDuration = 0.15f;
static const float kDisappearanceDuration = 0.1f;

bool MenuSelect::init() {
    bool result = eng::Menu::init();
    ML_ASSERT(result);
    return result;
}

void MenuSelect::appearance() {
    setEnabled(false);
    if (GameGS* scene = GameGS::getInstance()) {
        scene->setEnabled(false);
    }
    // Drops a pending afterAppearance from an earlier opening, which would enable the menu too
    // soon.
    stopAllActions();
    float delay = 0.f;
    // A copy: the animations do not change the children, but callers might.
    std::vector<eng::Node*> children = getChildren();
    for (eng::Node* child : children) {
        auto* item = dynamic_cast<eng::MenuItem*>(child);
        if (!item) {
            continue;
        }
        item->setScale(0.f, 0.f);
        delay += kAppearanceStep;
        Animations::appearanceButtonNoSound(delay, kAppearanceDuration, item, true, nullptr);
    }
    // With six items the delays run from 0.01 to 0.06 s and the menu is enabled at 0.06 s, without
    // waiting out the last item's own 0.15 s.
    runAction(eng::Sequence::create(eng::DelayTime::create(delay),
                                    eng::CallFunc::create([this] { afterAppearance(); })));
}

void MenuSelect::disappearance() {
    if (!getParent()) {
        return;
    }
    setEnabled(false);
    stopAllActions();
    std::vector<eng::Node*> children = getChildren();
    for (eng::Node* child : children) {
        if (!dynamic_cast<eng::MenuItem*>(child)) {
            continue;
        }
        // Each item ends with the closing call, so afterDisappearance can be reached more than
        // once, hence its own parent check.
        child->runAction(
            eng::Sequence::create(eng::EaseBackIn::create(eng::ScaleTo::create(kDisappearanceDuration, 0.1f)),
                                  eng::CallFunc::create([this] { afterDisappearance(); })));
    }
}

void MenuSelect::afterAppearance() {
    setEnabled(true);
}

void MenuSelect::afterDisappearance() {
    if (GameGS* scene = GameGS::getInstance()) {
        scene->setEnabled(true);
    }
    setEnabled(false);
    if (getParent()) {
        removeFromParent();
    }
}
