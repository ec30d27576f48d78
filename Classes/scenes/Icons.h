#pragma once
// The battle's counter panel and its animated icons, also shown by the
// statistics window; and the picture-with-number pop-up.
#include <string>
#include <vector>

#include "engine/actions/ActionInterval.h"
#include "engine/render/Animation.h"
#include "engine/render/ProgressBar.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Node.h"
#include "engine/ui/Label.h"

// A picture with a number ending at its left edge.
class Icon : public eng::Node {
public:
    // Null when the frame is missing.
    static Icon* create(const std::string& image, const std::string& text);
    virtual bool initWithImage(const std::string& image, const std::string& text);

    virtual void setIntegerValue(unsigned value);
    // Floats up by (15, 100) x DS over duration while fading to half, then runs
    // final (when given). Returns the movement.
    virtual eng::FiniteTimeAction* createAndRunDisappearanceEffect(float duration,
                                                                   eng::FiniteTimeAction* final);

    virtual eng::Label* getLabel() const { return m_label; }
    virtual void setLabel(eng::Label* label) { m_label = label; }
    virtual eng::Sprite* getBG() const { return m_BG; }
    virtual void setBG(eng::Sprite* sprite) { m_BG = sprite; }

protected:
    Icon() = default;

private:
    eng::Label* m_label = nullptr;  // children
    eng::Sprite* m_BG = nullptr;
};

// The spinning coin: the animation, then 5 s of rest, forever.
class MoneyIcon : public eng::Sprite {
public:
    static MoneyIcon* create();
    // Not init(): the sprite's own init runs inside it.
    virtual bool initWithAnimation();
    virtual void runOnce();
    eng::Animation* getAnimation() const { return m_animation.get(); }

protected:
    MoneyIcon() = default;

private:
    eng::RefPtr<eng::Animation> m_animation;
};

// A beating heart with a cardiogram drawn over it every 3.5 s.
class HeartIcon : public eng::Node {
public:
    static HeartIcon* create();
    bool init() override;
    virtual void run();
    eng::ProgressBar* getCardiogram() const { return m_cardiogram; }
    eng::Sprite* getHeart() const { return m_heart; }

protected:
    HeartIcon() = default;

private:
    eng::ProgressBar* m_cardiogram = nullptr;  // children
    eng::Sprite* m_heart = nullptr;
};

// The wave arrow; it wobbles once per runOnce.
class WaveIcon : public eng::Sprite {
public:
    static WaveIcon* create();
    virtual bool initWithArrow();
    virtual void runOnce();

protected:
    WaveIcon() = default;
};

// A stack of crystal cartridges that jolt one after another.
class CartridgeIcon : public eng::Node {
public:
    // Already jolting once.
    static CartridgeIcon* create(int count);
    virtual bool initWithCount(int count);

    virtual void runOnce();
    virtual void runAlways();
    // A recoil of node after delay + 0.5 s that ends where it began.
    virtual eng::FiniteTimeAction* createAction(float delay, eng::Node* node);
    // Every cartridge takes the opacity.
    void setOpacity(uint8_t opacity) override;

    const std::vector<eng::Sprite*>& getCartridges() const { return m_cartridges; }

protected:
    CartridgeIcon() = default;

private:
    std::vector<eng::Sprite*> m_cartridges;  // children, bottom first
};

// The counter panel in the battle's top-left corner: health, money, wave and a
// crystal counter that pops up when the crystals change.
class ScoresNode : public eng::Node {
public:
    static ScoresNode* create();
    bool init() override;

    virtual void updateScores();
    virtual void updateWaves();
    virtual eng::FiniteTimeAction* createActionAppearanceCrystal(float duration);
    virtual eng::FiniteTimeAction* createActionDisappearanceCrystal(float duration);

    eng::Label* getHealthLabel() const { return m_healthLabel; }
    eng::Label* getMoneyLabel() const { return m_moneyLabel; }
    eng::Label* getWaveLabel() const { return m_waveLabel; }
    eng::Label* getCrystalLabel() const { return m_crystalLabel; }
    eng::Sprite* getCrystalShadow() const { return m_crystalShadow; }
    MoneyIcon* getMoneyIcon() const { return m_moneyIcon; }
    WaveIcon* getWaveIcon() const { return m_waveIcon; }
    HeartIcon* getHeartIcon() const { return m_heartIcon; }
    CartridgeIcon* getCartridgeIcon() const { return m_cartridgeIcon; }

protected:
    ScoresNode() = default;

private:
    // All children; a label is null only when its font is missing.
    eng::Label* m_healthLabel = nullptr;
    eng::Label* m_moneyLabel = nullptr;
    eng::Label* m_waveLabel = nullptr;
    eng::Label* m_crystalLabel = nullptr;
    eng::Sprite* m_crystalShadow = nullptr;
    MoneyIcon* m_moneyIcon = nullptr;
    WaveIcon* m_waveIcon = nullptr;
    HeartIcon* m_heartIcon = nullptr;
    CartridgeIcon* m_cartridgeIcon = nullptr;
};
