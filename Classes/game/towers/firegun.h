#pragma once
// The flamethrower: a turret spraying a cone of flame in a fixed rhythm of one
// second of pause and two of flame. Each flaming frame every creep in reach and
// within the cone takes one full hit, whose fire sets it burning. The base's
// shot cadence fires nothing for this kind.
#include <string>

#include "game/tower.h"
#include "support/TimeCounter.h"

namespace eng {
class Sprite;
}
class ParticleFiregunFire;

class FireGun : public mlTower {
public:
    FireGun();
    ~FireGun() override;

    bool init(const std::string& imageDirectory, const std::string& iniFile) override;
    void load(unsigned level) override;
    void start() override;
    void update(float dt) override;
    void shoot() override {}
    void onRemoveFromParent() override;
    void onRotate(float degrees) override;
    float getRotation() const override;

    // Half the opening of the flame cone, in degrees.
    static constexpr float kConeHalfAngle = 25.f;
    static constexpr float kFlameSeconds = 2.f;
    static constexpr float kPauseSeconds = 1.f;

    bool isFlaming() const { return m_flaming; }
    eng::Sprite* getCarriage() const { return m_carriage; }
    eng::Sprite* getTurret() const { return m_turret; }
    ParticleFiregunFire* getFlame() const { return m_flame; }
    const TimeCounter& getFlameTimer() const { return m_flameTimer; }
    const TimeCounter& getPauseTimer() const { return m_pauseTimer; }
    int getSoundId() const { return m_soundId; }

private:
    // Advances the pause-and-flame rhythm; true while the flame is on.
    bool updatePhase(float dt);
    void startSound();
    void stopSound();

    eng::Sprite* m_carriage = nullptr;
    eng::Sprite* m_turret = nullptr;
    ParticleFiregunFire* m_flame = nullptr;
    TimeCounter m_flameTimer;
    TimeCounter m_pauseTimer;
    int m_soundId = -1;
    bool m_flaming = false;
};
