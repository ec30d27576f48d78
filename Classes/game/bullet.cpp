#include "game/bullet.h"

#include "game/gameboard.h"
#include "scenes/GameGS.h"

mlBullet* mlBullet::create(const std::string& image) {
    auto* bullet = new mlBullet();
    bullet->init(image);
    bullet->autorelease();
    return bullet;
}

mlBullet::mlBullet() {
    setAllowRotation(false);
}

mlBullet::~mlBullet() {
    setBody(nullptr);
}

bool mlBullet::init(const std::string&) {
    // The body sprite of the image name comes with the image service.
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

void mlBullet::death() {
    if (GameGS* scene = GameGS::getInstance()) {
        scene->getGameBoard()->removeBullet(this);
    }
}
