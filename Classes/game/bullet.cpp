#include "game/bullet.h"

#include <array>
#include <map>
#include <vector>

#include "engine/render/Sprite.h"
#include "game/BattleView.h"
#include "game/creep.h"
#include "game/gameboard.h"
#include "game/tower.h"
#include "support/AudioEngine.h"
#include "support/support.h"

mlBullet* mlBullet::create(const std::string& image) {
    auto* bullet = new mlBullet();
    if (!bullet->init(image)) {
        // No picture: the tower treats the shot as an instant hit.
        bullet->release();
        return nullptr;
    }
    bullet->autorelease();
    return bullet;
}

mlBullet::mlBullet() {
    setAllowRotation(false);
}

mlBullet::~mlBullet() {
    setBody(nullptr);
}

bool mlBullet::init(const std::string& image) {
    eng::Sprite* body = createTowerSprite(image);
    if (!body) {
        return false;
    }
    setBody(body);
    addChild(body);
    return true;
}

void mlBullet::start() {}

void mlBullet::onRemoveFromParent() {}

void mlBullet::setBody(eng::Node* body) {
    if (body == m_body) {
        return;
    }
    if (body) {
        body->retain();
    }
    if (m_body) {
        m_body->release();
    }
    m_body = body;
}

namespace {

// "audio/hit.ogg" -> "audio/hit_meat.2.ogg": the hit sound of a body type and a
// recorded variant. Bullets of a kind share a sound, so each name is made once.
const std::string& hitSoundVariant(const std::string& sound, BodyType body, int variant) {
    static std::map<std::string, std::array<std::string, 6>> names;
    auto found = names.find(sound);
    if (found == names.end()) {
        std::array<std::string, 6> made;
        std::string extension = sound.substr(sound.size() - 4);
        std::string stem = sound.substr(0, sound.size() - 4);
        for (int meat = 0; meat < 2; ++meat) {
            for (int i = 0; i < 3; ++i) {
                std::string& name = made[static_cast<size_t>(meat * 3 + i)];
                name = stem;
                name += meat ? "_meat" : "_equipment";
                // Appended piece by piece: GCC 12 warns falsely on "." + temporary here.
                name += '.';
                name += intToStr(i);
                name += extension;
            }
        }
        found = names.emplace(sound, std::move(made)).first;
    }
    return found->second[static_cast<size_t>((body == BodyType::meat ? 3 : 0) + variant)];
}

}  // namespace

void mlBullet::update(float dt) {
    mlObject::update(dt);
    BattleView* scene = BattleView::current();
    if (!scene) {
        return;
    }
    GameBoard* board = scene->getGameBoard();
    std::vector<mlObject*> targets;
    board->getAvailableTargets(targets, this);

    int remaining = static_cast<int>(m_countTargetOnDamage);
    bool hit = false;
    BodyType lastBodyType = BodyType::equipment;
    if (!targets.empty()) {
        eng::Point center = targets.front()->getPosition();
        board->getCreepsInArea(targets, center, m_radius);
    }
    // Every victim is kept alive for the whole hit: a killed creep leaves the
    // board, but its body type is still read here.
    std::vector<eng::RefPtr<mlObject>> victims(targets.begin(), targets.end());
    for (const eng::RefPtr<mlObject>& creep : victims) {
        hit = true;
        lastBodyType = creep->getBodyType();
        creep->applyDamage(this);
        remaining -= 1;
        if (remaining == 0) {
            break;
        }
    }
    if (hit && !m_soundOnDeath.empty() && m_soundOnDeath.size() >= 4) {
        const std::string& variant =
            hitSoundVariant(m_soundOnDeath, lastBodyType, static_cast<int>(mlRandom() % 3));
        AudioEngine& audio = mlSinglton<AudioEngine>::shared();
        if (audio.playEffect(variant) == -1) {
            audio.playEffect(m_soundOnDeath);
        }
    }
    if (remaining < static_cast<int>(m_countTargetOnDamage) && !m_lifeAlways) {
        death();
    }
}

void mlBullet::death() {
    if (BattleView* scene = BattleView::current()) {
        scene->getGameBoard()->removeBullet(this);
    }
}
