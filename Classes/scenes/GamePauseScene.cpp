#include "scenes/GamePauseScene.h"
#include "scenes/PlayerActions.h"

#include "consts.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/input/KeyCodes.h"
#include "engine/scene/Engine.h"
#include "resources.h"
#include "scenes/AudioMenu.h"
#include "scenes/GameGS.h"
#include "scenes/GameMenu.h"
#include "scenes/MenuItemImageWithText.h"
#include "support/Assert.h"
#include "support/AudioEngine.h"
#include "support/Language.h"

static std::string text(const std::string& key) {
    return mlSinglton<Language>::shared().string(key);
}

namespace {

// The dark shade over the battle's snapshot. Black at opacity a over an opaque
// picture looks exactly like that picture tinted to grey 255 - a, so once there
// is a snapshot the shade is not drawn itself: its opacity (faded by actions as
// usual) tints the snapshot. That saves a second full-screen picture, stretched
// from a tiny image and blended, every frame the pause screen stands.
class PauseShade : public eng::Sprite {
public:
    static PauseShade* create(const std::string& image) {
        eng::Sprite* probe = createSpriteIfExists(image);
        if (!probe) {
            return nullptr;
        }
        auto* shade = new PauseShade();
        if (!shade->initWithSpriteFrame(probe->getSpriteFrame())) {
            shade->release();
            return nullptr;
        }
        shade->autorelease();
        return shade;
    }
    void setOpacity(uint8_t opacity) override {
        eng::Sprite::setOpacity(opacity);
        tintPicture();
    }
    // The snapshot to shade (a sibling kept by the layer), or null to draw the shade.
    void shadePicture(eng::Sprite* picture) {
        m_picture = picture;
        setVisible(picture == nullptr);
        tintPicture();
    }

private:
    void tintPicture() {
        if (m_picture) {
            const auto level = static_cast<uint8_t>(255 - getOpacity());
            m_picture->setColor(eng::Color3B{level, level, level});
        }
    }
    eng::Sprite* m_picture = nullptr;
};

}  // namespace

eng::Scene* GamePauseGS::createScene(bool shortMenu, eng::Sprite* snapshot) {
    eng::Scene* scene = eng::Scene::create();
    auto* layer = new GamePauseGS();
    bool result = layer->initWithMenu(shortMenu, snapshot);
    ML_ASSERT(result);
    layer->autorelease();
    scene->addChild(layer);
    return scene;
}

GamePauseGS::~GamePauseGS() {
    if (m_pauseMenu) {
        m_pauseMenu->release();
    }
    if (m_settingsMenu) {
        m_settingsMenu->release();
    }
}

bool GamePauseGS::initWithMenu(bool shortMenu, eng::Sprite* snapshot) {
    bool result = eng::Layer::init();
    ML_ASSERT(result);
    m_shortMenu = shortMenu;
    const eng::Size visible = eng::Engine::shared().getVisibleSize();

    m_shadow = PauseShade::create(kImageSquare);
    ML_ASSERT(m_shadow);
    m_shadow->setAnchorPoint(eng::Point(0, 0));
    m_shadow->setScale(visible.width, visible.height);
    m_shadow->setOpacity(128);
    m_shadow->setColor(eng::Color3B::BLACK);
    addChild(m_shadow, 0);

    m_caption = eng::Label::createWithBMFont(kFontButtons, text("Pause"));
    if (m_caption) {
        m_caption->setPosition(eng::Point(512 * DesignScale, 0.75f * visible.height));
        addChild(m_caption, 10);
    }

    createMenu();
    appearanceMenu(shortMenu);
    if (snapshot) {
        setBackGround(snapshot);
    }

    setTouchMode(eng::TouchMode::OneByOne);
    setTouchEnabled(true);
    return true;
}

void GamePauseGS::createMenu() {
    m_pauseMenu = GameMenu::create(GameMenu::center);
    m_pauseMenu->setBorderBottom(30);
    m_pauseMenu->setSpaceY(25);
    m_pauseMenu->push(text(kTextExit), false, [this](eng::Node*) { exit(); });
    m_pauseMenu->push(text(kTextRestart), false, [this](eng::Node*) { restart(); });
    m_pauseMenu->push(text(kTextResume), false, [this](eng::Node*) { resume(); });
    m_pauseMenu->retain();
    // Centred over the 1024-wide field, not the whole screen.
    m_pauseMenu->setPosition(eng::Point(-171 * DesignScale, 0));

    m_settingsMenu = GameMenu::create(GameMenu::center);
    m_settingsMenu->setBorderBottom(30);
    m_settingsMenu->setSpaceY(25);
    m_settingsMenu->push(text(kTextResume), false, [this](eng::Node*) { resume(); });
    m_settingsMenu->retain();
    m_settingsMenu->setPosition(eng::Point(-171 * DesignScale, 0));

    // Its switches sit at the screen's top right; moved over the field.
    m_audioMenu = AudioMenu::create();
    if (m_audioMenu) {
        m_audioMenu->setPosition(eng::Point(-739 * DesignScale, 0));
        addChild(m_audioMenu);
    }
}

void GamePauseGS::appearanceMenu(bool shortMenu) {
    GameMenu* shown = shortMenu ? m_settingsMenu : m_pauseMenu;
    GameMenu* hidden = shortMenu ? m_pauseMenu : m_settingsMenu;
    if (!shown->getParent()) {
        addChild(shown);
    }
    if (hidden->getParent() == this) {
        removeChild(hidden);
    }
}

void GamePauseGS::setBackGround(eng::Sprite* sprite) {
    ML_ASSERT(m_background != sprite);
    auto* shade = static_cast<PauseShade*>(m_shadow);
    shade->shadePicture(nullptr);
    if (m_background) {
        m_background->removeFromParent();
    }
    m_background = sprite;
    if (m_background) {
        const eng::Engine& engine = eng::Engine::shared();
        const eng::Size visible = engine.getVisibleSize();
        m_background->removeFromParent();
        m_background->setPosition(engine.getVisibleOrigin() +
                                  eng::Point(visible.width / 2, visible.height / 2));
        addChild(m_background, -10);
        shade->shadePicture(m_background);
        // The snapshot is the first thing drawn and the battle in it covers the
        // screen: copying it without blending looks the same and costs less every
        // frame, also when its texture is not known to be opaque.
        m_background->setBlendMode(eng::BlendMode::None);
    }
}

void GamePauseGS::onEnter() {
    eng::Layer::onEnter();
    m_pauseMenu->setEnabled(true);
    m_settingsMenu->setEnabled(true);
    mlSinglton<AudioEngine>::shared().playEffect2(kSoundGamePauseOn);
    m_shadow->stopAllActions();
    m_shadow->setOpacity(0);
    m_shadow->runAction(eng::FadeTo::create(0.1f, m_shortMenu ? 50 : 128));
    setKeyboardEnabled(true);
}

void GamePauseGS::onKeyReleased(int keyCode) {
    if (keyCode == eng::kKeyBack) {
        resume();
    }
}

bool GamePauseGS::onTouchBegan(eng::Touch*) {
    // Nothing under the pause screen takes a touch.
    return true;
}

bool GamePauseGS::beginLeaving() {
    if (m_leaving) {
        return false;
    }
    m_leaving = true;
    m_pauseMenu->setEnabled(false);
    m_settingsMenu->setEnabled(false);
    setKeyboardEnabled(false);
    return true;
}

void GamePauseGS::popTwoScenes() {
    eng::Engine::shared().popScene();
    eng::Engine::shared().popScene();
}

void GamePauseGS::resume() {
    if (!beginLeaving()) {
        return;
    }
    PlayerAction told;
    told.kind = PlayerAction::Kind::resume;
    reportPlayerAction(told);
    mlSinglton<AudioEngine>::shared().playEffect2(kSoundGamePauseOff);
    m_shadow->stopAllActions();
    m_shadow->runAction(eng::Sequence::create(
        eng::FadeTo::create(0.1f, 0), eng::CallFunc::create([] { eng::Engine::shared().popScene(); })));
}

void GamePauseGS::restart() {
    if (!beginLeaving()) {
        return;
    }
    // The level starts again once the battle under this scene has gone.
    if (GameGS* battle = GameGS::getInstance()) {
        battle->requestFastStart();
    }
    popTwoScenes();
}

void GamePauseGS::exit() {
    if (!beginLeaving()) {
        return;
    }
    popTwoScenes();
}
